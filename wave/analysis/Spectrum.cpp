#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
// negative) are marked -1, which no rounded amplitude can be.
constexpr float kMargin = 4e-7f;

// Bins [b, e) of the (re, im) pairs estimated into out; returns whether any is marked and
// raises largest to the largest estimate.
bool EstimateBins(const float* bin, float factor, std::size_t b, std::size_t e, std::int32_t* out,
                  std::int32_t& largest)
{
    int doubtful = 0;
    for (std::size_t j = b; j < e; ++j) {
        const float re = bin[2 * j], im = bin[2 * j + 1];
        const float r = std::sqrt(re * re + im * im) * factor + 0.5f;
        const auto k = static_cast<std::int32_t>(r);
        // Distance of r from the middle between two integers: near an integer when it comes
        // within the margin of a half.
        const float offMiddle = std::fabs(r - static_cast<float>(k) - 0.5f);
        const int near = offMiddle > 0.5f - kMargin * r;
        out[j] = near ? -1 : k;
        largest = std::max(largest, out[j]);
        doubtful |= near;
    }
    return doubtful != 0;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, eight bins at a time with the vector instructions of most processors of the
// last decade (chosen when the program starts, as the transform's own code is): the pairs
// are squared and summed in one step instead of being taken apart first. Identical
// results: the same operations in the same order.
__attribute__((target("avx2"))) bool EstimateBinsAvx2(const float* bin, float factor, std::size_t b,
                                                      std::size_t e, std::int32_t* out, std::int32_t& largest)
{
    const __m256 scale = _mm256_set1_ps(factor), half = _mm256_set1_ps(0.5f), margin = _mm256_set1_ps(kMargin);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 anyNear = _mm256_setzero_ps();
    __m256i top = _mm256_set1_epi32(largest);
    std::size_t j = b;
    for (; j + 8 <= e; j += 8) {
        const __m256 low = _mm256_loadu_ps(bin + 2 * j);      // bins j .. j+3
        const __m256 high = _mm256_loadu_ps(bin + 2 * j + 8); // bins j+4 .. j+7
        // re² + im² of bins j, j+1, j+4, j+5 | j+2, j+3, j+6, j+7, then in order.
        const __m256 mixed = _mm256_hadd_ps(_mm256_mul_ps(low, low), _mm256_mul_ps(high, high));
        const __m256 power = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(mixed), 0xD8));
        const __m256 r = _mm256_add_ps(_mm256_mul_ps(_mm256_sqrt_ps(power), scale), half);
        const __m256i k = _mm256_cvttps_epi32(r);
        const __m256 offMiddle = _mm256_and_ps(_mm256_sub_ps(_mm256_sub_ps(r, _mm256_cvtepi32_ps(k)), half), magnitude);
        const __m256 near = _mm256_cmp_ps(offMiddle, _mm256_sub_ps(half, _mm256_mul_ps(margin, r)), _CMP_GT_OQ);
        const __m256i stored = _mm256_or_si256(k, _mm256_castps_si256(near));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), stored);
        top = _mm256_max_epi32(top, stored);
        anyNear = _mm256_or_ps(anyNear, near);
    }
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), top);
    largest = *std::max_element(lanes, lanes + 8);
    const bool tail = EstimateBins(bin, factor, j, e, out, largest);
    return tail || _mm256_movemask_ps(anyNear) != 0;
}
#endif

// Rounded amplitudes of bins [0, bins) into out; returns the largest stored value.
std::int32_t RoundAmplitudes(const float* bin, double factor, std::size_t bins, std::int32_t* out)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool vectors = __builtin_cpu_supports("avx2");
#else
    constexpr bool vectors = false;
#endif
    constexpr std::size_t kBlock = 256;
    const auto singleFactor = static_cast<float>(factor);
    std::int32_t largest = 0;
    for (std::size_t b = 0; b < bins; b += kBlock) {
        const std::size_t e = std::min(bins, b + kBlock);
#if defined(__x86_64__) && defined(__GNUC__)
        const bool doubtful = vectors ? EstimateBinsAvx2(bin, singleFactor, b, e, out, largest)
                                      : EstimateBins(bin, singleFactor, b, e, out, largest);
#else
        const bool doubtful = EstimateBins(bin, singleFactor, b, e, out, largest);
#endif
        // The marked bins are rounded from the double-precision amplitude.
        for (std::size_t j = b; doubtful && j < e; ++j) {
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
