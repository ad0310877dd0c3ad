// What the operator waits for when a recorded data file is reviewed in the main window: the
// program's own opening (header dialog confirmed, the file's image made the configuration)
// and the reading through the kernel into the operator's page of windows, in records per
// second: a file of 200,000 hits, and one of 10,000,000 hits read with "Show result diagrams
// only" (the default), whose opening should take less than 3 s. The files are written once
// with the program's own heads.
#include "bench/BenchApplication.h"
#include "bench/LoopbackConfiguration.h"
#include "bench/OperatorPage.h"
#include "bench/ProcessFigures.h"
#include "common/TagMeasHeader.h"
#include "common/ui/DialogRunner.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "driver/Pelkor.h"
#include "tools/module-emulator/ModuleEmulator.h"
#include "kernel/data/DataRecords.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/IAppFrame.h"
#include "main/datafiles/CMeasurementHeads.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MenuAction.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include <QAction>
#include <QApplication>
#include <QThread>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kHits = 200000;
// Four one-second intervals: the replay is paced to the recorded time, divided by the replay
// speed, so a dense recording at the fastest speed measures the replay's own work.
constexpr std::uint32_t kHitsPerSecond = 50000;
constexpr std::int32_t kFastestSpeed = 9;
constexpr std::int32_t kStart = 1700000000;
// The program off line in a folder of its own, the operator's page of windows open, and a data
// file of kHits hits recorded with its heads.
struct Rig {
    QApplication& app = BenchApplication("FrameReplayBench");
    std::filesystem::path dir;
    std::filesystem::path file;
    plat::ScriptedPrompt prompt{plat::IDYES};
    ScriptedFileChooser chooser;
    std::unique_ptr<emu::ModuleEmulator> emulator;
    std::unique_ptr<CMainApp> program;
    std::unique_ptr<DialogRunner::ScopedScript> confirm;

    Rig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ae-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "home").string()));
        WriteConfiguration();
        CMainApp::Options options;
        options.commandLine = (dir / "sorvik.cfg").string();
        options.prompt = &prompt;
        options.currentFolder = dir;
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(std::move(options));
        if (!program->InitInstance())
            std::abort();
        // The boards come in.
        for (int i = 0; i < 300 && !HardwareUp(); ++i)
            QThread::msleep(100), QCoreApplication::processEvents();
        // The modules are powered and configured only for a measurement: the channels, and
        // with them the image's channel block, exist once the kernel has prepared one.
        program->Kernel().NewMeas(0, 0);
        for (int i = 0; i < 300 && program->Kernel().H_GetMaxChannel() == 0; ++i)
            QThread::msleep(100), QCoreApplication::processEvents();
        operator_page::Show(*program->MainFrame());
        file = dir / "replay.qrd";
        WriteDataFile(file, kHits, kHitsPerSecond);
        program->Kernel().m_nReadSpeed = kFastestSpeed;
        confirm = std::make_unique<DialogRunner::ScopedScript>(
            "CFileHeaderDlg", [](QDialog& dialog) { return DialogRunner::pressOk(dialog); });
    }

    bool HardwareUp() const
    {
        if (auto* log = dynamic_cast<CConsoleLog*>(program->Kernel().GetConsole()))
            for (const auto& line : log->Lines())
                if (line.find("Hardware final initialization completed.") != std::string::npos)
                    return true;
        return false;
    }

    ~Rig()
    {
        confirm.reset();
        if (program && program->MainFrame())
            program->MainFrame()->EndSession();
        program.reset();
        if (emulator)
            emulator->stop();
        std::filesystem::remove_all(dir);
    }

    // A configuration whose one network device is the module emulator: a recorded image is
    // only taken by a kernel whose hardware came up.
    void WriteConfiguration()
    {
        emu::EmulatorOptions o;
        o.address = "127.0.0.1";
        o.port = 0;
        o.deviceCount = 1;
        o.modulesPerDevice = 4;
        o.keepAliveMs = 0;
        o.respondAsBoards = true;
        emulator = std::make_unique<emu::ModuleEmulator>(o);
        std::string error;
        if (!emulator->start(&error))
            std::abort();
        if (!WriteLoopbackConfiguration(dir / "sorvik.cfg", prompt))
            std::abort();
        Pelkor_SetModulePort(emulator->port());
    }

    // `hits` hits over the channels, `perSecond` of them in each second of the recording.
    void WriteDataFile(const std::filesystem::path& path, std::uint32_t hits, std::uint32_t perSecond)
    {
        CKernel& kernel = program->Kernel();
        const std::uint32_t channels = std::max<std::uint32_t>(1, kernel.H_GetMaxChannel());
        BinaryFile out(path, BinaryFile::Mode::Create);
        CMeasurementHeads heads(kernel, program->MainFrame()->MeasHeader());
        // One-second intervals, as the details dialog sets them.
        heads.Header().averagingUs = 1000000;
        heads.Header().averagingUnit = MEAS_AVERAGING_MICROSECONDS;
        std::uint64_t headLength = 0;
        if (heads.WriteAtStart(&out, nullptr, &headLength) != 1)
            std::abort();
        std::vector<std::uint8_t> chunk;
        const std::uint32_t tag = RecordTag(KIND_EV_DATA);
        constexpr std::uint32_t kChunkHits = 1 << 20;
        for (std::uint32_t i = 0; i < hits; ++i) {
            if (i % kChunkHits == 0 && !chunk.empty()) {
                out.write(chunk.data(), chunk.size());
                chunk.clear();
            }
            TAG_EV_DATA_OUT hit{};
            hit.sec = static_cast<std::uint32_t>(kStart) + i / perSecond;
            hit.usec = (i % perSecond) * (1000000 / perSecond);
            hit.channel = static_cast<std::uint16_t>(i % channels);
            hit.amplitude = static_cast<std::uint16_t>(50 + i % 3000);
            hit.duration = 100 + i % 900;
            hit.riseTime = 5 + i % 50;
            hit.counts = static_cast<std::uint16_t>(1 + i % 60);
            const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&hit);
            chunk.insert(chunk.end(), t, t + 4);
            chunk.insert(chunk.end(), b, b + sizeof hit);
        }
        out.write(chunk.data(), chunk.size());
        // The recorded time range, so that the windows span it.
        TAG_MEAS_HEADER& header = heads.Header();
        header.startTime = kStart;
        header.stopTime = kStart + static_cast<std::int32_t>(hits / perSecond);
        if (heads.RewriteAtStop(&out, nullptr, header.stopTime, true) != 1)
            std::abort();
    }
};

