/*
 * Checks the spectrum window from the message that announces a waveform to the points, ranges and
 * pixels it shows. The tests that feed a waveform fill the fake wave kernel with inputs, buffer
 * size and flags, make a window for group 1, send QUERYSTART, put samples in the fake and then
 * send the channel number. The window takes the samples from the fake during that last send, so
 * they have to be in place before it. Results are read back from the graph model or, for the
 * picture, from the canvas.
 */
#include "WaveFixture.h"

#include "main/graphs/CSpectrWnd.h"
#include "main/graphs/model/OscSpectrum.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

class SpectrumTest : public WaveFixture {
protected:
    // The checks are EXPECT ones because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns a window. Inputs, maxBuffer and flags are set in the fakes before
    // this call. The window lives in a local pointer of the test, so it is destroyed before the
    // fixture members it was built over.
    std::unique_ptr<CSpectrWnd> MakeWindow(std::uint32_t group = 1)
    {
        auto w = std::make_unique<CSpectrWnd>(env, wave);
        EXPECT_TRUE(w->Create("1. Spectrum", 150 + static_cast<int>(group)));
        w->InitGraph(group);
        Show(*w);
        return w;
    }
    plat::Messenger::LResult Start(CSpectrWnd& w)
    {
        return SendFromThread(w.MessageTarget(), WM_QUERYOSC, QUERYSTART, 0);
    }
    // Comes back after the window has handled the waveform, so a test can read the model at once.
    // The answer expected is 1 even when nothing is drawn, as with the on-line spectrum off.
    void Wave(CSpectrWnd& w, std::int32_t channel)
    {
        EXPECT_EQ(SendFromThread(w.MessageTarget(), WM_QUERYOSC, static_cast<std::uint32_t>(channel), 0), 1);
    }
    // A sine of the amplitude on bin `bin` of an n-sample window, over a constant offset.
    static std::vector<std::int16_t> Sine(std::size_t n, double amplitude, std::size_t bin, double offset)
    {
        std::vector<std::int16_t> v(n);
        // The sine makes `bin` whole cycles over the n samples, which keeps it on a single bin:
        // with n = 2048 and bin = 64 a cycle takes 32 samples. Offset plus amplitude has to fit in
        // 16 bits.
        for (std::size_t i = 0; i < n; ++i)
            v[i] = static_cast<std::int16_t>(
                std::lround(offset + amplitude * std::sin(2 * std::numbers::pi * double(bin) * double(i) / double(n))));
        return v;
    }
    // The amplitude a point shows, back in ADC units (K = 2 in the fake).
    static double Amplitude(std::int32_t y, std::uint32_t rate)
    {
        // Inverts y = amplitude * 2 * kAmplitudeScale / rate, so the same amplitude gives a
        // smaller y at a higher rate.
        return y * double(rate) / (2.0 * CSpectrWnd::kAmplitudeScale);
    }
    FakeWaveKernel wave;
};

// The length expected is the largest power of two strictly below maxBuffer, but at least 2048:
// 16384 gives 8192, 16385 gives 16384, and both 2000 and 0 give 2048.
TEST_F(SpectrumTest, ScaleLengthFollowsTheLargestBuffer)
{
    const struct {
        std::uint32_t maxBuffer, n0;
    } cases[] = {{2000, 2048}, {16384, 8192}, {16385, 16384}, {0, 2048}};
    for (const auto& c : cases) {
        wave.maxBuffer = c.maxBuffer;
        auto w = MakeWindow();
        EXPECT_EQ(w->ScaleLength(), c.n0) << c.maxBuffer;
        EXPECT_EQ(w->Graph()->Model().Words().xExtent, static_cast<std::int32_t>(500 / w->XFactor())) << c.maxBuffer;
    }
}

// The bound is strict: 2048 samples give 1024, while 2049 give 2048. In a wave file view the same
// 2048 samples give 2048. A count of 0 gives 4096, the largest power of two below the fake's
// default maxBuffer of 8192.
TEST_F(SpectrumTest, HalfLengthIsTheLargestPowerOfTwoBelowTheSampleCount)
{
    const struct {
        std::uint32_t samples;
        bool waveFile;
        std::uint32_t half;
    } cases[] = {{2048, false, 1024}, {2048, true, 2048}, {2049, false, 2048}, {100, false, 64}, {0, false, 4096}};
    for (const auto& c : cases) {
        viewKernel.waveFile = c.waveFile;
        wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, c.samples)};
        auto w = MakeWindow();
        ASSERT_EQ(Start(*w), 1);
        EXPECT_EQ(w->HalfLength(0), c.half) << c.samples << (c.waveFile ? " wave file" : "");
        EXPECT_EQ(w->Graph()->Model().Buffers()[0].numPoints, static_cast<std::int32_t>(c.half));
    }
}

