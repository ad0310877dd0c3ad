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
    // displayed number, printed with `decimals` places.
    static std::vector<Tick> Build(std::int32_t minimum, std::int32_t maximum, std::uint32_t& divisions,
                                   double logicalPerUnit, double factor, int decimals);

    // A displayed number: "%.1fE6" of millions from 1 000 000 up, else fixed-point with the
    // given decimals; always with a decimal point, whatever the desktop's locale.
    static std::string Label(double value, int decimals);
};
