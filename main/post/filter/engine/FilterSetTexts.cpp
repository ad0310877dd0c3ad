/*
 * Turns the bounds of filter conditions into text and back. BoundText picks between the rounded
 * form for results and the exact form for editing, and ReadBound parses what was edited.
 */
#include "main/post/filter/engine/FilterSetTexts.h"

#include "platform/Format.h"

#include <cmath>
#include <cstdlib>

namespace filter_set_texts {

std::string ResultBound(double value)
{
    const std::string whole = plat::format("%0.f", value);
    // 12345678 has 8 characters and stays whole; 123456789 becomes " 1.2e+08", padded to 8.
    return whole.size() > 8 ? plat::format("%8.1e", value) : whole;
}

std::string EditBound(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return plat::format("%0.f", value);
    // The shortest text that reads back to the same value.
    for (int precision = 1; precision <= 17; ++precision) {
        // 0.1 succeeds at precision 1, 40.25 only at 4.
        const std::string text = plat::format("%.*g", precision, value);
        if (std::strtod(text.c_str(), nullptr) == value)
            return text;
    }
    return plat::format("%.17g", value);
}

std::string BoundText(const TAG_FILTER_COND& cond, int interval, bool upper, bool forEditing,
                      const std::function<std::string(std::uint32_t channel)>& channelName)
{
    const std::uint8_t bit = upper ? COND_HIGH_BOUND : COND_LOW_BOUND;
    if ((cond.bounds[interval] & bit) == 0)
        return {};
    const double value = upper ? cond.high[interval] : cond.low[interval];
    // A channel name takes precedence over both number forms.
    if (channelName)
        return channelName(static_cast<std::uint32_t>(value));
    return forEditing ? EditBound(value) : ResultBound(value);
}

double ReadBound(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace filter_set_texts