Rig& SharedRig()
{
    static Rig rig;
    return rig;
}

void BM_ReplayWithOnlineWindows(benchmark::State& state)
{
    static Rig& rig = SharedRig();
    for (auto _ : state)
        rig.program->Frame()->LoadDataFile(rig.file, 0, 0);
    if (rig.program->Kernel().m_bDataLoaded.load() == 0) {
        std::string asked;
        for (const auto& question : rig.prompt.questions())
            asked += question.text + " | ";
        if (auto* log = dynamic_cast<CConsoleLog*>(rig.program->Kernel().GetConsole()))
            for (const auto& line : log->Lines())
                asked += line + " / ";
        state.SkipWithError(("the file was not loaded: " + asked).c_str());
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kHits), benchmark::Counter::kIsRate | benchmark::Counter::kIsIterationInvariant);
}
BENCHMARK(BM_ReplayWithOnlineWindows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Ten million hits of four channels over 1,000 s, opened as the operator does: File > Open,
// the file chosen in the dialog and the header dialog confirmed with its default options. Each
// repetition is timed from the command to the last record shown: the hits per channel window
// holding the file's hits and the windows drawn. The high-water mark is the run's own.
void BM_OpenTenMillionHitsResultOnly(benchmark::State& state)
{
    constexpr std::uint32_t kManyHits = 10000000;
    static Rig& rig = SharedRig();
    static const std::filesystem::path file = [] {
        const auto path = SharedRig().dir / "ten-million.qrd";
        SharedRig().WriteDataFile(path, kManyHits, kManyHits / 1000);
        return path;
    }();
    CMainFrame& frame = *rig.program->MainFrame();
    QAction* open = FindMenuAction(frame, "&Open...");
    if (open == nullptr) {
        state.SkipWithError("the frame has no File > Open");
        return;
    }
    for (int type : operator_page::kPage)
        if (frame.FindWindowByType(type) == nullptr) {
            state.SkipWithError(("window " + std::to_string(type) + " of the page is not open").c_str());
            return;
        }
    CKernel& kernel = rig.program->Kernel();
    // The goal for memory: below the file's size plus 200 MB, measured from here (the writing
    // of the file is not the opening's).
    const bool peakReset = ResetPeakResident();
    for (auto _ : state) {
        rig.chooser.answers.push_back(file);
        open->trigger();
        const bool shown = ServeUntil(
            [&] { return kernel.m_bLoading.load() == 0 && operator_page::Shown(frame) == kManyHits; }, 120000);
        // The repaints the last records asked for.
        QCoreApplication::processEvents();
        // An opening refused before reading would leave the previous opening's count shown.
        if (!rig.chooser.answers.empty() || kernel.m_bDataLoaded.load() == 0) {
            rig.chooser.answers.clear();
            state.SkipWithError("File > Open did not read the file");
            break;
        }
        if (!shown) {
            state.SkipWithError(("the windows show " + std::to_string(operator_page::Shown(frame)) + " hits").c_str());
            break;
        }
    }
    if (kernel.m_bResultOnlyK == 0)
        state.SkipWithError("the file was read with every diagram, not the result only");
    std::error_code ec;
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(file, ec)) / (1024.0 * 1024.0);
    state.counters["peakRssMB"] = PeakResidentMb();
    state.counters["peakSinceOpen"] = peakReset ? 1 : 0;
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(kManyHits),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kIsIterationInvariant);
}
// Three openings, each its own run, so that their median is reported beside them.
BENCHMARK(BM_OpenTenMillionHitsResultOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace
