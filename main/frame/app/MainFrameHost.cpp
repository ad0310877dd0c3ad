#include "main/frame/app/MainFrameHost.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameExports.h"
#include "main/frame/app/FrameHeaderViews.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FramePages.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/app/FrameProjects.h"
#include "main/frame/menu/MenuConditions.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "kernel/core/CKernel.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "main/graphs/WaveWindowMakers.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QScreen>

namespace {

constexpr const char* kConfigFolderType = "CFG";

int ScreenDpiY()
{
    const QScreen* screen = QApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

MainFrameHost::MainFrameHost(CMainApp& app)
    : m_app(app), m_links(app.Kernel(), app.Messenger(), app.Messages()), m_online(app.Kernel()), m_wave(app.Kernel())
{
    RegisterParameterWindows(m_windowTypes, m_online, nullptr);
    RegisterWaveWindows(m_windowTypes, m_wave);
}

MainFrameHost::~MainFrameHost() = default;

bool MainFrameHost::LoadFrame()
{
    if (!m_links.CreateDrawObjects(ScreenDpiY()))
        return false;
    m_frame = std::make_unique<CMainFrame>(m_links.Parts(m_windowTypes, sorvikStrings(), m_app.Prompt()),
                                           sorvikStrings().get(CMainApp::kAppNameText));
    m_frame->SetFolderMemory(
        [this](bool load) { return m_app.GetFolder(kConfigFolderType, load ? 0 : 1, {}); },
        [this](const std::filesystem::path& folder, int mode) {
            m_app.SetFolder(kConfigFolderType, folder / "", mode);
        });
    m_frame->SetClosedHandler([this] {
        if (m_measurement)
            m_measurement->CloseOnExit();
        if (m_projects)
            m_projects->CloseOnExit();
        m_app.Counters().Write(m_app.Profile(), m_app.DayText());
    });
    m_commands = std::make_unique<FrameCommands>(m_app, *m_frame);
    WireMeasurement();
    m_alarms = std::make_unique<FrameAlarms>(m_app, *m_frame, *m_commands, *m_measurement);
    m_alarms->Attach(*m_notify);
    WireFiles();
    WireLocation();
    return m_frame->OnCreate();
}

void MainFrameHost::WireMeasurement()
{
    m_measurement = std::make_unique<FrameMeasurement>(m_app, *m_frame);
    m_measurement->RegisterCommands(m_commands->Handlers());
    m_notify = std::make_unique<FrameNotifyHost>(*m_frame, *m_measurement, m_app.Prompt());
    CViewBar& viewBar = m_commands->Bars().ViewBar();
    const auto refreshViewBar = [&viewBar] {
        viewBar.RefreshViewBar();
        viewBar.Panel().RedrawChannelBoxes(-1);
    };
    m_measurement->updateViewBar = refreshViewBar;
    m_notify->updateViewBar = refreshViewBar;
    m_notify->showTime = [&viewBar](const std::string& text) { viewBar.SetTimeText(QString::fromStdString(text)); };
    m_notify->newData = [this, &viewBar] {
        if (m_app.Kernel().GetSystemState() == 1)
            viewBar.Panel().ShowServiceValues();
    };
    m_dataFiles = std::make_unique<FrameDataFiles>(m_app, *m_frame, *m_measurement);
    m_dataFiles->RegisterCommands(m_commands->Handlers());
    m_dataFiles->refreshBars = refreshViewBar;
    m_oscFiles = std::make_unique<FrameOscFiles>(m_app, *m_frame, *m_measurement, *m_dataFiles);
    m_oscFiles->RegisterCommands(m_commands->Handlers());
    m_oscFiles->refreshBars = refreshViewBar;
    m_pages = std::make_unique<FramePages>(m_app, *m_frame);
    m_pages->RegisterCommands(m_commands->Handlers());
    m_pages->pageBar = &m_commands->Bars().PageBar();
    m_headers = std::make_unique<FrameHeaderViews>(m_app, *m_frame, *m_measurement, *m_dataFiles, *m_oscFiles);
    m_headers->RegisterCommands(m_commands->Handlers());
    m_printing = std::make_unique<FramePrinting>(m_app, *m_frame);
    m_printing->RegisterCommands(m_commands->Handlers());
    m_dataFiles->openOscFile = [this](const std::string& path) {
        m_oscFiles->SdoFileOpen(std::filesystem::path(plat::toUtf16(path)), 1);
    };
    m_frame->SetNotifyHandler([this](std::uint32_t code, plat::Messenger::LParam argument) {
        m_notify->OnKernelNotify(code, static_cast<std::intptr_t>(argument));
    });
    QObject::connect(m_frame.get(), &CMainFrame::secondTick, m_frame.get(), [this, &viewBar] {
        if (m_app.Kernel().GetSystemState() == 0)
            return;
        m_measurement->Tick();
        viewBar.SetTimeText(QString::fromStdString(m_measurement->TimeText()));
    });
}

void MainFrameHost::WireFiles()
{
    m_exports = std::make_unique<FrameExports>(m_app, *m_frame);
    m_exports->RegisterCommands(m_commands->Handlers());
    m_exports->openWaveList = [this]() -> const std::vector<TAG_SDO_WAVE>* {
        const auto& waves = m_oscFiles->Opener().WaveList();
        return waves.empty() ? nullptr : &waves;
    };
    m_projects = std::make_unique<FrameProjects>(m_app, *m_frame);
    m_projects->RegisterCommands(m_commands->Handlers());
    m_projects->openDataFile = [this](const std::filesystem::path& path) { LoadDataFile(path, 0, 0); };
    m_projects->openOscFile = [this](const std::filesystem::path& path) { SdoFileOpen(path, 0); };
    m_exports->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    m_measurement->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    const auto projectFolder = [this](const std::string& command) { return m_projects->PromptFolder(command); };
    m_dataFiles->projectFolder = projectFolder;
    m_oscFiles->projectFolder = projectFolder;
    m_measurement->fileStarted = [this](const std::filesystem::path& path, bool osc) {
        m_projects->AddMeasurementFile(path, osc);
    };
    m_commands->fillConditions = [this, alarms = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (alarms)
            alarms(c);
        if (m_projects)
            m_projects->FillConditions(c);
    };
}

void MainFrameHost::WireLocation()
{
    m_location = std::make_unique<FrameLocation>(m_app, *m_frame);
    m_location->RegisterCommands(m_commands->Handlers());
    m_location->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    m_location->markerTexts = [this] { return m_measurement->Markers().Texts(); };
    m_location->loadedDataFile = [this] {
        return m_app.Kernel().m_bDataLoaded != 0 ? m_dataFiles->DataFileName() : std::string();
    };
    m_location->readingPaused = [this] { return m_frame->IsReadPaused(); };
    m_dataFiles->feedsWindows = [this] { return m_location->FeedsWindows(); };
    m_projects->subsystems = &m_location->ProjectActions();
    m_location->closedTitle = [this] {
        std::string title = m_measurement->Control().systemTitle;
        if (m_app.Kernel().m_bDataLoaded != 0)
            title += m_dataFiles->DataFileName();
        if (m_app.Kernel().m_bOscLoaded != 0)
            title += " " + m_oscFiles->Opener().Path();
        return title;
    };
    m_notify->location = [this](std::uint32_t code, std::intptr_t argument) {
        m_location->OnKernelNotify(code, argument);
    };
    m_commands->fillConditions = [this, others = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (others)
            others(c);
        if (m_location)
            m_location->FillConditions(c);
    };
}

void MainFrameHost::OpenLocFile(const std::filesystem::path& path, int editIfOpen)
{
    if (m_location)
        m_location->OpenLocFile(path, editIfOpen);
}

void MainFrameHost::OpenProject(const std::filesystem::path& path)
{
    if (m_projects)
        m_projects->OpenProject(path);
}

void MainFrameHost::LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile)
{
    if (m_dataFiles)
        m_dataFiles->LoadDataFile(path, continueReading, fromOscFile);
}

void MainFrameHost::SdoFileOpen(const std::filesystem::path& path, int fromDataFile)
{
    if (m_oscFiles)
        m_oscFiles->SdoFileOpen(path, fromDataFile);
}

QMainWindow& MainFrameHost::Window()
{
    return *m_frame;
}
