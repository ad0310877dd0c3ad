#pragma once

#include "common/TagChanStatusOut.h"
#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagModuleStateOut.h"
#include "common/TagRadioPlanOut.h"

#include <cstddef>
#include <cstdint>

// The records of a data file's record stream, as stored (little-endian, packed). Each record
// in the stream is a 32-bit tag (kind in the low half, body length in the high half) followed
// by its body.

enum DataRecordKind : std::uint16_t {
    KIND_EV_DATA_OLD = 0,
    KIND_CHAN_STATUS = 1,
    KIND_UNUSED_2 = 2,
    KIND_COUNTERS = 3,
    KIND_EV_AVG = 4,
    KIND_EV_DATA = 5,
    KIND_TIME_MARKER = 6,
    KIND_MARKER_TEXT = 7,
    KIND_UNUSED_8 = 8,
    KIND_MODULE_STATE = 9,
    KIND_UNUSED_10 = 10,
    KIND_RADIO_PLAN = 11,
    KIND_UNUSED_12 = 12,
};

inline constexpr std::uint16_t DATA_RECORD_KINDS = 13;

// Body length of each kind; a reader advances by 4 + this.
inline constexpr std::uint16_t kRecordBodySize[DATA_RECORD_KINDS] = {
    44, 28, 52, 20, 72, 52, 12, 72, 1, 36, 20, 20, 112};

// 0 for a kind outside the table.
inline constexpr std::uint16_t RecordBodySize(std::uint32_t kind)
{
    return kind < DATA_RECORD_KINDS ? kRecordBodySize[kind] : 0;
}

inline constexpr std::uint32_t RecordTag(std::uint16_t kind)
{
    return std::uint32_t(kind) | (std::uint32_t(RecordBodySize(kind)) << 16);
}

#pragma pack(push, 1)

struct TAG_TIME_MARKER_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint32_t value;
};

struct TAG_MARKER_TEXT_OUT {
    std::uint32_t value;
    char text[68]; // 8-bit text in the system's code page, zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(TAG_TIME_MARKER_OUT) == 12);
static_assert(sizeof(TAG_MARKER_TEXT_OUT) == 72);

static_assert(RecordBodySize(KIND_EV_DATA) == sizeof(TAG_EV_DATA_OUT));
static_assert(RecordBodySize(KIND_EV_AVG) == sizeof(TAG_EV_AVG_OUT));
static_assert(RecordBodySize(KIND_CHAN_STATUS) == sizeof(TAG_CHAN_STATUS_OUT));
static_assert(RecordBodySize(KIND_COUNTERS) == sizeof(TAG_COUNTERS_OUT));
static_assert(RecordBodySize(KIND_MODULE_STATE) == sizeof(TAG_MODULE_STATE_OUT));
static_assert(RecordBodySize(KIND_RADIO_PLAN) == sizeof(TAG_RADIO_PLAN_OUT));
static_assert(RecordBodySize(KIND_TIME_MARKER) == sizeof(TAG_TIME_MARKER_OUT));
static_assert(RecordBodySize(KIND_MARKER_TEXT) == sizeof(TAG_MARKER_TEXT_OUT));
