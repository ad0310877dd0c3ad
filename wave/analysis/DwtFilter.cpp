/*
 * Denoises 16-bit samples by splitting them into four levels of undecimated details and one
 * approximation, shrinking the details and joining everything again. FilterDWT drives this: going
 * down, each level convolves the running approximation with ever wider filters, measures the noise
 * on a decimated copy of the details and thresholds the full set. Going up, SynthesisPart rebuilds
 * the approximation from the deepest level to the first, each level needing the result of the one
 * below it. No state is kept between calls.
 */
#include "wave/analysis/DwtFilter.h"

#include "wave/analysis/Db10Filters.h"
#include "wave/analysis/SampleRounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Signal = std::vector<double>;

// A working filter of the à-trous scheme: the 20 taps spread by `spread` places (the
// zeros between them are implied).
struct SpreadFilter {
    Db10Filters::Filter taps;
    std::uint32_t spread = 1;

    // The length is the tap count times the spread, so zeros also follow the last tap. This makes
    // every shift of a non-zero tap in PeriodicConvolve a multiple of the spread: at spread 8 the
    // filter has 160 entries and output m reads only places a multiple of 8 away, the same phase
    // that SynthesisPart collects later.
    std::vector<double> Dense() const
    {
        std::vector<double> f(taps.size() * spread, 0.0);
        for (std::size_t k = 0; k < taps.size(); ++k)
            f[k * spread] = taps[k];
        return f;
    }
};

// Synthesis of one polyphase part: values taken from positions ind[first], ind[first+2] …
// of the approximation and the detail, each run through its reconstruction filter at
// count = lon, summed.
void SynthesisPart(const Signal& a, const Signal& d, std::uint32_t p, std::uint32_t step,
                   std::uint32_t lon, std::uint32_t first, const Db10Filters::Filter& hR,
                   const Db10Filters::Filter& gR, Signal& out)
{
    Signal ae(lon / 2), de(lon / 2), x(lon), y(lon);
    for (std::uint32_t i = 0; i < lon / 2; ++i) {
        const std::size_t pos = p + static_cast<std::size_t>(2 * i + first) * step;
        ae[i] = a[pos];
        de[i] = d[pos];
    }
    DwtFilter::PeriodicConvolve(hR.data(), ae.data(), x.data(), lon, Db10Filters::Taps, false);
    DwtFilter::PeriodicConvolve(gR.data(), de.data(), y.data(), lon, Db10Filters::Taps, false);
    out.resize(lon);
    for (std::uint32_t k = 0; k < lon; ++k)
        out[k] = x[k] + y[k];
}

} // namespace

void DwtFilter::PeriodicConvolve(const double* filter, const double* input, double* output,
                                 std::uint32_t count, std::uint32_t taps, bool analysis)
{
    if (!filter || !input || !output || count == 0)
        return;
    std::fill(output, output + count, 0.0);
    const std::int64_t n = count;
    // A filter can be longer than the signal: 160 taps on 16 values ask for shifts from 80 down to
    // -79. Adding n after the first remainder corrects the negative remainders of C++, so -9 in a
    // period of 16 becomes 7. With the shift in 0..n-1, one subtraction is enough to wrap the
    // index in the loops below.
    const auto wrap = [n](std::int64_t i) { return ((i % n) + n) % n; };
    for (std::uint32_t k = 0; k < taps; ++k) {
        const double f = filter[k];
        if (f == 0.0)
            continue; // the spread filters are mostly zeros
        if (analysis) {
            const std::int64_t shift = wrap(static_cast<std::int64_t>(taps / 2) - k);
            for (std::int64_t m = 0; m < n; ++m) {
                std::int64_t i = m + shift;
                if (i >= n)
                    i -= n;
                output[m] += f * input[i];
            }
        } else {
            // Only the even places of the upsampled input hold values.
            const std::int64_t shift = wrap(static_cast<std::int64_t>(taps / 2) - 1 - k);
            for (std::int64_t m = 0; m < n; ++m) {
                std::int64_t i = m + shift;
                if (i >= n)
                    i -= n;
                if ((i & 1) == 0)
                    output[m] += f * input[i / 2];
            }
        }
    }
}

double DwtFilter::SumSquares(const double* values, std::uint32_t count)
{
    double sum = 0.0;
    for (std::uint32_t i = 0; i < count; ++i)
        sum += values[i] * values[i];
    return sum;
}

double DwtFilter::SureThreshold(double* values, std::uint32_t count)
{
    if (!values || count == 0)
        return 0.0;
    const double m = count;
    double cumulative = 0.0;
    double bestRisk = 0.0;
    std::uint32_t best = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        values[i] *= values[i];
        cumulative += values[i];
        // The last two terms add the squares up to this value and count each larger one as this
        // value's square. For inputs 0.5 and 3 the risks are 0.25 and 3.625, so 0.5 is returned;
        // on a tie the smaller value stays.
        const double risk = (m - 2.0 * (i + 1) + (m - i - 1) * values[i] + cumulative) / m;
        if (i == 0 || risk < bestRisk) {
            bestRisk = risk;
            best = i;
        }
    }
    return std::sqrt(values[best]);
}

