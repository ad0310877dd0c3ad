// The oscilloscope and spectrum of a group as the operator meets them: the kernel from the
// factory over the real driver, a module emulator on a loopback address of the test's own,
// capture armed on the first input of channel 1, and a waveform the emulator sends.
#include "WaveFixture.h"

#include "tests/kernel/settings/live/LiveKernelTest.h"

#include "common/RoundToInt.h"
#include "kernel/core/KernelNotify.h"
#include "main/graphs/CKernelHandlers.h"
#include "main/graphs/CSDOWnd.h"
#include "main/graphs/CSpectrWnd.h"
#include "main/graphs/KernelWaveAdapter.h"
#include "main/graphs/model/KernelGraphAdapter.h"
#include "tools/module-emulator/OscillogramRecord.h"

#include <cmath>
#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kModules = 4;
constexpr std::int16_t kPeak = 1200;

class WaveLiveTest : public LiveKernelTest {
protected:
    // An ASSERT inside a called function leaves only that function, so the wrapper is what ends
    // SetUp when a step fails. The emulator is started before the kernel is brought up.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kModules, 5151));
        ASSERT_NO_FATAL_FAILURE(BringUpKernel(nullptr));
        ASSERT_NO_FATAL_FAILURE(StartNewMeasurement());
    }

    // The factory can still be null when SetUp stopped early. A running system is stopped first.
    // The windows then go before the handlers, because env holds a bare pointer to those, and all
    // three go before the base class does its own teardown.
    void TearDown() override
    {
        if (factory && factory->Kernel().GetSystemState() == 1)
            factory->Kernel().H_StopSystem();
        osc.reset();
        spectrum.reset();
        handlers.reset();
        LiveKernelTest::TearDown();
    }

    // Capture and recording on input 1 of channel 1, the on-line spectrum on; its descriptor.
    TAG_SDO_WAVE ArmFirstInput()
    {
        CKernel& kernel = factory->Kernel();
        COrvaneHard* hard = kernel.GetHardPtr();
        if (kernel.H_IsOSCChannelEnabled(0, 0) == 0)
            kernel.H_ActivateOSCChannel(0, 0);
        TAG_SDO_WAVE input{};
        // The descriptor is read first so that the fields not set below keep their values. It is
        // read again after the write, so the caller gets what the hardware object now holds and
        // not merely what was asked for.
        EXPECT_TRUE(hard->GetOscInput(0, 0, input));
        input.recorded = 1;
        // Sampled at a quarter of the fastest rate: one sample every 4 X units.
        input.rateKHz = 500;
        input.maxRateKHz = 2000;
        input.samples = 1024;
        // 1024 samples at 500 kHz last 1024 * 1000 / 500 = 2048 us.
        input.durationUs = input.samples * 1000 / input.rateKHz;
        hard->SetOscInput(0, 0, input);
        EXPECT_TRUE(hard->GetOscInput(0, 0, input));
        hard->System().onlineSpectrum = 1;
        return input;
    }

    // Both windows of the input's group, made as the main window's factory makes them.
    void OpenWindows(std::uint32_t group)
    {
        CKernel& kernel = factory->Kernel();
        // The adapters and the handlers have to exist before env, which refers to them, and env
        // before the windows.
        graphKernel = std::make_unique<KernelGraphAdapter>(kernel);
        waveKernel = std::make_unique<KernelWaveAdapter>(kernel);
        handlers = std::make_unique<CKernelHandlers>(kernel, *messenger, kernel.m_MsgMan);
        env = std::make_unique<GraphEnvironment>(
            GraphEnvironment{*graphKernel, viewKernel, host, services, objects, graphsTestStrings(), prompt});
        env->handlers = handlers.get();
        viewKernel.rmsOff = false;
        osc = std::make_unique<CSDOWnd>(*env, *waveKernel);
        ASSERT_TRUE(osc->Create("1. Oscilloscope", 100 + static_cast<int>(group)));
        osc->InitGraph(group);
        spectrum = std::make_unique<CSpectrWnd>(*env, *waveKernel);
        ASSERT_TRUE(spectrum->Create("1. Spectrum", 150 + static_cast<int>(group)));
        spectrum->InitGraph(group);
        // Both windows have to accept QUERYSTART with an answer of 1 before they are shown and
        // laid out.
        for (CGraphFrameWnd* w : {static_cast<CGraphFrameWnd*>(osc.get()), static_cast<CGraphFrameWnd*>(spectrum.get())}) {
            ASSERT_EQ(messenger->send(w->MessageTarget(), WM_QUERYOSC, QUERYSTART, 0), 1);
            w->resize(640, 400);
            w->show();
            (void)QTest::qWaitForWindowExposed(w, 10000);
            w->Layout();
        }
    }

    WaveViewKernel viewKernel;
    FakeGraphHost host;
    FakeFrameServices services;
    FakeDrawObjects objects;
    // Destruction runs from the last member to the first: the windows go before env, and env
    // before the handlers and adapters it refers to.
    std::unique_ptr<KernelGraphAdapter> graphKernel;
    std::unique_ptr<KernelWaveAdapter> waveKernel;
    std::unique_ptr<CKernelHandlers> handlers;
    std::unique_ptr<GraphEnvironment> env;
    std::unique_ptr<CSDOWnd> osc;
    std::unique_ptr<CSpectrWnd> spectrum;
};

