#pragma once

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

// One AE hit.
struct TAG_EV_DATA_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint16_t amplitude;
    std::uint32_t duration;
    std::uint32_t riseTime;
    std::uint16_t counts;
    std::uint16_t reserved1;
    std::uint16_t energy[3]; // 48-bit, lowest word first
    std::uint16_t flags;
    std::uint16_t reserved2;
    std::uint16_t reserved3;
    float x;
    float y;
    float z;
    std::int32_t gain;
};

// The averaged values of one channel and averaging period.
struct TAG_EV_AVG_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint16_t noiseSamples;
    std::uint32_t noiseLevel;
    std::uint16_t events;
    std::uint16_t lostEvents;
    std::uint32_t reserved1;
    double energy;
    std::uint32_t durationSum;
    std::uint32_t amplitudeSum;
    std::uint32_t riseTimeSum;
    std::uint32_t tigSum;
    std::uint16_t maxAmplitude;
    std::uint16_t status;
    std::uint16_t gain;
    std::uint8_t reserved2[18];
};

struct TAG_CHAN_STATUS_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint16_t statusType;
    std::uint32_t value[4];
};

struct TAG_COUNTERS_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint16_t sampleCount;
    std::uint16_t inputSum[4];
};

// A board state (sub-kind 6) or service record (sub-kind 9).
struct TAG_MODULE_STATE_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t board;
    std::uint8_t subKind;
    std::uint8_t boardName;
    std::uint32_t value[6];
};

struct TAG_RADIO_PLAN_OUT {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint16_t word1;
    std::uint32_t value[2];
};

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

static_assert(sizeof(TAG_EV_DATA_OUT) == 52);
static_assert(offsetof(TAG_EV_DATA_OUT, channel) == 8);
static_assert(offsetof(TAG_EV_DATA_OUT, amplitude) == 10);
static_assert(offsetof(TAG_EV_DATA_OUT, duration) == 12);
static_assert(offsetof(TAG_EV_DATA_OUT, riseTime) == 16);
static_assert(offsetof(TAG_EV_DATA_OUT, counts) == 20);
static_assert(offsetof(TAG_EV_DATA_OUT, energy) == 24);
static_assert(offsetof(TAG_EV_DATA_OUT, flags) == 30);
static_assert(offsetof(TAG_EV_DATA_OUT, x) == 36);
static_assert(offsetof(TAG_EV_DATA_OUT, z) == 44);
static_assert(offsetof(TAG_EV_DATA_OUT, gain) == 48);

static_assert(sizeof(TAG_EV_AVG_OUT) == 72);
static_assert(offsetof(TAG_EV_AVG_OUT, noiseSamples) == 10);
static_assert(offsetof(TAG_EV_AVG_OUT, noiseLevel) == 12);
static_assert(offsetof(TAG_EV_AVG_OUT, events) == 16);
static_assert(offsetof(TAG_EV_AVG_OUT, energy) == 24);
static_assert(offsetof(TAG_EV_AVG_OUT, durationSum) == 32);
static_assert(offsetof(TAG_EV_AVG_OUT, tigSum) == 44);
static_assert(offsetof(TAG_EV_AVG_OUT, maxAmplitude) == 48);
static_assert(offsetof(TAG_EV_AVG_OUT, status) == 50);
static_assert(offsetof(TAG_EV_AVG_OUT, gain) == 52);

static_assert(sizeof(TAG_CHAN_STATUS_OUT) == 28);
static_assert(offsetof(TAG_CHAN_STATUS_OUT, value) == 12);
static_assert(sizeof(TAG_COUNTERS_OUT) == 20);
static_assert(offsetof(TAG_COUNTERS_OUT, inputSum) == 12);
static_assert(sizeof(TAG_MODULE_STATE_OUT) == 36);
static_assert(offsetof(TAG_MODULE_STATE_OUT, subKind) == 10);
static_assert(offsetof(TAG_MODULE_STATE_OUT, value) == 12);
static_assert(sizeof(TAG_RADIO_PLAN_OUT) == 20);
static_assert(offsetof(TAG_RADIO_PLAN_OUT, value) == 12);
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
