// What showing progress costs the waveform program's long computations on 16384-sample frames
// at 2 MHz: each time-frequency map (wavelet, Choi-Williams, Wigner) of the shown frame, and
// the frame table's batch recognition over a recording of 12 such frames, each once through
// the main frame's own status-bar progress (the batch through the frame table's own command,
// with its progress window owned by the table) and once without any progress. The two times
// should differ by at most 2 %: the counters give the median time of each and the median
// ratio (with / without) of runs made side by side in pairs (each in the other order than the
// one before, the ratio over two pairs in a row); the same ratio of the process's
// CPU time (cpu_ratio) tells what the progress costs from what the other programs of a loaded
// machine took meanwhile. Each timed run ends with one pass of the event loop, as the
// program's own loop takes over after a computation: what the progress left to draw is
// counted too.
//
// The frame is shown off screen unless QT_QPA_PLATFORM names a platform; run under an X
// server with QT_QPA_PLATFORM=xcb to count what drawing on a real display costs.
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "BenchApplication.h"
#include "OscFixture.h"
#include "bench/Median.h"
#include "bench/ProcessFigures.h"
#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtProfileStore.h"
#include "wave/analysis/KembraStrings.h"
#include "wave/files/PercentShown.h"
#include "platform/BinaryFile.h"
#include "wave/shell/CMainFrame.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/StatusBarProgress.h"
#include "wave/shell/base/DialogProgress.h"
#include "wave/shell/base/ProgressTimeSpent.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

namespace {

constexpr std::uint32_t kSamples = 16384;
constexpr std::uint32_t kRateKHz = 2000;
constexpr int kFrames = 12;

// The folder of the recording. The program below lives until the process ends, as the
// application does; the folder is removed at exit, so that no run leaves its recording behind.
const QTemporaryDir& RecordingDir()
{
    static const QTemporaryDir dir;
    return dir;
}

// The main frame with a recording of kFrames bursts open in OSC-1, as the operator has it.
struct Program {
    Program()
    {
        BenchApplication("KembraProgressBench");
        OscFixture fx;
        for (int i = 0; i < kFrames; ++i) {
            frames.push_back(OscFixture::burst(kSamples, 100.0 + 10.0 * i, kRateKHz, 6000.0, 3000.0));
            fx.frames.push_back(FixtureFrame{0, kRateKHz, frames.back()});
        }
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "long.osc";
        fx.write(path);
        profile = std::make_unique<plat::QtProfileStore>(std::filesystem::path(dir.path().toStdString()) / "k.ini");
        settings.Load(*profile);
        KembraServices services;
        services.strings = &kembraStrings();
        services.prompt = &prompt;
        services.profile = profile.get();
        frame = std::make_unique<CMainFrame>(settings, services);
        frame->resize(1200, 900);
        frame->show();
        static_cast<void>(QTest::qWaitForWindowExposed(frame.get()));
        DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        frame->SetTargetSlot(0);
        opened = frame->DataFileOpen(path);
    }

    const QTemporaryDir& dir = RecordingDir();
    std::vector<std::vector<std::int16_t>> frames;
    plat::ScriptedPrompt prompt{plat::IDNO};
    std::unique_ptr<plat::QtProfileStore> profile;
    KembraSettings settings;
    std::unique_ptr<CMainFrame> frame;
    bool opened = false;
};

Program& TheProgram()
{
    static Program* program = new Program;
    return *program;
}

// The times of one run of a computation, in milliseconds: on the wall clock and of the
// process's CPU.
struct RunTimes {
    double wall = 0.0;
    double cpu = 0.0;

    RunTimes& operator+=(const RunTimes& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// The times of one step of a computation, as it runs.
RunTimes TimedStep(const std::function<void()>& step)
{
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    step();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            (CpuSeconds() - cpuStart) * 1000.0};
}

// One run of a computation, ended with a pass of the event loop as the program's own loop
// takes over after it.
RunTimes TimedRun(const std::function<void()>& run)
{
    return TimedStep([&] {
        run();
        QCoreApplication::processEvents();
    });
}

// The median of the runs' ratios (with / without).
double MedianRatio(const std::vector<double>& without, const std::vector<double>& with)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < with.size() && k < without.size(); ++k)
        ratios.push_back(with[k] / without[k]);
    return Median(ratios);
}

// The sums of two runs in a row (a single run stays as it is).
std::vector<double> BlockSums(const std::vector<double>& runs)
{
    if (runs.size() < 2)
        return runs;
    std::vector<double> sums;
    for (std::size_t k = 0; k + 1 < runs.size(); k += 2)
        sums.push_back(runs[k] + runs[k + 1]);
    return sums;
}

