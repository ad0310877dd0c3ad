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
#pragma pack(pop)

static_assert(sizeof(TAG_POST_WND_DESC) == 48);
static_assert(offsetof(TAG_POST_WND_DESC, module) == 12);

// The older form of the dependence windows' block (read once, then removed).
inline constexpr std::uint32_t CFG_BLOCK_OLD_POST_WINDOWS = 23;
