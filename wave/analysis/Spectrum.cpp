#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
// The widest vectors' intrinsics leave lanes undefined on purpose where every lane is
// written; this compiler takes that for a use of an uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized" // GCC's alone
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include "common/RoundToInt.h"
#include "wave/analysis/PaddedFrame.h"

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
// fraction of that. The single-precision amplitude a, scaled and shifted by a half, lies
// within 3.3e-7 of the double-precision a + 0.5 relative to its size (the sum of squares,
// the root, the scale and the product each round once). So r = a (1 - margin) + 0.5 lies
// below it and a (1 + margin) + 0.5 above: where both truncate to one integer, that is
// what RoundToInt gives for the double amplitude. Where they differ the bin lies on a
// rounding boundary and is rounded from the double amplitude instead.
constexpr double kMargin = 1e-6;

// Bin j rounded from its double-precision amplitude, as the stored value is defined.
std::int32_t RoundExactly(const float* bin, std::size_t j, double factor)
{
    const double re = bin[2 * j], im = bin[2 * j + 1];
    return RoundToInt(std::sqrt(re * re + im * im) * factor);
}

// Bins [b, e) rounded into out; raises largest to the largest stored value.
void RoundBins(const float* bin, double factor, std::size_t b, std::size_t e, std::int32_t* out,
               std::int32_t& largest)
{
    const auto below = static_cast<float>(factor * (1.0 - kMargin));
    const auto above = static_cast<float>(factor * (1.0 + kMargin));
    for (std::size_t j = b; j < e; ++j) {
        const float re = bin[2 * j], im = bin[2 * j + 1];
        const float root = std::sqrt(re * re + im * im);
        const float low = root * below + 0.5f, high = root * above + 0.5f;
        // Beyond the conversion's range (or not a number) the bin is rounded exactly.
        const bool sure = high < 2147483648.0f && static_cast<std::int32_t>(low) == static_cast<std::int32_t>(high);
        out[j] = sure ? static_cast<std::int32_t>(low) : RoundExactly(bin, j, factor);
        largest = std::max(largest, out[j]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The bins of `unsure` (one bit per bin from j on) rounded exactly.
void RoundUnsure(const float* bin, double factor, std::size_t j, unsigned unsure, std::int32_t* out,
                 std::int32_t& largest)
{
    for (; unsure; unsure &= unsure - 1) {
        const std::size_t at = j + static_cast<std::size_t>(std::countr_zero(unsure));
        out[at] = RoundExactly(bin, at, factor);
        largest = std::max(largest, out[at]);
    }
}

// The same, eight bins at a time with the vector instructions of most processors of the
// last decade (chosen when the program starts, as the transform's own code is). The pairs
// are squared and summed in one step. Only for amplitudes that cannot reach 2^30: the lower
// truncation then never exceeds the bin's value, so it serves for the maximum until the
// unsure bins are settled.
__attribute__((target("avx2,fma"))) std::size_t RoundBinsAvx2(const float* bin, double factor, std::size_t bins,
                                                              std::int32_t* out, std::int32_t& largest)
{
    const __m256 below = _mm256_set1_ps(static_cast<float>(factor * (1.0 - kMargin)));
    const __m256 above = _mm256_set1_ps(static_cast<float>(factor * (1.0 + kMargin)));
    const __m256 half = _mm256_set1_ps(0.5f);
    __m256i top = _mm256_set1_epi32(largest);
    std::size_t j = 0;
    for (; j + 8 <= bins; j += 8) {
        const __m256 low = _mm256_loadu_ps(bin + 2 * j);      // bins j .. j+3
        const __m256 high = _mm256_loadu_ps(bin + 2 * j + 8); // bins j+4 .. j+7
        // re² + im² of bins j, j+1, j+4, j+5 | j+2, j+3, j+6, j+7, then in order.
        const __m256 mixed = _mm256_hadd_ps(_mm256_mul_ps(low, low), _mm256_mul_ps(high, high));
        const __m256 power = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(mixed), 0xD8));
        const __m256 root = _mm256_sqrt_ps(power);
        const __m256i kLow = _mm256_cvttps_epi32(_mm256_fmadd_ps(root, below, half));
        const __m256i kHigh = _mm256_cvttps_epi32(_mm256_fmadd_ps(root, above, half));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), kLow);
        top = _mm256_max_epi32(top, kLow);
        const int same = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(kLow, kHigh)));
        if (same != 0xff)
            RoundUnsure(bin, factor, j, ~static_cast<unsigned>(same) & 0xffu, out, largest);
    }
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), top);
    largest = std::max(largest, *std::max_element(lanes, lanes + 8));
    return j;
}

