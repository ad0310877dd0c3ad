#include "main/frame/app/FrameCalibration.h"

#include "kernel/core/CKernel.h"
#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/calibration/ui/CCalibrWnd.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"
#include "platform/UserPrompt.h"

namespace {

constexpr std::uint32_t kChannelCalibration = 20072;
// "Calibration file %s loaded." and "Calibration file %s loading failed."
constexpr std::uint32_t kClbLoadedText = 26450;
constexpr std::uint32_t kClbFailedText = 26451;
constexpr int kResultsWidth = 450;
constexpr int kResultsHeight = 300;

} // namespace

FrameCalibration::FrameCalibration(CMainApp& app, FrameLocation& location, CMainFrame* frame)
    : m_app(app)
    , m_location(location)
    , m_parent(frame)
    , m_kernel(app.Kernel())
    , m_tableKernel(app.Kernel())
    , m_hits(app.Kernel())
    , m_calKernel(app.Kernel())
    , m_results(m_calKernel)
    , m_resultsView(m_results)
    , m_facet(*static_cast<ICalibrHost*>(this))
    , m_panel(*static_cast<ICalibrPanelHost*>(this), app.Prompt(), sorvikStrings())
{
    m_resultsView.channelName = [this](std::uint32_t channel) {
        return m_app.Kernel().H_GetChanString(channel, 0, 1, -1);
    };
    m_resultsView.insertMarker = [this](const std::string& text) {
        if (insertMarker)
            insertMarker(text);
    };
    m_location.Manager().SetCalibration(&m_facet);
    // A run that ends while the measurement goes on ends its own data only: the location
    // groups write on to the measurement's end, and the files are completed then.
    m_calKernel.endOfRunData = [this] {
        const int shown = m_location.shownGroup ? m_location.shownGroup() : -1;
        m_facet.OnCalibrData(shown, m_location.Manager().GroupCount(), 0);
    };
}

FrameCalibration::~FrameCalibration()
{
    m_location.Manager().SetCalibration(nullptr);
}

void FrameCalibration::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::NewCalibration, [this] { OnNewCalibr(); });
    handlers.Set(main_cmd::OpenCalibration, [this] { OnOpenCalibr(); });
    handlers.Set(main_cmd::EditCalibration, [this] { OnEditCalibr(); });
    handlers.Set(main_cmd::CloseCalibration, [this] { OnCloseCalibr(); });
    m_panel.RegisterCommands(handlers);
}

void FrameCalibration::FillConditions(MenuConditions& c) const { c.calibration = m_facet.Present(); }

void FrameCalibration::ShowScheme()
{
    m_location.FillGroupCombo();
    if (m_parent != nullptr)
        m_parent->ShowPage(m_parent->Pages().Current(), false);
}

void FrameCalibration::ShowPanel(bool shown)
{
    if (showPanel)
        showPanel(shown);
}

// A scheme made or opened: the group box and the page show it, and the panel runs it.
void FrameCalibration::SchemeOpened(bool opened)
{
    if (!opened)
        return;
    ShowScheme();
    ShowPanel(true);
}

void FrameCalibration::OnNewCalibr() { SchemeOpened(m_facet.NewCalibr() != 0); }

void FrameCalibration::OnOpenCalibr() { SchemeOpened(m_facet.OpenCalibr({}) != 0); }

void FrameCalibration::OnEditCalibr()
{
    if (m_facet.EditCalibr() != 0)
        ShowScheme();
}

void FrameCalibration::OnCloseCalibr()
{
    m_facet.CloseCalibr();
    m_location.FillGroupCombo();
    ShowPanel(false);
}

void FrameCalibration::OpenCalibrFile(const std::filesystem::path& path)
{
    if (m_location.enterProjectFolder)
        m_location.enterProjectFolder();
    const std::string name = plat::toUtf8(path.u16string());
    const bool opened = m_facet.OpenCalibr(name) != 0;
    SchemeOpened(opened);
    m_app.Kernel().WriteReportStr(plat::format(sorvikStrings().get(opened ? kClbLoadedText : kClbFailedText), name));
}

bool FrameCalibration::EditScheme(CalibrConfig& config)
{
    CCalibrOptionsDlg dialog(m_location.SetUp().Environment(), m_kernel, m_parent);
    dialog.Model().config = config;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    config = dialog.Model().config;
    return true;
}

bool FrameCalibration::LoadScheme(const std::string& name, CalibrConfig& config)
{
    // The dialog's own reading: the file picked when no name is given, its messages and
    // file errors; the configuration changes only when the whole file was read.
    CCalibrOptionsDlg reader(m_location.SetUp().Environment(), m_kernel, m_parent);
    reader.Model().config = config;
    if (!reader.LoadClbFile(name, true) || reader.FileName().empty())
        return false;
    config = reader.Model().config;
    return true;
}

CCalibrWnd* FrameCalibration::MakeResultsWindow(const ICalibrKernel& kernel)
{
    if (m_parent == nullptr)
        return nullptr;
    auto* window = new CCalibrWnd(m_parent->Environment().services, sorvikStrings(), kernel, m_tableKernel);
    if (!window->Create(sorvikStrings().get(kChannelCalibration))) {
        delete window;
        return nullptr;
    }
    m_parent->AdoptWindow(window);
    window->setGeometry(0, 0, kResultsWidth, kResultsHeight);
    CKernel& core = m_app.Kernel();
    window->memFailed = [&core](const std::string& label, std::size_t bytes) { core.MemFailed(label, bytes); };
    return window;
}

