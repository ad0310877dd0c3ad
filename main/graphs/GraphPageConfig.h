#pragma once

#include "main/graphs/AxisState.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One page of a graph frame as configuration blocks and data files store it.
struct GraphPageConfig {
    AxisState x;               // 0
    AxisState y;               // 124
    GraphPageState graph;      // 248
    std::int32_t normal[4];    // 300: left, top, right, bottom of the normal position
    std::uint8_t show;         // 316: 0 normal, 1 minimised, 2 maximised, 3 not on the page
};
#pragma pack(pop)

static_assert(sizeof(GraphPageConfig) == 317);
static_assert(offsetof(GraphPageConfig, graph) == 248);
static_assert(offsetof(GraphPageConfig, normal) == 300);
static_assert(offsetof(GraphPageConfig, show) == 316);

// Show commands of a page's placement.
namespace show_cmd {
inline constexpr int HIDE = 0;
inline constexpr int NORMAL = 1;
inline constexpr int MINIMIZED = 2;
inline constexpr int MAXIMIZED = 3;
inline constexpr int MINIMIZE = 6;
inline constexpr int MIN_NOACTIVE = 7;
} // namespace show_cmd

// The show byte of a page record from a page's show command, and back.
std::uint8_t ShowByteOf(int showCmd);
int ShowCmdOf(std::uint8_t showByte, bool minimizeAllowed);
