/*
 * Checks the complex and real Fourier transforms against answers obtained another way. Small sizes
 * are compared with a direct long double sum. Larger ones are held to known properties: preserved
 * energy, a round trip, a pure tone and the flat spectrum of an impulse. The complex transform
 * overwrites its two arrays, so each test takes its reference or copy before the call. The
 * concurrent tests run whole transforms on several threads and collect one verdict per thread.
 */
#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Complex = std::complex<long double>;

// Textbook DFT in long double: the independent reference for small sizes.
std::vector<Complex> Dft(const std::vector<float>& re, const std::vector<float>& im, int sign)
{
    const size_t n = re.size();
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n; ++k) {
        Complex sum = 0;
        for (size_t t = 0; t < n; ++t) {
            // Whole turns are dropped while the product is still an exact integer, so the angle
            // stays below one turn and keeps its precision. With n = 16, t = 5 and k = 7, 35 % 16
            // = 3 gives 3/16 of a turn.
            const long double angle = sign * 2.0L * std::numbers::pi_v<long double> *
                                      static_cast<long double>((t * k) % n) / n;
            sum += Complex(re[t], im[t]) * Complex(std::cos(angle), std::sin(angle));
        }
        out[k] = sum;
    }
    return out;
}

void FillRandom(std::vector<float>& v, unsigned seed)
{
    // A fixed seed makes a failure repeatable; callers pass different seeds for the real and
    // imaginary parts so that the two are unrelated.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
    for (float& x : v)
        x = dist(gen);
}

// The size is 2^m, and the expected result uses scale only with Fft::ScaleBy.
struct DftCase {
    unsigned m;
    int dir;
    int mode;
    double scale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of DftCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const DftCase& c, std::ostream* os)
{
    *os << "m=" << c.m << " dir=" << c.dir << " mode=" << c.mode;
}

class FftAgainstDft : public ::testing::TestWithParam<DftCase> {};

TEST_P(FftAgainstDft, MatchesLongDoubleDftWithScaling)
{
    const DftCase c = GetParam();
    const size_t n = size_t{1} << c.m;
    std::vector<float> re(n), im(n);
    FillRandom(re, 1 + c.m);
    FillRandom(im, 100 + c.m);
    // Must run before the transform, which replaces re and im. The direction is passed on as the
    // sign of the exponent, so the reference relies on its values being +1 and -1.
    const std::vector<Complex> expected = Dft(re, im, c.dir);
    // The reference is unscaled, so the scaling is applied here: m = 10 with ScaleOrtho gives
    // 1/32, and ScaleBy with 8 divides by 8.
    long double factor = 1.0L;
    if (c.mode == Fft::ScaleOrtho)
        factor = 1.0L / std::sqrt(static_cast<long double>(n));
    else if (c.mode == Fft::ScaleBy)
        factor = 1.0L / c.scale;

    ASSERT_TRUE(Fft::Transform(re.data(), im.data(), c.m, c.dir, c.mode, c.scale));

    // Single precision: errors grow like log N times the largest magnitude's epsilon.
    long double peak = 0;
    for (const Complex& x : expected)
        peak = std::max(peak, std::abs(x * factor));
    for (size_t k = 0; k < n; ++k) {
        // One absolute tolerance serves all bins, because a small bin also carries rounding error
        // from the large terms that cancel in it.
        EXPECT_NEAR(re[k], static_cast<double>(expected[k].real() * factor), 1e-5 * peak) << k;
        EXPECT_NEAR(im[k], static_cast<double>(expected[k].imag() * factor), 1e-5 * peak) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftAgainstDft,
                         ::testing::Values(DftCase{0, Fft::Forward, Fft::ScaleNone, 1.0},
                                           DftCase{1, Fft::Forward, Fft::ScaleOrtho, 1.0},
                                           DftCase{4, Fft::Inverse, Fft::ScaleNone, 1.0},
                                           DftCase{7, Fft::Forward, Fft::ScaleBy, 8.0},
                                           DftCase{10, Fft::Forward, Fft::ScaleOrtho, 1.0},
                                           DftCase{10, Fft::Inverse, Fft::ScaleOrtho, 1.0}),
                         [](const ::testing::TestParamInfo<DftCase>& info) {
                             // Test names must be unique within the suite. The scale is not part
                             // of the name, so two cases differing only in scale would clash.
                             const DftCase& c = info.param;
                             return "m" + std::to_string(c.m) +
                                    (c.dir == Fft::Forward ? "_forward" : "_inverse") + "_mode" +
                                    std::to_string(c.mode);
                         });

TEST(Fft, OrthoScalingKeepsEnergyParseval)
{
    const unsigned m = 16;
    const size_t n = size_t{1} << m;
    std::vector<float> re(n), im(n, 0.0f);
    FillRandom(re, 7);
    double timeEnergy = 0;
    for (float x : re)
        timeEnergy += double(x) * x;

    ASSERT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleOrtho));

    double freqEnergy = 0;
    for (size_t k = 0; k < n; ++k)
        freqEnergy += double(re[k]) * re[k] + double(im[k]) * im[k];
    // The ratio makes the tolerance relative; without the 1/sqrt(N) factor it would come out near
    // N = 65536.
    EXPECT_NEAR(freqEnergy / timeEnergy, 1.0, 1e-5);
}

