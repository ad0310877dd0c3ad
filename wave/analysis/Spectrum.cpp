#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "common/RoundToInt.h"

namespace {

constexpr unsigned kMinOrder = 14;
// A bin of zero amplitude has no logarithm; it is stored as this amplitude's would be.
constexpr double kLogFloorAmplitude = 1e-10;

// The spectrum's single-precision pi, as the window has always been computed with.
constexpr float kPi = 3.1415927f;
// Largest amplitude factor whose single-precision value is still normal and exact enough
// for rounding in single precision; beyond it every bin is rounded in double precision.
constexpr double kLargestPlainFactor = 1e30;

// Double-precision square roots cost as much as the transform; single-precision ones a
// fraction of that. The single-precision amplitude is within 2.5e-7 of the double one
// relative to its size, so where a + 0.5 lies farther than that from an integer,
// truncating it gives what RoundToInt gives for the double amplitude. Nearer bins (from
// 2^21 on the margin covers every bin, and beyond 2^31 the conversion's own result is
// negative) are rounded from the double amplitude. Made for two instruction sets, chosen
// when the program loads, as the transform itself is. Returns the largest stored value.
__attribute__((target_clones("avx2", "default"))) std::int32_t RoundAmplitudes(const float* bin, double factor,
                                                                                std::size_t bins, std::int32_t* out)
{
    constexpr float kMargin = 4e-7f;
    constexpr std::size_t kBlock = 256;
    const auto singleFactor = static_cast<float>(factor);
    std::int32_t largest = 0;
    for (std::size_t b = 0; b < bins; b += kBlock) {
        const std::size_t e = std::min(bins, b + kBlock);
        int doubtful = 0;
        for (std::size_t j = b; j < e; ++j) {
            const float re = bin[2 * j], im = bin[2 * j + 1];
            const float r = std::sqrt(re * re + im * im) * singleFactor + 0.5f;
            const auto k = static_cast<std::int32_t>(r);
            const float d = r - static_cast<float>(k);
            const float margin = kMargin * r;
            const int near = (d < margin) | (d > 1.0f - margin);
            out[j] = near ? -1 : k;
            largest = std::max(largest, out[j]);
            doubtful |= near;
        }
        if (!doubtful)
            continue;
        for (std::size_t j = b; j < e; ++j) {
            if (out[j] >= 0)
                continue;
            const double re = bin[2 * j], im = bin[2 * j + 1];
            out[j] = RoundToInt(std::sqrt(re * re + im * im) * factor);
            largest = std::max(largest, out[j]);
        }
    }
    return largest;
}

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

float Spectrum::HannSquare(long long k, long long length)
{
    const float w = std::sin(kPi * static_cast<float>(k) / static_cast<float>(length));
    return w * w;
}

const float* Spectrum::HannSquares(long long length, long long count)
{
    // Frames of one length follow each other, so each thread keeps the last length's
    // window: a sine per sample costs as much as the transform. A stretch reaching far
    // outside any frame is windowed sample by sample instead.
    constexpr long long kLongestKept = 2 * 65536;
    thread_local std::vector<float> squares;
    thread_local long long madeFor = 0;
    if (count > kLongestKept)
        return nullptr;
    if (madeFor != length)
        squares.clear();
    madeFor = length;
    for (auto k = static_cast<long long>(squares.size()); k < count; ++k)
        squares.push_back(HannSquare(k, length));
    return squares.data();
}

unsigned Spectrum::LoadStretch(const Input& in, float* x, unsigned size)
{
    // Only the transform's own length is cleared, and of it only what the stretch leaves.
    const long long last = std::min<long long>(in.n, size);
    const long long begin = std::clamp<long long>(in.start, 0, last);
    const long long end = std::clamp<long long>(in.start + in.length, begin, last);
    std::fill(x, x + begin, 0.0f);
    std::fill(x + end, x + size, 0.0f);
    if (in.window != WindowHann) {
        for (long long i = begin; i < end; ++i)
            x[i] = static_cast<float>(in.samples[i]);
        return static_cast<unsigned>(end - begin);
    }
    if (const float* w2 = HannSquares(in.length, end - in.start)) {
        for (long long i = begin; i < end; ++i)
            x[i] = static_cast<float>(in.samples[i]) * w2[i - in.start];
    } else {
        for (long long i = begin; i < end; ++i)
            x[i] = static_cast<float>(in.samples[i]) * HannSquare(i - in.start, in.length);
    }
    return static_cast<unsigned>(end - begin);
}

double Spectrum::Calc(const Input& in, std::int32_t* out, WorkPair& work, SpectralStats* stats,
                      const TAG_SPECTRAL_INTERVALS* intervals, float binToFreq)
{
    const unsigned m = Order(in.n);
    const unsigned size = 1u << m;
    // The frame into the real array, its N/2 + 1 bins into the imaginary one.
    LoadStretch(in, work.re.data(), size);
    Fft::RealForward(work.re.data(), work.im.data(), m);

    // 2|X|/N: the unscaled transform, times the 1/sqrt(N) of an orthonormal one, times the
    // factor 2/sqrt(N) of a one-sided amplitude.
    const unsigned rate = in.rateKHz ? in.rateKHz : DefaultRateKHz;
    const Amplitudes amplitude{work.im.data(),
                               2.0 / static_cast<double>(size) * in.mkvPerUnit * PhysicalScale / rate};
    const unsigned bins = size / 2;
    const double maximum = in.logScale ? StoreLogAmplitudes(amplitude, bins, out)
                                       : StoreAmplitudes(amplitude, bins, out);
    if (stats) {
        *stats = SpectralStats{};
        CollectStats(amplitude, bins, *stats, intervals, binToFreq);
    }
    return maximum;
}

double Spectrum::StoreAmplitudes(const Amplitudes& amplitude, unsigned bins, std::int32_t* out)
{
    // A negative or non-finite ADC scale (read from a damaged file) goes bin by bin.
    if (!(amplitude.factor >= 0.0 && amplitude.factor <= kLargestPlainFactor)) {
        double maximum = 0.0;
        for (unsigned j = 0; j < bins; ++j) {
            out[j] = RoundToInt(amplitude(j));
            maximum = std::max(maximum, static_cast<double>(out[j]));
        }
        return maximum;
    }
    return RoundAmplitudes(amplitude.bins, amplitude.factor, bins, out);
}

double Spectrum::StoreLogAmplitudes(const Amplitudes& amplitude, unsigned bins, std::int32_t* out)
{
    double maximum = 0.0;
    for (unsigned j = 0; j < bins; ++j) {
        out[j] = RoundToInt(10.0 * std::log(std::max(amplitude(j), kLogFloorAmplitude)));
        maximum = std::max(maximum, static_cast<double>(out[j]));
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
