// Spectra of a table of frames (sizes, rates, windows, stretches, scales) against the
// straightforward computation kept here as the reference: the stretch loaded into a
// zeroed complex array of the transform length, a complex transform scaled by 1/sqrt(N),
// and each bin's amplitude scaled and rounded. Every stored bin must agree within one unit
// and the interval measures to rounding.
#include "wave/analysis/Spectrum.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct SpectrumCase {
    unsigned n;
    unsigned rate;
    int window;
    bool log;
    long long start;
    long long length; // 0 for the whole frame
    double mkvPerUnit;
};

std::vector<std::int16_t> Frame(unsigned n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<std::int16_t> s(std::max(n, 1u));
    for (unsigned t = 0; t < n; ++t) {
        const double burst = 9000.0 * std::exp(-static_cast<double>(t) / (n / 3.0 + 1.0)) *
                             std::sin(2.0 * std::numbers::pi * 0.07 * t);
        s[t] = static_cast<std::int16_t>(std::lround(std::clamp(burst + noise(gen), -32768.0, 32767.0)));
    }
    return s;
}

Spectrum::Input InputOf(const SpectrumCase& c, const std::vector<std::int16_t>& s)
{
    Spectrum::Input in;
    in.samples = s.data();
    in.n = c.n;
    in.start = c.start;
    in.length = c.length ? c.length : c.n;
    in.window = c.window;
    in.logScale = c.log;
    in.mkvPerUnit = c.mkvPerUnit;
    in.rateKHz = c.rate;
    return in;
}

// The reference: amplitudes of bins 0 .. N/2-1 in double precision.
std::vector<double> ReferenceAmplitudes(const Spectrum::Input& in)
{
    const unsigned m = Spectrum::Order(in.n);
    const unsigned size = 1u << m;
    std::vector<float> re(size, 0.0f), im(size, 0.0f);
    const long long begin = std::max<long long>(in.start, 0);
    const long long end = std::min<long long>(in.start + in.length, in.n);
    for (long long i = begin; i < end; ++i) {
        float w2 = 1.0f;
        if (in.window == Spectrum::WindowHann) {
            const float w = std::sin(3.1415927f * static_cast<float>(i - in.start) / static_cast<float>(in.length));
            w2 = w * w;
        }
        re[static_cast<std::size_t>(i)] = static_cast<float>(in.samples[i]) * w2;
    }
    EXPECT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleOrtho));
    const unsigned rate = in.rateKHz ? in.rateKHz : Spectrum::DefaultRateKHz;
    const double factor = 2.0 / std::sqrt(static_cast<double>(size)) * in.mkvPerUnit * Spectrum::PhysicalScale / rate;
    std::vector<double> a(size / 2);
    for (unsigned j = 0; j < size / 2; ++j)
        a[j] = std::sqrt(static_cast<double>(re[j]) * re[j] + static_cast<double>(im[j]) * im[j]) * factor;
    return a;
}

std::int32_t Stored(double a, bool log)
{
    return log ? RoundToInt(10.0 * std::log(std::max(a, 1e-10))) : RoundToInt(a);
}

class SpectrumReference : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(SpectrumReference, EveryBinWithinOneUnitOfTheReference)
{
    const SpectrumCase c = GetParam();
    const std::vector<std::int16_t> s = Frame(c.n, c.n + c.rate);
    const Spectrum::Input in = InputOf(c, s);
    const std::vector<double> a = ReferenceAmplitudes(in);

    WorkPair work;
    // Whatever a previous frame left in the work arrays must not leak into this one.
    std::fill(work.re.data(), work.re.data() + work.re.size(), 123.0f);
    std::fill(work.im.data(), work.im.data() + work.im.size(), -55.0f);
    std::vector<std::int32_t> out(65536, -7);
    const double max = Spectrum::Calc(in, out.data(), work);

    std::int32_t wantMax = 0;
    for (std::size_t j = 0; j < a.size(); ++j)
        wantMax = std::max(wantMax, Stored(a[j], c.log));
    // Both transforms run in single precision, each within about 1e-7 of the largest bin
    // of the exact one: beyond ten million units that is more than one unit.
    const double allowed = std::max(1.0, 2e-7 * wantMax);
    std::size_t differing = 0;
    for (std::size_t j = 0; j < a.size(); ++j) {
        const std::int32_t want = Stored(a[j], c.log);
        ASSERT_LE(std::abs(out[j] - want), allowed) << "bin " << j;
        differing += out[j] != want;
    }
    // Within one unit, and that only where the amplitude lies near a rounding boundary.
    if (allowed == 1.0) {
        EXPECT_LE(differing, a.size() / 1000 + 1);
    }
    for (std::size_t j = a.size(); j < out.size(); ++j)
        ASSERT_EQ(out[j], -7) << "bin " << j << " lies beyond the spectrum";
    EXPECT_LE(std::abs(max - wantMax), allowed);
}

