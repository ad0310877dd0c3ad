#pragma once

#include <cstdint>

// The automatic ranges step through 26 tops (10 .. 10^9) and, for the linear location's lower
// bound, 26 bottoms. An index never passes the last entry.
class RangeStepTable {
public:
    static constexpr int LAST = 25;

    static std::int32_t Top(int index);
    static std::int32_t Bottom(int index);

    // trunc(value x 1.05) toward zero, saturated to 32 bits: the value a range must take in.
    static std::int64_t Stretch(double value);

    // While top < v and the index is below the last, the index rises and the top follows the
    // table. True when the top moved.
    static bool RaiseTop(std::int32_t& top, std::int32_t& index, std::int64_t v);
    // The same for a series' bottom, which steps through the tops negated.
    static bool LowerBottom(std::int32_t& bottom, std::int32_t& index, std::int64_t v);
};
