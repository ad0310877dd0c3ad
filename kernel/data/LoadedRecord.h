#pragma once

#include "common/NoValue.h"
#include "common/TagAeTime.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "kernel/data/LoaderRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

// How the data-file loaders read the body of one record of a data file.
namespace loaded_record {

using Record = CDataFileLoader::Record;

#pragma pack(push, 1)
// A parametric sample (record kind 34), which older systems wrote and the loaders still read.
struct TAG_PARAM_SAMPLE {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    float value;
    std::uint8_t input; // 1 to 4
    std::uint8_t reserved[5];
};
#pragma pack(pop)
static_assert(sizeof(TAG_PARAM_SAMPLE) == sizeof(TAG_EXT_RECORD));

// The record's body as its stored layout; the loader returns a record only when its body
// length is the layout's size.
template <class T>
T BodyAs(const Record& record)
{
    T value;
    std::memcpy(&value, record.body, sizeof value);
    return value;
}

// Appends the record to an interval list when its channel exists: the list's new length, or 0
// for a record of a channel the configuration does not have.
template <class T>
std::size_t KeepForChannel(std::vector<T>& list, const Record& record, std::uint32_t channelCount)
{
    const T body = BodyAs<T>(record);
    if (body.channel >= channelCount)
        return 0;
    list.push_back(body);
    return list.size();
}

inline TAG_AETIME TimeOf(std::uint32_t sec, std::uint32_t usec)
{
    return TAG_AETIME{sec, static_cast<std::int32_t>(usec)};
}

// A hit record of either kind; an old 44-byte hit gets location Z "missing" and gain 0.
inline TAG_EV_DATA_OUT HitOf(const Record& record)
{
    TAG_EV_DATA_OUT hit{};
    if (record.kind == KIND_EV_DATA_OLD) {
        std::memcpy(&hit, record.body, RecordBodySize(KIND_EV_DATA_OLD));
        hit.z = NO_VALUE;
        hit.gain = 0;
    } else {
        std::memcpy(&hit, record.body, sizeof hit);
    }
    return hit;
}

// The hit as the hit storage keeps it: the coordinates that the flags keep (0 none, 3 all,
// otherwise X and Y) and the two words that the location output uses cleared.
inline TAG_EV_DATA_OUT LocatedCopy(TAG_EV_DATA_OUT hit, std::uint32_t coordFlags)
{
    if (coordFlags == 0) {
        hit.x = hit.y = hit.z = NO_VALUE;
    } else if (coordFlags != 3) {
        hit.z = NO_VALUE;
    }
    hit.reserved1 = 0;
    hit.reserved3 = 0;
    return hit;
}

// The channel's energy factor by its energy mode: 2, duration / counts × 0.5 (1 without
// counts), or 1.
inline double EnergyFactor(int energyMode, std::uint32_t duration, std::uint32_t counts)
{
    switch (energyMode) {
    case 0:
        return 2.0;
    case 1:
        return counts != 0 ? static_cast<double>(duration) / counts * 0.5 : 1.0;
    default:
        return 1.0;
    }
}

} // namespace loaded_record
