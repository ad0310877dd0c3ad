#pragma once

#include <cstdint>

#include "kernel/strings/LumbraStrings.h"

// The alarm storage's texts are the kernel's own (resources/strings/lumbra.tsv).
inline const plat::StringTable& alarmStrings()
{
    return lumbraStrings();
}

namespace ids {
inline constexpr std::uint32_t ALARMS_ALLOC_FAILED = 20138;
inline constexpr std::uint32_t ALARM_WAVE_OPEN_FAILED = 20139;
inline constexpr std::uint32_t ALARM_WAVE_ALLOC_FAILED = 20140;
inline constexpr std::uint32_t ALARM_WAVE_READ_FAILED = 20141;
} // namespace ids