// Sixteen bins at a time where the processor has the widest vectors, the square roots
// being what limits the speed.
__attribute__((target("avx512f"))) std::size_t RoundBinsAvx512(const float* bin, double factor, std::size_t bins,
                                                               std::int32_t* out, std::int32_t& largest)
{
    const __m512 below = _mm512_set1_ps(static_cast<float>(factor * (1.0 - kMargin)));
    const __m512 above = _mm512_set1_ps(static_cast<float>(factor * (1.0 + kMargin)));
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512i re = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i im = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    __m512i top = _mm512_set1_epi32(largest);
    std::size_t j = 0;
    for (; j + 16 <= bins; j += 16) {
        const __m512 low = _mm512_loadu_ps(bin + 2 * j);       // bins j .. j+7
        const __m512 high = _mm512_loadu_ps(bin + 2 * j + 16); // bins j+8 .. j+15
        const __m512 low2 = _mm512_mul_ps(low, low), high2 = _mm512_mul_ps(high, high);
        const __m512 power = _mm512_add_ps(_mm512_permutex2var_ps(low2, re, high2),
                                           _mm512_permutex2var_ps(low2, im, high2));
        const __m512 root = _mm512_sqrt_ps(power);
        const __m512i kLow = _mm512_cvttps_epi32(_mm512_fmadd_ps(root, below, half));
        const __m512i kHigh = _mm512_cvttps_epi32(_mm512_fmadd_ps(root, above, half));
        _mm512_storeu_si512(out + j, kLow);
        top = _mm512_max_epi32(top, kLow);
        if (const unsigned unsure = _mm512_cmpneq_epi32_mask(kLow, kHigh))
            RoundUnsure(bin, factor, j, unsure, out, largest);
    }
    largest = std::max(largest, _mm512_reduce_max_epi32(top));
    return j;
}
#endif

// Rounded amplitudes of bins [0, bins) into out; returns the largest stored value. Bins of
// a transform of 2 * bins 16-bit samples (weighted by at most 1) stay below 32768 * 2 * bins.
std::int32_t RoundAmplitudes(const float* bin, double factor, std::size_t bins, std::int32_t* out)
{
    std::int32_t largest = 0;
    std::size_t done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const int vectors = __builtin_cpu_supports("avx512f")                                     ? 2
                               : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 1
                                                                                                   : 0;
    const bool small = 32768.0 * 2.0 * static_cast<double>(bins) * factor < 1073741824.0;
    if (small && vectors == 2)
        done = RoundBinsAvx512(bin, factor, bins, out, largest);
    else if (small && vectors == 1)
        done = RoundBinsAvx2(bin, factor, bins, out, largest);
#endif
    RoundBins(bin, factor, done, bins, out, largest);
    return largest;
}

unsigned CountOf(const TAG_SPECTRAL_INTERVALS* intervals)
{
    return intervals ? std::min<unsigned>(intervals->count, 7) : 0;
}

// The frequency an interval's bounds are compared with for bin j.
std::uint32_t FrequencyOf(unsigned j, float binToFreq)
{
    return static_cast<std::uint32_t>(static_cast<double>(j) * binToFreq);
}

struct BinRange {
    unsigned begin = 0;
    unsigned end = 0;
};

