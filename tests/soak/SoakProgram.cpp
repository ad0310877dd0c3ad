#include "SoakProgram.h"

#include "GroupFileKeeper.h"
#include "SteadyMs.h"

#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "driver/Pelkor.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/lib/KernelFactory.h"
#include "kernel/ui/CConsoleWnd.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/DiskSpaceLimit.h"
#include "platform/Format.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "platform/qt/QtMessenger.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSocketNotifier>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const CConsoleLog* ConsoleOf(CKernel& kernel)
{
    IConsole* console = kernel.GetConsole();
    if (const auto* window = dynamic_cast<const CConsoleWnd*>(console))
        return &window->Log();
    return dynamic_cast<const CConsoleLog*>(console);
}

template <typename Dialog>
void Tick(const Dialog& dialog, int id, bool on)
{
    if (auto* box = dialog.template item<QCheckBox>(id); box != nullptr && box->isChecked() != on)
        box->click();
}

QString Numbered(const std::string& stem, int n, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s#%02d.%s", stem.c_str(), n, extension);
    return QString::fromLatin1(name);
}

} // namespace

bool SoakProgram::Chooser::chooseFile(bool, const std::string&, const std::string&, fs::path& path)
{
    if (next.empty())
        return false;
    path = next;
    next.clear();
    return true;
}

SoakProgram::SoakProgram(Options options)
    : options_(std::move(options)), prompt_(options_.folder / ("told-" + options_.role + ".log"))
{
    for (const std::string& step : options_.script)
        steps_.push_back(step);
}

SoakProgram::~SoakProgram() = default;

int SoakProgram::Run()
{
    const fs::path home = options_.folder / ("home-" + options_.role);
    fs::create_directories(home);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(home.string()));
    if (!fs::exists(options_.config))
        WriteConfig();
    Pelkor_SetModulePort(options_.port);
    // The details of a file opened for review are confirmed as the operator confirms them.
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });

    CMainApp::Options options;
    options.prompt = &prompt_;
    options.chooser = &chooser_;
    options.currentFolder = options_.folder;
    options.commandLine = options_.config.string();
    if (!options_.lfg.empty())
        options.commandLine += " " + options_.lfg.string();
    // Every measurement's group file is kept as the next one empties it.
    if (!options_.lfg.empty())
        GroupFileKeeper::Keep("Located.qrd", options_.folder / "groups");
    prompt_.SetRecording([this] { return fs::path(Recording()).filename().string(); });
    CMainApp program(options);
    program_ = &program;
    input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_.start(100);
    Log("program " + options_.role + " starts");
    const int code = program.Run();
    poll_.stop();
    notices_.reset();
    CopyConsole();
    Log("program " + options_.role + " ends with " + std::to_string(code));
    // The program's end takes its windows down and serves events meanwhile (its threads'
    // stops): a step's timer that fires then finds no window to look at.
    program_ = nullptr;
    host_ = nullptr;
    frame_ = nullptr;
    return code;
}

// A configuration whose one network device is the emulator's address.
void SoakProgram::WriteConfig() const
{
    plat::QtMessenger messenger;
    plat::ScriptedPrompt quiet;
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &quiet;
    options.currentFolder = options_.folder;
    KernelFactory writer(options);
    writer.Kernel().InitKernel(1, "", "");
    std::uint32_t address = 0;
    plat::parseIpv4(options_.address, address);
    NetDeviceRecord r{};
    for (int i = 0; i < 4; ++i)
        r.address[i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
    r.state = 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    writer.Kernel().GetHardPtr()->NetDevices().assign(bytes, bytes + sizeof r);
    writer.Kernel().DoSaveConfig(options_.config);
}

void SoakProgram::ReadInput()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The soak run has gone: nobody is left to drive the program.
        input_->setEnabled(false);
        if (n == 0 && steps_.empty())
            steps_.push_back("finish");
        return;
    }
    partial_.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        steps_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
}