// The median, over blocks of two pairs in a row, of the ratio of the sums (with / without).
double MedianBlockRatio(const std::vector<double>& without, const std::vector<double>& with)
{
    return MedianRatio(BlockSums(without), BlockSums(with));
}

// Whether two runs of the same kind took about the same time: a virtual machine's host takes
// its processors for seconds at a time at moments of its own, and a run then lasts up to
// twice as long, whatever it computes. A block whose two runs of a kind differ by more than
// this met such a moment, and its ratio measures that moment rather than the progress.
constexpr double kSteadySpread = 0.10;

bool Steady(double a, double b)
{
    return std::max(a, b) <= std::min(a, b) * (1.0 + kSteadySpread);
}

// The blocks (two pairs in a row) in which the machine kept its speed: both runs without
// progress took about the same time, and so did both runs with it.
struct SteadyBlocks {
    std::vector<double> without, with, withoutCpu, withCpu;
};

SteadyBlocks SteadyBlocksOf(const std::vector<double>& without, const std::vector<double>& with,
                            const std::vector<double>& withoutCpu, const std::vector<double>& withCpu)
{
    SteadyBlocks steady;
    for (std::size_t k = 0; k + 1 < without.size() && k + 1 < with.size(); k += 2) {
        if (!Steady(without[k], without[k + 1]) || !Steady(with[k], with[k + 1]))
            continue;
        steady.without.push_back(without[k] + without[k + 1]);
        steady.with.push_back(with[k] + with[k + 1]);
        steady.withoutCpu.push_back(withoutCpu[k] + withoutCpu[k + 1]);
        steady.withCpu.push_back(withCpu[k] + withCpu[k + 1]);
    }
    return steady;
}

// Runs a computation in pairs, with and without progress, so that a machine whose load
// changes while it is measured weighs on both alike; reports the median time of each and the
// median ratio (with / without). The second run of a pair finds the caches and the clock's
// frequency the first left it, and the load of a busy machine drifts from one run to the next:
// the pairs alternate which runs first, and each ratio is taken over two pairs in a row
// (without, with, with, without), whose sums a steady drift weighs alike. So the ratio
// measures the progress, not the order or the drift. The steady ratio leaves out the blocks
// in which the machine's speed jumped (SteadyBlocksOf). The in-run ratio holds still where
// the machine's speed does not, even within a run: each run with progress against itself less
// the wall time its progress's own calls took (ProgressTimeSpent), which the run's other work
// meets at the same moments. It leaves out what the progress costs the computation between
// its calls (caches it displaced), which the paired ratios count.
void RunPaired(benchmark::State& state, const std::function<void(bool withProgress)>& run)
{
    std::vector<double> without, with, withoutCpu, withCpu, inRun, spent;
    bool progressFirst = false;
    // A run with progress, and the time its progress took inside it.
    const auto runWith = [&] {
        double progressMs = 0.0;
        const RunTimes times = TimedRun([&] {
            const ProgressTimeSpent::Tally tally;
            run(true);
            progressMs = tally.Milliseconds();
        });
        spent.push_back(progressMs);
        if (times.wall > progressMs)
            inRun.push_back(times.wall / (times.wall - progressMs));
        return times;
    };
    for (auto _ : state) {
        RunTimes a;
        RunTimes b;
        if (progressFirst) {
            b = runWith();
            a = TimedRun([&] { run(false); });
        } else {
            a = TimedRun([&] { run(false); });
            b = runWith();
        }
        progressFirst = !progressFirst;
        without.push_back(a.wall);
        with.push_back(b.wall);
        withoutCpu.push_back(a.cpu);
        withCpu.push_back(b.cpu);
        state.SetIterationTime((a.wall + b.wall) / 1000.0);
    }
    state.counters["without_ms"] = Median(without);
    state.counters["with_ms"] = Median(with);
    state.counters["ratio"] = MedianBlockRatio(without, with);
    state.counters["cpu_ratio"] = MedianBlockRatio(withoutCpu, withCpu);
    state.counters["blocks"] = static_cast<double>(with.size() / 2);
    // The same ratios over the blocks the machine's speed did not change in.
    const SteadyBlocks steady = SteadyBlocksOf(without, with, withoutCpu, withCpu);
    state.counters["steady_ratio"] = MedianRatio(steady.without, steady.with);
    state.counters["steady_cpu_ratio"] = MedianRatio(steady.withoutCpu, steady.withCpu);
    state.counters["steady_blocks"] = static_cast<double>(steady.with.size());
    // Within each run with progress: the run against the run less its progress's own work.
    state.counters["in_run_ratio"] = Median(inRun);
    state.counters["progress_ms"] = Median(spent);
}