// Bins [0, bins) whose frequency lies in [low, high]. Frequencies only grow with the bin;
// a step that is negative or not a number, or one that takes the top bins beyond what a
// frequency can be, puts no bin in any interval.
BinRange BinsWithin(std::uint32_t low, std::uint32_t high, unsigned bins, float binToFreq)
{
    if (!(binToFreq >= 0.0f) || static_cast<double>(bins) * binToFreq >= 4294967296.0 || low > high)
        return {};
    const auto first = [&](auto below) {
        unsigned lo = 0, hi = bins;
        while (lo < hi) {
            const unsigned mid = lo + (hi - lo) / 2;
            if (below(FrequencyOf(mid, binToFreq)))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    BinRange range;
    range.begin = first([low](std::uint32_t f) { return f < low; });
    range.end = first([high](std::uint32_t f) { return f <= high; });
    return range;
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

const float* Spectrum::LoadStretch(const Input& in, unsigned size)
{
    // Each thread loads its frames into a padded array of its own, which clears only what
    // the last frame wrote.
    thread_local PaddedFrame frame;
    const long long last = std::min<long long>(in.n, size);
    const long long begin = std::clamp<long long>(in.start, 0, last);
    const long long end = std::clamp<long long>(in.start + in.length, begin, last);
    const float* weights = nullptr;
    if (in.window == WindowHann && end > begin) {
        if (const float* w2 = HannSquares(in.length, end - in.start)) {
            weights = w2 + (begin - in.start);
        } else {
            thread_local std::vector<float> far;
            far.resize(static_cast<std::size_t>(end - begin));
            for (long long i = begin; i < end; ++i)
                far[static_cast<std::size_t>(i - begin)] = HannSquare(i - in.start, in.length);
            weights = far.data();
        }
    }
    return frame.Load(in.samples, static_cast<std::size_t>(begin), static_cast<std::size_t>(end), weights);
}

double Spectrum::Calc(const Input& in, std::int32_t* out, WorkPair& work, SpectralStats* stats,
                      const TAG_SPECTRAL_INTERVALS* intervals, float binToFreq)
{
    const unsigned m = Order(in.n);
    const unsigned size = 1u << m;
    const unsigned bins = size / 2;
    // The stretch into the thread's padded array, its N/2 + 1 bins into the imaginary one.
    const float* x = LoadStretch(in, size);
    if (!x || !Fft::RealForward(x, work.im.data(), m)) {
        // No memory for the padded array: nothing to show rather than something wrong.
        std::fill(out, out + bins, 0);
        if (stats)
            *stats = SpectralStats{};
        return 0.0;
    }

    // 2|X|/N: the unscaled transform, times the 1/sqrt(N) of an orthonormal one, times the
    // factor 2/sqrt(N) of a one-sided amplitude.
    const unsigned rate = in.rateKHz ? in.rateKHz : DefaultRateKHz;
    const Amplitudes amplitude{work.im.data(),
                               2.0 / static_cast<double>(size) * in.mkvPerUnit * PhysicalScale / rate};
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
    // Each bin's amplitude is needed twice per interval it lies in; it is computed once.
    thread_local std::vector<double> amplitudes;
    amplitudes.resize(bins);
    for (unsigned j = 0; j < bins; ++j) {
        const double a = amplitude(j);
        amplitudes[j] = a;
        stats.specEnergy += a * a;
    }
    const unsigned count = CountOf(intervals);
    for (unsigned q = 0; q < count; ++q) {
        stats.intPeak[q] = -1e20;
        // The bins whose frequency lies within the interval's bounds: one run of them, as the
        // frequency grows with the bin.
        const BinRange range = BinsWithin(intervals->begin[q], intervals->end[q], bins, binToFreq);
        for (unsigned j = range.begin; j < range.end; ++j) {
            const double a = amplitudes[j];
            stats.intMean[q] += a;
            stats.intEnergy[q] += a * a;
            if (a > stats.intPeak[q]) {
                stats.intPeak[q] = a;
                stats.intPeakFreq[q] = FrequencyOf(j, binToFreq);
            }
        }
        // Entropy of the amplitude distribution within the interval, p = A / sum(A).
        for (unsigned j = range.begin; j < range.end && stats.intMean[q] > 0.0; ++j) {
            const double p = amplitudes[j] / stats.intMean[q];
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
