#pragma once

#include <cstdint>

// Message numbers below this base belong to the windows themselves; the kernel's and the
// programs' own messages count up from it.
inline constexpr std::uint32_t KERNEL_MSG_BASE = 0x0400;
// Asks the notification window's loop to end (the program's exit); it carries no code.
inline constexpr std::uint32_t KERNEL_MSG_EXIT = 0x0012;
// The message the main frame registers for the kernel's notifications, and its codes
// (in wParam).
inline constexpr std::uint32_t WM_KERNEL_NOTIFY = KERNEL_MSG_BASE + 1;

enum KernelNotifyCode : std::uint32_t {
    KN_STOPSYSTEM = 0,
    KN_STARTSYSTEM = 1,
    KN_REPEATSYSTEM = 2,
    KN_READYNEW = 4,
    KN_READYLOC = 5,
    KN_UPDATESDONUM = 7,
    KN_STOPLOC = 8,
    KN_SENDTIME = 13,
    KN_UPDATEVIEWBAR = 14,
    KN_UPDATEMAXCHAN = 15,
    KN_UPDATENAMEPAR = 16,
    KN_READYNEWOSC = 17,
    KN_SENDMARKER = 18,
    KN_SENDALARMMARKER = 19,
    KN_SENDLDPICTURE = 20,
    KN_SELECTFONT = 21,
    // The operator would not switch the modules' power on: the measurement prepared for them
    // will not start.
    KN_POWERREFUSED = 22,
};