// The two low bits choose the gain, codes 0 to 3 standing for 1, 2, 4 and 16, and the bits above
// are a signed amplitude. The last case is -400 | 3 = -397, whose upper bits are again -100, so
// the value is -1600. Without decoding, the raw word itself is the value.
TEST_F(SpectrumTest, GainCodedSamplesCountTheirUpperBitsTimesTheGain)
{
    const struct {
        std::int16_t raw;
        float value;
    } cases[] = {{(100 << 2) | 0, 100}, {(100 << 2) | 1, 200}, {(100 << 2) | 2, 400}, {(100 << 2) | 3, 1600},
                 {static_cast<std::int16_t>((-100 * 4) | 3), -1600}};
    for (const auto& c : cases) {
        EXPECT_EQ(OscSpectrum::SampleValue(c.raw, true), c.value) << c.raw;
        EXPECT_EQ(OscSpectrum::SampleValue(c.raw, false), float(c.raw));
    }
}

TEST_F(SpectrumTest, SineOnABinShowsItsAmplitudeThereAndTheConstantPartIsZero)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, 2048)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.samples = Sine(2048, 1000, 64, 300);
    Wave(*w, 0);
    const std::vector<PointI>& points = *w->Graph()->Model().GetBufferPoints(0);
    ASSERT_EQ(points.size(), 1024u);
    const std::int32_t step = w->Graph()->Model().Buffers()[0].step;
    // With ScaleLength at 4096 the step is 80 * 4096 / 1024 = 320 X units, which puts bin 64 at x
    // = 20480.
    EXPECT_EQ(step, static_cast<std::int32_t>(2000 / 25 * w->ScaleLength() / 1024));
    EXPECT_EQ(points[0].y, 0) << "the constant part";
    EXPECT_EQ(points[64].x, 64 * step);
    EXPECT_NEAR(Amplitude(points[64].y, 2000), 1000, 1.0);
    EXPECT_LT(Amplitude(points[10].y, 2000), 1.0);
    EXPECT_EQ(w->Graph()->Model().Buffers()[0].rangeTop, points[64].y + 1);
    EXPECT_EQ(w->YAxis()->State().maximum, points[64].y + 1) << "automatic Y follows the tallest bin";
}

TEST_F(SpectrumTest, GainCodedBoardDecodesItsSamplesBeforeTheTransform)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, 2048)};
    wave.boardCode = OscSpectrum::kGainCodedBoard;
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    // Upper bits of amplitude 100 at gain code 3: 1600 in the spectrum.
    wave.samples = Sine(2048, 100, 32, 0);
    for (std::int16_t& v : wave.samples)
        v = static_cast<std::int16_t>((v * 4) | 3);
    Wave(*w, 0);
    // Rounding to whole units before the gain is applied costs up to 0.5 a sample, which gain 16
    // turns into 8, so the margin is wider than for plain samples.
    EXPECT_NEAR(Amplitude((*w->Graph()->Model().GetBufferPoints(0))[32].y, 2000), 1600, 16.0);
}

TEST_F(SpectrumTest, NothingChangesWhileTheOnLineSpectrumIsOff)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, 2048)};
    wave.onlineSpectrum = false;
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.samples = Sine(2048, 1000, 64, 0);
    Wave(*w, 0);
    for (const PointI& p : *w->Graph()->Model().GetBufferPoints(0))
        ASSERT_EQ(p.y, 0);
    EXPECT_EQ(w->Graph()->Model().Buffers()[0].rangeTop, 0);
}

// The largest power of two below 70000 is 65536, and that half length is still reported, but the
// points keep y = 0 after the waveform has been handled.
TEST_F(SpectrumTest, TransformLongerThanTheLimitLeavesTheTraceEmpty)
{
    wave.maxBuffer = 200000;
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, 70000)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    EXPECT_EQ(w->HalfLength(0), 65536u);
    wave.samples = Sine(70000, 1000, 64, 0);
    Wave(*w, 0);
    for (const PointI& p : *w->Graph()->Model().GetBufferPoints(0))
        ASSERT_EQ(p.y, 0);
}

TEST_F(SpectrumTest, ImageShowsTheBinsAsSticks)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 2000, 2000, 2048)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.samples = Sine(2048, 1000, 64, 0);
    // A second, lower sine on bin 200, 400 against 1000, makes sticks stand at two places in the
    // picture.
    for (std::size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = static_cast<std::int16_t>(wave.samples[i] + 400 * std::sin(2 * std::numbers::pi * 200 * i / 2048.0));
    Wave(*w, 0);
    const QImage image = Render(*w, "spectrum");
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            yellow += image.pixel(x, y) == qRgb(255, 255, 0);
    EXPECT_GT(yellow, 100);
}

} // namespace
