#pragma once

#include "main/graphs/model/BufferStore.h"

#include <cstdint>
#include <vector>

// The impulses selected on a graph: pairs (waveform number, channel identifier) and where
// their marks stand.
struct ImpulseSelection {
    std::vector<std::uint32_t> words;
    std::uint32_t count = 0;      // 0: none selected, and nothing highlighted
    std::int32_t marksShown = 0;
    std::vector<PointI> positions;

    void Clear()
    {
        count = 0;
        marksShown = 0;
    }
};