void SoakProgram::Poll()
{
    // A step's command may serve events meanwhile (a wait that pumps): no step starts inside
    // another.
    if (inPoll_ || program_ == nullptr)
        return;
    inPoll_ = true;
    if (host_ == nullptr && program_->MainFrame() != nullptr) {
        host_ = dynamic_cast<MainFrameHost*>(program_->Frame());
        frame_ = program_->MainFrame();
        WatchNotices();
    }
    CopyConsole();
    NoteRecording();
    CloseStrayDialogs();
    if (!ready_ && host_ != nullptr && frame_->isVisible()) {
        for (const std::string& line : console_)
            ready_ = ready_ || line.find("Hardware final initialization completed.") != std::string::npos;
        if (ready_) {
            std::printf("ready\n");
            std::fflush(stdout);
            Log("ready");
        }
    }
    // A program that never got its modules still ends when told to.
    if (!ready_ && host_ != nullptr && !finishing_ && !steps_.empty() && steps_.back() == "finish") {
        steps_.clear();
        Step("finish");
    }
    while (ready_ && !finishing_ && !steps_.empty() && SteadyMs() >= waitUntilMs_) {
        // The operator waits a while for the command a step needs (a measurement being
        // prepared offers its Start only once the modules have answered).
        if (const int command = NeededCommand(steps_.front()); command != 0 && !Enabled(command)) {
            if (holdSince_ == 0)
                holdSince_ = SteadyMs();
            if (SteadyMs() - holdSince_ < kHoldMs)
                break;
        }
        holdSince_ = 0;
        const std::string step = steps_.front();
        steps_.pop_front();
        Step(step);
    }
    inPoll_ = false;
}

// A dialog that no step closes would hold the unattended program: it is cancelled, and said.
void SoakProgram::CloseStrayDialogs()
{
    QDialog* open = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible() && dialog->isModal())
            open = dialog;
    if (open != nullptr && open == strayDialog_) {
        Log(std::string("a dialog stayed open and was cancelled: ") + open->metaObject()->className());
        open->reject();
        open = nullptr;
    }
    strayDialog_ = open;
}

void SoakProgram::Step(const std::string& line)
{
    ++stepsRun_;
    Log("step: " + line);
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "wait") {
        std::int64_t ms = 0;
        words >> ms;
        waitUntilMs_ = SteadyMs() + ms;
    } else if (command == "new") {
        std::uint32_t pulses = 0, seconds = 0;
        int restart = 0, number = 0;
        words >> pulses >> seconds >> restart >> number;
        NewMeasurement(pulses, seconds, restart != 0, number);
    } else if (command == "start") {
        StartMeasurement();
    } else if (command == "pause" || command == "continue") {
        const std::uint32_t state = program_->Kernel().GetSystemState();
        if ((command == "pause") == (state == 1) && (state == 1 || state == 3))
            Trigger(main_cmd::Pause);
        else
            Log("  not " + std::string(command == "pause" ? "running" : "paused") + ": nothing to do");
    } else if (command == "stop") {
        std::string answer;
        words >> answer;
        if (!Enabled(main_cmd::Stop)) {
            Log("  Stop is not offered");
            return;
        }
        prompt_.AnswerNextStop(answer == "yes" ? plat::IDYES : answer == "no" ? plat::IDNO : plat::IDCANCEL);
        Trigger(main_cmd::Stop);
        if (answer == "yes")
            CheckStoppedLater();
    } else if (command == "newwhile") {
        if (program_->Kernel().GetSystemState() == 0)
            Log("  not measuring: nothing to do");
        else
            Trigger(main_cmd::NewMeasurement);
    } else if (command == "diskfull") {
        std::uint64_t bytes = 0;
        words >> bytes;
        DiskSpaceLimit::Set(options_.dataFolder, bytes);
    } else if (command == "diskfreed") {
        DiskSpaceLimit::Lift();
    } else if (command == "review") {
        Review();
    } else if (command == "finish" || command == "stopexit") {
        Finish();
    } else if (command == "diskatrestart" || command == "termatrestart") {
        PlayAtRestart(command, words);
    } else {
        Log("  unknown step");
    }
    Log("  state " + std::to_string(program_->Kernel().GetSystemState()) + ", title " +
        frame_->windowTitle().toStdString());
    NoteRecording();
}

// An edge at the instant the next limit's restart begins: before the frame makes the
// restart's files.
void SoakProgram::PlayAtRestart(const std::string& command, std::istringstream& words)
{
    if (notices_ == nullptr) {
        Log("  the kernel's notices are not watched: nothing to do");
        return;
    }
    if (command == "diskatrestart") {
        std::uint64_t bytes = 0;
        int hold = 0;
        words >> bytes >> hold;
        notices_->AtNextRestart([this, bytes, hold] {
            Log("the restart begins: the disk has " + std::to_string(bytes) + " bytes free, a file's error box stays up " +
                std::to_string(hold) + " ms");
            DiskSpaceLimit::Set(options_.dataFolder, bytes);
            prompt_.HoldNextFileError(hold);
        });
        return;
    }
    int ms = 0;
    words >> ms;
    notices_->AtNextRestart([this, ms] {
        Log("the restart begins: SIGTERM in " + std::to_string(ms) + " ms");
        if (ms == 0)
            ::raise(SIGTERM);
        else
            QTimer::singleShot(ms, [] { ::raise(SIGTERM); });
    });
}

