/*
 * Turns an axis range into positioned, labelled ticks. BuildAxisTicks picks evenly spaced or
 * decade ticks from the state's log flag; both forms get positions from toLogical and texts from
 * AxisTickLabel, and collect them through AddTick. Values stay whole numbers until they are
 * labelled, when the input's factors scale them. Only the linear form changes the state.
 */
#include "main/graphs/AxisTicks.h"

#include "common/RoundToInt.h"
#include "platform/Format.h"

#include <cmath>

namespace {

// Labels are stored as 15-character text fields.
constexpr std::size_t kLabelChars = 15;

std::string TimeLabel(const AxisState& state, const AxisTickInput& input, int value)
{
    const auto t = static_cast<std::int64_t>(std::trunc(value * input.timeFactor));
    const double top = state.maximum * input.timeFactor;
    if (state.unit == axis_unit::MINUTES) {
        // Below 3600 the seconds are shown too: 125 gives 2'05".
        if (top < 3600)
            return plat::format("%01d'%02d\"", t / 60, t % 60);
        return plat::format("%01d'", t / 60);
    }
    // Longer ranges drop the seconds: 7500 gives 2:05.
    if (top > 60)
        return plat::format("%01d:%02d", t / 3600, (t / 60) % 60);
    return plat::format("%01d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
}

void AddTick(std::vector<AxisTick>& ticks, int position, std::string label)
{
    // Cut before the comparison, so that labels are compared as they are stored.
    if (label.size() > kLabelChars)
        label.resize(kLabelChars);
    if (!ticks.empty() && ticks.back().label == label)
        label.clear();
    ticks.push_back({position, std::move(label)});
}

bool InRange(const AxisState& state, double value)
{
    const int rounded = RoundToInt(value);
    return rounded >= state.minimum && rounded <= state.maximum;
}

// The axis's decimals, or more where its step is finer than they show: labels a step apart
// then differ ("0.00 0.02 0.04", not "0.0 0.0 0.0").
int DecimalsToDiffer(const AxisTickInput& input, std::int64_t step)
{
    constexpr int kMostDecimals = 9;
    const double shown = std::fabs(double(step) * input.valueFactor);
    int decimals = std::max(input.decimals, 0);
    // A step of 2 with factor 0.01 shows as 0.02; it rounds to 0 with 0 or 1 decimals and to 2
    // with 2, so 2 is used. A factor of 0 leaves the loop at once.
    while (decimals < kMostDecimals && shown > 0 && std::round(shown * std::pow(10.0, decimals)) < 1)
        ++decimals;
    return decimals;
}

std::vector<AxisTick> LinearTicks(AxisState& state, const AxisTickInput& given)
{
    std::vector<AxisTick> ticks;
    const std::int64_t span = std::int64_t{state.maximum} - state.minimum;
    const int requested = std::max(given.requestedDivisions, 1);
    // Whole-number division can give more divisions than requested: a span of 20 with 12 requested
    // has step 1 and 20 divisions. The lower bound of 1 prevents a division by zero below.
    const std::int64_t step = std::max<std::int64_t>(span / requested, 1);
    AxisTickInput input = given;
    input.decimals = DecimalsToDiffer(given, step);
    state.divisions = static_cast<std::int32_t>(span / step);
    std::int64_t first = state.minimum;
    // A range symmetric about 0 is started so that a tick falls on 0. For -10 to 10 with 6
    // requested, step 3 gives -9, -6, -3, 0, 3, 6, 9; starting at -10 would miss 0.
    if (state.minimum == -std::int64_t{state.maximum} && state.divisions % 2 == 0)
        first = -(step * state.divisions / 2);
    for (std::int64_t i = 0; i <= state.divisions; ++i) {
        const std::int64_t v = first + i * step;
        if (v < state.minimum || v > state.maximum)
            continue;
        const int value = static_cast<int>(v);
        AddTick(ticks, input.toLogical(value), AxisTickLabel(state, input, value));
    }
    return ticks;
}

std::vector<AxisTick> LogTicks(const AxisState& state, const AxisTickInput& input)
{
    std::vector<AxisTick> ticks;
    const double lo = std::max(state.minimum, 1);
    const double hi = std::max(state.maximum, 1);
    std::int64_t low = std::max(RoundToInt(std::pow(10.0, std::floor(std::log10(lo)))), 1);
    const std::int64_t high = RoundToInt(std::pow(10.0, std::ceil(std::log10(hi))));
    // Ten passes per decade, for multiples 1 to 10. For 5 to 200, low is 1, high is 1000 and count
    // is 30; the ticks kept are 5 to 9, 10 to 90 and 100 to 200, with labels on 10 and 100.
    const int count = RoundToInt(std::log10(double(high) / double(low))) * 10;
    // A range under one decade may hold no power of ten, so there every tick is labelled.
    const bool everyLabel = hi / lo < 10;
    for (int i = 0; i <= count; ++i) {
        const int multiple = i % 10 + 1;
        // Ten times this decade is the next decade's first tick.
        if (multiple == 10)
            continue;
        const std::int64_t value = multiple * low;
        // Must precede the range test below: values left out there still have to move on to the
        // next decade.
        if (multiple == 9)
            low *= 10;
        if (value > INT32_MAX || !InRange(state, double(value)))
            continue;
        const int v = static_cast<int>(value);
        // The coefficients must belong to this axis's range; they put the logarithm back on the
        // data scale that toLogical expects.
        const int position = input.toLogical(RoundToInt(input.log.a * std::log10(double(v)) + input.log.b));
        std::string label = (everyLabel || multiple == 1) ? AxisTickLabel(state, input, v) : std::string();
        AddTick(ticks, position, std::move(label));
    }
    return ticks;
}

} // namespace

std::string AxisTickLabel(const AxisState& state, const AxisTickInput& input, int value)
{
    const double shown = value * input.valueFactor;
    // Tested before the units, so it holds for time and channel axes too. The exponent is a
    // multiple of 3: 12000000 gives 12.E6.
    if (shown >= 1000000.0) {
        const int e = 3 * static_cast<int>(std::trunc(std::log10(shown) / 3));
        return plat::format("%.0f.E%d", shown / std::pow(10.0, e), e);
    }
    if (state.unit == axis_unit::MINUTES || state.unit == axis_unit::HOURS)
        return TimeLabel(state, input, value);
    // Axis values count channels from 1, the name function from 0.
    if (input.channelName)
        return input.channelName(RoundToInt(shown) - 1);
    if (input.lengthText)
        return input.lengthText(shown);
    // Builds the format first: 2 decimals make "%.2f".
    const std::string format = plat::format("%%.%uf", unsigned(std::max(input.decimals, 0)));
    return plat::format(format, shown);
}

std::vector<AxisTick> BuildAxisTicks(AxisState& state, const AxisTickInput& input)
{
    // Keeps empty or reversed ranges from the tick builders; the state is left as it is.
    if (state.divisions == 0 || state.maximum <= state.minimum)
        return {};
    return state.log != 0 ? LogTicks(state, input) : LinearTicks(state, input);
}