TEST_P(SpectrumReference, IntervalMeasuresEqualTheReference)
{
    const SpectrumCase c = GetParam();
    const std::vector<std::int16_t> s = Frame(c.n, c.n + c.rate);
    const Spectrum::Input in = InputOf(c, s);
    const std::vector<double> a = ReferenceAmplitudes(in);

    const unsigned rate = c.rate ? c.rate : Spectrum::DefaultRateKHz;
    const float binToFreq = static_cast<float>(Spectrum::GetFreqStep(c.n, rate));
    TAG_SPECTRAL_INTERVALS intervals{};
    intervals.count = 3;
    const std::uint32_t quarter = rate * 1000 / 8;
    for (unsigned q = 0; q < 3; ++q) {
        intervals.begin[q] = quarter * q;
        intervals.end[q] = quarter * (q + 1) + quarter / 2;
    }
    WorkPair work;
    std::vector<std::int32_t> out(65536);
    SpectralStats stats;
    Spectrum::Calc(in, out.data(), work, &stats, &intervals, binToFreq);

    double energy = 0.0, largest = 0.0;
    for (double v : a) {
        energy += v * v;
        largest = std::max(largest, std::abs(v));
    }
    // Rounding of single-precision transforms, relative to the largest bin.
    const double tolerance = 1e-5 * largest + 1e-9;
    EXPECT_NEAR(stats.specEnergy, energy, 1e-5 * energy);
    for (unsigned q = 0; q < 3; ++q) {
        double peak = -1e20, sum = 0.0;
        std::uint32_t peakFreq = 0;
        for (std::size_t j = 0; j < a.size(); ++j) {
            const auto f = static_cast<std::uint32_t>(static_cast<double>(j) * binToFreq);
            if (f < intervals.begin[q] || f > intervals.end[q])
                continue;
            sum += a[j];
            if (a[j] > peak) {
                peak = a[j];
                peakFreq = f;
            }
        }
        EXPECT_NEAR(stats.intPeak[q], peak, tolerance) << q;
        EXPECT_EQ(stats.intPeakFreq[q], peakFreq) << q;
        const double k = (static_cast<double>(intervals.end[q]) + 1.0 - intervals.begin[q]) / binToFreq;
        EXPECT_NEAR(stats.intMean[q], sum / k, tolerance) << q;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SpectrumReference,
    ::testing::Values(SpectrumCase{1, 2000, Spectrum::WindowRectangular, false, 0, 0, 1.0},
                      SpectrumCase{100, 1000, Spectrum::WindowHann, false, 0, 0, 0.5},
                      SpectrumCase{1000, 2000, Spectrum::WindowRectangular, true, 0, 0, 0.25},
                      SpectrumCase{5000, 0, Spectrum::WindowHann, true, 1000, 2048, 1.0},
                      SpectrumCase{16383, 5000, Spectrum::WindowRectangular, false, 0, 0, 0.1},
                      SpectrumCase{16384, 2000, Spectrum::WindowHann, false, 0, 0, 0.5},
                      SpectrumCase{16385, 10000, Spectrum::WindowRectangular, true, -300, 9000, 2.0},
                      SpectrumCase{40000, 2000, Spectrum::WindowHann, true, 35000, 9000, 0.05},
                      SpectrumCase{65535, 1000, Spectrum::WindowRectangular, false, 0, 0, 0.3},
                      SpectrumCase{65536, 0, Spectrum::WindowHann, false, 0, 0, 1.0},
                      SpectrumCase{65536, 5000, Spectrum::WindowRectangular, true, 20000, 30000, 0.7},
                      // Amplitudes beyond 2^21 units, and a negative scale from a damaged file.
                      SpectrumCase{8000, 1000, Spectrum::WindowRectangular, false, 0, 0, 300.0},
                      SpectrumCase{3000, 2000, Spectrum::WindowHann, false, 0, 0, -0.5}));

} // namespace
