#include "wave/shell/datawnd/MapPalette.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>

namespace {

// Single-precision constants widened to double: the palette has always been computed
// with them.
constexpr double kWheelSpan = 5.3407076597213745;
constexpr double kWheelStart = 1.0471975803375244;
constexpr double kThird = 2.094395160675049;

unsigned Channel(double angle)
{
    return static_cast<unsigned>(RoundToInt((std::sin(angle) + 1.0) * 127.5));
}

} // namespace

int MapPalette::Percent(float value, float maximum)
{
    if (!(maximum > 0.0f))
        return 0;
    return RoundToInt(100.0 * (static_cast<double>(value) / maximum));
}

COLORREF MapPalette::Colour(float value, const Options& o)
{
    if (!(o.maximum > 0.0f))
        return o.background;
    const double r = static_cast<double>(value) / o.maximum;
    if (Percent(value, o.maximum) < o.thresholdPercent)
        return o.background;
    // A share of 0 (or below) has no logarithm: it sits at the far end of the scale.
    const double x = o.logarithmic ? (r > 0.0 ? 1.0 - (0.1 * std::log(r) + 1.0) : 1.0) : 1.0 - r * o.factor;
    if (o.greyscale) {
        const unsigned g = static_cast<unsigned>(RoundToInt(255.0 * std::clamp(x, 0.0, 1.0)));
        return RGB(g, g, g);
    }
    const double theta = o.logarithmic ? kWheelSpan * std::clamp(x, 0.0, 1.0) - kWheelStart
                                       : std::max(0.0, kWheelSpan * x - kWheelStart);
    return RGB(Channel(theta + kThird), Channel(theta), Channel(theta - kThird));
}
