#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One hot key of the main menu, as block 31 stores it.
struct TAG_HOTKEY {
    std::uint16_t virtualKey; // the desktop system's key code, 0 = no key
    std::uint16_t flags;      // HOTKEYF_SHIFT 1, HOTKEYF_CONTROL 2, HOTKEYF_ALT 4
    std::uint32_t command;    // the menu command, also the hot key's identifier
};
#pragma pack(pop)

static_assert(sizeof(TAG_HOTKEY) == 8);
static_assert(offsetof(TAG_HOTKEY, flags) == 2);
static_assert(offsetof(TAG_HOTKEY, command) == 4);

inline constexpr std::uint16_t HOTKEYF_SHIFT = 1;
inline constexpr std::uint16_t HOTKEYF_CONTROL = 2;
inline constexpr std::uint16_t HOTKEYF_ALT = 4;
