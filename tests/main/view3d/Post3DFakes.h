/*
 * Gives the tests of the post-processing windows a data source that they fill by hand. The three
 * record lists are public vectors which a test assigns before it passes a block to the window,
 * while the getters return constants, a plain member or a value worked out from their arguments.
 * The spans point straight into the vectors, so assigning to a vector or growing it invalidates
 * the spans taken before.
 */
#pragma once

#include "main/view3d/model/IPost3DData.h"

#include <vector>

// The data manager's parametric and averaged records of one block as tables; coefficients and
// conversions simple enough to check by hand (input k: k1 x mean + k2 with k1 2, k2 k).
class TablePost3DData final : public IPost3DData {
public:
    std::span<const TAG_COUNTERS_OUT> ParametricRecords() const override { return parametric; }
    std::span<const TAG_PAR_VALUE_OUT> ConvertedParametric() const override { return converted; }
    std::span<const TAG_EV_AVG_OUT> AveragedRecords() const override { return averaged; }
    double H_GetParChanK1(std::uint32_t, std::uint32_t) const override { return 2; }
    double H_GetParChanK2(std::uint32_t, std::uint32_t input) const override { return input; }
    bool H_GetParEnabled(std::uint32_t, std::uint32_t) const override { return parEnabled; }
    float H_GetChannelDadc(std::uint32_t) const override { return 1; }
    std::uint32_t H_GetDin() const override { return 1000; }
    double Calc_Exact_Ener_J(double energy, std::uint32_t, std::int32_t) const override { return energy * 1e-3; }
    int LocationKind() const override { return locationKind; }
    bool RefreshSuppressed() const override { return suppressed; }

    // The sums are totals over the samples: with k1 2, a sum of 40 over 4 samples reads as 20
    // before k2 is added. Inputs beyond the first two stay zero.
    static TAG_COUNTERS_OUT Parametric(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec,
                                       std::uint16_t samples, std::uint16_t sum0, std::uint16_t sum1)
    {
        TAG_COUNTERS_OUT r{};
        r.sec = sec, r.usec = usec, r.channel = channel, r.sampleCount = samples;
        r.inputSum[0] = sum0, r.inputSum[1] = sum1;
        return r;
    }

    std::vector<TAG_COUNTERS_OUT> parametric;
    std::vector<TAG_PAR_VALUE_OUT> converted;
    std::vector<TAG_EV_AVG_OUT> averaged;
    bool parEnabled = true;
    int locationKind = 0;
    bool suppressed = false;
};
