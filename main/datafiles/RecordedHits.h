#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

// The hit records a data file holds, counted from the records themselves: a recording whose
// program ended before Stop never had its pulses sum written, so only its records tell.
class RecordedHits {
public:
    // Hit records from the file's first record to its last whole one; none when the file or
    // its head cannot be read.
    static std::optional<std::uint64_t> Count(const std::filesystem::path& dataFile);

    // Of the channels asked about, those whose hits carry the wave flag, which pairs each wave
    // with the hit recorded with it. The records are read until each channel asked about has
    // shown a flagged hit, which a recording with waves does among its first hits; none when
    // the file or its head cannot be read.
    static std::optional<std::vector<bool>> WaveFlagChannels(const std::filesystem::path& dataFile,
                                                             const std::vector<bool>& asked);

private:
    // Hands each hit's channel and flag word to `each` until it answers false; false when the file or its
    // head cannot be read.
    static bool ForEachHit(const std::filesystem::path& dataFile,
                           const std::function<bool(std::uint16_t channel, std::uint16_t flags)>& each);
};
