/*
 * Checks the correlation of two frames, of an interval within them, and of float arrays, against
 * known delays and a direct sum in extended precision. The tests rely on one layout: the value for
 * lag L is stored at index n1 + L, where n1 is the first frame's length, in signed thousandths.
 * The returned coefficient is instead the magnitude of the peak as a fraction of 1.
 */
#include "wave/analysis/SignalCorrelation.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The noise fades with a decay length of n / 8, so almost all energy lies early in the frame. A
// copy delayed by 137 of 4096 samples therefore loses only a tail of nearly zero values, and its
// peak stays close to 1000.
std::vector<std::int16_t> Burst(unsigned n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 1000.0);
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(noise(gen) * std::exp(-double(t) / (n / 8.0))));
    return s;
}

// Direct normalised correlation at lag L: sum c1[t] * c2[t + L], each stretch less its
// own mean, over the root of the two energies, in thousandths.
double Direct(const std::vector<std::int16_t>& s1, const std::vector<std::int16_t>& s2, long lag,
              unsigned begin, unsigned end1, unsigned end2)
{
    // Samples outside the stretch stay zero and so add nothing to the energies or the sum. The
    // stretch must not be empty, because its length divides the mean.
    auto centred = [begin](const std::vector<std::int16_t>& s, unsigned end) {
        std::vector<long double> c(s.size(), 0.0L);
        long double mean = 0;
        for (unsigned i = begin; i < end; ++i)
            mean += s[i];
        mean /= (end - begin);
        for (unsigned i = begin; i < end; ++i)
            c[i] = s[i] - mean;
        return c;
    };
    const std::vector<long double> c1 = centred(s1, end1), c2 = centred(s2, end2);
    long double e1 = 0, e2 = 0, sum = 0;
    for (long double v : c1)
        e1 += v * v;
    for (long double v : c2)
        e2 += v * v;
    for (long t = 0; t < long(c1.size()); ++t)
        if (t + lag >= 0 && t + lag < long(c2.size()))
            sum += c1[t] * c2[t + lag];
    return static_cast<double>(1000 * sum / std::sqrt(e1 * e2));
}

// The 99 marks entries not yet written, so a test that expects 0 at an unreachable lag fails if
// the entry was merely skipped.
struct Fixture {
    WorkPair w1, w2;
    std::vector<std::int32_t> corr = std::vector<std::int32_t>(SignalCorrelation::CorrSize, 99);
};

