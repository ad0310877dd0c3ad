/*
 * Drives the oscilloscope window with restarts and waveforms sent as WM_QUERYOSC from another
 * thread, against a fake waveform kernel. A test describes the inputs of a group, makes the window
 * and restarts it, which sizes the traces, thresholds and X extent. Only then can a waveform
 * message copy the kernel's samples into the matching trace. Later tests cover what the window
 * does beyond drawing: moving the marker, taking new hits and showing a readout under the mouse.
 */
#include "WaveFixture.h"

#include "tests/main/graphs/GraphDialogFakes.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "common/TagEvDataOut.h"
#include "main/graphs/CSDOWnd.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <memory>

namespace {

class OscilloscopeTest : public WaveFixture {
protected:
    // The group is given to InitGraph before the window is shown, and it decides which of the fake
    // kernel's inputs a restart reads.
    std::unique_ptr<CSDOWnd> MakeWindow(std::uint32_t group = 1)
    {
        auto w = std::make_unique<CSDOWnd>(env, wave);
        EXPECT_TRUE(w->Create("1. Oscilloscope", 100 + static_cast<int>(group)));
        w->InitGraph(group);
        Show(*w);
        return w;
    }
    // Group 0 restarts the window whatever its own group is; another number is obeyed only if it
    // is the window's own.
    plat::Messenger::LResult Start(CSDOWnd& w, plat::Messenger::LParam group = 0)
    {
        return SendFromThread(w.MessageTarget(), WM_QUERYOSC, QUERYSTART, group);
    }
    // A new waveform on the channel's input, as the data thread announces it.
    void Wave(CSDOWnd& w, std::int32_t channel, std::int32_t input, plat::Messenger::LParam l = 0)
    {
        // The input sits in the high 16 bits and the channel in the low 16, so input 1 on channel
        // 0 is sent as 0x10000. An l of 1 marks a waveform after which recording stops.
        EXPECT_EQ(SendFromThread(w.MessageTarget(), WM_QUERYOSC,
                                 (static_cast<std::uintptr_t>(input) << 16) | static_cast<std::uint32_t>(channel), l),
                  1);
    }
    // Gives 1, -2, 3, -4 and so on. The size of each sample tells its place, and the peak of the
    // first n samples is n, which makes range and level easy to predict.
    static std::vector<std::int16_t> Ramp(std::size_t n)
    {
        std::vector<std::int16_t> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = static_cast<std::int16_t>((i % 2 ? -1 : 1) * static_cast<int>(i + 1));
        return v;
    }
    FakeWaveKernel wave;
};

TEST_F(OscilloscopeTest, JoinsTheWaveformAndThresholdListsWithItsMessage)
{
    auto w = MakeWindow();
    ASSERT_EQ(handlers.entries.size(), 2u);
    EXPECT_EQ(handlers.entries[0].list, 2u);
    EXPECT_EQ(handlers.entries[1].list, 8u);
    EXPECT_EQ(handlers.entries[0].message, WM_QUERYOSC);
    EXPECT_EQ(w->Group(), 1u);
}

// The X step comes from the fastest rate, 2000, and is 0.5 us, while the input itself runs at 500
// and has a sample every 2 us. Its points therefore lie 4 units apart, and 100 samples cover 200
// us or 400 units.
TEST_F(OscilloscopeTest, SlowerInputStoresOnePointPerSampleAtTheStepOfTheFastestRate)
{
    wave.groups[1] = {FakeWaveKernel::Input(2, 0, 500, 2000, 100)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    EXPECT_DOUBLE_EQ(w->XFactor(), 0.5);
    EXPECT_EQ(w->XAxis()->Decimals(), 2);
    EXPECT_EQ(w->Graph()->Model().Words().xExtent, 400) << "200 us at 0.5 us per unit";

    wave.samples = Ramp(100);
    Wave(*w, 2, 0);
    const std::vector<PointI>& points = *w->Graph()->Model().GetBufferPoints(0);
    ASSERT_EQ(points.size(), 100u);
    for (std::size_t i : {0u, 1u, 2u, 99u}) {
        EXPECT_EQ(points[i].x, static_cast<std::int32_t>(4 * i)) << i;
        EXPECT_EQ(points[i].y, wave.samples[i]) << i;
    }
    double squares = 0;
    for (std::int16_t v : wave.samples)
        squares += double(v) * v;
    const GraphBuffer& b = w->Graph()->Model().Buffers()[0];
    // The peak of 100 plus a tenth.
    EXPECT_EQ(b.rangeTop, 110);
    EXPECT_EQ(b.amplitudeDb, RoundToInt(100 / 10.0));
    EXPECT_NEAR(b.rms, 2.0 * std::sqrt(squares / 100), 1e-9);
    EXPECT_EQ(wave.stops, 0);
}

// The fake kernel gives channel 3 a threshold of 103, used when the input follows its channel;
// otherwise the descriptor's 50 applies. Off line without a waveform file the threshold is 0. An
// input that states no samples gets room for 8192 points.
TEST_F(OscilloscopeTest, RestartSizesTracesThresholdsAndExtentFromTheDescriptors)
{
    const struct {
        const char* name;
        bool offline, waveFile, follows;
        std::uint32_t samples;
        std::int32_t threshold;
        std::int32_t points;
    } cases[] = {
        {"descriptor threshold", false, false, false, 64, 50, 64},
        {"channel threshold", false, false, true, 64, 103, 64},
        {"off line without a waveform file", true, false, false, 64, 0, 64},
        {"off line with a waveform file", true, true, false, 64, 50, 64},
        {"no samples: the largest buffer", false, false, false, 0, 50, 8192},
    };
    for (const auto& c : cases) {
        viewKernel.offline = c.offline;
        viewKernel.waveFile = c.waveFile;
        TAG_SDO_WAVE input = FakeWaveKernel::Input(3, 0, 1000, 1000, c.samples);
        input.thresholdFollows = c.follows;
        wave.groups[1] = {input};
        auto w = MakeWindow();
        ASSERT_EQ(Start(*w), 1) << c.name;
        ASSERT_EQ(w->Graph()->Model().Buffers().size(), 1u) << c.name;
        EXPECT_EQ(w->Graph()->Model().Buffers()[0].threshold, c.threshold) << c.name;
        EXPECT_EQ(w->Graph()->Model().Buffers()[0].numPoints, c.points) << c.name;
    }
}

// The first restart leaves a trace and a factor of 0.5 behind, so the second has to undo them and
// not merely leave defaults alone.
TEST_F(OscilloscopeTest, GroupWithoutInputsHasNoTracesAndAThousandMicrosecondExtent)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 500, 2000, 100)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.groups[1].clear();
    ASSERT_EQ(Start(*w), 1);
    EXPECT_TRUE(w->Graph()->Model().Buffers().empty());
    EXPECT_EQ(w->Graph()->Model().Words().xExtent, 1000);
    EXPECT_DOUBLE_EQ(w->XFactor(), 1.0);
    EXPECT_EQ(w->XAxis()->State().maximum, 1000);
}

TEST_F(OscilloscopeTest, RestartOfAnotherGroupIsIgnored)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 1000, 1000, 10)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w, 2), 1);
    EXPECT_TRUE(w->Graph()->Model().Buffers().empty());
    ASSERT_EQ(Start(*w, 1), 1);
    EXPECT_EQ(w->Graph()->Model().Buffers().size(), 1u);
}

// The sample must already be in the trace when the recording is stopped, otherwise the one
// waveform asked for would be lost.
TEST_F(OscilloscopeTest, SingleShotWaveformIsShownAndThenStopsTheRecording)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 1, 1000, 1000, 16)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.samples = Ramp(16);
    Wave(*w, 0, 1, 1);
    EXPECT_EQ((*w->Graph()->Model().GetBufferPoints(0))[15].y, wave.samples[15]);
    EXPECT_EQ(wave.stops, 1);
}

// Channel and input must both match: channel 1 is not in the group, and channel 0 is there only on
// input 0. Even with l at 1 neither message stops the recording.
TEST_F(OscilloscopeTest, WaveformOfAnInputTheGroupLacksChangesNothing)
{
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 1000, 1000, 16)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    wave.samples = Ramp(16);
    Wave(*w, 1, 0, 1);
    Wave(*w, 0, 1, 1);
    EXPECT_EQ((*w->Graph()->Model().GetBufferPoints(0))[3].y, 0);
    EXPECT_EQ(wave.stops, 0);
}

