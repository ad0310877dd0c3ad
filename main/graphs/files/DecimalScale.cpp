/*
 * Supplies the bounded number handling that the line readers share. The scaling methods take their
 * power from Pow10 or from the caller, and the 32-bit results pass through TruncToInt32, which
 * does the clamping.
 */
#include "main/graphs/files/DecimalScale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

std::int32_t DecimalScale::ReadLeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // One past the largest 32-bit value, so that -2147483648 can still be reached. Clamping at
    // each digit also keeps value * 10 well inside 64 bits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kLimit, value * 10 + (text[i] - '0'));
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

int DecimalScale::CapDecimals(int decimals)
{
    return std::clamp(decimals, 0, kMaxDecimals);
}

std::int64_t DecimalScale::Pow10(int k)
{
    std::int64_t power = 1;
    for (int i = CapDecimals(k); i > 0; --i)
        power *= 10;
    return power;
}

std::int32_t DecimalScale::TruncToInt32(double value)
{
    // The range is settled before the cast, because casting an out-of-range or not-a-number double
    // to an integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (value >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t DecimalScale::ScaleInt32(std::int32_t value, std::int64_t factor)
{
    // Multiplying as doubles lets an oversize product reach the clamp: 3 x 10^9 gives 2147483647.
    return TruncToInt32(static_cast<double>(value) * static_cast<double>(factor));
}

double DecimalScale::ScaleSingle(double value, int k)
{
    const float product = static_cast<float>(value) * static_cast<float>(Pow10(k));
    // Tested before the clamp, which would let not-a-number through; an infinite product is
    // brought back to the largest single.
    if (std::isnan(product))
        return 0.0;
    constexpr float kMax = std::numeric_limits<float>::max();
    return static_cast<double>(std::clamp(product, -kMax, kMax));
}
