// What the operator meets while the modules send at full rate: the main window shown with a
// page of the usual windows (hits and amplitude against time, the amplitude distribution,
// channel 1's oscilloscope and the hits per channel), a measurement writing its data file,
// and the module emulator (a process of its own, so that its work is not counted) sending
// 250,000, 500,000 and 1,000,000 hits/s on 16 channels. Each run reports the hits the
// emulator sent (its own count), the hits in the data file (read back), the lateness of a
// 10 ms timer on the user-interface thread from Start until every hit is decoded (median,
// 99th percentile and maximum), the program's CPU seconds per million hits from Start to the
// end of the Stop (which waits for the window's last period, up to a second after the last
// hit), and its resident memory's high-water mark. Besides: the hits decoded, the hits the
// hits per channel window counts, the hits the program counted lost, the pulses sum of the
// file's header, the seconds from Start until every hit was decoded, and the seconds the
// emulator's hits waited on a full connection (the program not reading fast enough).
//
// The location run: the same program with a plane group of the 16 sensors on a 4 × 4 grid
// (1 m apart, 18 triangles) opened from the command line, so that its map window is shown
// and located events are written to the group's file, without the page of other windows, at
// 100,000 hits/s. It reports besides the events located (the group's file counts them) and
// their rate over the time until every hit was decoded. Location runs inside the kernel's notification of each
// cycle, so a location that cannot keep up shows as hits lost or decoded late, and as the
// user-interface thread's lateness.
//
// The alarm run: the same page and rates with one alarm made in the Alarm Manager as the
// operator makes it (active, "Amplitude, [dB]" from 50 to 100, a marker at every hit it fires
// on): besides the figures above it reports the alarm markers the frame took. Its figures
// beside the run without the alarm tell what an alarm costs the measurement.
//
// AE_BENCH_SECONDS sets each run's sending time (default 30). Run it under the X server with
// QT_QPA_PLATFORM=xcb to draw on screen (off-screen otherwise), and one rate per process
// (--benchmark_filter=/250000 …) for a high-water mark of that rate alone where the kernel
// cannot reset it.
#include "bench/BenchApplication.h"
#include "bench/LoopbackConfiguration.h"
#include "bench/OperatorPage.h"
#include "bench/ProcessFigures.h"
#include "common/ui/DialogRunner.h"
#include "driver/Pelkor.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IDataManager.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocalMan.h"
#include "main/location/TagLocGroup.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/CLocMapWnd.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/KernelConsoleLog.h"
#include "tests/main/frame/MenuAction.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/main/location/LocationScenes.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kChannels = 16;
constexpr int kTimerMs = 10;

int RunSeconds()
{
    const QByteArray value = qgetenv("AE_BENCH_SECONDS");
    const int seconds = value.isEmpty() ? 30 : value.toInt();
    return seconds > 0 ? seconds : 30;
}

// The 10 ms timer on the user-interface thread: how late each tick came.
class LatenessProbe {
public:
    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_lateMs.push_back(std::max<double>(0, (now - m_last) / 1e6 - kTimerMs));
            m_last = now;
        });
    }
    void Start()
    {
        m_lateMs.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start(kTimerMs);
    }
    void Stop() { m_timer.stop(); }
    // The lateness at fraction q of the ticks in order (0.5 the median, 1 the maximum).
    double Quantile(double q)
    {
        if (m_lateMs.empty())
            return 0;
        std::sort(m_lateMs.begin(), m_lateMs.end());
        const auto index = static_cast<std::size_t>(q * static_cast<double>(m_lateMs.size() - 1) + 0.5);
        return m_lateMs[std::min(index, m_lateMs.size() - 1)];
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_lateMs;
};