// The descriptor's length promises more than the trace holds and more than the kernel hands
// out: only what both hold is read and written.
TEST_F(OscilloscopeTest, CopiesNoMoreThanTheTraceHoldsAndTheKernelHandsOut)
{
    TAG_SDO_WAVE input = FakeWaveKernel::Input(0, 0, 1000, 1000, 100);
    input.durationUs = 1000000;
    wave.groups[1] = {input};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);

    wave.samples = Ramp(60);
    Wave(*w, 0, 0);
    // The reference is kept over both waveforms, which works because a new waveform overwrites the
    // points in place.
    const std::vector<PointI>& points = *w->Graph()->Model().GetBufferPoints(0);
    EXPECT_EQ(points[59].y, wave.samples[59]);
    EXPECT_EQ(points[60].y, 0) << "nothing read beyond the samples handed out";

    // 5000 samples meet a trace of 100. The range stays at 110, so the peak too is taken from the
    // copied part only; all the samples would have given 5500.
    wave.samples = Ramp(5000);
    Wave(*w, 0, 0);
    ASSERT_EQ(points.size(), 100u) << "the trace keeps its size";
    EXPECT_EQ(points[99].y, wave.samples[99]);
    EXPECT_EQ(w->Graph()->Model().Buffers()[0].rangeTop, 110);
}

TEST_F(OscilloscopeTest, ThresholdChangeOfAChannelMovesTheTraceThatFollowsIt)
{
    TAG_SDO_WAVE input = FakeWaveKernel::Input(4, 0, 1000, 1000, 10);
    input.thresholdFollows = 1;
    input.thresholdAdc = 7;
    wave.groups[1] = {input};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    // Moves the threshold away from its value after the restart, so that 104 can only come from
    // the message.
    w->Graph()->Model().SetBufferThreshold(0, 1);
    // The channel is sent counted from one: 5 means channel 4.
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYOSC, SHOWCHANNEL, 5), 1);
    EXPECT_EQ(w->Graph()->Model().Buffers()[0].threshold, 104);
}

// The shift goes to the slot that watches the channel, here slot 1, not to the channel number.
// Once a hit with a waveform has arrived, a marker move goes to the callback instead, and the
// count of ready waveforms stays at 1.
TEST_F(OscilloscopeTest, MarkerMovesShiftTheWatchedWaveformTimes)
{
    wave.groups[1] = {FakeWaveKernel::Input(6, 0, 1000, 1000, 10)};
    wave.watched[1] = 6;
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    w->SetMarkerValue(9);
    EXPECT_EQ(w->MarkerValue(), 9u);
    w->OnMarkerMoved(6, -25);
    EXPECT_EQ(wave.shifts, (std::vector<std::pair<int, std::int32_t>>{{1, -25}}));
    EXPECT_EQ(wave.readyNew, 1);

    TAG_EV_DATA_OUT hits[2]{};
    hits[0].channel = 6;
    hits[0].flags = HIT_FLAG_WAVEFORM;
    hits[1].channel = 2;
    w->OnNewHits(true, 2, hits);
    EXPECT_TRUE(w->LocatedWaveform());
    std::vector<std::int32_t> found;
    w->SetFindEventByTime([&](std::int32_t channel, std::int32_t shift) { found = {channel, shift}; });
    w->OnMarkerMoved(6, 3);
    EXPECT_EQ(found, (std::vector<std::int32_t>{6, 3}));
    EXPECT_EQ(wave.readyNew, 1);
}

