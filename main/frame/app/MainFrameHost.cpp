/*
 * Builds the main frame and the modules behind its commands, then joins them by command
 * registrations, frame signals and callbacks. LoadFrame runs the wiring steps in a fixed order,
 * because each step uses modules made by earlier ones; several callbacks that name a module made
 * later test its pointer first. Some hooks grow into chains: the menu conditions, the location
 * notification, the question whether windows need a file's hits, and the active window's command
 * state. A later step moves the former callback into its own lambda and calls it from there, so
 * assigning such a hook afresh afterwards would cut off the earlier links. The entry points that
 * open files pass the path on to the module or window concerned.
 */
#include "main/frame/app/MainFrameHost.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/FrameCriteria.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/location/CLocCalc.h"
#include "main/location/CLocalMan.h"
#include "main/view3d/C3DFrameWnd.h"
#include "main/post/windows/CPostMan.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameEventServices.h"
#include "main/frame/app/FrameExports.h"
#include "main/frame/app/FrameGraphDialogs.h"
#include "main/frame/app/FrameLoadLines.h"
#include "main/frame/app/FrameHeaderViews.h"
#include "main/frame/app/FrameCalibration.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FramePages.h"
#include "main/frame/app/FramePostTools.h"
#include "main/frame/app/AppFileHost.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/app/FrameOptions.h"
#include "main/frame/app/FrameProjects.h"
#include "main/frame/app/FrameRecentFiles.h"
#include "main/frame/app/FrameSmallCommands.h"
#include "main/frame/app/FrameSelectedHits.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/FrameWindowMenu.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"
#include "main/frame/bars/CCalibrPanel.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CReadPanel.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/desktop/PageTable.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/managers/IDataManager.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/AppStringIds.h"
#include "platform/Format.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "main/graphs/WaveWindowMakers.h"
#include "main/post/filter/engine/FilterBatch.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/KernelFilterServices.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QScreen>

#include <algorithm>
#include <iostream>