// The module emulator as a process of its own, sending `hits` hits at `perSecond` on 16
// channels once the driver starts acquisition.
class EmulatorProcess {
public:
    bool Start(double perSecond, std::uint64_t hits, std::string& error)
    {
        const QString program = QCoreApplication::applicationDirPath() + "/module-emulator";
        m_process.start(program, {"--address", "127.0.0.1", "--port", "0", "--boards", "--keepalive-ms", "0",
                                  "--channels", QString::number(kChannels), "--modules", QString::number(kChannels),
                                  "--rate", QString::number(perSecond / kChannels, 'f', 3), "--max-hits",
                                  QString::number(hits), "--average-ms", "1000", "--quiet"});
        if (!m_process.waitForStarted(10000)) {
            error = "module-emulator did not start: " + m_process.errorString().toStdString();
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && m_port == 0) {
            m_process.waitForReadyRead(200);
            m_output += m_process.readAllStandardOutput();
            const int at = m_output.indexOf("listening on ");
            const int end = m_output.indexOf('\n', at);
            if (at >= 0 && end > at)
                m_port = static_cast<std::uint16_t>(m_output.mid(m_output.lastIndexOf(':', end) + 1, end).trimmed().toUInt());
        }
        if (m_port == 0)
            error = "module-emulator gave no port: " + m_output.toStdString();
        return m_port != 0;
    }
    std::uint16_t Port() const { return m_port; }
    // Ends the process; the hits it sent, as it reports them at its end.
    std::uint64_t Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return 0;
        m_process.terminate();
        m_process.waitForFinished(10000);
        m_output += m_process.readAllStandardOutput();
        const int at = m_output.indexOf("module-emulator: ");
        return at < 0 ? 0 : m_output.mid(at + 17).split(' ').value(0).toULongLong();
    }
    // Once stopped: the seconds its hits waited on a full connection, as it reports them.
    double SecondsWaitedOnFullSockets() const
    {
        const int end = m_output.indexOf(" s waited on full sockets");
        if (end < 0)
            return 0;
        const int from = m_output.lastIndexOf(' ', end - 1) + 1;
        return m_output.mid(from, end - from).toDouble();
    }
    ~EmulatorProcess() { Stop(); }

private:
    QProcess m_process;
    QByteArray m_output;
    std::uint16_t m_port = 0;
};

struct Figures {
    std::uint64_t sent = 0, inFile = 0, lost = 0, decoded = 0;
    // Seconds the emulator's hits waited on a full connection (the program held them back).
    double waitedOnFull = 0;
    // The hits the hits per channel window counts (the modules' averaged records).
    std::uint64_t shown = 0;
    // The pulses sum the data file's header holds.
    std::uint64_t pulsesSum = 0;
    // Per channel: the window's count and the file's.
    std::vector<std::uint64_t> shownPerChannel, filePerChannel;
    // Seconds from Start until every hit was decoded (or the wait gave up).
    double arrivalSeconds = 0;
    double lateMedian = 0, late99 = 0, lateMax = 0;
    double cpuPerMillion = 0, peakMb = 0;
    // The location run: the events the plane group located.
    std::uint64_t located = 0;
    // The alarm run: the alarm markers the frame took.
    std::uint64_t markers = 0;
    std::string error;
};

// The plane group of the location run: the 16 channels on a 4 × 4 grid 1 m apart, two
// triangles per square, 3000 m/s, its located events written to `output`.
bool WritePlaneScheme(const std::filesystem::path& path, const std::filesystem::path& output)
{
    TAG_LOC_GROUP g = loc_scenes::MakeScene(loc_scenes::kTriangles).group;
    g.Valid = 1;
    g.Name = "Plane";
    g.LengthMm = g.WidthMm = 3000;
    for (TAG_LOC_SENSOR& sensor : g.Sensors)
        sensor.colour = 0x0000FF;
    g.SensorImageSize = 10;
    g.OutputFile = output.string();
    g.WriteFile = 1;
    loc_test::WriteLfg(path, {g}, kChannels);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > sizeof(TAG_FILE_HDR);
}

// What a run adds to the page: nothing, the plane group's location, or an alarm.
enum class Variant { Page, Locating, Alarm };

