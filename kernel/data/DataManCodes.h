#pragma once

#include <cstdint>

#include "kernel/acquisition/ParamRecordCodes.h"

// Window data messages, handler lists and record codes shared by the data manager and the
// windows it feeds.

// Messages that windows register with on the handler lists.
inline constexpr std::uint32_t WM_QUERYOSC = 0x4577;
inline constexpr std::uint32_t WM_QUERYDATA = 0x4580;
inline constexpr std::uint32_t WM_QUERYGDI = 0x4581;

// Command codes in wParam; any other value names the data interval to fetch.
inline constexpr std::uintptr_t QUERYSTART = 0x13131313;
inline constexpr std::uintptr_t SHOWCHANNEL = 0x13131315;
inline constexpr std::uintptr_t COLORCHANNEL = 0x13131316;
inline constexpr std::uintptr_t COLORTOALL = 0x13131317;
inline constexpr std::uintptr_t BACKCOLORTOALL = 0x13131318;
inline constexpr std::uintptr_t DATALOADED = 1125;

// The place on the time axis (CKernel::D_GetAvgIntervalNo) of an interval in which nothing
// was recorded, which a replay steps over at a short pause: the time windows leave it out, so
// that the pause shows as a gap, as a live measurement has no interval there.
inline constexpr std::uint32_t INTERVAL_NOT_RECORDED = 0xFFFFFFFF;

// Handler lists by number (1 to 8).
inline constexpr int HLIST_FIRST = 1;
inline constexpr int HLIST_LAST = 8;
inline constexpr int HLIST_OSC = 2;    // oscilloscope and spectrum windows
inline constexpr int HLIST_GRAPH = 6;  // graph windows
inline constexpr int HLIST_GDI = 7;    // the shared drawing objects
inline constexpr int HLIST_THRESH = 8; // windows that show thresholds

// Gateway record types that the data thread dispatches.
inline constexpr std::uint8_t GW_STATUS = 9;
inline constexpr std::uint8_t GW_DEVICE_INFO = 17;
inline constexpr std::uint8_t GW_DEVICE_DATA = 29;
inline constexpr std::uint8_t GW_DEVICE_MESSAGE = 30;
inline constexpr std::uint8_t GW_OSC_DATA = 31;

// System states as the kernel reports them.
inline constexpr int SYSTEM_STOPPED = 0;
inline constexpr int SYSTEM_RUNNING = 1;
inline constexpr int SYSTEM_PAUSED = 3;

// Bits of the kernel's flag word that the averaging reads and sets.
inline constexpr std::uint32_t FLAG_COUNT_INTERVALS = 0x100000;
inline constexpr std::uint32_t FLAG_INTERVALS_COUNTED = 0x200000;
