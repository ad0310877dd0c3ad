#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ticks of a scale: where they go along the axis and what they read. No widget: the
// scale window draws what this builds.
class AxisTickBuilder {
public:
    struct Tick {
        std::int32_t value = 0;      // internal units
        std::int32_t position = 0;   // logical units of the scale's mapping
        std::string label;
    };

    // Ticks over minimum..maximum. The step is the range divided by the divisions (at least
    // 1); when the range holds more steps than divisions, the divisions grow to match, and
    // the caller's count is updated. A symmetric range with even divisions is centred on 0.
    // logicalPerUnit turns a value into a position (truncated); factor turns it into the
    // displayed number, printed with `decimals` places. The labels read round numbers where
    // that stays within one internal unit of each step (see RoundLabels).
    static std::vector<Tick> Build(std::int32_t minimum, std::int32_t maximum, std::uint32_t& divisions,
                                   double logicalPerUnit, double factor, int decimals);

    // A displayed number: "%.1fE6" of millions from 1 000 000 up, else fixed-point with the
    // given decimals; always with a decimal point, whatever the desktop's locale.
    static std::string Label(double value, int decimals);

    // The displayed value of the first tick and the displayed step between ticks. The integer
    // step was cut from range / divisions, so a spectrum's 819 bins of 0.1221 kHz show as
    // 99.98 kHz and the labels drift to 299.9 and 499.9: a shown step is rounded to the
    // coarsest power of ten that moves it by less than one internal unit (the tick itself
    // stands only to a unit), and the labels count whole rounded steps.
    struct LabelSteps {
        double first = 0.0;
        double step = 0.0;
    };
    static LabelSteps RoundLabels(std::int64_t start, std::int64_t step, double factor);
};
