// How long the kernel's data thread waits per waveform message while an oscilloscope and a
// spectrum window of 16 inputs of 8,192 samples each are open: the send goes from a thread of
// its own through the real messenger and returns once both windows have taken the waveform.
#include <QApplication>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/CSDOWnd.h"
#include "main/graphs/CSpectrWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IWindowHandlers.h"
#include "main/graphs/model/OscSpectrum.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "platform/qt/QtMessenger.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"
#include "tests/main/graphs/wave/WaveKernelTable.h"

namespace {

constexpr std::uint32_t kInputs = 16;
constexpr std::uint32_t kSamples = 8192;

class Handlers final : public IWindowHandlers {
public:
    plat::Messenger& WindowMessenger() override { return messenger; }
    std::uint32_t RegisterHandler(std::uint32_t list, plat::Messenger::Handle window, std::uint32_t) override
    {
        if (list == HLIST_OSC)
            windows.push_back(window);
        return list * 256 + 1;
    }
    void UnRegisterHandler(std::uint32_t) override {}
    void ReportRegisterFailed() override {}
    plat::QtMessenger messenger;
    std::vector<plat::Messenger::Handle> windows;
};

struct Rig {
    Rig();
    // The application object comes before the messenger and the windows.
    struct AppFirst {
        AppFirst() { BenchApplication("WaveWindowBench"); }
    } app;
    FakeGraphKernel kernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    plat::StringTable strings{"bench", {}};
    Handlers handlers;
    GraphEnvironment env{kernel, viewKernel, host, services, objects, strings, prompt};
    FakeWaveKernel wave;
    std::unique_ptr<CSDOWnd> osc;
    std::unique_ptr<CSpectrWnd> spectrum;
};

Rig::Rig()
{
    env.handlers = &handlers;
    wave.maxBuffer = kSamples;
    for (std::uint32_t i = 0; i < kInputs; ++i)
        wave.groups[1].push_back(FakeWaveKernel::Input(static_cast<std::int32_t>(i), 0, 2000, 2000, kSamples));
    wave.samples.resize(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        wave.samples[i] = static_cast<std::int16_t>(1000 * std::sin(0.05 * i) * std::exp(-double(i) / 3000));

    osc = std::make_unique<CSDOWnd>(env, wave);
    osc->Create("1. Oscilloscope", 101);
    osc->InitGraph(1);
    spectrum = std::make_unique<CSpectrWnd>(env, wave);
    spectrum->Create("1. Spectrum", 151);
    spectrum->InitGraph(1);
    for (plat::Messenger::Handle h : handlers.windows)
        handlers.messenger.send(h, WM_QUERYOSC, QUERYSTART, 0);
}

void BM_WaveformMessageWait(benchmark::State& state)
{
    Rig rig;
    Handlers& handlers = rig.handlers;
    std::uint32_t input = 0;
    for (auto _ : state) {
        // The data thread's broadcast of one waveform to list 2.
        std::atomic<bool> done{false};
        std::chrono::steady_clock::duration waited{};
        std::thread data([&] {
            const auto start = std::chrono::steady_clock::now();
            for (plat::Messenger::Handle h : handlers.windows)
                handlers.messenger.send(h, WM_QUERYOSC, input, 0);
            waited = std::chrono::steady_clock::now() - start;
            done = true;
            handlers.messenger.wake();
        });
        handlers.messenger.waitPumping([&] { return done.load(); }, 10000);
        data.join();
        state.SetIterationTime(std::chrono::duration<double>(waited).count());
        input = (input + 1) % kInputs;
        // The paints the handlers asked for run after the data thread went on.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WaveformMessageWait)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two handlers alone, called on the user-interface thread: what the wait holds beyond
// the messenger's hand-over between the threads.
void BM_WaveformHandlers(benchmark::State& state)
{
    Rig rig;
    std::uint32_t input = 0;
    for (auto _ : state) {
        for (plat::Messenger::Handle h : rig.handlers.windows)
            rig.handlers.messenger.send(h, WM_QUERYOSC, input, 0);
        input = (input + 1) % kInputs;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WaveformHandlers)->Unit(benchmark::kMicrosecond);

// The spectrum window's share: one waveform of 8,192 samples to the amplitudes of its bins.
void BM_SpectrumOfOneWaveform(benchmark::State& state)
{
    std::vector<std::int16_t> samples(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        samples[i] = static_cast<std::int16_t>(1000 * std::sin(0.05 * i));
    const std::uint32_t half = OscSpectrum::HalfLength(kSamples, false);
    OscSpectrum spectrum;
    spectrum.Prepare(half);
    std::vector<float> amplitudes;
    for (auto _ : state) {
        spectrum.Amplitudes(samples.data(), 2 * half, half, false, amplitudes);
        benchmark::DoNotOptimize(amplitudes.data());
    }
}
BENCHMARK(BM_SpectrumOfOneWaveform)->Unit(benchmark::kMicrosecond);

} // namespace