TEST(Fft, ForwardThenInverseGivesInputBackAtLargestSize)
{
    const unsigned m = Fft::MaxOrder;
    const size_t n = Fft::MaxSize;
    std::vector<float> re(n), im(n);
    FillRandom(re, 3);
    FillRandom(im, 4);
    const std::vector<float> re0 = re, im0 = im;

    // Each direction scales by 1/sqrt(N), and the two together give the 1/N that a round trip
    // needs.
    ASSERT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleOrtho));
    ASSERT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Inverse, Fft::ScaleOrtho));

    for (size_t i = 0; i < n; i += 97) {
        EXPECT_NEAR(re[i], re0[i], 0.05) << i;
        EXPECT_NEAR(im[i], im0[i], 0.05) << i;
    }
}

TEST(Fft, ToneLandsInItsBinWithExactAmplitude)
{
    // cos(2*pi*k0*t/N) with amplitude a: unscaled forward DFT gives a*N/2 at k0 and N-k0.
    const unsigned m = 16;
    const size_t n = size_t{1} << m;
    const size_t k0 = 1234;
    const double a = 300.0;
    std::vector<float> re(n), im(n, 0.0f);
    for (size_t t = 0; t < n; ++t)
        re[t] = static_cast<float>(a * std::cos(2 * std::numbers::pi * double((k0 * t) % n) / n));

    ASSERT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleNone));

    // The peak is 300 * 65536 / 2 = 9830400, and the tolerance is about 1966.
    EXPECT_NEAR(re[k0], a * n / 2, 1e-4 * a * n);
    EXPECT_NEAR(re[n - k0], a * n / 2, 1e-4 * a * n);
    // The tone makes a whole number of cycles in the frame, so nothing leaks into the next bin;
    // the magnitude catches an error of either phase.
    EXPECT_NEAR(std::hypot(re[k0 + 1], im[k0 + 1]), 0.0, 1e-4 * a * n);
}

TEST(Fft, AlignedAndUnalignedArraysGiveTheSameResult)
{
    const unsigned m = 12;
    const size_t n = size_t{1} << m;
    FloatBuffer alignedRe(n), alignedIm(n);
    // Room for one float of offset, n for re, a gap of one and n for im, which ends exactly at the
    // last element.
    std::vector<float> shifted(2 * n + 2);
    float* re = shifted.data() + 1; // one float off any vector alignment
    float* im = re + n + 1;
    std::vector<float> input(n);
    FillRandom(input, 11);
    for (size_t i = 0; i < n; ++i) {
        alignedRe[i] = re[i] = input[i];
        alignedIm[i] = im[i] = -input[n - 1 - i];
    }

    ASSERT_TRUE(Fft::Transform(alignedRe.data(), alignedIm.data(), m, Fft::Forward, Fft::ScaleNone));
    ASSERT_TRUE(Fft::Transform(re, im, m, Fft::Forward, Fft::ScaleNone));

    for (size_t i = 0; i < n; ++i) {
        // A sum of n inputs of up to 1000 can reach 1000 * n; a millionth of that is about 4.1
        // here.
        EXPECT_NEAR(re[i], alignedRe[i], 1e-6 * 1000 * n) << i;
        EXPECT_NEAR(im[i], alignedIm[i], 1e-6 * 1000 * n) << i;
    }
}

TEST(Fft, RefusesSizesBeyondTheLargestAndMissingArrays)
{
    // Four elements are far too few for the oversized order, so the refusal has to come before any
    // access to the data.
    std::vector<float> re(4, 1.0f), im(4, 2.0f);
    EXPECT_FALSE(Fft::Transform(re.data(), im.data(), Fft::MaxOrder + 1, Fft::Forward, Fft::ScaleNone));
    EXPECT_FALSE(Fft::Transform(nullptr, im.data(), 2, Fft::Forward, Fft::ScaleNone));
    EXPECT_EQ(re[0], 1.0f);
    EXPECT_EQ(im[0], 2.0f);
}

