#pragma once

#include <cstdint>

// Codes of the frame's kernel notification (WM_KERNEL_NOTIFY) that the program posts to its own
// frame, beside the kernel's codes: its dialogs and commands reach the windows through the same
// dispatch as the kernel's news.
// The graph windows take their default axis ranges again.
inline constexpr std::uint32_t KN_UPDATEGRAPHSETTINGS = 6;
// The location windows' command; the argument is the display action (4 shows only the points
// from now on, 5 all of them again).
inline constexpr std::uint32_t KN_LOCWINDOWSCMD = 10;
// The graph windows take their styles again.
inline constexpr std::uint32_t KN_UPDATEGRAPHSTYLE = 11;
