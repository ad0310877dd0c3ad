/*
 * Checks the frame parameters and the Gaussian smoother against results that can be worked out by
 * hand or from a closed form. CalcFrameParams returns the peak, leaves the other results in
 * members, rewrites the caller's samples when the mean is removed, and fills the envelope buffer
 * when one is passed. Short frames pin down counting, rounding and saturation; tones and decaying
 * bursts check the envelope and the decay fit. The smoother also works in place, so its tests
 * compare the buffer before and after.
 */
#include "wave/analysis/FrameParameters.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Analyzer {
    // Members are initialised in the order of declaration, so work and smoother must stay above
    // params, which is built from them.
    WorkPair work;
    GaussianSmoother smoother;
    FrameParameters params{work, smoother};
};

TEST(FrameParameters, AllZeroFrame)
{
    Analyzer a;
    a.params.m_nPeakIndex = 77; // left from an earlier frame
    std::vector<std::int16_t> s(1000, 0);
    // Silence gives a peak of 1, not 0, and the peak index keeps its earlier 77 because no sample
    // of a zero frame sets it.
    EXPECT_EQ(a.params.CalcFrameParams(s.data(), nullptr, 1000, true, 0, nullptr), 1u);
    EXPECT_EQ(a.params.m_nZeroCross, 0u);
    EXPECT_EQ(a.params.m_nEnergy, 0);
    EXPECT_EQ(a.params.m_nPeakIndex, 77u);
    EXPECT_EQ(a.params.m_fTheta, 0.0f);
    EXPECT_EQ(a.params.m_fFitError, 0.0f);
}

TEST(FrameParameters, CountsCrossingsUpToThePeakAndSums)
{
    Analyzer a;
    std::vector<std::int16_t> s = {1, -1, 0, 2, -3, 4, 0, -2};
    EXPECT_EQ(a.params.CalcFrameParams(s.data(), nullptr, 8, false, 0, nullptr), 4u);
    // The three are the neighbouring pairs of opposite sign: 1 and -1, 2 and -3, -3 and 4. The
    // changes across a zero (-1, 0, 2 and 4, 0, -2) add nothing, and all three pairs end at or
    // before the peak at index 5, so both counts agree.
    EXPECT_EQ(a.params.m_nZeroCross, 3u); // zeros break no crossing
    EXPECT_EQ(a.params.m_nPeakIndex, 5u);
    EXPECT_EQ(a.params.m_nZeroCrossToPeak, 3u);
    EXPECT_EQ(a.params.m_nEnergy, 1 + 1 + 4 + 9 + 16 + 4);
    EXPECT_DOUBLE_EQ(a.params.m_dSumAbs, 13.0);
}

TEST(FrameParameters, MeanRemovalRoundsAndSaturates)
{
    Analyzer a;
    std::vector<std::int16_t> small = {1, 0, 0, 0}; // mean 0.25 rounds to 0: unchanged
    a.params.CalcFrameParams(small.data(), nullptr, 4, true, 0, nullptr);
    EXPECT_EQ(a.params.m_nDcOffset, 0);
    EXPECT_EQ(small[0], 1);

    // Mean 8192: the full-scale negative sample must not wrap to a positive one.
    std::vector<std::int16_t> s = {-32768, 32767, 32767, 0};
    // The sum 32766 gives a mean of 8191.5, rounded to 8192, and -32768 - 8192 = -40960 is held at
    // -32768. The magnitude 32768 does not fit std::int16_t, so the peak needs a wider type.
    const std::uint32_t peak = a.params.CalcFrameParams(s.data(), nullptr, 4, true, 0, nullptr);
    EXPECT_EQ(a.params.m_nDcOffset, 8192);
    EXPECT_EQ(s[0], -32768);
    EXPECT_EQ(s[1], 32767 - 8192);
    EXPECT_EQ(s[3], -8192);
    EXPECT_EQ(peak, 32768u);
}

TEST(FrameParameters, EnvelopeOfAToneIsItsAmplitude)
{
    // The analytic signal of a cos(wt) is a e^(iwt): its magnitude is a everywhere but at
    // the frame's ends.
    Analyzer a;
    const unsigned n = 4096;
    std::vector<std::int16_t> s(n), env(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(5000 * std::cos(2 * std::numbers::pi * 0.05 * t)));
    a.params.CalcFrameParams(s.data(), env.data(), n, false, 0, nullptr);
    // The tone has a period of 20 samples, which shares no factor with the step of 37, so the
    // checks visit every phase and a ripple within the period would show.
    for (unsigned t = 500; t < n - 500; t += 37)
        EXPECT_NEAR(env[t], 5000, 60) << t;
}