class Run {
public:
    explicit Run(Variant variant = Variant::Page)
        : m_app(Application()), m_locating(variant == Variant::Locating), m_alarm(variant == Variant::Alarm)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ae-operator-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_dir = pattern;
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_dir / "home").string()));
        std::filesystem::create_directories(m_dir / "data");
    }
    // AE_BENCH_KEEP set: the run's folder stays, for a look at its data file.
    ~Run()
    {
        if (qEnvironmentVariableIsEmpty("AE_BENCH_KEEP"))
            std::filesystem::remove_all(m_dir);
        else
            std::fprintf(stderr, "kept %s\n", m_dir.c_str());
    }

    Figures Measure(double perSecond, int seconds)
    {
        Figures f;
        const auto hits = static_cast<std::uint64_t>(perSecond * seconds);
        EmulatorProcess emulator;
        if (!emulator.Start(perSecond, hits, f.error))
            return f;
        if (!WriteLoopbackConfiguration(m_dir / "sorvik.cfg", m_prompt)) {
            f.error = "the configuration was not written";
            return f;
        }
        Pelkor_SetModulePort(emulator.Port());
        {
            CMainApp::Options options;
            options.commandLine = (m_dir / "sorvik.cfg").string();
            if (m_locating) {
                const std::filesystem::path scheme = m_dir / "plane.lfg";
                if (!WritePlaneScheme(scheme, m_dir / "data" / "Located.qrd")) {
                    f.error = "the location scheme was not written";
                    return f;
                }
                options.commandLine += " " + scheme.string();
            }
            options.prompt = &m_prompt;
            options.currentFolder = m_dir;
            CMainApp program(std::move(options));
            Measure(program, hits, seconds, f);
            f.sent = emulator.Stop();
            f.waitedOnFull = emulator.SecondsWaitedOnFullSockets();
            if (CMainFrame* frame = program.MainFrame())
                frame->EndSession();
        }
        Pelkor_Close();
        Pelkor_SetModulePort(0);
        const auto file = MeasurementReadBack::Read(m_dir / "data" / "Bench.qrd", {});
        f.inFile = file.hitRecords;
        f.pulsesSum = static_cast<std::uint64_t>(file.dataHeader.pulsesSum);
        f.filePerChannel = file.hitsPerChannel;
        // The location run shows no hits per channel window.
        if (!m_locating && f.inFile != f.shown)
            for (std::size_t ch = 0; ch < std::max(f.shownPerChannel.size(), f.filePerChannel.size()); ++ch)
                std::fprintf(stderr, "channel %zu: %llu shown, %llu in the file\n", ch + 1,
                             static_cast<unsigned long long>(ch < f.shownPerChannel.size() ? f.shownPerChannel[ch] : 0),
                             static_cast<unsigned long long>(ch < f.filePerChannel.size() ? f.filePerChannel[ch] : 0));
        // What the file's reading found wrong, but for the waveform file the run does not write.
        for (const std::string& fault : file.faults)
            if (fault.find("waveform") == std::string::npos)
                std::fprintf(stderr, "the data file: %s\n", fault.c_str());
        return f;
    }

