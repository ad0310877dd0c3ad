/*
 * Computes ranges, window widths, rows and zoom limits from plain numbers, holding no state.
 * Unusable input is clamped or answered with a fixed value rather than reported as an error.
 */
#include "wave/shell/datawnd/panes/PlotRules.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>

std::int32_t PlotRules::AmplitudeTop(std::uint32_t peak)
{
    if (peak == 0)
        return 10;
    std::int64_t m = peak;
    // p is the power of ten of the leading digit: 734 gives 100 and a top of 800; 700 first
    // becomes 710, so it reaches 800 too.
    const std::int64_t p = RoundToInt(std::pow(10.0, std::floor(std::log10(static_cast<double>(m)))));
    if (p > 0 && m % p == 0)
        m += p / 10;
    const std::int64_t top = p > 0 ? (m + p - 1) / p * p : m;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 10, 65536));
}

std::int32_t PlotRules::SmoothingHalfWidth(double typed)
{
    const double w = std::trunc(std::fabs(typed));
    // Negated so that NaN also lands here. Below the limit, a typed 8 gives half width 4, hence a
    // window of 9.
    if (!(w < 65536.0))
        return 32767;
    const std::int32_t h = std::max(1, static_cast<std::int32_t>(w) / 2);
    return 2 * h + 1 > 65536 ? 32767 : h;
}

std::int32_t PlotRules::SpinHalfWidth(std::int32_t halfWidth, std::int32_t step)
{
    const std::int64_t h = std::max<std::int64_t>(1, std::int64_t{halfWidth} + step);
    return 2 * h + 1 > 65536 ? 32767 : static_cast<std::int32_t>(h);
}

int PlotRules::SpectrumDecimals(int decimals, double spanKHz)
{
    if (spanKHz > 0.0) {
        const double l = std::log10(spanKHz);
        // A span of 0.05 kHz has a logarithm near -1.3, so fewer than 3.3 decimals become 1 + 2 =
        // 3.
        if (l < 0.0 && decimals < std::fabs(l) + 2.0)
            return static_cast<int>(std::fabs(l)) + 2;
    }
    return decimals;
}

std::int32_t PlotRules::MapRow(double yKHz, double rowStepKHz)
{
    // A step of 2.4 counts as 2, putting 100 kHz on row 50.
    const std::int32_t whole = RoundToInt(rowStepKHz);
    const double step = whole >= 1 ? whole : rowStepKHz;
    if (!(step > 0.0))
        return -1;
    return RoundToInt(yKHz / step);
}

GdiRect PlotRules::DragRect(const GdiRect& band, int width, int height, std::int32_t xmin, std::int32_t xmax,
                            std::int32_t ymin, std::int32_t ymax)
{
    const int minX = std::min(band.left, band.right);
    const int maxX = std::max(band.left, band.right);
    const int minY = std::min(band.top, band.bottom);
    const int maxY = std::max(band.top, band.bottom);
    const double kx = width > 0 ? (static_cast<double>(xmax) - xmin) / width : 0.0;
    const double ky = height > 0 ? (static_cast<double>(ymax) - ymin) / height : 0.0;
    GdiRect out;
    out.left = std::max(xmin, RoundToInt(minX * kx + xmin));
    out.right = std::min(xmax, RoundToInt(maxX * kx + xmin));
    if (out.right <= out.left)
        out.right = out.left + 1;
    // Pixel rows grow downwards while values grow upwards, so the band's lowest edge gives the
    // smaller value.
    out.bottom = std::max(ymin, RoundToInt(ymax - maxY * ky));
    out.top = std::min(ymax, RoundToInt(ymax - minY * ky));
    if (out.top <= out.bottom)
        out.top = out.bottom + 1;
    return out;
}
