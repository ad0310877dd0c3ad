#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Pairs the hits of a data file with the waves of its waveform file. A wave belongs to the hit
// recorded with it: the hit of its channel that carries the wave flag at the wave's own time.
// At a few hundred hits a second the spans of a channel's neighbouring hits overlap, and most
// hits have no wave, so the overlap of spans names the wrong hit as often as the right one; it
// pairs only the hits of a channel whose hits carry no wave flag (FindMatchingEvent), as in
// files written before the flag was kept.
//
// The matcher keeps a pointer to the list it was built for: the list must stay as it is while
// the matcher is used.
class HitWaveMatcher {
public:
    // One wave as the flag rule finds it: its channel, its time and its place in the list.
    struct Entry {
        std::uint32_t channel = 0;
        std::uint32_t sec = 0;
        std::int32_t usec = 0;
        int index = 0;
    };

    HitWaveMatcher() = default;
    // `flagged`: per channel, whether the data file's hits of the channel carry the wave flag.
    HitWaveMatcher(const std::vector<TAG_SDO_WAVE>& waves, std::vector<bool> flagged);
    // For the hits of a data file: which channels carry the wave flag is read from the file
    // (RecordedHits::WaveFlagChannels); a file that cannot be read pairs by overlap.
    static HitWaveMatcher ForFile(const std::filesystem::path& dataFile, const std::vector<TAG_SDO_WAVE>& waves);

    bool Empty() const { return count_ == 0; }
    // Whether the hits of the channel are paired by their wave flag.
    bool ByFlag(std::uint32_t channel) const { return channel < flagged_.size() && flagged_[channel]; }
    // The hit's wave (the first in the list, should its channel have recorded two inputs at
    // once); -1 when it has none.
    int Find(const TAG_EV_DATA_OUT& hit) const;
    // By the flag rule, every wave recorded with the hit, in list order; none for a hit without
    // the flag.
    std::span<const Entry> WavesOf(const TAG_EV_DATA_OUT& hit) const;

private:
    const TAG_SDO_WAVE* waves_ = nullptr;
    int count_ = 0;
    std::vector<bool> flagged_;
    // The waves by channel, time and place, for the flag rule.
    std::vector<Entry> byTime_;
};