TEST(FrameParameters, EnvelopeOfTheLargestFrame)
{
    Analyzer a;
    const unsigned n = 65536;
    std::vector<std::int16_t> s(n), env(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(1000 * std::sin(2 * std::numbers::pi * 0.01 * t)));
    // Both buffers must hold 65536 samples, because a count of 0 makes the call work on that many.
    a.params.CalcFrameParams(s.data(), env.data(), 0, false, 0, nullptr); // 0 counts as 65536
    EXPECT_NEAR(env[n / 2], 1000, 15);
}

class DecayFit : public ::testing::TestWithParam<double> {};

TEST_P(DecayFit, BurstGivesItsDecayRateBack)
{
    // e^(-t/tau) sin(wt) decaying well inside the frame: Theta is 1/tau per sample.
    Analyzer a;
    const unsigned n = 8192;
    // The largest fraction, 0.1, gives tau = 819.2 samples, so the burst has fallen to 20000
    // e^-10, about 0.9, by the end of the frame.
    const double tau = n * GetParam();
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(20000 * std::exp(-double(t) / tau) * std::sin(2 * std::numbers::pi * 0.07 * t)));
    // The burst starts at sample 0, so no part of the frame may be taken as lying before the
    // trigger; this must be set before the call.
    a.params.m_nPreTrigger = 0;
    a.params.CalcFrameParams(s.data(), nullptr, n, true, 0, nullptr);
    // Theta times tau has no unit, so one tolerance of 15 % serves every tau.
    EXPECT_NEAR(a.params.m_fTheta * tau, 1.0, 0.15) << "tau " << tau;
    EXPECT_GT(a.params.m_fThetaMean, 0.0f);
    EXPECT_LT(a.params.m_fFitError, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(TauAsFractionOfFrame, DecayFit, ::testing::Values(0.1, 0.05, 0.025));

TEST(GaussianSmoother, KeepsConstantsAndSpreadsAnImpulse)
{
    GaussianSmoother smoother;
    std::vector<float> flat(200, 3.0f);
    smoother.FitBuf(flat.data(), 200, 0, 10);
    for (float v : flat)
        EXPECT_NEAR(v, 3.0f, 1e-5f); // the ends are renormalised, not pulled to zero

    std::vector<float> impulse(201, 0.0f);
    impulse[100] = 1.0f;
    smoother.FitBuf(impulse.data(), 201, 0, 10);
    // The weight at distance k is e^(-4.5 k^2 / m^2) for half-width m = 10, a Gaussian whose
    // standard deviation is m/3. Dividing by the sum of the 21 weights leaves about 0.12 at the
    // centre.
    double total = 0;
    for (int k = -10; k <= 10; ++k)
        total += std::exp(-4.5 * k * k / 100.0);
    EXPECT_NEAR(impulse[100], 1.0 / total, 1e-6);
    EXPECT_NEAR(impulse[105], std::exp(-4.5 * 25 / 100.0) / total, 1e-6);
    // Index 111 lies 11 from the impulse, one past the half-width, so it must be exactly zero and
    // not merely small.
    EXPECT_EQ(impulse[111], 0.0f);
}

TEST(GaussianSmoother, LeavesTheBufferAloneOutsideItsLimits)
{
    GaussianSmoother smoother;
    std::vector<std::int16_t> s = {0, 100, 0, 0, 0};
    const std::vector<std::int16_t> before = s;
    smoother.FitBuf(s.data(), 5, 0, 3);  // 2m+1 > n
    smoother.FitBuf(s.data(), 5, 1, 1);  // unknown mode
    smoother.FitBuf(s.data(), 5, 0, 0);  // half-width below 1
    smoother.FitBuf(static_cast<std::int16_t*>(nullptr), 5, 0, 1);
    EXPECT_EQ(s, before);
    std::vector<float> big(65537, 1.0f);
    // Smoothing keeps a constant buffer as it is, so one differing value is needed to show that
    // 65537 elements are refused.
    big[0] = 9.0f;
    smoother.FitBuf(big.data(), 65537, 0, 5);
    EXPECT_EQ(big[0], 9.0f);
}

TEST(GaussianSmoother, IntegerOutputRoundsToNearest)
{
    GaussianSmoother smoother;
    std::vector<std::int16_t> s = {0, 100, 0, -100, 0};
    smoother.FitBuf(s.data(), 5, 0, 1);
    // At half-width 1 the neighbours weigh e^-4.5, about 0.011. The window at index 0 has only one
    // neighbour inside the buffer, hence the divisor 1 + w there and 1 + 2w further in. The value
    // -97.8 must become -98, where cutting off the fraction would give -97.
    const double w = std::exp(-4.5);
    EXPECT_EQ(s[0], std::lround(100 * w / (1 + w)));           // 1.1 -> 1
    EXPECT_EQ(s[1], std::lround(100 / (1 + 2 * w)));           // 97.8 -> 98
    EXPECT_EQ(s[3], -std::lround(100 / (1 + 2 * w)));
}

} // namespace
