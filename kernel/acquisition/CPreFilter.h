#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagPreFilterData.h"

#include <cstdint>
#include <vector>

class IHitConversions;

// The kernel's side of the hardware pre-filter: the hits that the set-up rejects are dropped
// from the data file and/or from the storages and the alarm check.
class CPreFilter {
public:
    // What happens to one hit.
    struct Verdict {
        bool rejected = false;
        bool store = true; // keep it in the storages and check it for alarms
        bool write = true; // write it to the data file
    };

    // One device call of the set-up that the modules receive (all for the pre-filter's
    // device key): Pelkor_PrefPrmType (channel, a), Pelkor_PrefPrmRange (channel, a, b),
    // Pelkor_PrefMask (channel, a), Pelkor_PrefFlags (a).
    struct HardwareCall {
        enum class Kind { PrmType, PrmRange, Mask, Flags };
        Kind kind = Kind::Flags;
        std::int32_t channel = 0;
        std::int32_t a = 0;
        std::int32_t b = 0;
        // A channel-number range: the sender converts the bounds for each channel and sends
        // them to that channel's device.
        bool channelBounds = false;
        bool operator==(const HardwareCall&) const = default;
    };

    CPreFilter();

    // Keeps a copy of the set-up (the caller's record may change or go away).
    void Set(const TAGPreFilterData& data) { data_ = data; }
    const TAGPreFilterData& Data() const { return data_; }

    Verdict Check(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const;
    // The combined result of the enabled conditions (1 with none enabled).
    bool Matches(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const;
    // The calls that send the set-up to the modules, in order.
    std::vector<HardwareCall> HardwareCalls() const;

private:
    TAGPreFilterData data_;
};
