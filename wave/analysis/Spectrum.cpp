#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/RoundToInt.h"

namespace {

constexpr unsigned kMinOrder = 14;
// A bin of zero amplitude has no logarithm; it is stored as this amplitude's would be.
constexpr double kLogFloorAmplitude = 1e-10;

// The spectrum's single-precision pi, as the window has always been computed with.
constexpr float kPi = 3.1415927f;

unsigned CountOf(const TAG_SPECTRAL_INTERVALS* intervals)
{
    return intervals ? std::min<unsigned>(intervals->count, 7) : 0;
}

} // namespace

unsigned Spectrum::Order(unsigned n)
{
    const unsigned capped = std::min(n, 65536u);
    const unsigned m = capped == 0 ? 0 : static_cast<unsigned>(std::bit_width(capped));
    return std::clamp(m, kMinOrder, Fft::MaxOrder);
}

double Spectrum::GetFreqStep(unsigned n, unsigned rate)
{
    if (rate == 0)
        rate = DefaultRateKHz;
    return rate * 1000.0 / static_cast<double>(1u << Order(n));
}

void Spectrum::LoadStretch(const Input& in, WorkPair& work)
{
    work.zero();
    const long long begin = std::max<long long>(in.start, 0);
    const long long end = std::min<long long>(in.start + in.length, in.n);
    for (long long i = begin; i < end; ++i) {
        float w2 = 1.0f;
        if (in.window == WindowHann) {
            const float w = std::sin(kPi * static_cast<float>(i - in.start) / static_cast<float>(in.length));
            w2 = w * w;
        }
        work.re[static_cast<std::size_t>(i)] = static_cast<float>(in.samples[i]) * w2;
    }
}

double Spectrum::Calc(const Input& in, std::int32_t* out, WorkPair& work, SpectralStats* stats,
                      const TAG_SPECTRAL_INTERVALS* intervals, float binToFreq)
{
    const unsigned m = Order(in.n);
    const unsigned size = 1u << m;
    LoadStretch(in, work);
    Fft::Transform(work.re.data(), work.im.data(), m, Fft::Forward, Fft::ScaleOrtho);

    const unsigned rate = in.rateKHz ? in.rateKHz : DefaultRateKHz;
    const Amplitudes amplitude{work, 2.0 / std::sqrt(static_cast<double>(size)) * in.mkvPerUnit *
                                         PhysicalScale / rate};
    const unsigned bins = size / 2;
    double maximum = 0.0;
    for (unsigned j = 0; j < bins; ++j) {
        const double a = amplitude(j);
        const std::int32_t stored =
            in.logScale ? RoundToInt(10.0 * std::log(std::max(a, kLogFloorAmplitude))) : RoundToInt(a);
        out[j] = stored;
        maximum = std::max(maximum, static_cast<double>(stored));
    }
    if (stats) {
        *stats = SpectralStats{};
        CollectStats(amplitude, bins, *stats, intervals, binToFreq);
    }
    return maximum;
}

void Spectrum::CollectStats(const Amplitudes& amplitude, unsigned bins, SpectralStats& stats,
                            const TAG_SPECTRAL_INTERVALS* intervals, float binToFreq)
{
    const unsigned count = CountOf(intervals);
    for (unsigned q = 0; q < count; ++q)
        stats.intPeak[q] = -1e20;
    const auto frequencyOf = [binToFreq](unsigned j) {
        return static_cast<std::uint32_t>(static_cast<double>(j) * binToFreq);
    };
    const auto inside = [intervals](unsigned q, std::uint32_t f) {
        return intervals->begin[q] <= f && f <= intervals->end[q];
    };
    for (unsigned j = 0; j < bins; ++j) {
        const double a = amplitude(j);
        stats.specEnergy += a * a;
        const std::uint32_t f = frequencyOf(j);
        for (unsigned q = 0; q < count; ++q) {
            if (!inside(q, f))
                continue;
            stats.intMean[q] += a;
            stats.intEnergy[q] += a * a;
            if (a > stats.intPeak[q]) {
                stats.intPeak[q] = a;
                stats.intPeakFreq[q] = f;
            }
        }
    }
    // Entropy of the amplitude distribution within each interval, p = A / sum(A).
    for (unsigned j = 0; j < bins && count; ++j) {
        const std::uint32_t f = frequencyOf(j);
        for (unsigned q = 0; q < count; ++q) {
            if (!inside(q, f) || stats.intMean[q] <= 0.0)
                continue;
            const double p = amplitude(j) / stats.intMean[q];
            if (p > 0.0)
                stats.intEntropy[q] += static_cast<float>(p * std::log10(p));
        }
    }
    for (unsigned q = 0; q < count; ++q) {
        // K, the interval's width in bins, from its bounds (signed: an upper bound below the
        // lower one gives no width rather than a wrapped huge one).
        const double k = binToFreq > 0.0f ? (static_cast<double>(intervals->end[q]) + 1.0 -
                                             static_cast<double>(intervals->begin[q])) / binToFreq
                                          : 0.0;
        if (k > 0.0) {
            stats.intMean[q] /= k;
            // One bin or less has no spread to normalise by: its entropy is 0.
            stats.intEntropy[q] = k > 1.0 ? std::min(1.0f, static_cast<float>(-stats.intEntropy[q] / std::log10(k)))
                                          : 0.0f;
        } else {
            stats.intMean[q] = 0.0;
            stats.intEntropy[q] = 0.0f;
        }
    }
}
