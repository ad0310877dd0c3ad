#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ICalibrKernel;

// Turns the stream of the members' hits into calibration packs: a hit on an emitting channel
// opens a pack, and at most one hit per other channel joins it within the maximum delay.
// Accepted packs go to the results; their stored hits are marked with the pack number. Hits
// within half a second of the newest stored hit wait for the next call unless it flushes.
class CCalibrPackDetector {
public:
    struct Params {
        std::uint32_t maxDelay = 0;  // µs
        std::uint32_t minHits = 2;
        std::uint32_t deadTime = 0;  // µs
        double minStartAmp = 0;      // dB
        bool moduleEmission = true;
        bool ampCriterion = false;
        std::int32_t ampTolerance = 0;
        bool timeOnMaximum = false;
    };
    // The parameters of a scheme; a velocity of 0 counts as 1 m/s.
    static Params FromSettings(const TAG_CLB_SETTINGS& settings);

    // The results' side: files a pack (1 taken, 0 refused) and names the number it got.
    // stored, when given, sees the members' stored hits with the call's packs marked, before
    // what is done with goes: keepFrom is where each member's kept hits begin (its size when
    // it keeps none).
    struct Sink {
        std::function<int(TAG_EV_DATA_OUT* hits, std::uint32_t count, int flush)> addPack;
        std::function<std::uint32_t()> packNumber;
        std::function<void(const std::vector<std::vector<TAG_EV_DATA_OUT>>& storage,
                           const std::vector<std::size_t>& keepFrom)>
            stored;
    };

    static constexpr std::uint32_t kWaitForMore = 500000; // µs
    static constexpr std::uint16_t kInPack = 1;
    static constexpr std::uint16_t kKept = 8;

    CCalibrPackDetector(const ICalibrKernel& kernel, Params params);

    // storage: the stored hits of each member, oldest first; emits: whether each member
    // emits. viewOne: the results show the calibration test, where one joined hit is enough.
    void ProcessData(std::vector<std::vector<TAG_EV_DATA_OUT>>& storage, const std::vector<bool>& emits,
                     bool flush, bool gateOpen, bool viewOne, const Sink& sink);

    // The amplitudes in dB, pack order, fall by no more than the tolerance from hit to hit.
    bool CheckPackAmplitudes(const std::vector<const TAG_EV_DATA_OUT*>& pack) const;

    // The stored pack number of a marked hit.
    static std::uint32_t PackNumberOf(const TAG_EV_DATA_OUT& hit);

private:
    TAG_AETIME TimeOf(const TAG_EV_DATA_OUT& hit) const;
    double AmpDb(const TAG_EV_DATA_OUT& hit) const;

    const ICalibrKernel& kernel_;
    Params params_;
};
