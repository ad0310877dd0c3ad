#pragma once

#include "main/graphs/AxisState.h"
#include "main/view3d/model/View3DPageState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One page of a 3-D window as the configuration image stores it, 441 bytes, packed: the view's
// display state, the window's placement and the three axes. The axes lie at odd offsets, so
// the record is read and written through a working copy, never in place.
struct View3DPageConfig {
    static constexpr std::size_t kGraph = 0;
    static constexpr std::size_t kNormal = 52;  // left, top, right, bottom of the normal position
    static constexpr std::size_t kShow = 68;    // 0 normal, 1 minimised, 2 maximised, 3 not on the page
    static constexpr std::size_t kAxes = 69;    // X, then Y at 193 and Z at 317
    static constexpr std::size_t kSize = kAxes + 3 * sizeof(AxisState);

    View3DPageState graph;
    std::int32_t normal[4] = {};
    std::uint8_t show = 0;
    AxisState axes[3];

    // Fills what the record holds: a record shorter than kSize leaves the axes as they are.
    void Read(const void* record, std::size_t size)
    {
        const auto* in = static_cast<const std::uint8_t*>(record);
        std::memcpy(&graph, in + kGraph, sizeof graph);
        std::memcpy(normal, in + kNormal, sizeof normal);
        show = in[kShow];
        if (size >= kSize)
            for (std::size_t a = 0; a < 3; ++a)
                std::memcpy(&axes[a], in + kAxes + a * sizeof(AxisState), sizeof(AxisState));
    }
    void Write(void* record) const
    {
        auto* out = static_cast<std::uint8_t*>(record);
        std::memcpy(out + kGraph, &graph, sizeof graph);
        std::memcpy(out + kNormal, normal, sizeof normal);
        out[kShow] = show;
        for (std::size_t a = 0; a < 3; ++a)
            std::memcpy(out + kAxes + a * sizeof(AxisState), &axes[a], sizeof(AxisState));
    }
};

static_assert(sizeof(View3DPageState) == View3DPageConfig::kNormal);
static_assert(View3DPageConfig::kSize == 441);