CCalibrWnd* FrameCalibration::ResultsWindow() const { return m_window.data(); }

std::unique_ptr<ICalibrProcess> FrameCalibration::CreateProcess(bool runOn)
{
    if (makeProcess)
        return makeProcess(runOn);
    // The run judges into its results window; without one (no frame, no memory) into the
    // storages alone, so the run still works.
    m_window = MakeResultsWindow(m_calKernel);
    if (m_window)
        m_window->SetMarkerSink([this](const std::string& text) {
            if (insertMarker)
                insertMarker(text);
        });
    CCalibrResults& results = m_window ? m_window->Results() : m_results;
    ICalibrView& view = m_window ? static_cast<ICalibrView&>(*m_window) : m_resultsView;
    m_runOn.reset();
    if (runOn && m_parent != nullptr)
        m_runOn = MakeRunOnWindows();
    CCalibrProcess::Services services{m_hits,         m_calKernel,    m_calKernel,      results, view, *this,
                                      m_app.Prompt(), sorvikStrings(), m_runOn.get()};
    auto process = std::make_unique<CCalibrProcess>(services);
    process->SetOutputHost(&m_location.OutputHost());
    return process;
}

// The pack run-on plot is a location group's run-on window of the calibration's own kind: it
// shows the packs counted per channel and interval.
std::unique_ptr<LocGroupWindows> FrameCalibration::MakeRunOnWindows()
{
    TAG_LOC_GROUP group;
    group.SchemeType = LOC_CALIBR;
    group.RunOnWindowOn = 1;
    group.Page = std::uint16_t(std::max(m_parent->Pages().Current(), 0));
    auto windows = std::make_unique<LocGroupWindows>(m_parent->Environment(), m_location.Diagram(),
                                                     m_parent->MdiArea(), 0, group,
                                                     [this](CMyWnd& window) { m_parent->AdoptWindow(&window); });
    return windows->RunOn() != nullptr ? std::move(windows) : nullptr;
}

CMyWnd* FrameCalibration::RunOnWindow() const
{
    return m_runOn ? m_runOn->RunOn() : nullptr;
}

// The run is destroyed right after it closes its windows and still reports to its view
// while it restores the channels: the window goes once the event loop runs again. The run-on
// window it no longer feeds goes at once.
void FrameCalibration::CloseWindows()
{
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
    m_runOn.reset();
}

std::vector<std::uint8_t> FrameCalibration::ResultsConfig() const
{
    return m_window ? m_window->PageBlock() : std::vector<std::uint8_t>{};
}

void FrameCalibration::PlaceResults(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page)
{
    if (m_window)
        m_window->PlacePages(block, pageCount, page);
}

std::vector<std::uint8_t> FrameCalibration::RunOnConfig() const
{
    CMyWnd* window = RunOnWindow();
    return window != nullptr ? window->PageBlock() : std::vector<std::uint8_t>{};
}

void FrameCalibration::PlaceRunOn(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page)
{
    if (CMyWnd* window = RunOnWindow())
        window->PlacePages(block, pageCount, page);
}

// A scheme's stored panel state, one byte a value: a byte out of its range leaves the value.
void FrameCalibration::SetPanelState(const std::uint8_t state[4])
{
    m_panel.SetPanelState(state[0], state[1], state[2], state[3]);
}

void FrameCalibration::SetPanelState(int phase, int mode, int view, int flag)
{
    m_panel.SetPanelState(std::uint32_t(phase), std::uint32_t(mode), std::uint32_t(view), std::uint32_t(flag));
}

void FrameCalibration::GetPanelState(std::uint8_t state[4])
{
    int values[4];
    m_panel.GetPanelState(&values[0], &values[1], &values[2], &values[3]);
    for (int i = 0; i < 4; ++i)
        state[i] = std::uint8_t(values[i]);
}

void FrameCalibration::FillProfileCombo(bool enabled)
{
    if (fillProfileBox)
        fillProfileBox();
    EnableProfileBox(enabled);
}

// The file under review is evaluated by the new run.
void FrameCalibration::LoadLocData(int gate) { m_location.LoadLocData(gate); }

bool FrameCalibration::SyncViewVisible() const { return m_location.SyncView().isVisible(); }

bool FrameCalibration::DataLoaded() const { return m_app.Kernel().m_bDataLoaded.load() != 0; }

bool FrameCalibration::Replaying() const { return m_app.Kernel().m_bLoading.load() != 0; }

std::int32_t FrameCalibration::CalibrFlags() const { return m_app.Kernel().m_nCalibrFlags.load(); }

void FrameCalibration::SetCalibrFlags(std::int32_t flags) { m_app.Kernel().m_nCalibrFlags.store(flags); }

void FrameCalibration::CommandProcessing(std::uint32_t code) { m_app.Kernel().H_CommandProcessing(code); }

std::string FrameCalibration::CopyProfile(const std::string& name, int createNew, int makeCurrent)
{
    return m_app.Kernel().H_CopyProfile(name, createNew, makeCurrent);
}

std::uint32_t FrameCalibration::SystemState() const { return m_app.Kernel().GetSystemState(); }

std::uint32_t FrameCalibration::MaxChannel() const { return m_app.Kernel().H_GetMaxChannel(); }
