#pragma once

#include <cstdint>

namespace plat {
class StringTable;
}

// The alarm storage's texts, compiled in from resources/strings/lumbra_alarms.tsv (the
// identifiers are the kernel's; the table joins the kernel's one when the two are merged).
const plat::StringTable& alarmStrings();

namespace ids {
inline constexpr std::uint32_t ALARMS_ALLOC_FAILED = 20138;
inline constexpr std::uint32_t ALARM_WAVE_OPEN_FAILED = 20139;
inline constexpr std::uint32_t ALARM_WAVE_ALLOC_FAILED = 20140;
inline constexpr std::uint32_t ALARM_WAVE_READ_FAILED = 20141;
} // namespace ids
