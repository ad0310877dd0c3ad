/*
 * Correlates two sample frames over every lag and compares two spectra. Both frame entry points
 * cap the lengths, load each frame mean-free into its own work pair, and hand over to one shared
 * transform, multiply and inverse pass that scales the result into the caller's array. The work
 * pairs are scratch: their previous contents are lost. The spectrum comparison uses no transform
 * and stands apart.
 */
#include "wave/analysis/SignalCorrelation.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/fft/Fft.h"

// For 1000 samples, bit_width(999) is 10, so the order is 11 and the transform has 2048 points.
unsigned SignalCorrelation::OrderFor(unsigned n)
{
    // ceil(log2 n) + 1: at least twice the frame, so the correlation is linear, not circular.
    const unsigned ceilLog2 = n <= 1 ? 0 : static_cast<unsigned>(std::bit_width(n - 1));
    return std::min(ceilLog2 + 1, Fft::MaxOrder);
}

void SignalCorrelation::LoadCentred(const std::int16_t* s, unsigned begin, unsigned end, WorkPair& work)
{
    work.zero();
    // An interval starting past a frame's end leaves the array all zero, and the division by end -
    // begin is never reached.
    if (end <= begin)
        return;
    double sum = 0.0;
    for (unsigned i = begin; i < end; ++i)
        sum += s[i];
    const float mean = static_cast<float>(sum / (end - begin));
    for (unsigned i = begin; i < end; ++i)
        work.re[i] = static_cast<float>(s[i]) - mean;
}

double SignalCorrelation::Correlate(unsigned nA, unsigned nB, unsigned order, std::int32_t* corr,
                                    WorkPair& work1, WorkPair& work2)
{
    // Both frames go through the same transform size: a bin-by-bin product of spectra of
    // different lengths would mean nothing.
    const unsigned size = 1u << order;
    Fft::Transform(work1.re.data(), work1.im.data(), order, Fft::Forward, Fft::ScaleNone);
    Fft::Transform(work2.re.data(), work2.im.data(), order, Fft::Forward, Fft::ScaleNone);

    long double e1 = 0, e2 = 0;
    for (unsigned k = 0; k < size; ++k) {
        // All four values are read first because the product overwrites work1 in place.
        const double r1 = work1.re[k], i1 = work1.im[k], r2 = work2.re[k], i2 = work2.im[k];
        e1 += r1 * r1 + i1 * i1;
        e2 += r2 * r2 + i2 * i2;
        // conj(X1) * X2
        work1.re[k] = static_cast<float>(r1 * r2 + i1 * i2);
        work1.im[k] = static_cast<float>(r1 * i2 - i1 * r2);
    }
    // Parseval: e/size is each frame's energy; the unscaled inverse multiplies by size.
    const double d = std::sqrt(static_cast<double>((e1 / size) * (e2 / size))) * size * 0.001;
    // A constant or empty frame has no energy; a factor of 1 avoids dividing by zero.
    const double factor = d < 1e-10 ? 1.0 : 1.0 / d;
    Fft::Transform(work1.re.data(), work1.im.data(), order, Fft::Inverse, Fft::ScaleNone);

    std::fill_n(corr, CorrSize, 0);
    for (unsigned i = 0; i < size; ++i) {
        const auto value = static_cast<std::int32_t>(std::trunc(factor * work1.re[i]));
        // The inverse puts negative lags at the top: with size 2048 and nA 1000, entry 2047 is lag
        // -1 and lands in corr[999], entry 1048 is lag -1000 and lands in corr[0].
        if (i >= size - nA)
            corr[nA + i - size] = value;   // negative lags
        if (i < nB)
            corr[nA + i] = value;          // lags 0 .. nB-1
    }
    std::int32_t peak = 0;
    for (std::size_t j = 0; j < std::size_t{nA} + nB; ++j)
        peak = std::max(peak, std::abs(corr[j]));
    return peak * 0.001;
}

double SignalCorrelation::CorrelateSignals(const std::int16_t* s1, unsigned nA, const std::int16_t* s2,
                                           unsigned nB, std::int32_t* corr, WorkPair& work1, WorkPair& work2)
{
    // Two capped lengths add up to at most CorrSize, which keeps every write to corr inside the
    // array.
    nA = std::min(nA, MaxSamples);
    nB = std::min(nB, MaxSamples);
    LoadCentred(s1, 0, nA, work1);
    LoadCentred(s2, 0, nB, work2);
    return Correlate(nA, nB, std::max(OrderFor(nA), OrderFor(nB)), corr, work1, work2);
}

double SignalCorrelation::CorrelateInterval(const std::int16_t* s1, unsigned nA, const std::int16_t* s2,
                                            unsigned nB, unsigned begin, unsigned end, std::int32_t* corr,
                                            WorkPair& work1, WorkPair& work2)
{
    nA = std::min(nA, MaxSamples);
    nB = std::min(nB, MaxSamples);
    // Each frame contributes the part of the interval it has.
    LoadCentred(s1, begin, std::min(end, nA), work1);
    LoadCentred(s2, begin, std::min(end, nB), work2);
    // The order comes from the whole lengths, since the stretches keep their original positions
    // and lags.
    return Correlate(nA, nB, std::max(OrderFor(nA), OrderFor(nB)), corr, work1, work2);
}

double SignalCorrelation::CorrCoef(const float* a, const float* b, unsigned start, int count)
{
    if (count <= 0)
        return 0.0;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (unsigned i = start; i < start + static_cast<unsigned>(count); ++i) {
        sa += a[i];
        sb += b[i];
        saa += double(a[i]) * a[i];
        sbb += double(b[i]) * b[i];
        sab += double(a[i]) * b[i];
    }
    // Each bracket is count times a variance; rounding can push one below zero, hence the NaN
    // test.
    const double d = std::sqrt((sbb - sb * sb / count) * (saa - sa * sa / count));
    if (d == 0.0 || std::isnan(d))
        return 0.0;
    // Opposite trends count as full correlation: 1, 2, 3 against 3, 2, 1 gives |-2 / 2| = 1.
    return std::abs((sab - sa * sb / count) / d);
}