// state.range(0): the map type, computed for the shown frame of OSC-1.
void BM_Map(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.opened) {
        state.SkipWithError("the recording did not open");
        return;
    }
    CProcMan& pm = p.frame->ProcMan();
    const int type = static_cast<int>(state.range(0));
    const std::int16_t* samples = p.frames.front().data();
    RunPaired(state, [&](bool withProgress) {
        pm.m_pStatusProgress = withProgress ? p.frame->StatusProgress() : nullptr;
        float max = 0.0f;
        if (type == TfSettings::MapWavelet)
            max = pm.CalcWaveletMap(samples, kSamples, kRateKHz, 0, nullptr);
        else if (type == TfSettings::MapChoiWilliams)
            max = pm.CalcChoiWilliamsMap(samples, kSamples, kRateKHz, 0, nullptr);
        else
            max = pm.CalcWignerMap(samples, kSamples, kRateKHz, 0, nullptr);
        benchmark::DoNotOptimize(max);
    });
    pm.m_pStatusProgress = p.frame->StatusProgress();
}

// The frame table's "Dispersion curves auto recognizing" as the operator runs it: the command
// of the frame table opened on the recording (CWaveHeaderDlg::OnAutoRecognize), whose progress
// window the table owns and disables while it runs, each frame's Wigner map and search on the
// status bar, the table filled again at the end; against the same command with no progress at
// all (no progress window, nothing on the status bar), which still fills the table again and
// shows the current frame's recognised values, as it must whether or not progress is shown.
// The two run in pairs as the maps do, each pair in the other order than the one before.
void BM_BatchRecognition(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.opened) {
        state.SkipWithError("the recording did not open");
        return;
    }
    CProcMan& pm = p.frame->ProcMan();
    StatusBarProgress* const status = p.frame->StatusProgress();
    bool ran = false;
    DialogRunner::ScopedScript table("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        const auto recognize = [&](bool withProgress) {
            pm.m_pStatusProgress = withProgress ? status : nullptr;
            std::optional<DialogProgress::ScopedWithout> noWindow;
            if (!withProgress)
                noWindow.emplace();
            dlg.OnAutoRecognize();
        };
        // The first map and search of the process fault in their memory and plans: left out.
        recognize(false);
        RunPaired(state, recognize);
        ran = true;
        return DialogRunner::pressCancel(d);
    });
    p.frame->OnCommand(FrameCommands::ShowHeader1);
    pm.m_pStatusProgress = status;
    if (!ran)
        state.SkipWithError("the frame table did not open");
}

// The progress alone, as one computation of `steps` steps that take no time reports it: what
// the status bar adds to each map, whatever the map costs.
void BM_StatusBarProgressAlone(benchmark::State& state)
{
    Program& p = TheProgram();
    StatusBarProgress* progress = p.frame->StatusProgress();
    const auto steps = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        progress->Begin(TfProgress::TextWigner, steps);
        for (std::int32_t i = 0; i < steps; ++i)
            static_cast<void>(TfProgress::Advance(progress));
        progress->End();
        QCoreApplication::processEvents();
    }
}

// The frame table's progress window alone, as the batch shows it over kFrames frames that
// take no time: what each batch run pays once, however long its frames.
void BM_ProgressWindowAlone(benchmark::State& state)
{
    Program& p = TheProgram();
    for (auto _ : state) {
        auto window = std::make_unique<DialogProgress>(kembraStrings(), p.prompt, p.frame.get(), 59394, true);
        PercentShown shown(window.get(), 0);
        for (int i = 0; i < kFrames; ++i) {
            if (window->stopRequested())
                break;
            shown.show(static_cast<std::uint64_t>(i), kFrames);
        }
        window.reset();
        QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_ProgressWindowAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusBarProgressAlone)->ArgName("steps")->Arg(100)->Arg(16384)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Map)
    ->ArgName("type")
    ->Arg(TfSettings::MapWavelet)
    ->Arg(TfSettings::MapChoiWilliams)
    ->Arg(TfSettings::MapWigner)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(10.0);
// A set number of pairs: a batch run lasts seconds, and the runs the library makes to find how
// many fill a minimum time would be thrown away. Forty, since on a busy machine the same
// frame's time scatters by a tenth or more from one run to the next: with twenty the median
// ratio still moved by about a per cent between runs of the benchmark.
BENCHMARK(BM_BatchRecognition)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

} // namespace
