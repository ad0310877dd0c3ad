#include "main/frame/menu/CalibrPanelCommands.h"

#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/ICalibrPanelHost.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace {

// "Setup (test) of calibration is not completed successfully." and the three lines that
// explain the answers, joined in this order.
constexpr std::uint32_t kSetupQuestion[] = {20292, 20293, 20294, 20295};

// The kernel's stage events.
constexpr std::uint32_t kPauseEvent = 46;
constexpr std::uint32_t kContinueEvent = 47;
constexpr std::uint32_t kSwitchOnEvent = 54;
constexpr std::uint32_t kSwitchOffEvent = 55;

constexpr std::uint32_t kMaxRun = 3;
constexpr std::uint32_t kMaxKind = 3;
constexpr std::uint32_t kMaxFlag = 1;

std::int32_t BitsWithMask(std::int32_t value, std::int32_t mask, std::int32_t bits)
{
    return (value & ~mask) | (mask & bits);
}

} // namespace

CalibrPanelCommands::CalibrPanelCommands(ICalibrPanelHost& host, plat::IUserPrompt& prompt,
                                         const plat::StringTable& strings)
    : m_host(host), m_prompt(prompt), m_strings(strings)
{
}

std::uint32_t CalibrPanelCommands::SetPanelState(std::uint32_t run, std::uint32_t kind, std::uint32_t testKind,
                                                 std::uint32_t option)
{
    if (run <= kMaxRun)
        m_nCalibrRun = int(run);
    if (kind <= kMaxKind)
        m_nCalibrKind = int(kind);
    if (testKind <= kMaxFlag)
        m_nTestKind = int(testKind);
    if (option <= kMaxFlag)
        m_bCalibrOption = option != 0;
    // The hardware profile stays as the calibration set it while it runs on acquired data.
    if (run == kStopped || run == kRunning)
        HoldProfileBox();
    return option;
}

void CalibrPanelCommands::HoldProfileBox()
{
    m_host.EnableProfileBox(!IsCalibrRunning());
}

void CalibrPanelCommands::GetPanelState(int* run, int* kind, int* testKind, int* option) const
{
    if (run != nullptr)
        *run = m_nCalibrRun;
    if (kind != nullptr)
        *kind = m_nCalibrKind;
    if (testKind != nullptr)
        *testKind = m_nTestKind;
    if (option != nullptr)
        *option = m_bCalibrOption ? 1 : 0;
}

void CalibrPanelCommands::SetCalibrValues(int noiseTest, int prelim, int option)
{
    if (noiseTest != -1)
        m_bNoiseTestAvail = noiseTest != 0;
    if (prelim != -1)
        m_bPrelimAvail = prelim != 0;
    if (option != -1)
        m_bCalibrOptionAvail = option != 0;
}

void CalibrPanelCommands::PassCalibrState()
{
    m_host.SetCalibrRunMode(m_nCalibrRun, m_nCalibrKind, m_nTestKind, m_bCalibrOption ? 1 : 0);
}

bool CalibrPanelCommands::IsCalibrRunning() const
{
    return m_host.SystemState() == 1 && m_host.HasCalibration() && m_nCalibrRun == kRunning;
}

void CalibrPanelCommands::SetCalibrForReplay()
{
    // A recorded file is evaluated by the calibration: a test stage cannot run on a file, and
    // a calibration that ran live and ended would otherwise leave the file's packs out of its
    // windows and its file. The third kind is left as the operator set it.
    if ((m_host.DataLoaded() || m_host.Replaying()) && (m_nCalibrKind == kTestStage || m_nCalibrKind == kCalibration)) {
        m_nCalibrKind = kCalibration;
        m_nCalibrRun = kRunning;
        m_bReplayRun = true;
    }
    PassCalibrState();
}

void CalibrPanelCommands::OnReplayEnd()
{
    if (!m_bReplayRun)
        return;
    m_bReplayRun = false;
    if (m_nCalibrRun == kStopped)
        return;
    SetPanelState(kStopped, std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1));
    PassCalibrState();
}

