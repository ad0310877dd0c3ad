#pragma once

#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/FilterBankEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The values the channel pages offer and the arithmetic of their edits, without any window.
namespace SettingsLists {

// Decades of largest, largest / 2 and largest / 4, then of largest / 10 and so on (integer
// divisions), up to the first value below smallest. A value of 0 is never offered, so a
// smallest value of 0 ends the list too. Empty when largest is below smallest.
std::vector<std::uint32_t> DecadeList(std::uint32_t largest, std::uint32_t smallest);

// The smallest number of points and every 1000 more up to the largest.
std::vector<std::uint32_t> PointsList(std::uint32_t smallest, std::uint32_t largest);

// Duration in microseconds of a number of points at a sampling frequency in kHz (unsigned
// integer division); 0 for a frequency of 0.
std::uint32_t OscDuration(std::uint32_t points, std::uint32_t frequencyKHz);

// After a high-pass choice: the low-pass, when below twice the high-pass, becomes the smallest
// offered low-pass of at least twice the high-pass, or 1000 when none below 1000 is offered.
std::int32_t LowPassAfterHighPass(std::int32_t highPass, std::int32_t lowPass, const CHardModule::Limits& limits);
// After a low-pass choice: the high-pass, when twice it exceeds the low-pass, becomes the
// largest offered high-pass whose double does not exceed the low-pass, or 0.
std::int32_t HighPassAfterLowPass(std::int32_t highPass, std::int32_t lowPass, const CHardModule::Limits& limits);

// The filter-bank entries offered to channels of this system type and sampling frequency:
// indices into the table. Entries of kind 3 and 8, and entries whose sampling frequency is 0,
// are never offered.
std::vector<std::size_t> FilterBankChoices(const std::vector<FilterBankEntry>& table, std::uint16_t systemType,
                                           std::uint32_t samplingKHz);

// The amplitude code of a calibrator amplitude: amplitude / (scale x volts per code) + 0.5,
// truncated, within 63 to 875. A step of 0 (an infinite code) gives 875.
std::uint32_t CalibratorCode(std::int32_t amplitude, std::uint32_t scale, float voltsPerCode);

// An up-down step over a selection whose values run from smallest to largest: from the
// smallest when the step is positive, else from the largest; raised to low, then lowered to
// high.
std::int64_t StepValue(std::int64_t smallest, std::int64_t largest, int step, std::int64_t low, std::int64_t high);

// A three-state box clicked: a mixed (2) or all-off (0) selection turns on, all-on turns off.
inline std::int32_t ToggleState(std::int32_t state) { return state == 1 ? 0 : 1; }

// The common state of a selection: the first value, then 2 as soon as another differs.
inline std::int32_t MergeState(bool first, std::int32_t state, std::int32_t value)
{
    return first ? value : (state == value ? state : 2);
}

} // namespace SettingsLists