void DwtFilter::ShrinkDetail(double* coefficients, std::uint32_t count, const double* decimated,
                             std::uint32_t decimatedCount)
{
    if (!coefficients || !decimated || decimatedCount == 0)
        return;
    std::vector<double> b(decimatedCount);
    for (std::uint32_t k = 0; k < decimatedCount; ++k)
        b[k] = std::fabs(decimated[k]);
    std::sort(b.begin(), b.end());
    const std::uint32_t m = decimatedCount;
    // Median of |e| / 0.6745: the noise level of a Gaussian noise.
    const double sigma = m % 2 == 1 ? 1.4825796886582654 * b[(m - 1) / 2]
                                    : 0.7412898443291327 * (b[m / 2 - 1] + b[m / 2]);
    if (!(sigma > 0.0))
        return; // no noise measured: dividing by it would turn every value into NaN
    for (double& v : b)
        v /= sigma;
    // The estimate ran on values divided by sigma, so its result is scaled back to the units of
    // the coefficients. With lambda 2, a coefficient of 5 becomes 3, -5 becomes -3 and 1.5 becomes
    // 0.
    const double lambda = sigma * SureThreshold(b.data(), m);
    for (std::uint32_t k = 0; k < count; ++k) {
        const double magnitude = std::fabs(coefficients[k]) - lambda;
        coefficients[k] = magnitude > 0.0 ? std::copysign(magnitude, coefficients[k]) : 0.0;
    }
}

void DwtFilter::FilterDWT(std::int16_t* samples, std::uint32_t n, bool shrink)
{
    if (!samples)
        return;
    // Whole blocks of 16 divide evenly at all four levels, which keeps the decimation and the
    // even/odd split exact. For n = 1000, 992 samples are filtered and the last 8 stay untouched.
    const std::uint32_t length = 16 * (std::min(n, MaxSamples) / 16);
    if (length == 0)
        return;

    Signal a(samples, samples + length);
    SpreadFilter gD{Db10Filters::DecompositionDetail(), 1};
    SpreadFilter hD{Db10Filters::DecompositionApprox(), 1};
    std::array<Signal, Levels> details;
    double energyBefore = 0.0, energyAfter = 0.0;

    for (unsigned j = 1; j <= Levels; ++j) {
        const std::vector<double> g = gD.Dense();
        const std::vector<double> h = hD.Dense();
        const auto taps = static_cast<std::uint32_t>(g.size());
        Signal d(length), next(length);
        PeriodicConvolve(g.data(), a.data(), d.data(), length, taps, true);
        energyBefore += SumSquares(d.data(), length);

        const std::uint32_t decimatedCount = length >> j;
        Signal e(decimatedCount);
        for (std::uint32_t k = 0; k < decimatedCount; ++k)
            e[k] = d[static_cast<std::size_t>(k) << j];
        if (shrink)
            ShrinkDetail(d.data(), length, e.data(), decimatedCount);
        energyAfter += SumSquares(d.data(), length);
        details[j - 1] = std::move(d);

        PeriodicConvolve(h.data(), a.data(), next.data(), length, taps, true);
        a = std::move(next);
        gD.spread *= 2;
        hD.spread *= 2;
    }

    // When the details dominate, the approximation keeps the share of detail energy that
    // survived the thresholds. With no detail energy at all there is nothing to scale by.
    const double approxEnergy = SumSquares(a.data(), length);
    // Without shrinking both detail sums are equal, so the factor is 1 and the approximation is
    // unchanged.
    const double factor =
        (approxEnergy > energyBefore || energyBefore == 0.0) ? 1.0 : energyAfter / energyBefore;
    for (double& v : a)
        v *= factor;

    const Db10Filters::Filter hR = Db10Filters::ReconstructionApprox();
    const Db10Filters::Filter gR = Db10Filters::ReconstructionDetail();
    Signal x1, x2;
    for (unsigned j = Levels; j >= 1; --j) {
        const std::uint32_t step = 1u << (j - 1);
        const std::uint32_t lon = length / step;
        const Signal& d = details[j - 1];
        for (std::uint32_t p = 0; p < step; ++p) {
            SynthesisPart(a, d, p, step, lon, 0, hR, gR, x1);
            SynthesisPart(a, d, p, step, lon, 1, hR, gR, x2);
            // The odd part is one place behind the even one.
            std::rotate(x2.begin(), x2.end() - 1, x2.end());
            // Each part alone reconstructs this phase, one from the even and one from the odd
            // places, hence the mean. Overwriting a is possible because phase p reads and writes
            // only the places p + k * step, and both parts have been read by now.
            for (std::uint32_t k = 0; k < lon; ++k)
                a[p + static_cast<std::size_t>(k) * step] = 0.5 * (x1[k] + x2[k]);
        }
    }

    for (std::uint32_t i = 0; i < length; ++i)
        samples[i] = RoundToSample(a[i]);
}