TEST_F(OscilloscopeTest, ImageShowsTheTraceInTheChannelColourWithItsLegend)
{
    viewKernel.rmsOff = false;
    wave.groups[1] = {FakeWaveKernel::Input(0, 0, 1000, 1000, 400)};
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    // A decaying sine that comes close to 1350 near its first crest, enough to lift the range
    // above 1000.
    wave.samples.resize(400);
    for (std::size_t i = 0; i < 400; ++i)
        wave.samples[i] = static_cast<std::int16_t>(1500 * std::sin(i * 0.1) * std::exp(-double(i) / 150.0));
    Wave(*w, 0, 0);
    const GraphBuffer& b = w->Graph()->Model().Buffers()[0];
    EXPECT_GT(b.rangeTop, 1000);
    EXPECT_GE(w->YAxis()->State().maximum, b.rangeTop) << "automatic Y follows the tallest trace";
    const QImage image = Render(*w, "oscilloscope");
    int yellow = 0;
    // Only pixels of pure yellow count; blended ones at the edge of a line do not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            yellow += image.pixel(x, y) == qRgb(255, 255, 0);
    EXPECT_GT(yellow, 200) << "the trace in channel 1's colour";
    EXPECT_GT(w->Graph()->Legend().LastBox().right, w->Graph()->Legend().LastBox().left);
}

TEST_F(OscilloscopeTest, TheReadoutShowsWhereTheShownHitWasLocatedOrTheMeasuredVelocity)
{
    FakeGraphDialogHost dialogHost;
    env.dialogHost = &dialogHost;
    wave.groups[1] = {FakeWaveKernel::Input(6, 0, 1000, 1000, 10)};
    wave.watched[1] = 6;
    auto w = MakeWindow();
    ASSERT_EQ(Start(*w), 1);
    // The readout is refreshed by a mouse move, so each reading first sends one to the middle of
    // the graph. sendEvent returns after the event is handled, and the pane can be read at once.
    const auto pane = [&] {
        const QPoint at(w->Graph()->width() / 2, w->Graph()->height() / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), w->Graph()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Graph(), &move);
        return services.panes[3];
    };
    EXPECT_EQ(pane(), " ");

    // A hit located on a linear scheme has no Y.
    TAG_EV_DATA_OUT hit{};
    hit.channel = 6;
    hit.flags = HIT_FLAG_WAVEFORM;
    hit.x = 1234.0f;
    hit.y = NO_VALUE;
    w->OnNewHits(true, 1, &hit);
    EXPECT_EQ(pane(), "X=1234 [mm]");
    // The hit keeps its millimetres and only the text changes: 1234 is shown as 123.4. With a real
    // Y the second part appears as well.
    dialogHost.unitKind = 1; // centimetres
    hit.y = 5678.0f;
    w->OnNewHits(true, 1, &hit);
    EXPECT_EQ(pane(), "X=123.4 [sm], Y=567.8 [sm]");

    // Not located: the velocity measured on the window's channel, while a measurement runs.
    hit.flags = 0;
    w->OnNewHits(true, 1, &hit);
    w->SetMarkerValue(3200);
    EXPECT_EQ(pane(), " ");
    bool running = true;
    // The window asks this callback at each readout, so changing the local flag is enough to make
    // the velocity appear and go. The figure shown is the marker value, 3200.
    w->SetVelocityRunning([&running] { return running; });
    EXPECT_EQ(pane(), "V=3200 m/s");
    running = false;
    EXPECT_EQ(pane(), " ");
}

} // namespace