private:
    static QApplication& Application()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        QApplication& app = BenchApplication("OperatorProgramBench");
        // With the X server's platform, destroying the static application object at exit runs a
        // post routine of the platform after it is gone: the figures are printed by then, so
        // the program ends before that.
        static const bool once = [] {
            if (QGuiApplication::platformName() == "xcb")
                std::atexit([] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
            return true;
        }();
        (void)once;
        return app;
    }

    void Measure(CMainApp& program, std::uint64_t hits, int seconds, Figures& f)
    {
        if (!program.InitInstance() || program.MainFrame() == nullptr) {
            f.error = "the program did not start";
            return;
        }
        CMainFrame& frame = *program.MainFrame();
        CKernel& kernel = program.Kernel();
        if (!ServeUntil([&] { return Console(kernel).find("Hardware final initialization completed.") != std::string::npos; },
                        30000)) {
            f.error = "the boards did not come in: " + Console(kernel);
            return;
        }
        FrameLocation* location = nullptr;
        if (m_locating) {
            auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
            location = host != nullptr ? host->Location() : nullptr;
            if (location == nullptr || location->Manager().GroupCount() != 1) {
                f.error = "the plane group was not opened: " + Console(kernel);
                return;
            }
            const LocGroupWindows* windows = location->GroupWindows(0);
            if (windows == nullptr || windows->Map() == nullptr || !windows->Map()->isVisible()) {
                f.error = "the plane group's map window is not shown";
                return;
            }
        } else {
            operator_page::Show(frame);
        }
        if (!Prepare(frame)) {
            f.error = "the measurement was not prepared: " + Console(kernel);
            return;
        }
        auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
        if (m_alarm && (host == nullptr || !AddAmplitudeAlarm(frame, *host->Alarms()))) {
            f.error = "the alarm was not made";
            return;
        }
        ResetPeakResident();
        LatenessProbe probe;
        const double cpuBefore = CpuSeconds();
        probe.Start();
        Action(frame, "&Start")->trigger();
        // Every hit decoded, or three times the sending time and more.
        QElapsedTimer arrival;
        arrival.start();
        ServeUntil([&] { return kernel.H_GetSumEvents() >= hits; }, seconds * 3000 + 30000);
        f.arrivalSeconds = arrival.elapsed() / 1000.0;
        f.decoded = kernel.H_GetSumEvents();
        // The modules' last period closes once its second is over: its averaged records bring
        // the window its last hits.
        if (!m_locating)
            ServeUntil([&] { return operator_page::Shown(frame) >= f.decoded; }, 3000);
        // The interface while the hits come; the stop's own wait is the operator's choice.
        probe.Stop();
        m_prompt.queueAnswer(plat::IDYES);
        Action(frame, "S&top")->trigger();
        ServeUntil([&] { return kernel.GetSystemState() == 0; }, 30000);
        const double cpu = CpuSeconds() - cpuBefore;
        f.cpuPerMillion = cpu / (static_cast<double>(std::max<std::uint64_t>(kernel.H_GetSumEvents(), 1)) / 1e6);
        f.peakMb = PeakResidentMb();
        f.lateMedian = probe.Quantile(0.5);
        f.late99 = probe.Quantile(0.99);
        f.lateMax = probe.Quantile(1.0);
        if (const IDataManager* data = kernel.GetDataManPtr())
            f.lost = data->HitsLost();
        if (location != nullptr)
            if (const CLocCalc* group = location->Manager().Group(0); group != nullptr && group->Output() != nullptr)
                f.located = group->Output()->LocatedCount();
        if (m_alarm)
            f.markers = host->Alarms()->Markers().Count();
        f.shownPerChannel = operator_page::ShownPerChannel(frame);
        for (std::uint64_t n : f.shownPerChannel)
            f.shown += n;
    }

    // New Measurement with the details dialog filled as the operator does: data only, into
    // the run's folder, stopping after two hours (the run stops long before); waits until
    // Start is offered.
    bool Prepare(CMainFrame& frame)
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& dialog) {
            auto& d = static_cast<CMeasDetailsDlg&>(dialog);
            d.dataFolder = d.oscFolder = m_dir / "data";
            const auto set = [&d](int id, bool on) {
                if (auto* box = d.item<QCheckBox>(id); box != nullptr && box->isChecked() != on)
                    box->click();
            };
            set(CMeasDetailsDlg::IDC_NO_DATA, false);
            set(CMeasDetailsDlg::IDC_NO_OSC, true);
            set(CMeasDetailsDlg::IDC_STOP_PULSES, false);
            set(CMeasDetailsDlg::IDC_STOP_TIME, true);
            d.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_HOURS)->setText("2");
            d.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText("Bench.qrd");
            return DialogRunner::pressOk(dialog);
        });
        Action(frame, "&New Measurement")->trigger();
        QAction* start = Action(frame, "&Start");
        return ServeUntil(
            [&] {
                if (auto* menu = frame.findChild<CMainMenu*>())
                    menu->UpdateActions();
                return start->isEnabled();
            },
            30000);
    }

    // Alarm Manager > Add: the alarm "Amplitude" on "Amplitude, [dB]" from 50 to 100 with a
    // marker, confirmed in both dialogs; true when the frame's list holds it.
    static bool AddAmplitudeAlarm(CMainFrame& frame, FrameAlarms& alarms)
    {
        constexpr std::int32_t kAmplitudeDb = 5;
        DialogRunner::ScopedScript param("CAlarmParamDlg", [](QDialog& d) {
            auto& dialog = static_cast<CAlarmParamDlg&>(d);
            dialog.item<QCheckBox>(CAlarmParamDlg::IDC_ACTIVE)->click();
            dialog.item<QLineEdit>(CAlarmParamDlg::IDC_NAME)->setText("Amplitude");
            dialog.ParamList(0)->setCurrentIndex(dialog.ParamList(0)->FindKey(kAmplitudeDb));
            dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][0])->setText("50");
            dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][1])->setText("100");
            dialog.item<QCheckBox>(CAlarmParamDlg::IDC_MARKER)->click();
            return DialogRunner::pressOk(d);
        });
        DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
            static_cast<CAlarmMan&>(d).OnAdd();
            return DialogRunner::pressOk(d);
        });
        Action(frame, "Alarm &Manager")->trigger();
        return alarms.Alarms().Alarms().Count() == 1;
    }

    static QAction* Action(QWidget& frame, const QString& text)
    {
        if (QAction* action = FindMenuAction(frame, text))
            return action;
        std::abort();
    }

    static std::string Console(CKernel& kernel)
    {
        std::string all;
        if (const CConsoleLog* log = KernelConsoleLog(kernel))
            for (const auto& line : log->Lines())
                all += line + "\n";
        return all;
    }

    QApplication& m_app;
    bool m_locating = false;
    bool m_alarm = false;
    std::filesystem::path m_dir;
    plat::ScriptedPrompt m_prompt{plat::IDYES};
};

