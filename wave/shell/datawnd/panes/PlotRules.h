#pragma once

#include <cstdint>

#include "common/GdiTypes.h"

// The small numeric rules of the data windows that need no widget: automatic ranges,
// read-out precision and rows, the smoothing window, the zoom band in axis values, the
// width of a copied image.
class PlotRules {
public:
    // Top of the automatic amplitude range for a frame peak: the peak rounded up to its
    // leading digit (a whole multiple gains a tenth of that digit), between 10 and 65536.
    // A silent frame (peak 0) takes 10.
    static std::int32_t AmplitudeTop(std::uint32_t peak);

    // The smoothing window 2h + 1 for a typed width: h = |width| / 2, at least 1, and at most
    // 32767 (a window of 65535).
    static std::int32_t SmoothingHalfWidth(double typed);
    static std::int32_t SmoothingWindow(std::int32_t halfWidth) { return 2 * halfWidth + 1; }
    // The half width after a spin step.
    static std::int32_t SpinHalfWidth(std::int32_t halfWidth, std::int32_t step);

    // Decimals of a spectrum's X read-out: they grow as the visible span (in kHz) shrinks
    // below 1.
    static int SpectrumDecimals(int decimals, double spanKHz);

    // The map row under a frequency read-out. The row step is taken in whole kHz when it is
    // at least 1 kHz (as the read-out always did), and as it is below that, where rounding
    // would make it 0.
    static std::int32_t MapRow(double yKHz, double rowStepKHz);

    // A zoom band (pixels, any corner order) over a client of width x height pixels, in axis
    // values: left, high, right, low. Never empty: equal ends are one unit apart.
    static GdiRect DragRect(const GdiRect& bandPixels, int width, int height, std::int32_t xmin,
                            std::int32_t xmax, std::int32_t ymin, std::int32_t ymax);

    // The width of a 16-bit image row: whole multiples of 4 pixels.
    static int CopyWidth(int width) { return (width + 3) / 4 * 4; }
};
