#pragma once

#include <cstdint>
#include <string_view>

// Numbers of the line files and tables: whole numbers read the classic way, and values
// scaled by a power of ten that the number of decimals chooses. Decimals are capped, so a
// long fraction can't push the power beyond what the values can hold, and products that
// still do not fit stop at the largest value of their type instead of wrapping.
class DecimalScale {
public:
    static constexpr int kMaxDecimals = 9;

    // Leading blanks skipped, an optional sign, digits up to the first other character;
    // no digits give 0, values beyond 32 bits stop at the nearest end.
    static std::int32_t ReadLeadingInt(std::string_view text);
    // 10^k for 0 <= k <= kMaxDecimals (k is capped to that range).
    static std::int64_t Pow10(int k);
    // The whole part of a value, stopped at the 32-bit ends (0 for not-a-number).
    static std::int32_t TruncToInt32(double value);
    // value x factor with the same saturation.
    static std::int32_t ScaleInt32(std::int32_t value, std::int64_t factor);
    // value x 10^k in single precision, saturated at the largest single value.
    static double ScaleSingle(double value, int k);
    static int CapDecimals(int decimals);
};