// One run of the program at the rate the benchmark names, with its figures as counters; the
// location run adds the events located and their rate.
void MeasureRun(benchmark::State& state, Variant variant)
{
    const auto perSecond = static_cast<double>(state.range(0));
    const int seconds = RunSeconds();
    const bool locating = variant == Variant::Locating;
    Figures f;
    for (auto _ : state) {
        Run run(variant);
        f = run.Measure(perSecond, seconds);
    }
    if (!f.error.empty())
        state.SkipWithError(f.error.c_str());
    if (variant == Variant::Alarm)
        state.counters["alarm_markers"] = static_cast<double>(f.markers);
    if (locating) {
        state.counters["located"] = static_cast<double>(f.located);
        // Over the time until every hit was decoded: the sending time when location keeps up.
        state.counters["located_per_s"] = static_cast<double>(f.located) / std::max<double>(f.arrivalSeconds, seconds);
    } else {
        state.counters["file_pulses_sum"] = static_cast<double>(f.pulsesSum);
        state.counters["shown"] = static_cast<double>(f.shown);
    }
    state.counters["sent"] = static_cast<double>(f.sent);
    state.counters["s_waited_on_full_sockets"] = f.waitedOnFull;
    state.counters["in_file"] = static_cast<double>(f.inFile);
    state.counters["decoded"] = static_cast<double>(f.decoded);
    state.counters["arrival_s"] = f.arrivalSeconds;
    state.counters["lost_counted"] = static_cast<double>(f.lost);
    state.counters["ui_late_median_ms"] = f.lateMedian;
    state.counters["ui_late_p99_ms"] = f.late99;
    state.counters["ui_late_max_ms"] = f.lateMax;
    state.counters["cpu_s_per_Mhit"] = f.cpuPerMillion;
    state.counters["rss_peak_MB"] = f.peakMb;
}

void BM_OperatorProgramAtRate(benchmark::State& state)
{
    MeasureRun(state, Variant::Page);
}
BENCHMARK(BM_OperatorProgramAtRate)->Arg(250000)->Arg(500000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_OperatorProgramWithAlarm(benchmark::State& state)
{
    MeasureRun(state, Variant::Alarm);
}
BENCHMARK(BM_OperatorProgramWithAlarm)->Arg(250000)->Arg(500000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_OperatorProgramLocating(benchmark::State& state)
{
    MeasureRun(state, Variant::Locating);
}
BENCHMARK(BM_OperatorProgramLocating)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
