/*
 * Turns an axis's range into tick positions and values, and a value into its label text. No state
 * is kept between calls, and both builders use the placement position = (value - origin) * scale,
 * the linear one solving it for the value.
 */
#include "main/view3d/model/AxisDivisions.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>

std::vector<AxisDivisions::Division> AxisDivisions::Linear(int divisions, double extent, double scale, double origin)
{
    std::vector<Division> out;
    // At least one step, so both ends of the axis are returned. Extent 319, scale 31.9, origin 0
    // and 5 divisions give the values 0, 2, 4, 6, 8 and 10.
    const int n = std::max(divisions, 1);
    for (int i = 0; i <= n; ++i) {
        const double p = i * extent / n;
        out.push_back({p, scale != 0 ? p / scale + origin : origin, true});
    }
    return out;
}

std::vector<AxisDivisions::Division> AxisDivisions::Logarithmic(const AxisReading& axis, double extent, double scale,
                                                                double origin)
{
    std::vector<Division> out;
    const double lo = std::max<double>(axis.minimum, 1), hi = axis.maximum;
    if (!(hi >= lo))
        return out;
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    // A range of 5 to 200 visits the decades 1 to 1000 and keeps 5 to 9, 10 to 90, 100 and 200, of
    // which only 10 and 100 are labelled.
    for (int e = first; e <= last && e < 12; ++e) {
        const double decade = std::pow(10.0, e);
        for (int k = 1; k <= 9; ++k) {
            const double value = k * decade;
            if (value < lo || value > hi)
                continue;
            const double p = (std::log10(value) * axis.logA + axis.logB - origin) * scale;
            if (p < -1e-9 || p > extent + 1e-9)
                continue;
            out.push_back({std::clamp(p, 0.0, extent), value, k == 1});
        }
    }
    return out;
}

std::string AxisDivisions::LabelText(double value, double labelFactor, int decimals)
{
    const double v = value * labelFactor;
    if (v < 1000000.0) {
        const std::string format = plat::format("%%.%uf", unsigned(std::clamp(decimals, 0, 20)));
        return plat::format(format, v);
    }
    // 12,000,000 has a logarithm of about 7.08, so e is 6 and the text is "12.E6".
    const int e = 3 * static_cast<int>(std::floor(std::log10(v) / 3));
    return plat::format("%.0f.E%d", v / std::pow(10.0, e), e);
}
