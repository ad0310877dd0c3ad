/*
 * Computes evenly spaced ticks on whole units: Build settles the step, the count and the start,
 * then gives each tick its position and its text from Label.
 */
#include "wave/shell/AxisTickBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::vector<AxisTickBuilder::Tick> AxisTickBuilder::Build(std::int32_t minimum, std::int32_t maximum,
                                                          std::uint32_t& divisions, double logicalPerUnit,
                                                          double factor, int decimals)
{
    std::vector<Tick> ticks;
    if (divisions == 0)
        return ticks;
    // Widened first, since the distance between two 32-bit limits may need 33 bits.
    const std::int64_t range = std::int64_t{maximum} - minimum;
    const std::int64_t step = std::max<std::int64_t>(1, range / divisions);
    // A range of 10 in 4 divisions has step 2, which makes 5 divisions.
    if (range / step > divisions)
        divisions = static_cast<std::uint32_t>(range / step);
    std::int64_t start = minimum;
    // For −10..10 in 6 divisions the step is 3 and the ticks run from −9 to 9, so one falls on 0.
    if (minimum == -maximum && divisions % 2 == 0)
        start = -(std::int64_t{divisions / 2} * step);
    // The count is bounded like the 16-bit counter it stands for: a range of one unit per
    // division never asks for more ticks than that.
    const std::uint32_t count = std::min<std::uint32_t>(divisions, 65535u);
    ticks.reserve(count + 1u);
    for (std::uint32_t i = 0; i <= count; ++i) {
        const std::int64_t v = start + std::int64_t{i} * step;
        Tick t;
        t.value = static_cast<std::int32_t>(v);
        t.position = static_cast<std::int32_t>(std::trunc(static_cast<double>(v) * logicalPerUnit));
        t.label = Label(factor * static_cast<double>(v), decimals);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

std::string AxisTickBuilder::Label(double value, int decimals)
{
    char buffer[64];
    // 1500000 reads "1.5E6"; negative values stay in fixed-point.
    if (value >= 1000000.0) {
        const auto r = std::to_chars(buffer, buffer + 40, value * 0.000001, std::chars_format::fixed, 1);
        std::string s(buffer, r.ptr);
        return s + "E6";
    }
    const int places = std::clamp(decimals, 0, 15);
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    // A number too long for the buffer gives an empty label.
    if (r.ec != std::errc())
        return {};
    return std::string(buffer, r.ptr);
}