// --- choosing the stage: each choice goes to the run at once -----------------------------------

void CalibrPanelCommands::OnNoiseTest()
{
    m_nCalibrKind = kTestStage;
    m_nTestKind = kNoiseTest;
    PassCalibrState();
}

void CalibrPanelCommands::OnPrelimCalibr()
{
    m_nCalibrKind = kTestStage;
    m_nTestKind = kPrelimCalibr;
    PassCalibrState();
}

void CalibrPanelCommands::OnCalibration()
{
    m_nCalibrKind = kCalibration;
    PassCalibrState();
}

void CalibrPanelCommands::OnThirdKind()
{
    m_nCalibrKind = kThirdKind;
    PassCalibrState();
}

void CalibrPanelCommands::OnOption()
{
    m_bCalibrOption = !m_bCalibrOption;
    PassCalibrState();
}

// --- the run ----------------------------------------------------------------------------------

bool CalibrPanelCommands::AskStartAnyway()
{
    std::string text;
    for (std::uint32_t id : kSetupQuestion)
        text += m_strings.get(id);
    const int answer =
        m_prompt.messageBox(text, {}, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
    if (answer == plat::IDYES)
        return true;
    if (answer == plat::IDNO) {
        // The set-up test first: the preliminary calibration starts instead.
        m_nCalibrKind = kTestStage;
        m_nTestKind = kPrelimCalibr;
        return true;
    }
    m_nCalibrRun = kStopped;
    PassCalibrState();
    return false;
}

void CalibrPanelCommands::StartAcquiring()
{
    const bool calibration = m_nCalibrKind == kCalibration || m_nCalibrKind == kThirdKind;
    if (calibration && (m_host.CalibrFlags() & kSetupFailedBits) != 0 && !AskStartAnyway())
        return;
    // The answer may have chosen the preliminary calibration instead; kind 2 is no stage.
    if (m_nCalibrKind != kTestStage && m_nCalibrKind != kCalibration && m_nCalibrKind != kThirdKind)
        return;
    m_nCalibrRun = kRunning;
    m_host.CopyCalibrProfile(1);
    HoldProfileBox();
    PassCalibrState();
    if (m_nCalibrKind != kTestStage)
        m_host.StartCalibration();
    else if (m_nTestKind == kPrelimCalibr)
        m_host.StartPrelimCalibr();
    else
        m_host.StartNoiseTest();
}

void CalibrPanelCommands::OnStart()
{
    if (m_host.SystemState() == 1) {
        StartAcquiring();
        return;
    }
    // Recorded data: the calibration is evaluated on what the file holds.
    if ((m_host.DataLoaded() || m_host.Replaying()) && m_nCalibrKind == kCalibration && m_nCalibrRun == kStopped) {
        m_nCalibrRun = kRunning;
        PassCalibrState();
    }
}

void CalibrPanelCommands::OnStop()
{
    m_nCalibrRun = kStopped;
    m_host.CopyCalibrProfile(0);
    HoldProfileBox();
    PassCalibrState();
}

void CalibrPanelCommands::OnPause()
{
    // The test stages cannot be paused.
    if (m_nCalibrRun != kRunning || m_nCalibrKind == kTestStage)
        return;
    m_nCalibrRun = kPaused;
    PassCalibrState();
    m_host.CommandProcessing(kPauseEvent);
}

void CalibrPanelCommands::OnContinue()
{
    if (m_nCalibrRun != kPaused)
        return;
    m_nCalibrRun = kRunning;
    PassCalibrState();
    m_host.CommandProcessing(kContinueEvent);
}

void CalibrPanelCommands::OnSwitch()
{
    m_bCalibrSwitch = !m_bCalibrSwitch;
    m_host.SetCalibrFlags(BitsWithMask(m_host.CalibrFlags(), kSwitchBits, m_bCalibrSwitch ? 0 : kSwitchBits));
    m_host.CommandProcessing(m_bCalibrSwitch ? kSwitchOnEvent : kSwitchOffEvent);
}

void CalibrPanelCommands::OnMeasurementStart()
{
    // A reading paused before its end leaves its evaluation going: acquisition ends it.
    OnReplayEnd();
    if (m_host.HasCalibration() && m_nCalibrKind == kTestStage && m_nCalibrRun == kRunning)
        OnStart();
    m_bCalibrSwitch = false;
}

void CalibrPanelCommands::OnMeasurementStop(bool restarting)
{
    if (!m_host.HasCalibration())
        return;
    m_host.CopyCalibrProfile(0);
    // A noise-level test stays armed for the next measurement the operator starts.
    if (restarting || m_nCalibrKind != kTestStage || m_nTestKind != kNoiseTest) {
        SetPanelState(kStopped, std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1));
        PassCalibrState();
    }
}

