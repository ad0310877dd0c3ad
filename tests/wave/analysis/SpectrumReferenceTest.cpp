// Spectra of a table of frames (sizes, rates, windows, stretches, scales) against the
// straightforward computation kept here as the reference: the stretch loaded into a
// zeroed complex array of the transform length, a complex transform scaled by 1/sqrt(N),
// and each bin's amplitude scaled and rounded. Every stored bin must agree within one unit
// and the interval measures to rounding.
#include "RecordedSpectrumCases.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using recorded::SpectrumCase;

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
    const std::vector<std::int16_t> s = recorded::SpectrumSamples(c);
    const Spectrum::Input in = recorded::SpectrumInput(c, s);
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
    const std::vector<std::int16_t> s = recorded::SpectrumSamples(c);
    const Spectrum::Input in = recorded::SpectrumInput(c, s);
    const std::vector<double> a = ReferenceAmplitudes(in);

    const unsigned rate = c.rate ? c.rate : Spectrum::DefaultRateKHz;
    const float binToFreq = static_cast<float>(Spectrum::GetFreqStep(c.n, rate));
    const TAG_SPECTRAL_INTERVALS intervals = recorded::SpectrumIntervals(c);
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

// The frames whose spectra are also recorded (RecordedSpectrumCases.h).
INSTANTIATE_TEST_SUITE_P(Frames, SpectrumReference, ::testing::ValuesIn(recorded::SpectrumCases()),
                         recorded::CaseName());

} // namespace
