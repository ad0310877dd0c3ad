#include "wave/shell/base/AxisTickBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// A shown step rounded to the coarsest power of ten, not finer than one internal unit, that
// moves it by less than that unit, and that power (the step itself and 0 when none does).
std::pair<double, double> RoundStep(double step, double unit)
{
    if (!(step > 0.0) || !(unit > 0.0) || !std::isfinite(step))
        return {step, 0.0};
    for (double q = std::pow(10.0, std::floor(std::log10(step))); q >= unit; q /= 10.0) {
        const double rounded = std::round(step / q) * q;
        if (std::abs(rounded - step) < unit)
            return {rounded, q};
    }
    return {step, 0.0};
}

} // namespace

std::vector<AxisTickBuilder::Tick> AxisTickBuilder::Build(std::int32_t minimum, std::int32_t maximum,
                                                          std::uint32_t& divisions, double logicalPerUnit,
                                                          double factor, int decimals)
{
    std::vector<Tick> ticks;
    if (divisions == 0)
        return ticks;
    const std::int64_t range = std::int64_t{maximum} - minimum;
    const std::int64_t step = std::max<std::int64_t>(1, range / divisions);
    if (range / step > divisions)
        divisions = static_cast<std::uint32_t>(range / step);
    std::int64_t start = minimum;
    if (minimum == -maximum && divisions % 2 == 0)
        start = -(std::int64_t{divisions / 2} * step);
    // The count is bounded like the 16-bit counter it stands for: a range of one unit per
    // division never asks for more ticks than that.
    const std::uint32_t count = std::min<std::uint32_t>(divisions, 65535u);
    const LabelSteps labels = RoundLabels(start, step, factor);
    ticks.reserve(count + 1u);
    for (std::uint32_t i = 0; i <= count; ++i) {
        const std::int64_t v = start + std::int64_t{i} * step;
        Tick t;
        t.value = static_cast<std::int32_t>(v);
        t.position = static_cast<std::int32_t>(std::trunc(static_cast<double>(v) * logicalPerUnit));
        t.label = Label(labels.first + static_cast<double>(i) * labels.step, decimals);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

AxisTickBuilder::LabelSteps AxisTickBuilder::RoundLabels(std::int64_t start, std::int64_t step, double factor)
{
    const LabelSteps exact{factor * static_cast<double>(start), factor * static_cast<double>(step)};
    const double unit = std::abs(factor);
    const auto [rounded, quantum] = RoundStep(std::abs(exact.step), unit);
    if (quantum == 0.0 || rounded == std::abs(exact.step))
        return exact;
    const double shownStep = std::copysign(rounded, exact.step);
    // A first tick a whole number of steps from 0 reads that many rounded steps; any other
    // reads its value rounded alike, unless that moves it by a unit or more.
    if (start % step == 0)
        return {static_cast<double>(start / step) * shownStep, shownStep};
    const double first = std::round(exact.first / quantum) * quantum;
    return {std::abs(first - exact.first) < unit ? first : exact.first, shownStep};
}

std::string AxisTickBuilder::Label(double value, int decimals)
{
    char buffer[64];
    if (value >= 1000000.0) {
        const auto r = std::to_chars(buffer, buffer + 40, value * 0.000001, std::chars_format::fixed, 1);
        std::string s(buffer, r.ptr);
        return s + "E6";
    }
    const int places = std::clamp(decimals, 0, 15);
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (r.ec != std::errc())
        return {};
    return std::string(buffer, r.ptr);
}
