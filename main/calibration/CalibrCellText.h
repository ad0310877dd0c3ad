#pragma once

#include "main/calibration/CCalibrResults.h"

#include <cstdint>
#include <string>

// The texts of the results table's cells, as pure functions of the stored values.
class CalibrCellText {
public:
    // A pair's mean, median (statistic 0, 1) or coefficient of variation (2): about four
    // significant digits for mean and median, one decimal for the coefficient.
    static std::string Value(float value, int statistic);
    // The N cell: j receptions of d pulses; plain in mode 0 view 1.
    static std::string Count(std::uint32_t j, std::uint32_t d, bool diagonal, bool plain);
    // "%.1f" of the multiplier times the quality, "..." when none or only silent pairs.
    static std::string Quality(const CCalibrResults::PairQuality& q, std::uint32_t scale);
    // A pair's value cell (parameters 1 to 6): text is Value() of the shown statistic; j
    // receptions of d pulses; amplitudeDb the pair's mean amplitude, thresholdDb the
    // receiver's threshold. A coefficient is judged against limits by parameter, a mean or
    // median by whether the pulse came in well above the threshold.
    static std::string PairValue(const std::string& text, float value, int statistic, int param, std::uint32_t j,
                                 std::uint32_t d, bool diagonal, double amplitudeDb, double thresholdDb);
    // "%4.2f" of the multiplier times a value above 0, "..." otherwise.
    static std::string Positive(float value, std::uint32_t scale);
    // The noise table's level cells: "%4.2f", empty for a level not measured (-1).
    static std::string Level(float value);
    // The noise test's "Sum." cell.
    static std::string NoiseStatus(std::uint32_t status);
};