// --- enabling ---------------------------------------------------------------------------------

std::optional<CommandUi> CalibrPanelCommands::Ui(int id) const
{
    const std::uint32_t state = m_host.SystemState();
    const bool acquiring = state == 1;
    const bool stopped = state == 0;
    const bool replaying = m_host.Replaying();
    // The stage may change while stopped with no replay, or while acquiring.
    const bool settable = (stopped && !replaying) || acquiring;
    const bool live = !stopped || !replaying;
    const bool idle = m_nCalibrRun == kStopped;
    const bool calibrationKind = m_nCalibrKind == kCalibration || m_nCalibrKind == kThirdKind;
    const bool testStage = m_nCalibrKind == kTestStage;
    switch (id) {
    case main_cmd::CalibrNoiseTest:
        return CommandUi{idle && m_bNoiseTestAvail, testStage && m_nTestKind == kNoiseTest};
    case main_cmd::CalibrPrelim:
        return CommandUi{idle && m_bPrelimAvail, testStage && m_nTestKind == kPrelimCalibr};
    case main_cmd::CalibrCalibration:
        return CommandUi{calibrationKind || idle, m_nCalibrKind == kCalibration};
    case main_cmd::CalibrThirdKind:
        return CommandUi{settable && (calibrationKind || idle) && m_bCalibrOptionAvail, m_nCalibrKind == kThirdKind};
    case main_cmd::CalibrOption:
        return CommandUi{settable && m_nCalibrKind == kCalibration && m_bCalibrOptionAvail, m_bCalibrOption};
    case main_cmd::CalibrStart:
        return CommandUi{acquiring && idle && (calibrationKind || testStage), m_nCalibrRun != kStopped};
    case main_cmd::CalibrStop:
        // A paused run can be stopped as well as a running one.
        return CommandUi{live && (m_nCalibrRun == kRunning || m_nCalibrRun == kPaused), false};
    case main_cmd::CalibrPause:
        return CommandUi{live && m_nCalibrRun == kRunning && !testStage, m_nCalibrRun == kPaused};
    case main_cmd::CalibrContinue:
        return CommandUi{live && m_nCalibrRun == kPaused, false};
    case main_cmd::CalibrSwitch:
        return CommandUi{false, false};
    default:
        return std::nullopt;
    }
}

void CalibrPanelCommands::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::CalibrNoiseTest, [this] { OnNoiseTest(); });
    handlers.Set(main_cmd::CalibrPrelim, [this] { OnPrelimCalibr(); });
    handlers.Set(main_cmd::CalibrCalibration, [this] { OnCalibration(); });
    handlers.Set(main_cmd::CalibrThirdKind, [this] { OnThirdKind(); });
    handlers.Set(main_cmd::CalibrOption, [this] { OnOption(); });
    handlers.Set(main_cmd::CalibrSwitch, [this] { OnSwitch(); });
    handlers.Set(main_cmd::CalibrStart, [this] { OnStart(); });
    handlers.Set(main_cmd::CalibrStop, [this] { OnStop(); });
    handlers.Set(main_cmd::CalibrPause, [this] { OnPause(); });
    handlers.Set(main_cmd::CalibrContinue, [this] { OnContinue(); });
}
