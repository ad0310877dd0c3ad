#pragma once

#include "kernel/core/CKernel.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace frame_test {

// The hits an activity window's traces stand for: each point is an interval's rate, in the
// axis's units, so the interval's hits are the rate times the interval's length.
inline std::uint64_t HitsOfRates(const COnlineParamWnd& window, CKernel& kernel)
{
    std::uint32_t cycles = 0, mantissa = 0, measTime = 0, exponent = 0;
    kernel.D_GetAvgParam(&cycles, &mantissa, &measTime, &exponent);
    const double intervalSeconds = std::max<std::uint32_t>(mantissa, 1) * window.XAxis()->TimeFactor();
    std::int64_t sum = 0;
    for (const GraphLine& line : window.Graph()->Model().Lines())
        for (std::uint32_t i = 0; i < line.numValues && i < line.values.size(); ++i)
            sum += line.values[i];
    return static_cast<std::uint64_t>(
        std::llround(static_cast<double>(sum) * window.YAxis()->ValueFactor() * intervalSeconds));
}

} // namespace frame_test