// Runs check(t) on `threads` threads at once; true when every one returned true.
bool AllAgreeConcurrently(int threads, const std::function<bool(int)>& check)
{
    std::vector<std::thread> running;
    // Ints rather than vector<bool>, whose packed bits would make writes from different threads a
    // data race.
    std::vector<int> ok(static_cast<std::size_t>(threads), 0);
    for (int t = 0; t < threads; ++t)
        running.emplace_back([t, &check, &ok] { ok[static_cast<std::size_t>(t)] = check(t); });
    // Joining comes before ok is read, and keeps check and ok alive for as long as the threads
    // refer to them.
    for (std::thread& th : running)
        th.join();
    return std::all_of(ok.begin(), ok.end(), [](int good) { return good != 0; });
}

TEST(Fft, ThreadsPlanningTheSameSizesConcurrentlyAgree)
{
    // Every thread plans and runs sizes nobody has used yet; all must get correct results.
    const unsigned orders[] = {13, 14, 15};
    EXPECT_TRUE(AllAgreeConcurrently(8, [&orders](int t) {
        bool good = true;
        for (unsigned m : orders) {
            const size_t n = size_t{1} << m;
            std::vector<float> re(n, 0.0f), im(n, 0.0f);
            re[0] = float(t + 1); // an impulse: flat spectrum of height t+1
            good = good && Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleNone);
            // Exact comparison works because a lone value at index 0 is only multiplied by 1 and
            // added to zeros. Heights differ by thread, so mixed-up data would show.
            good = good && re[n / 3] == float(t + 1) && im[n / 5] == 0.0f;
        }
        return good;
    }));
}

// The real transform gives bins 0 .. N/2 of the complex one, on aligned arrays and off
// alignment alike, and leaves its input as it was.
TEST(Fft, RealForwardGivesTheLowerHalfOfTheComplexTransform)
{
    for (const bool aligned : {true, false}) {
        const unsigned m = 11;
        const size_t n = size_t{1} << m;
        std::vector<float> input(n);
        FillRandom(input, 5);
        std::vector<float> re(input), im(n, 0.0f);
        ASSERT_TRUE(Fft::Transform(re.data(), im.data(), m, Fft::Forward, Fft::ScaleNone));

        // The output holds n/2 + 1 interleaved pairs, n + 2 floats, and needs one more when
        // shifted.
        FloatBuffer alignedIn(n + 1), alignedOut(n + 4);
        float* in = alignedIn.data() + (aligned ? 0 : 1);
        float* out = alignedOut.data() + (aligned ? 0 : 1);
        std::copy(input.begin(), input.end(), in);
        ASSERT_TRUE(Fft::RealForward(in, out, m));
        for (size_t k = 0; k <= n / 2; ++k) {
            ASSERT_NEAR(out[2 * k], re[k], 1e-6 * 1000 * n) << k << (aligned ? " aligned" : " unaligned");
            ASSERT_NEAR(out[2 * k + 1], im[k], 1e-6 * 1000 * n) << k << (aligned ? " aligned" : " unaligned");
        }
        EXPECT_TRUE(std::equal(input.begin(), input.end(), in));
    }
    // Order 2 needs 4 inputs and 6 outputs, so in the second call only the null pointer is wrong.
    std::vector<float> x(4, 1.0f), y(6, 0.0f);
    EXPECT_FALSE(Fft::RealForward(x.data(), y.data(), Fft::MaxOrder + 1));
    EXPECT_FALSE(Fft::RealForward(nullptr, y.data(), 2));
    EXPECT_EQ(y[0], 0.0f);
}

TEST(Fft, ThreadsPlanningRealTransformsConcurrentlyAgree)
{
    const unsigned orders[] = {10, 12, 13};
    EXPECT_TRUE(AllAgreeConcurrently(6, [&orders](int t) {
        bool good = true;
        for (unsigned m : orders) {
            const size_t n = size_t{1} << m;
            FloatBuffer in(n), out(n + 2);
            in[0] = float(t + 1); // an impulse: flat spectrum of height t+1
            good = good && Fft::RealForward(in.data(), out.data(), m);
            // Real parts sit at even places and imaginary parts at odd ones: for n = 1024 this
            // reads out[682] for bin 341 and out[409] for bin 204.
            good = good && out[2 * (n / 3)] == float(t + 1) && out[2 * (n / 5) + 1] == 0.0f;
        }
        return good;
    }));
}

} // namespace