TEST(SignalCorrelation, DelayedCopyPeaksAtTheDelay)
{
    const unsigned n = 4096, delay = 137;
    const std::vector<std::int16_t> s1 = Burst(n, 1);
    std::vector<std::int16_t> s2(n, 0);
    for (unsigned t = delay; t < n; ++t)
        s2[t] = s1[t - delay];
    Fixture fx;
    const double r = SignalCorrelation::CorrelateSignals(s1.data(), n, s2.data(), n, fx.corr.data(), fx.w1, fx.w2);
    // Compares magnitudes so that a strong negative value would count as the peak as well. The
    // expected index is 4096 + 137 = 4233.
    const auto peak = std::max_element(fx.corr.begin(), fx.corr.begin() + 2 * n,
                                       [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - fx.corr.begin(), long(n + delay));
    EXPECT_GT(*peak, 950);
    EXPECT_DOUBLE_EQ(r, *peak * 0.001);
}

TEST(SignalCorrelation, FramesOfDifferentTransformSizesMatchTheDirectSum)
{
    // 1000 and 3000 samples need transforms of 2048 and 8192 points: both must use 8192.
    const unsigned nA = 1000, nB = 3000, delay = 1500;
    const std::vector<std::int16_t> s1 = Burst(nA, 2);
    std::vector<std::int16_t> s2 = Burst(nB, 3);
    for (unsigned t = 0; t < nA; ++t)
        s2[t + delay] = static_cast<std::int16_t>(s2[t + delay] / 8 + s1[t]);
    Fixture fx;
    SignalCorrelation::CorrelateSignals(s1.data(), nA, s2.data(), nB, fx.corr.data(), fx.w1, fx.w2);
    // Lags -999 and 2999 are the outermost ones, each reached by a single pair of samples, and
    // land at indices 1 and 3999. Entries are whole numbers, so the tolerance covers the lost
    // fraction as well as transform rounding.
    for (long lag : {-999L, -500L, -1L, 0L, 1L, 700L, 1500L, 1501L, 2999L})
        EXPECT_NEAR(fx.corr[nA + lag], Direct(s1, s2, lag, 0, nA, nB), 1.5) << lag;
    EXPECT_EQ(fx.corr[0], 0); // lag -nA is reached by no sample pair
    EXPECT_EQ(fx.corr[nA + nB], 0);
    const auto peak = std::max_element(fx.corr.begin(), fx.corr.end());
    EXPECT_EQ(peak - fx.corr.begin(), long(nA + delay));
}

// A negated frame still returns 1.0, while its entry at lag 0 keeps the sign as -1000. A constant
// frame has no energy once its mean is removed, and the result must be exactly 0 rather than a
// division by zero.
TEST(SignalCorrelation, IdenticalNegatedAndConstantFrames)
{
    const unsigned n = 2000;
    const std::vector<std::int16_t> s = Burst(n, 4);
    std::vector<std::int16_t> negated(n), constant(n, 321);
    for (unsigned t = 0; t < n; ++t)
        negated[t] = static_cast<std::int16_t>(-s[t]);
    Fixture fx;
    EXPECT_NEAR(SignalCorrelation::CorrelateSignals(s.data(), n, s.data(), n, fx.corr.data(), fx.w1, fx.w2), 1.0, 0.002);
    EXPECT_NEAR(fx.corr[n], 1000, 2);
    EXPECT_NEAR(SignalCorrelation::CorrelateSignals(s.data(), n, negated.data(), n, fx.corr.data(), fx.w1, fx.w2), 1.0,
                0.002);
    EXPECT_NEAR(fx.corr[n], -1000, 2);
    EXPECT_EQ(SignalCorrelation::CorrelateSignals(s.data(), n, constant.data(), n, fx.corr.data(), fx.w1, fx.w2), 0.0);
}

// Lags of two such frames run up to index 131072, and the transform needs at least 131071 points
// to keep them from wrapping onto each other.
TEST(SignalCorrelation, LargestFramesFitTheWorkArrays)
{
    const unsigned n = 65536;
    const std::vector<std::int16_t> s = Burst(n, 6);
    Fixture fx;
    EXPECT_NEAR(SignalCorrelation::CorrelateSignals(s.data(), n, s.data(), n, fx.corr.data(), fx.w1, fx.w2), 1.0, 0.002);
    EXPECT_NEAR(fx.corr[n], 1000, 2);
}

TEST(SignalCorrelation, IntervalUsesOnlyItsOwnSamplesLessTheirMean)
{
    const unsigned n = 4096, begin = 1000, end = 2024, delay = 40;
    std::vector<std::int16_t> s1 = Burst(n, 7), s2 = Burst(n, 8);
    // Only s2[1040] to s2[2023] receive the copy. The samples before the interval keep unrelated
    // and much stronger noise, so using them by mistake would change the result. Lags are still
    // stored relative to n, which puts the peak at 4096 + 40 = 4136.
    for (unsigned t = begin; t + delay < end; ++t)
        s2[t + delay] = static_cast<std::int16_t>(s1[t] + 300); // an offset the mean removes
    Fixture fx;
    const double r = SignalCorrelation::CorrelateInterval(s1.data(), n, s2.data(), n, begin, end, fx.corr.data(),
                                                          fx.w1, fx.w2);
    for (long lag : {-300L, -1L, 0L, 40L, 41L, 500L})
        EXPECT_NEAR(fx.corr[n + lag], Direct(s1, s2, lag, begin, end, end), 1.5) << lag;
    const auto peak = std::max_element(fx.corr.begin(), fx.corr.end());
    EXPECT_EQ(peak - fx.corr.begin(), long(n + delay));
    EXPECT_NEAR(r, *peak * 0.001, 1e-12);
}

// The last two arguments are a first element and a count: 2, 3 compares elements 2 to 4. Since b
// is a times -2, the expected 1.0 shows that the sign is dropped. A constant array and a count of
// zero or less give 0.
TEST(SignalCorrelation, CorrCoefOfSpectra)
{
    const float a[] = {1, 2, 3, 4, 5, 6};
    const float b[] = {-2, -4, -6, -8, -10, -12};
    const float c[] = {7, 7, 7, 7, 7, 7};
    EXPECT_NEAR(SignalCorrelation::CorrCoef(a, b, 0, 6), 1.0, 1e-12);
    EXPECT_NEAR(SignalCorrelation::CorrCoef(a, a, 2, 3), 1.0, 1e-12);
    EXPECT_EQ(SignalCorrelation::CorrCoef(a, c, 0, 6), 0.0);
    EXPECT_EQ(SignalCorrelation::CorrCoef(a, b, 0, 0), 0.0);
    EXPECT_EQ(SignalCorrelation::CorrCoef(a, b, 3, -2), 0.0);
}

} // namespace
