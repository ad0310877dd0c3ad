#pragma once

#include "kernel/config/CfgRecords.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// A user-defined dependence window as the configuration keeps it: the parameter keys of its
// axes and the module whose parametric inputs it plots. Stored in configuration blocks, so the
// layout is fixed (little-endian).
struct TAG_POST_WND_DESC {
    std::int32_t xKey = 0;
    std::int32_t yKey = 0;
    std::int32_t zKey = -1; // below 0: no Z axis, the window is 2-D
    std::int32_t module = 0;
    std::uint8_t reserved[32]{};

    bool Is2D() const { return zKey < 0; }
    // Two descriptors describe the same window when their axes and module agree.
    bool SameWindow(const TAG_POST_WND_DESC& o) const
    {
        return xKey == o.xKey && yKey == o.yKey && zKey == o.zKey && module == o.module;
    }
};

static_assert(sizeof(TAG_POST_WND_DESC) == 48);
static_assert(offsetof(TAG_POST_WND_DESC, module) == 12);

// A user-defined histogram window: the distribution of one parameter (a second one makes it
// 3-D), the widths of its bins, differential or cumulative, per channel or summed over all.
struct TAG_HIST_WND_DESC {
    std::int32_t xKey = 0;
    std::int32_t yKey = -1; // below 0: no second parameter, the histogram is 2-D
    float xStep = 10.0f;
    float yStep = 10.0f;
    std::int32_t distribution = 0; // 0 differential, 1 cumulative
    std::int32_t summed = 0;
    std::uint8_t reserved[24]{};

    bool Is2D() const { return yKey < 0; }
    // Two descriptors describe the same window when keys, steps, distribution and summing agree.
    bool SameWindow(const TAG_HIST_WND_DESC& o) const
    {
        return xKey == o.xKey && yKey == o.yKey && xStep == o.xStep && yStep == o.yStep &&
               distribution == o.distribution && summed == o.summed;
    }
};
#pragma pack(pop)

static_assert(sizeof(TAG_HIST_WND_DESC) == 48);
static_assert(offsetof(TAG_HIST_WND_DESC, xStep) == 8);
static_assert(offsetof(TAG_HIST_WND_DESC, summed) == 20);

// The older forms of the windows' blocks (read once, then removed).
inline constexpr std::uint32_t CFG_BLOCK_OLD_POST_WINDOWS = 23;
inline constexpr std::uint32_t CFG_BLOCK_OLD_HIST_WINDOWS = 24;