void SoakProgram::WatchNotices()
{
    notices_ = std::make_unique<SoakNotices>(
        program_->Messenger(), program_->Kernel(), frame_->NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY,
        [this](std::uint32_t code, std::intptr_t lParam) { OnNotice(code, lParam); },
        [this](std::uint32_t, std::intptr_t) { NoteRecording(); });
}

// What the program said before the notice is written before it, so that the log orders it
// before whatever the notice brings (a restart starts the modules again).
void SoakProgram::OnNotice(std::uint32_t code, std::intptr_t lParam)
{
    CopyConsole();
    if (code == KN_REPEATSYSTEM)
        Log("notice: restart at a limit, reason " + std::to_string(lParam));
    else if (code == KN_STOPSYSTEM)
        Log("notice: stop, reason " + std::to_string(lParam));
}

std::string SoakProgram::Recording() const
{
    if (program_ == nullptr || frame_ == nullptr)
        return {};
    const TAG_MEAS_HEADER& header = frame_->MeasHeader();
    return ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName);
}

// A measurement that runs (or is paused) records into the file its head names.
void SoakProgram::NoteRecording()
{
    if (program_ == nullptr || program_->Kernel().GetSystemState() == 0)
        return;
    const std::string recording = Recording();
    if (recording.empty() || recording == noted_)
        return;
    noted_ = recording;
    Log("recording: " + recording);
}

int SoakProgram::NeededCommand(const std::string& step)
{
    if (step == "start")
        return main_cmd::Start;
    if (step.rfind("new ", 0) == 0)
        return main_cmd::NewMeasurement;
    return 0;
}

bool SoakProgram::Enabled(int id)
{
    CMainMenu& menu = host_->Commands()->Menu();
    menu.UpdateActions();
    QAction* action = menu.Action(id);
    return action != nullptr && action->isEnabled();
}

// A command as the operator's click runs it: only when the menu offers it.
bool SoakProgram::Trigger(int id)
{
    if (!Enabled(id)) {
        Log("  command " + std::to_string(id) + " is not offered");
        return false;
    }
    host_->Commands()->Menu().Action(id)->trigger();
    return true;
}

bool SoakProgram::Measuring() const { return program_->Kernel().GetSystemState() != 0; }

int SoakProgram::NextFreeNumber() const
{
    const std::string stem = options_.role == "a" ? "Tank#" : "Other#";
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.dataFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) == 0)
            highest = std::max(highest, std::atoi(name.c_str() + stem.size()));
    }
    return highest + 1;
}

void SoakProgram::NewMeasurement(std::uint32_t pulses, std::uint32_t seconds, bool restart, int number)
{
    if (Measuring()) {
        Log("  measuring: New Measurement is the while-measuring step's");
        return;
    }
    const std::string stem = options_.role == "a" || number != 0 ? "Tank" : "Other";
    const int n = number != 0 ? number : NextFreeNumber();
    const fs::path folder = options_.dataFolder;
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CMeasDetailsDlg&>(d);
        dialog.dataFolder = dialog.oscFolder = folder;
        Tick(dialog, CMeasDetailsDlg::IDC_NO_DATA, false);
        Tick(dialog, CMeasDetailsDlg::IDC_NO_OSC, false);
        Tick(dialog, CMeasDetailsDlg::IDC_STOP_WAVES, false);
        Tick(dialog, CMeasDetailsDlg::IDC_STOP_TIME, seconds != 0);
        // Without a limit the measurement still needs a kind: a pulse limit it hardly meets.
        Tick(dialog, CMeasDetailsDlg::IDC_STOP_PULSES, pulses != 0 || seconds == 0);
        Tick(dialog, CMeasDetailsDlg::IDC_RESTART, restart);
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_HOURS)->setText("0");
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_MINUTES)->setText("1");
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(pulses != 0 ? pulses : 100000));
        auto* waves = dialog.item<QComboBox>(CMeasDetailsDlg::IDC_WAVES);
        waves->setCurrentIndex(waves->count() - 1); // unlimited
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(Numbered(stem, n, "qrd"));
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(Numbered(stem, n, "osc"));
        return DialogRunner::pressOk(d);
    });
    Trigger(main_cmd::NewMeasurement);
    pendingSeconds_ = seconds;
    Log("  " + Numbered(stem, n, "qrd").toStdString() + (Enabled(main_cmd::Start) ? ": Start offered" : ": Start not offered"));
}

