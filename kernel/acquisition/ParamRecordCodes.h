#pragma once

#include <cstdint>

// Record codes of the parameter records the modules report (the 16-bit word at byte offset 4).
inline constexpr std::uint16_t TAG_HW_HIT = 0xAF01;
inline constexpr std::uint16_t TAG_HW_MODULE_STATE = 0xAF11;
inline constexpr std::uint16_t TAG_HW_CHAN_STATUS = 0xAF21;
inline constexpr std::uint16_t TAG_HW_AVG_AE = 0xAF31;
inline constexpr std::uint16_t TAG_HW_COUNTERS = 0xAF41;
inline constexpr std::uint16_t TAG_HW_AVG_AUX = 0xAF51;
inline constexpr std::uint16_t TAG_HW_RADIO_PLAN = 0xAF61;
inline constexpr std::uint16_t TAG_HW_BOARD_ACK = 0xAF71;
inline constexpr std::uint16_t TAG_HW_SERVICE = 0xAF81;