TEST_F(WaveLiveTest, ArmedCaptureShowsTheEmulatorsWaveformAndItsSpectrum)
{
    CKernel& kernel = factory->Kernel();
    // The input is armed before the windows are opened, because its descriptor names the group
    // they are made for.
    const TAG_SDO_WAVE input = ArmFirstInput();
    ASSERT_GT(input.group, 0);
    ASSERT_GT(input.rateKHz, 0u);
    ASSERT_NO_FATAL_FAILURE(OpenWindows(static_cast<std::uint32_t>(input.group)));
    // FindInput counts from 1 and 0 means no trace, so the index into Buffers is its result minus
    // 1.
    ASSERT_GT(osc->FindInput(0, 0), 0u);

    kernel.H_StartSystem();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << Console();
    // Capture is started on a system already running, and the waveform is sent once both states
    // have read 1.
    kernel.H_StartSdo();
    ASSERT_EQ(kernel.GetSdoState(), 1u);

    // The restart at the start made the traces again: look them up now.
    const std::uint32_t k = osc->FindInput(0, 0) - 1;
    // A descriptor without a length counts as 1024 samples, and at most 2048 are sent.
    const std::uint32_t samplesCount = std::min<std::uint32_t>(input.samples ? input.samples : 1024, 2048);
    const std::vector<std::int16_t> samples = emu::OscillogramRecord::burst(samplesCount, kPeak, 20);
    emulator->sendDeviceData(emu::OscillogramRecord::kKind, 0, 1, 1, emu::OscillogramRecord::payload(1, samples, 5000));

    // The waveform reaches the window some time after it is sent, through the emulator's
    // connection and the kernel. The trace's rangeTop is its peak plus 10, so a value above 10
    // means that samples other than zero have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return osc->Graph()->Model().Buffers().at(k).rangeTop > 10; }, kTimeoutMs))
        << Console();
    const GraphModel& model = osc->Graph()->Model();
    const GraphBuffer& trace = model.Buffers()[k];
    const std::vector<PointI>& points = *osc->Graph()->Model().GetBufferPoints(k);
    // Here max(2000, 1000) / 500 = 4. The outer max keeps the step at 1 when the rate is above the
    // base and the whole-number quotient would be 0.
    const std::int32_t step = static_cast<std::int32_t>(
        std::max<std::uint32_t>(std::max<std::uint32_t>(input.maxRateKHz, 1000) / input.rateKHz, 1));
    EXPECT_EQ(step, 4);
    EXPECT_EQ(trace.step, step);
    std::int32_t peak = 0;
    // The range and the decibel value below are compared with the peak of these 40 samples alone,
    // so the burst has to reach its largest value among them.
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(points[i].x, static_cast<std::int32_t>(i) * step) << i;
        EXPECT_EQ(points[i].y, samples[i]) << i;
        peak = std::max<std::int32_t>(peak, std::abs(samples[i]));
    }
    EXPECT_EQ(trace.rangeTop, peak + 10);
    EXPECT_EQ(trace.amplitudeDb, RoundToInt(kernel.H_Calc_sdo_dB(static_cast<std::uint32_t>(peak), 0)));
    // RMS over the samples the descriptor's length covers, in microvolts.
    const double factor = 1000.0 / std::max<std::uint32_t>(input.maxRateKHz, 1000);
    // With a factor of 0.5 the 2048 us make a span of 4096 X units. Rounded up at step 4, that is
    // (4096 + 3) / 4 = 1024 points, or fewer if the trace is shorter.
    const std::int64_t span = RoundToInt(input.durationUs / factor);
    const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>((span + step - 1) / step), points.size());
    double squares = 0;
    for (std::size_t i = 0; i < std::min(copied, samples.size()); ++i)
        squares += double(samples[i]) * samples[i];
    // A sample stands for `step` X units, so the mean square is step * squares / covered. With
    // 4096 units covered, 4 / 4096 divides the sum by the 1024 samples.
    const double covered = std::min<double>(double(span), double(copied) * step);
    EXPECT_NEAR(trace.rms, kernel.H_Get_K_mkV_sdo(0) * std::sqrt(step / covered * squares), 1e-6 * trace.rms);
    EXPECT_GT(trace.rms, 0.0);
    osc->Graph()->RepaintNow();
    osc->grab().save(RenderPath("online2-live-oscilloscope.png"));

    const std::uint32_t ks = spectrum->FindInput(0, 0) - 1;
    // The spectrum window handles the waveform separately and needs a wait of its own. Its
    // rangeTop is the tallest bin plus 1, so a value above 1 means that a bin has risen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spectrum->Graph()->Model().Buffers().at(ks).rangeTop > 1; }, kTimeoutMs));
    const std::vector<PointI>& bins = *spectrum->Graph()->Model().GetBufferPoints(ks);
    EXPECT_EQ(bins[0].y, 0) << "the constant part";
    EXPECT_GT(std::max_element(bins.begin(), bins.end(), [](PointI a, PointI b) { return a.y < b.y; })->y, 0);
    spectrum->Graph()->RepaintNow();
    spectrum->grab().save(RenderPath("online2-live-spectrum.png"));
}

} // namespace