// Start, with the first channel's waveforms captured and recorded from the start. A time
// limit of seconds is given to the kernel for the first file (the details dialog counts in
// minutes; the restarts after it take the dialog's minute).
void SoakProgram::StartMeasurement()
{
    if (!Enabled(main_cmd::Start)) {
        Log("  Start is not offered");
        return;
    }
    auto* panel = frame_->findChild<CChannelPanelView*>();
    if (panel != nullptr && panel->OscCheck(0) != nullptr && !panel->OscCheck(0)->isChecked())
        panel->OscCheck(0)->click();
    CKernel& kernel = program_->Kernel();
    if (pendingSeconds_ != 0)
        kernel.D_SetRealLimitTime(0, pendingSeconds_, frame_->MeasHeader().averagingUs);
    pendingSeconds_ = 0;
    if (!Trigger(main_cmd::Start) || kernel.GetSystemState() == 0)
        return;
    Trigger(main_cmd::OscStart);
    if (kernel.m_bOscRecording == 0)
        Trigger(main_cmd::OscRecord);
}

// File > Open of the newest data file of the folder that is not being recorded by this program.
void SoakProgram::Review()
{
    fs::path newest;
    fs::file_time_type when{};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.dataFolder, ec)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".qrd" || path.filename() == "Located.qrd")
            continue;
        if (newest.empty() || entry.last_write_time(ec) > when) {
            newest = path;
            when = entry.last_write_time(ec);
        }
    }
    if (newest.empty()) {
        Log("  no data file to open");
        return;
    }
    chooser_.next = newest;
    Log("  opens " + newest.filename().string());
    Trigger(main_cmd::DataOpen);
}

// Stop if measuring, then Exit; the operator tries again a few times while the program
// stays open.
void SoakProgram::Finish()
{
    if (!finishing_)
        CheckStoppedLater();
    finishing_ = true;
    if (Measuring() && Enabled(main_cmd::Stop)) {
        prompt_.AnswerNextStop(plat::IDYES);
        Trigger(main_cmd::Stop);
    }
    Log("  closes the main window");
    frame_->close();
    if (++finishTries_ < kFinishTries)
        QTimer::singleShot(3000, this, [this] {
            if (program_ != nullptr && frame_ != nullptr && frame_->isVisible()) {
                Log("the main window is still open: Stop and Exit again");
                Finish();
            }
        });
}

// A Stop answered Yes stops: a measurement still running a few seconds later (no step has
// started one since) is a fault the run reports.
void SoakProgram::CheckStoppedLater()
{
    const std::uint64_t steps = stepsRun_;
    QTimer::singleShot(kStopCheckMs, this, [this, steps] {
        if (program_ != nullptr && stepsRun_ == steps && Measuring())
            Log("FAULT: a Stop answered Yes " + std::to_string(kStopCheckMs / 1000) +
                " s ago left the measurement running");
    });
}

void SoakProgram::Log(const std::string& line) { prompt_.Told(line); }

// The console's lines since the last look, written to the log: the console trims its oldest
// lines, so the new ones are those past the longest end of the old lines that begins the new.
void SoakProgram::CopyConsole()
{
    if (program_ == nullptr)
        return;
    const CConsoleLog* log = ConsoleOf(program_->Kernel());
    if (log == nullptr)
        return;
    std::vector<std::string> lines = log->Lines();
    if (!lines.empty())
        lines.pop_back(); // the line still being written
    std::size_t kept = 0;
    for (std::size_t from = 0; from <= console_.size(); ++from) {
        const std::size_t n = console_.size() - from;
        if (n <= lines.size() && std::equal(console_.begin() + static_cast<std::ptrdiff_t>(from), console_.end(), lines.begin())) {
            kept = n;
            break;
        }
    }
    for (std::size_t i = kept; i < lines.size(); ++i)
        prompt_.Told("console: " + lines[i]);
    console_ = std::move(lines);
}