namespace {

constexpr const char* kConfigFolderType = "CFG";
// The location windows' display action that recolours their sensors by the channels.
constexpr int kSensorColoursAction = 3;

// The primary screen's logical vertical resolution, cut to a whole number: 96.5 gives 96. Without
// a primary screen 96 stands in, so that the drawing objects still get a resolution to be made
// for.
int ScreenDpiY()
{
    const QScreen* screen = QApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

// The extent of the first location group, whose scheme the dependence windows read
// coordinates by: what its map lays out, or the box of a scheme without a map.
post_values::LocationRanges LocationExtent(FrameLocation& location)
{
    // Limits not written below keep the values a new LocationRanges starts with; without a
    // location group the caller gets exactly those.
    post_values::LocationRanges extent;
    // The count is tested first, so that group 0 is not asked of an empty manager.
    CLocCalc* group = location.Manager().GroupCount() > 0 ? location.Manager().Group(0) : nullptr;
    if (group == nullptr)
        return extent;
    const TAG_LOC_GROUP& settings = group->Settings();
    // Both steps may give null: the group may have no windows, and LocGroupWindows holds its map
    // by a QPointer, which reads as null once the map window is deleted. The scheme's own box then
    // serves instead.
    const LocGroupWindows* windows = location.GroupWindows(0);
    const CLocMapWnd* map = windows != nullptr ? windows->Map() : nullptr;
    // A scheme width of zero counts as no layout yet. With a left edge of -100 and a width of 500
    // the x range becomes -100 to 400; the y range follows in the same way from the bottom edge
    // and the height.
    if (map != nullptr && map->Scheme().width > 0) {
        extent.low[0] = map->Left();
        extent.high[0] = map->Left() + map->Scheme().width;
        extent.low[1] = map->Bottom();
        extent.high[1] = map->Bottom() + map->Scheme().height;
    } else {
        // Only the upper ends are set here; the lower ends stay as the new ranges have them.
        extent.high[0] = settings.LengthMm;
        extent.high[1] = settings.WidthMm;
    }
    // The height comes from the group's settings even when the map gave the other two ranges, for
    // the map supplies only x and y.
    if (settings.SchemeType == LOC_3DIM)
        extent.high[2] = settings.HeightMm;
    return extent;
}

} // namespace

// The window types are registered before there is a frame, because LoadFrame hands m_windowTypes
// to it. m_onlineHost is registered by its address, so its showCount callback can still be filled
// in later, in WireMeasurement, but the object must not move.
MainFrameHost::MainFrameHost(CMainApp& app)
    : m_app(app), m_links(app.Kernel(), app.Messenger(), app.Messages()), m_online(app.Kernel()), m_wave(app.Kernel())
{
    RegisterParameterWindows(m_windowTypes, m_online, &m_onlineHost);
    RegisterWaveWindows(m_windowTypes, m_wave);
}

// Defaulted here, where the modules' headers are included: destroying a unique_ptr needs the
// complete type of the object it holds.
MainFrameHost::~MainFrameHost() = default;

// Returns false when the drawing objects cannot be made, in which case no frame exists afterwards,
// or when the frame's own OnCreate fails, in which case the modules are already made and wired.
bool MainFrameHost::LoadFrame()
{
    if (!m_links.CreateDrawObjects(ScreenDpiY()))
        return false;
    m_frame = std::make_unique<CMainFrame>(m_links.Parts(m_windowTypes, sorvikStrings(), m_app.Prompt()),
                                           sorvikStrings().get(CMainApp::kAppNameText));
    // One object serves the frame's environment both as dialog host and as parameter kernel. The
    // environment gets a plain pointer, so m_graphDialogs has to live as long as the frame's
    // windows use it.
    m_graphDialogs = std::make_unique<FrameGraphDialogs>(m_app, *m_frame);
    m_frame->Environment().dialogHost = m_graphDialogs.get();
    m_frame->Environment().paramKernel = m_graphDialogs.get();
    // The frame asks for the folder with a flag, the application with a mode: loading becomes mode
    // 0 and saving mode 1.
    m_frame->SetFolderMemory(
        [this](bool load) { return m_app.GetFolder(kConfigFolderType, load ? 0 : 1, {}); },
        [this](const std::filesystem::path& folder, int mode) {
            m_app.SetFolder(kConfigFolderType, folder / "", mode);
        });
    m_frame->SetExitConfirmedHandler([this] {
        if (m_measurement)
            m_measurement->CloseOnExit();
    });
    // One exit can run both this handler and the one for the confirmed exit, so the measurement's
    // CloseOnExit has to bear a second call. The pointers are tested because the frame can close
    // before the wiring has made the modules. The counters are written last, after the modules
    // have closed.
    m_frame->SetClosedHandler([this] {
        if (m_measurement)
            m_measurement->CloseOnExit();
        if (m_projects)
            m_projects->CloseOnExit();
        if (m_postTools)
            m_postTools->CloseViews();
        m_app.Counters().Write(m_app.Profile(), m_app.DayText());
    });
    // Made before the wiring steps, since they register their commands in its handler table and
    // take references to its bars and menu.
    m_commands = std::make_unique<FrameCommands>(m_app, *m_frame);
    // A restore relabels the menu before the hot keys add their key names to it again.
    m_frame->SetMenuRelabel([this] { m_commands->Menu().Relabel(); });
    WireMeasurement();
    // The alarms take the measurement and attach to the notification host, both made in
    // WireMeasurement, so they cannot be made before it.
    m_alarms = std::make_unique<FrameAlarms>(m_app, *m_frame, *m_commands, *m_measurement);
    m_alarms->Attach(*m_notify);
    // The order of these four steps is fixed. WireMenus sets hooks of the projects module made in
    // WireFiles, WireLocation copies hooks of the options module made in WireMenus, and WirePost
    // wraps callbacks that WireLocation has set.
    WireFiles();
    WireMenus();
    WireLocation();
    WirePost();
    // Creation comes last, so that whatever the frame calls or signals while it is being created
    // already finds its handlers in place.
    return m_frame->OnCreate();
}

// Makes the modules that measure, read files, page and print, and connects them to the view bar
// and the status bar. The local lambdas are copied into several hooks, so that a measurement, a
// data file and a waveform file refresh the bars in the same way. They hold the view bar by
// reference, so m_commands must outlive their use.
void MainFrameHost::WireMeasurement()
{
    m_measurement = std::make_unique<FrameMeasurement>(m_app, *m_frame);
    m_measurement->RegisterCommands(m_commands->Handlers());
    m_notify = std::make_unique<FrameNotifyHost>(*m_frame, *m_measurement, m_app.Prompt(), m_app.Messenger());
    CViewBar& viewBar = m_commands->Bars().ViewBar();
    const auto refreshViewBar = [&viewBar] {
        viewBar.RefreshViewBar();
        viewBar.Panel().RedrawChannelBoxes(-1);
    };
    // The time button tells the measurement's or the replay's time, or while a waveform file
    // is under review the shown wave's time.
    const auto updateTimeText = [this, &viewBar] {
        // m_oscFiles is made further down in this method, so it may still be null when the lambda
        // runs early. The wave's time gets the same timeHms switch as the measurement's, so the
        // time button changes the format of both.
        const bool wave = m_oscFiles != nullptr && m_oscFiles->ShowsWaveTime();
        viewBar.SetTimeText(QString::fromStdString(wave ? m_oscFiles->WaveTimeText(m_measurement->timeHms)
                                                        : m_measurement->TimeText()));
    };
    // The waveform number and time start again. The kernel's count of written waves goes
    // back only while no measurement runs: a running or paused one writes it into its file at
    // the stop, and the number counts the waves written from here on instead.
    const auto resetOscCount = [this, &viewBar, refreshViewBar] {
        viewBar.ResetOscCount();
        CKernel& kernel = m_app.Kernel();
        if (kernel.GetSystemState() == 0)
            kernel.D_SetSDONum(0);
        // The base that waveNumber below subtracts. If 40 waves are written when a running
        // measurement's count is reset, the base becomes 40 and the 41st wave is shown as 1. In
        // state 0 the kernel's count was just set back, so the base is 0.
        m_measurement->wavesCountedFrom = kernel.GetSystemState() == 0 ? 0 : kernel.D_GetSDONum();
        kernel.D_SetSDONext(0);
        kernel.D_SetSDOPrev(0);
        refreshViewBar();
    };
    m_measurement->updateViewBar = refreshViewBar;
    m_notify->updateViewBar = refreshViewBar;
    m_notify->showTime = [&viewBar](const std::string& text) { viewBar.SetTimeText(QString::fromStdString(text)); };
    // The time button switches between seconds and hours, minutes and seconds.
    m_commands->Handlers().Set(main_cmd::ElapsedTime, [this, updateTimeText] {
        // The flag is turned over before the text is written, so the new format shows at once and
        // not only at the next tick.
        m_measurement->timeHms = !m_measurement->timeHms;
        updateTimeText();
    });
    viewBar.onTimeButton = [this] { m_commands->Handlers().OnCommand(main_cmd::ElapsedTime); };
    // A negative count blanks the field with one space, while zero is shown as 0. The stopped hook
    // below trims the field's text and takes the blank as no count being shown.
    m_onlineHost.showCount = [&viewBar](std::int32_t count) {
        viewBar.SetOscFileCount(count < 0 ? QStringLiteral(" ") : QString::number(count));
    };
    // The counts start again with each new measurement, and the one that stopped ends with the
    // count of hits its file holds: the last hits since the run-on window's last interval
    // would otherwise be missing from it.
    // A configuration created or opened starts its graphs empty as well.
    const auto clearCounters = [this, &viewBar, resetOscCount] {
        viewBar.SetOscFileCount(QStringLiteral(" "));
        // The configuration changed under any review of a waveform file: the review is over.
        if (m_oscFiles != nullptr)
            m_oscFiles->CloseReview();
        else
            resetOscCount();
        // The graphs' read-outs were of the data before; the new measurement's graphs are empty.
        for (int pane = 1; pane <= 3; ++pane)
            m_commands->Bars().StatusBar().SetPaneText(pane, QString());
    };
    m_measurement->countersCleared = clearCounters;
    // A configuration created or opened shows none of the data before: not its counts, not its
    // marker lines, not its points.
    QObject::connect(m_frame.get(), &CMainFrame::countersCleared, m_frame.get(), [this, clearCounters] {
        clearCounters();
        m_measurement->Markers().Clear();
        m_measurement->ClearWindowMarkers();
        ForgetShownData();
    });
    // Hits lost on their way in, and hits taken that the data file could not take, each in
    // its own pane.
    const auto showHitCounts = [this] {
        // Without a data manager the panes keep what they show.
        const IDataManager* data = m_app.Kernel().GetDataManPtr();
        if (data == nullptr)
            return;
        const std::uint64_t lost = data->HitsLost();
        // The lost hits include those not written, so the two panes split one total: 10 lost with
        // 3 not written show as 7 and 3. The smaller value is taken because the numbers are
        // unsigned: with 10 lost and 12 not written the first pane shows 0 instead of a huge
        // wrapped difference.
        const std::uint64_t notWritten = std::min(data->HitsNotWritten(), lost);
        m_commands->Bars().StatusBar().ShowHitsLost(lost - notWritten);
        m_commands->Bars().StatusBar().ShowHitsNotWritten(notWritten);
        m_commands->Bars().StatusBar().ShowWavesNotWritten(data->WavesNotWritten());
    };
    m_measurement->stopped = [this, &viewBar, showHitCounts] {
        // A blank field means that no count was being shown, and it stays blank. Only a count
        // already on display is replaced by the kernel's sum.
        if (!viewBar.CountField().text().trimmed().isEmpty())
            viewBar.SetOscFileCount(QString::number(m_app.Kernel().H_GetSumEvents()));
        // The counts as the measurement ended, the last hits not written among them.
        showHitCounts();
    };
    // The three panes speak of a measurement's losses, so a file opened for review sets them to
    // zero instead of leaving the last measurement's numbers beside it.
    m_measurement->reviewOpened = [this] {
        m_commands->Bars().StatusBar().ShowHitsLost(0);
        m_commands->Bars().StatusBar().ShowHitsNotWritten(0);
        m_commands->Bars().StatusBar().ShowWavesNotWritten(0);
    };
    QObject::connect(m_frame.get(), &CMainFrame::newConfigurationDecided, m_frame.get(), [this](bool confirmed) {
        if (confirmed)
            m_measurement->ConfigurationReplaced();
    });
    // The answer is read from the measurement's state after OnStop, not taken from the call
    // itself: true means that no measurement is running any more, false that the stop did not take
    // effect.
    m_frame->SetMeasurementStopper([this] {
        m_measurement->OnStop();
        return !m_measurement->Measuring();
    });
    m_notify->newData = [this, &viewBar, showHitCounts] {
        // In any state but 1 new data leaves the panel and the panes alone, so the zeros set by
        // reviewOpened are not overwritten from here.
        if (m_app.Kernel().GetSystemState() != 1)
            return;
        viewBar.Panel().ShowServiceValues();
        showHitCounts();
    };
    m_dataFiles = std::make_unique<FrameDataFiles>(m_app, *m_frame, *m_measurement);
    m_dataFiles->RegisterCommands(m_commands->Handlers());
    m_dataFiles->refreshBars = refreshViewBar;
    m_dataFiles->showReadPanel = [this](bool shown) { m_commands->Bars().ReadPanel().setVisible(shown); };
    m_dataFiles->updateTimeText = updateTimeText;
    m_oscFiles = std::make_unique<FrameOscFiles>(m_app, *m_frame, *m_measurement, *m_dataFiles);
    m_oscFiles->RegisterCommands(m_commands->Handlers());
    m_oscFiles->refreshBars = refreshViewBar;
    m_oscFiles->showTime = [&viewBar](const std::string& text) { viewBar.SetTimeText(QString::fromStdString(text)); };
    m_oscFiles->resetOscCount = resetOscCount;
    m_oscFiles->showHitCount = [&viewBar](const std::string& text) { viewBar.SetOscFileCount(QString::fromStdString(text)); };
    // FrameLocation is made only in WireLocation, so a request that comes earlier is passed over.
    m_oscFiles->fillGroupCombo = [this] {
        if (m_location)
            m_location->FillGroupCombo();
    };
    // A data file opened: the waveform counts start again; a waveform file under review keeps
    // its wave until the reading tells whether the file is the data file's own.
    m_dataFiles->clearWaveCounts = [this, &viewBar] {
        viewBar.SetOscFileCount(QStringLiteral(" "));
        if (m_app.Kernel().m_bOscLoaded.load() == 0)
            m_oscFiles->CloseReview();
    };
    // The waveform number counts the waves written while recording and names the shown wave
    // while a waveform file is reviewed.
    m_commands->Channels().waveNumber = [this]() -> std::uint32_t {
        CKernel& kernel = m_app.Kernel();
        if (kernel.m_bOscLoaded.load() != 0)
            return m_oscFiles->Opener().cursor.waveNo;
        const std::uint32_t written = kernel.D_GetSDONum();
        // The difference is unsigned, so a count at or below the base gives 0. With a base of 40,
        // a count that has gone back to 5 would otherwise show a number near four thousand
        // million.
        return written > m_measurement->wavesCountedFrom ? written - m_measurement->wavesCountedFrom : 0;
    };
    m_notify->showWaveCount = [&viewBar] { viewBar.ShowWaveNumber(); };
    m_pages = std::make_unique<FramePages>(m_app, *m_frame);
    m_pages->RegisterCommands(m_commands->Handlers());
    m_pages->pageBar = &m_commands->Bars().PageBar();
    m_headers = std::make_unique<FrameHeaderViews>(m_app, *m_frame, *m_measurement, *m_dataFiles, *m_oscFiles);
    m_headers->RegisterCommands(m_commands->Handlers());
    m_printing = std::make_unique<FramePrinting>(m_app, *m_frame);
    m_printing->RegisterCommands(m_commands->Handlers());
    m_printing->reportedHeader = [this] { return m_measurement->RecordedHeader(); };
    // The waveform module takes the data file module in its constructor, so the way back cannot be
    // a constructor argument as well. These two hooks close the circle once both exist.
    m_dataFiles->oscTitle = [this] { return m_oscFiles->ReviewTitle(); };
    m_dataFiles->followOscFile = [this](const std::string& oscPath, bool openOscFile, bool fromOscFile) {
        m_oscFiles->FollowDataFile(oscPath, openOscFile, fromOscFile);
    };
    // Kernel notifications reach the notification host through the frame. The host's hooks for the
    // bars are set by now; its location hook is filled in WireLocation and extended by the steps
    // after it.
    m_frame->SetNotifyHandler([this](std::uint32_t code, plat::Messenger::LParam argument) {
        m_notify->OnKernelNotify(code, static_cast<std::intptr_t>(argument));
    });
    QObject::connect(m_frame.get(), &CMainFrame::secondTick, m_frame.get(), [this, &viewBar, updateTimeText] {
        // With the system in state 0 the tick changes nothing, so the time text stays at its last
        // value.
        if (m_app.Kernel().GetSystemState() == 0)
            return;
        // The tick is counted before the text is written, so the time button shows the second that
        // has just passed.
        m_measurement->Tick();
        updateTimeText();
        viewBar.Panel().BlinkCalibrated();
    });
}

// The kernel's storages go first: the windows told to start again find them empty.
void MainFrameHost::ForgetShownData()
{
    m_app.Kernel().H_ForgetData();
    // The modules below are made by later wiring steps, so the frame's signal may come while they
    // are still null.
    if (m_postWindows)
        m_postWindows->ForgetData();
    if (m_criteria)
        m_criteria->ForgetData();
    if (m_location)
        m_location->ForgetData();
}

// Makes the export, project and post-processing modules. The project module opens files through
// this object's own LoadDataFile and SdoFileOpen, and in return the measuring, reading and export
// modules ask it for the project's folder.
void MainFrameHost::WireFiles()
{
    m_exports = std::make_unique<FrameExports>(m_app, *m_frame);
    m_exports->RegisterCommands(m_commands->Handlers());
    m_exports->openWaveList = [this]() -> const std::vector<TAG_SDO_WAVE>* {
        // The caller gets a pointer into the opener's own list, not a copy, so it is good only
        // until that list changes. An empty list is reported as null.
        const auto& waves = m_oscFiles->Opener().WaveList();
        return waves.empty() ? nullptr : &waves;
    };
    m_projects = std::make_unique<FrameProjects>(m_app, *m_frame);
    m_projects->RegisterCommands(m_commands->Handlers());
    m_projects->openDataFile = [this](const std::filesystem::path& path) { LoadDataFile(path, 0, 0); };
    m_projects->openOscFile = [this](const std::filesystem::path& path) { SdoFileOpen(path, 0); };
    m_exports->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    m_measurement->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    // One lambda is copied into both file modules, so that their open commands ask for the project
    // folder in the same way.
    const auto projectFolder = [this](const std::string& command) { return m_projects->PromptFolder(command); };
    m_dataFiles->projectFolder = projectFolder;
    m_oscFiles->projectFolder = projectFolder;
    m_measurement->fileStarted = [this](const std::filesystem::path& path, bool osc) {
        m_projects->AddMeasurementFile(path, osc);
    };
    m_postTools = std::make_unique<FramePostTools>(m_app, *m_frame, m_filterSets, *m_dataFiles, *m_oscFiles, *m_projects);
    m_postTools->RegisterCommands(m_commands->Handlers());
    m_projects->openDataFileFiltered = [this](const std::filesystem::path& path) {
        m_postTools->OpenDataFileFiltered(path);
    };
    m_postTools->reviewBusy = [this] { return m_measurement->ReviewBusy(); };
    m_postTools->showViewItems = [this](const std::vector<std::string>& titles) {
        QStringList items;
        for (const std::string& title : titles)
            items.push_back(QString::fromStdString(title));
        m_commands->Menu().SetFilterViewItems(FramePostTools::kFirstViewItem, items);
    };
    // The former callback is moved into the lambda before the new one is assigned to the member.
    // Calling the member from inside instead would make the new callback call itself without end.
    // The moved callback is tested below because it may have been empty.
    m_commands->fillConditions = [this, alarms = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (alarms)
            alarms(c);
        if (m_projects)
            m_projects->FillConditions(c);
        if (m_postTools)
            c.filterViews = static_cast<int>(m_postTools->ViewCount());
    };
}

void MainFrameHost::WireMenus()
{
    CViewBar& viewBar = m_commands->Bars().ViewBar();
    m_options = std::make_unique<FrameOptions>(m_app, *m_frame);
    m_options->RegisterCommands(m_commands->Handlers());
    // This copies the callback as it stands now, so WireMeasurement must have set it before; a
    // later change to the measurement's hook would not reach the options.
    m_options->refreshViewBar = m_measurement->updateViewBar;
    m_options->fillProfiles = [this] { m_commands->Bars().ProfileBox().Fill(); };
    m_options->rebuildChannelPanel = [&viewBar] {
        viewBar.SetChannels();
        viewBar.Panel().RefreshChecks();
    };
    m_options->reloadFilterViews = [this] { m_postTools->ReloadViews(); };
    m_windowMenu = std::make_unique<FrameWindowMenu>(m_app, *m_frame);
    m_windowMenu->RegisterCommands(m_commands->Handlers());
    m_commands->activeWindowUi = [this](int id) { return m_windowMenu->ActiveWindowUi(id); };
    m_small = std::make_unique<FrameSmallCommands>(m_app, *m_frame, m_commands->Switches());
    m_small->RegisterCommands(m_commands->Handlers());
    m_small->stopSystem = [this] { m_measurement->StopSystem(); };
    m_events = std::make_unique<FrameEventServices>(m_app.Kernel(), *m_frame);
    m_loadLines = std::make_unique<FrameLoadLines>(m_app, *m_frame, *m_graphDialogs);
    m_loadLines->RegisterCommands(m_commands->Handlers());
    // The project module is older than the load lines, so its two hooks for loading files are
    // filled here, once their target exists.
    m_projects->openLoading = [this](const std::filesystem::path& path, bool edit) {
        m_loadLines->OpenLoadingFile(path, edit);
    };
    m_projects->saveLoading = [this](const std::filesystem::path& path) { return m_loadLines->SaveLoadingFile(path); };
    m_recent = std::make_unique<FrameRecentFiles>(m_app, m_commands->Menu());
    m_recent->RegisterCommands(m_commands->Handlers());
    m_recent->Refresh();
    m_commands->fillConditions = [this, others = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (others)
            others(c);
        // The calibrating hook is still empty at this point and is set in WireCalibrPanel. It is
        // looked up at each call, so the later assignment takes effect; an empty hook counts as no
        // calibration running.
        c.calibrating = m_options->calibrating && m_options->calibrating();
        c.restartPending = m_measurement != nullptr && m_measurement->RestartPending();
        c.restartCaptures = m_measurement != nullptr && m_measurement->RestartCaptures();
        c.restartRecordsWaves = m_measurement != nullptr && m_measurement->RestartRecordsWaves();
    };
}

// The failure goes into the kernel's report as a line with the path; no dialog is raised here.
void MainFrameHost::ReportNotOpened(const std::filesystem::path& path)
{
    m_app.Kernel().WriteReportStr(plat::format(sorvikStrings().get(app_ids::START_FILE_NOT_OPENED), path.string()));
}

// Makes the location and calibration modules and connects them to the data files, waveforms,
// projects, event services and menus. The selected hits and the calibration panel are wired from
// here too, because both reach into the modules made in this method.
void MainFrameHost::WireLocation()
{
    m_location = std::make_unique<FrameLocation>(m_app, *m_frame);
    m_location->RegisterCommands(m_commands->Handlers());
    m_alarms->Location().Attach(m_location->Manager(), m_location->SetUp().Environment(), m_frame.get());
    // The proposal puts the removals on hold and the decision below ends the hold with its answer,
    // confirmed or not. The two signals belong together: a proposal without a decision would leave
    // the hold standing.
    QObject::connect(m_frame.get(), &CMainFrame::newConfigurationProposed, m_frame.get(),
                     [this] { m_location->HoldRemovals(); });
    // Direct Qt connections run in the order they were made, so on a confirmed configuration the
    // measurement's ConfigurationReplaced, connected in WireMeasurement, runs before the held
    // removals are ended.
    QObject::connect(m_frame.get(), &CMainFrame::newConfigurationDecided, m_frame.get(),
                     [this](bool confirmed) { m_location->EndHeldRemovals(confirmed); });
    m_printing->defectSummary = [this](bool crlf) {
        std::string text;
        m_location->Manager().ReportDefects(&text, crlf);
        return text;
    };
    m_calibration = std::make_unique<FrameCalibration>(m_app, *m_location, m_frame.get());
    m_calibration->RegisterCommands(m_commands->Handlers());
    m_calibration->insertMarker = [this](const std::string& text) { m_measurement->Markers().InsertMarkerText(text); };
    m_calibration->markerText = [this](std::uint32_t n) {
        const CMarkerTexts& texts = m_dataFiles ? m_dataFiles->MarkerTexts() : m_measurement->Markers().Texts();
        // The text is returned as a string of its own, so it stays good when the marker texts
        // change afterwards.
        return std::string(texts.At(n));
    };
    m_calibration->redrawChannelBox = [this](std::uint32_t channel) {
        m_commands->Bars().ViewBar().Panel().RedrawChannelBoxes(static_cast<int>(channel));
    };
    // A channel the run left out: the channel panel scrolls to it and draws its box again.
    m_calibration->showChannelInfo = [this](std::uint32_t channel) {
        CChannelPanelView& panel = m_commands->Bars().ViewBar().Panel();
        // A channel without a box in the panel has nothing to scroll to; the redraw is asked for
        // all the same.
        if (CChannelColorBox* box = panel.ColorBox(channel))
            panel.ensureWidgetVisible(box);
        panel.RedrawChannelBoxes(static_cast<int>(channel));
    };
    // Queued: a step's verdict question waits for the operator outside the second's tick, so
    // that the tick goes on counting the elapsed time meanwhile.
    QObject::connect(
        m_frame.get(), &CMainFrame::secondTick, m_frame.get(), [this] { m_calibration->Facet().StepCalibration(); },
        Qt::QueuedConnection);
    m_location->enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    m_location->loadLocData = [this](int gate) { return m_dataFiles->LoadLocData(gate); };
    m_location->markerTexts = [this] {
        const CMarkerTexts& texts = m_dataFiles ? m_dataFiles->MarkerTexts() : m_measurement->Markers().Texts();
        std::vector<std::string> copy;
        copy.reserve(texts.size());
        // The texts are copied in order, so entry n of the result is the marker text that At(n)
        // gives.
        for (std::size_t n = 0; n < texts.size(); ++n)
            copy.emplace_back(texts.At(n));
        return copy;
    };
    m_location->loadedDataFile = [this] {
        // An empty name is the answer for no data file loaded; the selected hits and the criteria
        // are given the same convention.
        return m_app.Kernel().m_bDataLoaded != 0 ? m_dataFiles->DataFileName() : std::string();
    };
    m_location->readingPaused = [this] { return m_frame->IsReadPaused(); };
    m_measurement->Control().onStarting = [this] {
        if (m_location)
            m_location->CreateFiles();
    };
    m_measurement->headsFinal = [this] {
        if (m_location)
            m_location->CompleteFiles();
    };
    m_location->openWave = [this](long wave) {
        return m_oscFiles->LoadNumOSC({}, std::uint32_t(wave), 1) != 0;
    };
    // The hook does work besides answering: it tells the location module that a reading begins,
    // and only then asks whether its windows want the hits. Links added later therefore have to
    // call it even when they know their own answer already.
    m_dataFiles->feedsLocationWindows = [this] {
        m_location->OnDataFileLoading();
        return m_location->FeedsWindows();
    };
    m_location->showOscVelocity = [this](std::uint32_t value) { m_events->SetOscVelocityMark(value); };
    m_events->velocityRunning = [this] { return m_location && m_location->Manager().Velocity() != nullptr; };
    // The projects keep a pointer to an object that belongs to m_location, so that module has to
    // live as long as they use it.
    m_projects->subsystems = &m_location->ProjectActions();
    m_location->closedTitle = [this] {
        // The data file's name follows the system title directly and the waveform file's path
        // follows after a space. Each part is left out when its file is not loaded.
        std::string title = m_measurement->Control().systemTitle;
        if (m_app.Kernel().m_bDataLoaded != 0)
            title += m_dataFiles->DataFileName();
        if (m_app.Kernel().m_bOscLoaded != 0)
            title += " " + m_oscFiles->Opener().Path();
        return title;
    };
    // First link of the location chain. WireCalibrPanel and WirePost wrap it, so the location
    // module hears a notification before the calibration, the criteria and the post windows do.
    m_notify->location = [this](std::uint32_t code, std::intptr_t argument) {
        m_location->OnKernelNotify(code, argument);
    };
    m_options->rebuildSyncColumns = [this] { m_location->SyncView().BuildColumns(); };
    // Another profile has other channel colours: the location windows' sensors take them.
    m_commands->Bars().ProfileBox().onProfileChanged = [this] {
        m_location->ApplyToWindows(kSensorColoursAction);
        m_measurement->updateViewBar();
    };
    m_options->redrawLocationWindows = [this] { m_location->Manager().RedrawAll(); };
    WireSelectedHits();
    // Has to come after the location notification and feedsLocationWindows are set above, since it
    // moves both into lambdas of its own. Setting them afterwards would drop the calibration's
    // link.
    WireCalibrPanel();
    m_commands->fillConditions = [this, others = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (others)
            others(c);
        if (m_location)
            m_location->FillConditions(c);
        if (m_calibration)
            m_calibration->FillConditions(c);
    };
}

// Gives the calibration panel its share in the bars, the command states, the measurement's start
// and stop, and the reading of recorded files. The lambdas hold the panel by reference, so
// m_calibration must outlive their use.
void MainFrameHost::WireCalibrPanel()
{
    CControlBars& bars = m_commands->Bars();
    CalibrPanelCommands& panel = m_calibration->Panel();
    m_calibration->showPanel = [&bars](bool shown) { bars.CalibrPanel().setVisible(shown); };
    m_calibration->enableProfileBox = [&bars](bool enabled) { bars.ProfileBox().setEnabled(enabled); };
    // A copy of the options' hook, which WireMenus must have filled by now.
    m_calibration->fillProfileBox = m_options->fillProfiles;
    using Ui = std::optional<CommandUi>;
    // The panel is asked first and its answer wins. An empty result means that the command is not
    // the panel's, and the window menu's earlier callback decides.
    m_commands->activeWindowUi = [&panel, others = std::move(m_commands->activeWindowUi)](int id) -> Ui {
        if (const Ui ui = panel.Ui(id))
            return ui;
        return others ? others(id) : std::nullopt;
    };
    // While a calibration runs on acquired data the kernel's settings stay as it set them.
    const auto calibrating = [&panel] { return panel.IsCalibrRunning(); };
    m_options->calibrating = calibrating;
    bars.ViewBar().Panel().isCalibrRunning = calibrating;
    m_measurement->Control().onStarted = [&panel] { panel.OnMeasurementStart(); };
    // The measurement's stop ends the calibration's stage before the modules stop: they still
    // hear the stop of the calibrator that fires, on the profile it was switched on in.
    m_measurement->Control().onStopping = [this, &panel](bool restarting) {
        m_calibration->Facet().EndWithMeasurement();
        panel.OnMeasurementStop(restarting);
    };
    // A recorded file read with a calibration scheme open is evaluated by the calibration.
    m_dataFiles->feedsLocationWindows = [this, &panel, others = std::move(m_dataFiles->feedsLocationWindows)] {
        // The calibration is prepared for the replay before the location module is told of the
        // reading. Its presence does not change the answer, which stays that of the earlier link.
        if (m_calibration->Facet().Present())
            panel.SetCalibrForReplay();
        return others && others();
    };
    // Its evaluation ends with the file's last block, once the calibration has taken it; a
    // paused reading goes on later.
    m_notify->location = [this, &panel, others = std::move(m_notify->location)](std::uint32_t code,
                                                                                std::intptr_t argument) {
        if (others)
            others(code, argument);
        // Other codes pass without effect on the panel. KN_STOPLOC during a paused reading is
        // passed over too, so the evaluation stays open for the blocks still to be read.
        if (code == KN_STOPLOC && !m_frame->IsReadPaused())
            panel.OnReplayEnd();
    };
}

// Fills a structure of callbacks through which FrameSelectedHits reaches the kernel, the files,
// the location module and the view bar, and then sets the hooks that lead back to it from the
// events module and the graphs.
void MainFrameHost::WireSelectedHits()
{
    CViewBar& viewBar = m_commands->Bars().ViewBar();
    m_location->fillGroupCombo = [&viewBar](const std::vector<std::string>& groups, bool calibration) {
        viewBar.FillGroupCombo(groups, calibration);
    };
    m_location->shownGroup = [&viewBar] { return viewBar.LocGroup(); };
    viewBar.onFilter = [this] { m_commands->Handlers().OnCommand(main_cmd::GroupFilter); };
    m_location->loadDataFile = [this](const std::filesystem::path& path) { LoadDataFile(path, 0, 0); };
    viewBar.onGroupSelected = [this, &viewBar](int group) {
        // The group's channels are enabled first, then the location module learns of the choice;
        // the refresh comes last, so that the bar is drawn with both changes made.
        viewBar.EnableGroupView(m_location->GroupChannels(group));
        m_location->OnGroupSelected(group);
        viewBar.RefreshViewBar();
    };
    CKernel& kernel = m_app.Kernel();
    FrameSelectedHits::Frame f;
    f.dataFile = [this, &kernel] { return kernel.m_bDataLoaded != 0 ? m_dataFiles->DataFileName() : std::string(); };
    f.oscOpen = [&kernel] { return kernel.m_bOscLoaded != 0; };
    f.enterProjectFolder = [this] { m_projects->EnterProjectFolder(); };
    f.showFileError = [&kernel](const std::string& path, const FileError& error) { kernel.ShowFileError(path, error); };
    f.readHit = [&kernel](BinaryFile& file, TAG_EV_DATA_OUT& hit) { return kernel.H_ReadDataOnPosition(&file, &hit) != 0; };
    // A pointer into the opener's own list, good only until another waveform file changes it. With
    // no waves it points to an empty list and is not null, unlike the export module's
    // openWaveList.
    f.waves = [this] { return &m_oscFiles->Opener().WaveList(); };
    f.showWave = [this](std::uint32_t wave) { m_oscFiles->LoadNumOSC({}, wave, 0); };
    f.activeGroup = [this] { return m_location->FindGroupOfWindow(m_frame->MdiArea().activeSubWindow()); };
    f.shownGroup = [&viewBar] { return viewBar.LocGroup(); };
    f.showGroup = [&viewBar](int group) { viewBar.SelectGroup(group); };
    f.locate = [this](int group, std::vector<TAG_EV_DATA_OUT>& hits) { return m_location->LocateHits(group, hits); };
    // The hits come by value and are moved on, so the events module gets a list of its own that
    // does not depend on the caller's.
    f.hold = [this](std::vector<TAG_EV_DATA_OUT> hits) { m_events->HoldHits(std::move(hits)); };
    f.showLocatedInOsc = [this](const std::vector<TAG_EV_DATA_OUT>& hits) { m_events->SelectEventInOsc(true, hits); };
    f.showInSyncView = [this](const std::vector<TAG_EV_DATA_OUT>& hits, const std::vector<long>& waves) {
        CSyncView& view = m_location->SyncView();
        view.show();
        // The waves go along as a bare pointer beside the number of hits, so the list has to hold
        // one entry for each hit, in the same order.
        return view.OnNewData(hits.data(), int(hits.size()), true, waves.data());
    };
    f.markOnMaps = [this](std::uint32_t count, const std::uint32_t* words) {
        // The post windows are made only in WirePost, so they may be missing here, while the
        // location module exists before this callback is set.
        if (m_postWindows)
            m_postWindows->PostMan().PassPositionData(count, words);
        m_location->ShowImpulses(count, words);
    };
    // The structure is moved into the object, so a callback set on f after this line would not
    // reach it.
    m_selectedHits = std::make_unique<FrameSelectedHits>(std::move(f));
    // A dragged arrival time locates the held hits again with the view bar's group, and their
    // rows in the synchronous view show the result.
    m_events->locate = [this, &viewBar](std::vector<TAG_EV_DATA_OUT>& hits) {
        return m_location->LocateHits(viewBar.LocGroup(), hits);
    };
    m_events->rewriteSyncRows = [this](const std::vector<TAG_EV_DATA_OUT>& hits) {
        // Without the object no rows are known to be shown, and an empty list has nothing to
        // rewrite.
        if (!m_selectedHits || hits.empty())
            return;
        CSyncView& view = m_location->SyncView();
        // A copy as long values, the type the view takes. It lives only for this call, so the view
        // must not keep the pointer.
        const std::vector<long> waves(m_selectedHits->Waves().begin(), m_selectedHits->Waves().end());
        // More held hits than a page listed only the last page of them, from the row of the
        // first shown record on; the rows take the hits they show.
        const std::size_t page = std::size_t(view.PageSize());
        // With a page of 100 rows and 250 hits the first 150 are skipped and hits 150 to 249 go to
        // the rows. With 60 hits nothing is skipped; the comparison comes first because the sizes
        // are unsigned and the difference would wrap.
        const std::size_t skip = hits.size() > page ? hits.size() - page : 0;
        // The waves are shifted by the same skip, so that each stays beside its hit. They are
        // handed over only when there is exactly one for each hit; otherwise the view gets null.
        view.ReplaceRows(hits.data() + skip, int(hits.size() - skip), m_selectedHits->ShownInSyncView(),
                         waves.size() == hits.size() ? waves.data() + skip : nullptr);
    };
    m_frame->Services().SetReadDataAt(
        [this](std::uint32_t count, const std::vector<std::uint32_t>& words, const std::vector<PointI>& points) {
            if (m_selectedHits)
                m_selectedHits->ReadDataAt(count, words, points);
        });
    // A selection of zero hits with empty lists serves as the request to clear, so clearing takes
    // the same path as a selection made in a graph.
    m_location->clearSelectedHits = [this] {
        if (m_selectedHits)
            m_selectedHits->ReadDataAt(0, {}, {});
    };
}

// Shows the picture in each open picture window that has a graph and maximizes those windows. The
// window must have both the type number and the graph frame class, because the cast alone would
// let other graph windows through.
void MainFrameHost::LoadPicture(const std::filesystem::path& path)
{
    constexpr int kPictureWindowType = 33;
    bool shown = false;
    // The loop runs over a copy of the window list, so a change to the frame's own list while
    // windows are being maximized cannot upset it.
    if (m_frame)
        for (CMyWnd* window : std::vector<CMyWnd*>(m_frame->Windows()))
            if (auto* graph = dynamic_cast<CGraphFrameWnd*>(window);
                graph != nullptr && window->WindowType() == kPictureWindowType && graph->Graph() != nullptr) {
                graph->Graph()->Model().SetPicture(plat::toUtf8(path.u16string()));
                graph->Graph()->update();
                window->showMaximized();
                shown = true;
            }
    // Reached with no frame as well as with no matching window; either way the report names the
    // picture's path.
    if (!shown)
        m_app.Kernel().WriteReportStr(
            plat::format(sorvikStrings().get(app_ids::PICTURE_NOT_SHOWN), plat::toUtf8(path.u16string())));
}

// Works as LoadPicture does, over a copy of the window list, but hands the path to each 3-D model
// window itself. The report is written only when no such window was found; the outcome of
// LoadModel plays no part in it.
void MainFrameHost::Load3DModel(const std::filesystem::path& path)
{
    constexpr int kModelWindowType = 34;
    bool shown = false;
    if (m_frame)
        for (CMyWnd* window : std::vector<CMyWnd*>(m_frame->Windows()))
            if (auto* model = dynamic_cast<C3DFrameWnd*>(window);
                model != nullptr && window->WindowType() == kModelWindowType) {
                model->LoadModel(path);
                window->showMaximized();
                shown = true;
            }
    if (!shown)
        m_app.Kernel().WriteReportStr(
            plat::format(sorvikStrings().get(app_ids::MODEL_NOT_SHOWN), plat::toUtf8(path.u16string())));
}

// The second argument is not used. Before WireLocation has made the calibration module, the path
// is written into the report as not opened.
void MainFrameHost::OpenCalibrFile(const std::filesystem::path& path, int)
{
    if (m_calibration)
        m_calibration->OpenCalibrFile(path);
    else
        ReportNotOpened(path);
}

// Unlike OpenCalibrFile, this leaves no line in the report when the module does not exist yet.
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

// Projects, selected hits and the reload hooks all come in here with both flags 0, so that a
// reading they start is neither a continued one nor one begun from a waveform file. Without the
// data file module the call does nothing.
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

// Returns the exit code of the command line's run: 1 when the output or the filter file is not
// named, the filter file does not load or it holds no set, otherwise what the batch returns. It
// uses only the application and m_filterSets, so LoadFrame need not have run.
int MainFrameHost::OpenDataFileFiltered(const std::filesystem::path& source, const std::filesystem::path& output,
                                        const std::filesystem::path& filterFile, const std::filesystem::path& osc)
{
    // The views of data files come with the frame's list of them; here only the run of the
    // command line, which needs no window.
    if (output.empty() || filterFile.empty())
        return 1;
    AppFileHost files(m_app);
    if (!m_filterSets.LoadFile(filterFile, files))
        return 1;
    // A file that loads but holds no set gets a message of its own. The test also makes sure that
    // there is a set to pick for the run below.
    if (m_filterSets.Count() == 0) {
        m_app.Messages().ErrMsg(plat::format(sorvikStrings().get(post_ids::BATCH_NO_SET),
                                             plat::toUtf8(filterFile.u16string())));
        return 1;
    }
    KernelFilterServices services(m_app.Kernel(), m_app.Messages());
    CFileHeaderChecker checker(m_app.Messages());
    FilterBatch batch(services, checker);
    const int code = batch.Run(source, output, osc, m_filterSets.Set(m_filterSets.LastIndex()), std::cout);
    // Flushed before returning, so that the run's text is out by the time the caller acts on the
    // code.
    std::cout.flush();
    return code;
}

// Follows the frame pointer without a test, so it may be called only after LoadFrame has made the
// frame.
QMainWindow& MainFrameHost::Window()
{
    return *m_frame;
}

// Makes the post-processing, criteria and diagram windows and adds the last links to the chains
// for location notifications, data file readings and menu conditions. It calls the location module
// without a test in most places, so WireLocation must have run.
void MainFrameHost::WirePost()
{
    m_postWindows = std::make_unique<FramePostWindows>(m_app, *m_frame);
    m_postWindows->RegisterCommands(m_commands->Handlers());
    // A click into any graph ends the impulse selection shown in the other windows.
    m_frame->Services().SetPulseMarksToggle([this] {
        m_postWindows->PostMan().ShowPulses();
        if (m_location)
            m_location->Manager().HideImpulses();
    });
    m_criteria = std::make_unique<FrameCriteria>(m_app, *m_frame);
    m_criteria->RegisterCommands(m_commands->Handlers());
    m_criteria->measurementStarted = [this] { return m_app.Kernel().m_bNewMeas != 0; };
    m_criteria->locationInUse = [this] {
        // The answer is taken from a throwaway set of menu conditions, so the criteria and the
        // menu cannot disagree on whether location is in use.
        MenuConditions c;
        m_location->FillConditions(c);
        return c.location;
    };
    m_criteria->reloadDataFile = [this] {
        // The name passes through UTF-16 so that letters outside ASCII are not read in the
        // platform's narrow encoding when the path is built.
        LoadDataFile(std::filesystem::path(plat::toUtf16(m_dataFiles->DataFileName())), 0, 0);
    };
    // Coordinates are read by the scheme of the first location group (none: the file's).
    m_postWindows->SetSchemeType([this] {
        CLocCalc* group = m_location->Manager().GroupCount() > 0 ? m_location->Manager().Group(0) : nullptr;
        // A value of -1 stands for having no group, so the caller must test for it before treating
        // the number as a scheme type.
        return group != nullptr ? static_cast<int>(group->Settings().SchemeType) : -1;
    });
    // Worked out afresh at each call, so the ranges follow the first group's map as it is laid out
    // at that moment.
    m_postWindows->SetLocationExtent([this] { return LocationExtent(*m_location); });
    m_postWindows->setWndManValue = [this](std::int32_t value) { m_events->SetWndManValue(value); };
    // Pages the page manager changed: the managers place the windows they make by them.
    m_pages->setManagersPages = [this](const PageTable& pages) {
        m_location->Manager().SetPageNames(pages.Utf8Names());
        m_postWindows->PostMan().SetPageCount(pages.Count());
    };
    m_postWindows->reloadDataFile = [this] {
        if (m_app.Kernel().m_bDataLoaded != 0)
            LoadDataFile(std::filesystem::path(plat::toUtf16(m_dataFiles->DataFileName())), 0, 0);
    };
    m_diagrams = std::make_unique<FrameDiagramWindows>(m_app, *m_frame, *m_graphDialogs);
    m_diagrams->RegisterCommands(m_commands->Handlers());
    // A copy of the hook just set, which does nothing while no data file is loaded. Taken any
    // earlier it would be empty.
    m_diagrams->reloadDataFile = m_postWindows->reloadDataFile;
    m_loadLines->lineApplied = [this] {
        // While that window is closed, an applied loading line does not make the data file be read
        // again.
        if (m_diagrams->LocDynWindow() != nullptr)
            m_postWindows->reloadDataFile();
    };
    m_criteria->dataFilePath = [this] {
        return m_app.Kernel().m_bDataLoaded != 0 ? m_dataFiles->DataFileName() : std::string();
    };
    m_notify->location = [this, others = std::move(m_notify->location)](std::uint32_t code, std::intptr_t argument) {
        if (others)
            others(code, argument);
        // The earlier links have run by now, so the criteria and then the post windows see a
        // notification after the location module and the calibration have dealt with it.
        m_criteria->OnKernelNotify(code, argument);
        m_postWindows->OnKernelNotify(code, argument);
    };
    // The entropy window evaluates the hits of a file read: they are delivered, and it starts
    // again with every reading.
    m_dataFiles->feedsLocationWindows = [this, others = std::move(m_dataFiles->feedsLocationWindows)] {
        // Called in a statement of its own: the earlier links prepare their modules while they
        // answer, and a short-circuited condition could leave them out.
        const bool location = others && others();
        m_criteria->OnDataFileLoading();
        m_postWindows->OnDataFileLoading();
        // One taker is enough for the hits to be delivered: with no location window asking and the
        // entropy window closed, a single post window still makes this true. The windows are asked
        // only after all the modules have been told of the reading.
        return location || m_criteria->EntropyWindow() != nullptr || m_postWindows->PostMan().HasWindows();
    };
    m_commands->fillConditions = [this, others = std::move(m_commands->fillConditions)](MenuConditions& c) {
        if (others)
            others(c);
        c.entropyWnd = m_criteria->EntropyWindow() != nullptr;
        c.locDynWnd = m_diagrams->LocDynWindow() != nullptr;
        c.shDiagramWnd = m_diagrams->SHDiagramWindow() != nullptr;
        CPostMan& post = m_postWindows->PostMan();
        c.postWindows = post.HasWindows();
        // With no active window, or one that is not a CMyWnd, the cast gives null, and
        // IsPostWindow is called with that.
        c.activeIsPostWindow = post.IsPostWindow(dynamic_cast<CMyWnd*>(m_frame->MdiArea().activeSubWindow()));
    };
}
