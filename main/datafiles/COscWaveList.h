#pragma once

#include "common/TagSdoWave.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BinaryFile;

// The waves of a waveform file: each a 160-byte descriptor followed by its 16-bit samples.
// Counting and listing start at the file's position (the first wave) and leave it there.
class COscWaveList {
public:
    // Told the percentage done whenever it changes; false cancels.
    using Progress = std::function<bool(int percent)>;

    // Scans the waves when the file's own count was not written; a wave whose samples would
    // end beyond 4 GiB ends the count. 0 when cancelled.
    static std::uint32_t Count(BinaryFile& file, const Progress& progress = {});

    // The most descriptors the rest of the file can hold: a count read from the file is
    // bounded by it before anything is allocated.
    static std::uint64_t MaxWaves(const BinaryFile& file);

    // Reads up to count descriptors, skipping each one's samples. A list cut short by the end
    // of the file ends at the last complete descriptor. Nothing when cancelled.
    static std::optional<std::vector<TAG_SDO_WAVE>> Read(BinaryFile& file, std::uint32_t count,
                                                        const Progress& progress = {});

    // How many waves of a list read from `first`, counted from the list's start, are whole:
    // the samples of each lie inside the file and are no more than `largest` (the file's
    // largest wave in samples; 0 when it does not tell). The waves after a damaged one are not
    // whole either: their places follow from its size.
    static std::uint32_t WholeWaves(const BinaryFile& file, std::uint64_t first,
                                    const std::vector<TAG_SDO_WAVE>& list, std::uint32_t largest);
};
