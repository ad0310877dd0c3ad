#include "main/frame/app/FrameLocation.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/VelocityWindows.h"
#include "main/frame/desktop/PageTable.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/FrameNotifyCodes.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"
#include "main/frame/services/FolderMemory.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CLengthUnits.h"
#include "main/location/CCalibrFacet.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// "Do you want to load result file?"
constexpr std::uint32_t kLoadResultText = 10002;
// "No groups formed!", and the group filter's own word when groups are there but none is chosen.
constexpr std::uint32_t kNoGroupsText = 24452;
constexpr std::uint32_t kChooseGroupText = 29007;
// The longest full path the result file may have to be opened.
constexpr std::size_t kMaxResultPath = 260;

// "Location file %s loaded." and "Location file %s loading failed."
constexpr std::uint32_t kLocLoadedText = 10510;
constexpr std::uint32_t kLocFailedText = 10511;

// The display actions of the location windows' command.
constexpr int kClearAction = 4;
constexpr int kRestoreAction = 5;
// Long enough for a step to get on, short enough that the event loop is never held up long.
constexpr int kLocatingStepMs = 20;
// Between two steps: a timer of no delay would come round again before the others due.
constexpr int kLocatingPauseMs = 1;

} // namespace

FrameLocation::FrameLocation(CMainApp& app, CMainFrame& frame)
    : m_app(app)
    , m_frame(frame)
    , m_view(app.Kernel())
    , m_headHost(app.Kernel(), [&app] { return app.Kernel().GetContrVersion(); }, [&frame] { frame.SaveState(); })
    , m_diagram(app.Kernel())
    , m_setup(app, frame.Services(), &frame)
{
    ILocWindowFactory& windows = *this;
    ILocHost& host = *this;
    ILocOutputHost& output = *this;
    m_manager = std::make_unique<CLocalMan>(m_view, windows, host, app.Prompt());
    m_manager->SetOutputHost(&output);
    CLocNotifyHandler::Frame hooks;
    hooks.measHeader = [&frame] { return frame.MeasHeader(); };
    hooks.syncGroup = [this] { return std::int32_t(shownGroup ? shownGroup() : -1); };
    hooks.readingPaused = [this] { return readingPaused && readingPaused(); };
    // The acquisition's stop ends the location before the frame writes the measurement's final
    // heads: the files wait for them (CompleteFiles).
    hooks.headsPending = [this] { return m_app.Kernel().GetSystemState() != 0; };
    hooks.filesAtStart = [this] { return m_filesDueAtStart; };
    m_notify = std::make_unique<CLocNotifyHandler>(*m_manager, m_view, std::move(hooks));
    // A busy interval (a hundred thousand hits) takes longer to locate than the frame may
    // keep the operator waiting: it is located in steps of this length.
    m_manager->SetBlockBudget(std::chrono::milliseconds(kLocatingStepMs));
    m_locatingStep = std::make_unique<QTimer>();
    m_locatingStep->setSingleShot(true);
    QObject::connect(m_locatingStep.get(), &QTimer::timeout, [this] { ContinueLocating(); });
    m_units = std::make_unique<CLengthUnits>(sorvikStrings(), app.Kernel());
    m_sync = new CSyncView(app.Kernel(), *m_units, &frame);
    m_sync->openWave = [this](long wave) { return openWave && openWave(wave); };
    m_sync->QueryStart();
}

FrameLocation::~FrameLocation()
{
    // The groups refer to their windows: they go first. The oscilloscopes may be gone already.
    showOscVelocity = nullptr;
    m_locatingStep.reset();
    m_notify.reset();
    m_manager.reset();
    m_windows.clear();
    m_velocity.reset();
    delete m_sync.data();
}

void FrameLocation::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::NewLocation, [this] { OnNewLocation(); });
    handlers.Set(main_cmd::OpenLocation, [this] { OnOpenLocation(); });
    handlers.Set(main_cmd::EditLocation, [this] { OnEditLocation(); });
    handlers.Set(main_cmd::CloseLocation, [this] { OnCloseLocation(); });
    handlers.Set(main_cmd::ClearLocations, [this] { OnClearLocations(); });
    handlers.Set(main_cmd::RestoreLocations, [this] { OnRestoreLocations(); });
    handlers.Set(main_cmd::NewVelocity, [this] { OnNewVelScheme(); });
    handlers.Set(main_cmd::OpenVelocity, [this] { OnOpenVelScheme(); });
    handlers.Set(main_cmd::EditVelocity, [this] { OnEditVelScheme(); });
    handlers.Set(main_cmd::CloseVelocity, [this] { OnCloseVelScheme(); });
    handlers.Set(main_cmd::SyncView, [this] { OnSyncView(); });
    handlers.Set(main_cmd::GroupFilter, [this] { OnGroupFilter(shownGroup ? shownGroup() : -1); });
}

void FrameLocation::FillConditions(MenuConditions& c) const
{
    c.location = m_manager->LocationActive() != 0 && m_manager->GroupCount() > 0;
    c.velocity = m_manager->Velocity() != nullptr;
    c.locWindowsCleared = m_locWindowsCleared;
    c.syncViewVisible = m_sync && m_sync->isVisible();
}

void FrameLocation::OnDataFileLoading()
{
    const auto start = std::uint32_t(m_frame.MeasHeader().startTime);
    if (m_sync)
        m_sync->SetStartTime(start);
    m_manager->SetMeasurementStart(start);
}

bool FrameLocation::FeedsWindows() const
{
    return m_manager->GroupCount() > 0 || m_manager->Velocity() != nullptr || m_manager->Calibration() != nullptr;
}

void FrameLocation::OnKernelNotify(std::uint32_t code, std::intptr_t argument)
{
    if (code == KN_READYLOC) {
        m_locWindowsCleared = false;
        m_acquisitionStartPending = m_app.Kernel().m_bLoading.load() == 0;
        m_filesDueAtStart = m_acquisitionStartPending;
        m_manager->BeginBlocks(m_acquisitionStartPending);
    }
    // The hardware stamps the start as acquisition begins, after the location got ready: the
    // groups' run-on intervals count from it.
    if ((code == KN_READYNEW || code == KN_STOPLOC) && m_acquisitionStartPending) {
        m_acquisitionStartPending = false;
        m_manager->OnStart(std::uint32_t(m_app.Kernel().H_GetStartTime()));
    }
    if (code == KN_LOCWINDOWSCMD) {
        if (m_manager->LocationActive() || m_manager->Velocity() != nullptr) {
            // Restoring reads back what the groups wrote: all of it.
            m_manager->FinishBlocks();
            ApplyToWindows(int(argument));
        }
        return;
    }
    // The hardware stamps the start as acquisition begins: the view counts from it.
    if (code == KN_READYNEW && m_sync && m_app.Kernel().GetSystemState() == 1)
        m_sync->SetStartTime(std::uint32_t(m_app.Kernel().H_GetStartTime()));
    if (code == KN_READYNEWOSC) {
        OnVelocityWave();
        return;
    }
    if (m_notify->OnKernelNotify(code, std::uintptr_t(argument)))
        DropStaleWindows();
    if (m_manager->BlocksPending() && !m_locatingStep->isActive())
        m_locatingStep->start(kLocatingPauseMs);
    if (code == KN_UPDATEMAXCHAN) {
        FillGroupCombo();
        if (m_sync)
            m_sync->QueryStart();
    }
    if (code == KN_READYNEW || code == KN_STOPLOC) {
        // The zonal tables show each portion of data once it is counted.
        for (const auto& w : m_windows)
            if (w)
                w->RefreshTable();
        // No group lists its located events in the view: it lists the cycle's new hits.
        if (m_sync && (!shownGroup || shownGroup() < 0))
            m_sync->OnNewData(nullptr, 0, false, nullptr);
    }
}

void FrameLocation::EndHeldRemovals(bool confirmed)
{
    m_manager->EndHeldRemovals(confirmed);
    DropStaleWindows();
    FillGroupCombo();
}

void FrameLocation::CreateFiles()
{
    if (std::exchange(m_filesDueAtStart, false))
        m_notify->CreateFiles(m_frame.MeasHeader());
}

void FrameLocation::CompleteFiles()
{
    m_notify->CompleteFiles(m_frame.MeasHeader());
}

void FrameLocation::ForgetData()
{
    if (m_manager->LocationActive())
        m_manager->OnLocReady();
    if (m_sync)
        m_sync->QueryStart();
}

// ---- the location commands --------------------------------------------------------------

void FrameLocation::EnterProjectFolder()
{
    if (enterProjectFolder)
        enterProjectFolder();
}

void FrameLocation::WriteReport(std::uint32_t textId, const std::string& path)
{
    m_app.Kernel().WriteReportStr(plat::format(sorvikStrings().get(textId), path.c_str()));
}

void FrameLocation::TellPages()
{
    const PageTable& pages = m_frame.Pages();
    if (pages.Count() <= 0)
        return;
    m_manager->SetPageNames(pages.Utf8Names());
    m_manager->SetCurrentPage(pages.Current(), false);
}

void FrameLocation::OpenLocFile(const std::filesystem::path& path, int editIfOpen)
{
    m_frame.SaveState();
    TellPages();
    EnterProjectFolder();
    const std::string given = plat::toUtf8(path.u16string());
    // Without a path the operator chooses the file: the report names the one chosen.
    std::string name;
    const bool opened = m_manager->OpenLocation(m_setup.ConfigEditor(), given, editIfOpen != 0, &name);
    DropStaleWindows();
    if (opened)
        FillGroupCombo();
    WriteReport(opened ? kLocLoadedText : kLocFailedText, name);
}

void FrameLocation::OnNewLocation()
{
    m_frame.SaveState();
    TellPages();
    if (m_manager->NewLocation(m_setup.ConfigEditor(), {}))
        FillGroupCombo();
    DropStaleWindows();
}

void FrameLocation::OnEditLocation()
{
    // The groups are built anew with new windows: a map whose group keeps its scheme and size
    // keeps the range the operator zoomed it to, and the active one stays active.
    struct Kept {
        TAG_LOC_GROUP group;
        AxisState x, y;
        bool active = false;
    };
    std::vector<std::optional<Kept>> kept(m_windows.size());
    const QMdiSubWindow* active = m_frame.MdiArea().activeSubWindow();
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] && m_windows[i]->Map() != nullptr) {
            CLocMapWnd& map = *m_windows[i]->Map();
            kept[i] = Kept{m_windows[i]->Group(), map.XAxis()->GetState(false), map.YAxis()->GetState(false),
                           active == &map};
        }
    RememberActiveLocationView();
    TellPages();
    if (!m_manager->EditLocalCfg(m_setup.ConfigEditor()))
        return;
    DropStaleWindows();
    FillGroupCombo();
    for (std::size_t i = 0; i < kept.size() && i < m_windows.size(); ++i) {
        CLocMapWnd* map = m_windows[i] ? m_windows[i]->Map() : nullptr;
        if (!kept[i] || map == nullptr)
            continue;
        const TAG_LOC_GROUP& was = kept[i]->group;
        const TAG_LOC_GROUP& now = m_windows[i]->Group();
        if (was.SchemeType != now.SchemeType || was.LengthMm != now.LengthMm || was.WidthMm != now.WidthMm)
            continue;
        map->SetRange(kept[i]->x.minimum, kept[i]->y.maximum, kept[i]->x.maximum, kept[i]->y.minimum, false);
        if (kept[i]->active)
            m_frame.MdiArea().setActiveSubWindow(map);
    }
}

void FrameLocation::OnCloseLocation()
{
    m_manager->OnCloseLocation();
    DropStaleWindows();
    FillGroupCombo();
    if (closedTitle)
        m_frame.setWindowTitle(QString::fromStdString(closedTitle()));
}

// The velocity commands keep the histograms' placement on the frame's current page.
void FrameLocation::OnNewVelScheme()
{
    TellPages();
    m_manager->NewVelScheme(m_setup.VelocityEditor(), {});
}

void FrameLocation::OnOpenVelScheme()
{
    TellPages();
    EnterProjectFolder();
    m_manager->OpenVelScheme(m_setup.VelocityEditor(), {}, false);
}

void FrameLocation::OnEditVelScheme()
{
    TellPages();
    m_manager->EditVelScheme(m_setup.VelocityEditor());
}

void FrameLocation::OnCloseVelScheme()
{
    TellPages();
    m_manager->CloseVelScheme();
    DropStaleWindows();
}

void FrameLocation::OpenVelocity(const std::filesystem::path& path, bool edit)
{
    TellPages();
    m_manager->OpenVelScheme(m_setup.VelocityEditor(), plat::toUtf8(path.u16string()), edit);
}

IVelocitySink* FrameLocation::VelocitySink(const VelocityScheme& scheme)
{
    // The manager has dropped the measurement these windows served.
    m_velocity.reset();
    CKernel& kernel = m_app.Kernel();
    // The oscilloscopes take the arrival times of channels A and B (the data thread reads
    // which channels they are).
    kernel.RunWithDataLocked([&kernel, &scheme] {
        kernel.m_nWatchChannel[0] = std::uint16_t(std::max(scheme.channelA, 0));
        kernel.m_nWatchChannel[1] = std::uint16_t(std::max(scheme.channelB, 0));
        kernel.m_WatchTime[0] = {};
        kernel.m_WatchTime[1] = {};
    });
    m_velocity = std::make_unique<VelocityWindows>(
        m_frame.Environment(), m_frame.MdiArea(), scheme,
        [&kernel](std::int32_t channel) {
            return channel >= 0 ? COLORREF(kernel.H_GetChannelColor(std::uint32_t(channel))) : COLORREF(0);
        },
        [this](std::uint32_t value) {
            if (showOscVelocity)
                showOscVelocity(value);
        },
        [this](CMyWnd& window) { m_frame.AdoptWindow(&window); });
    return m_velocity.get();
}

void FrameLocation::OnVelocityWave()
{
    if (m_manager->Velocity() == nullptr)
        return;
    // The data thread writes the arrival times as waveforms arrive.
    TAG_AETIME a{}, b{};
    CKernel& kernel = m_app.Kernel();
    kernel.RunWithDataLocked([&] {
        a = kernel.m_WatchTime[0];
        b = kernel.m_WatchTime[1];
    });
    m_manager->OnVelData(1, a, b);
}

bool FrameLocation::NewLocation(const std::filesystem::path& path)
{
    TellPages();
    return m_manager->NewLocation(m_setup.ConfigEditor(), plat::toUtf8(path.u16string()));
}

bool FrameLocation::NewVelocity(const std::filesystem::path& path)
{
    return m_manager->NewVelScheme(m_setup.VelocityEditor(), plat::toUtf8(path.u16string()));
}

void FrameLocation::OnClearLocations()
{
    m_app.Messenger().post(m_frame.NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, KN_LOCWINDOWSCMD, kClearAction);
    m_locWindowsCleared = true;
}

void FrameLocation::OnRestoreLocations()
{
    m_app.Messenger().post(m_frame.NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, KN_LOCWINDOWSCMD,
                           kRestoreAction);
    m_locWindowsCleared = false;
}

void FrameLocation::OnSyncView()
{
    if (m_sync)
        m_sync->setVisible(!m_sync->isVisible());
}

int FrameLocation::LoadLocData(int gate)
{
    return loadLocData ? loadLocData(gate) : 0;
}

bool FrameLocation::SyncViewVisible() const
{
    return m_sync && m_sync->isVisible();
}

void FrameLocation::FeedSyncView(const std::vector<TAG_EV_DATA_OUT>& hits)
{
    if (m_sync)
        m_sync->OnNewData(hits.data(), int(hits.size()), false, nullptr);
}

// ---- the groups' windows ----------------------------------------------------------------

ILocGroupSink* FrameLocation::GroupSink(int index, const TAG_LOC_GROUP& group)
{
    if (index < 0)
        return nullptr;
    const auto at = std::size_t(index);
    if (m_windows.size() <= at)
        m_windows.resize(at + 1);
    // A group built again at the same place gets new windows.
    m_windows[at].reset();
    m_windows[at] = std::make_unique<LocGroupWindows>(m_frame.Environment(), m_diagram, m_frame.MdiArea(), index,
                                                      group, [this](CMyWnd& window) { m_frame.AdoptWindow(&window); });
    m_windows[at]->lightArea = [this, at](std::uint32_t area) {
        m_manager->LightPictureArea(std::uint32_t(at), area);
    };
    return m_windows[at].get();
}

ILocTableSink* FrameLocation::TableSink(int index, const TAG_LOC_GROUP&)
{
    LocGroupWindows* windows = index >= 0 ? GroupWindows(std::uint32_t(index)) : nullptr;
    if (windows == nullptr)
        return nullptr;
    CKernel& kernel = m_app.Kernel();
    return windows->MakeTable([&kernel](std::int32_t channel) {
        return kernel.H_GetChanString(std::uint32_t(channel), 0, 1, -1);
    });
}

void FrameLocation::DropStaleWindows()
{
    if (m_windows.size() > m_manager->GroupCount())
        m_windows.resize(m_manager->GroupCount());
    if (m_manager->Velocity() == nullptr)
        m_velocity.reset();
}

LocGroupWindows* FrameLocation::GroupWindows(std::uint32_t index) const
{
    return index < m_windows.size() ? m_windows[index].get() : nullptr;
}

int FrameLocation::FindGroupOfWindow(const QWidget* widget) const
{
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] && m_windows[i]->OwnsWindow(widget))
            return int(i);
    return -1;
}

void FrameLocation::ContinueLocating()
{
    if (!m_manager->ContinueBlocks())
        m_locatingStep->start(kLocatingPauseMs);
}

void FrameLocation::ApplyToWindows(int action)
{
    for (const auto& w : m_windows)
        if (w)
            w->ApplySetting(action);
    if (m_velocity)
        m_velocity->ApplySetting(action);
}

// ---- the located-event output -----------------------------------------------------------

std::vector<std::u16string> FrameLocation::MarkerTexts()
{
    std::vector<std::u16string> texts;
    if (markerTexts)
        for (const std::string& t : markerTexts())
            texts.push_back(plat::toUtf16(t));
    return texts;
}

std::vector<std::filesystem::path> FrameLocation::RunSources()
{
    std::vector<std::filesystem::path> sources;
    const std::string data = loadedDataFile ? loadedDataFile() : std::string();
    if (!data.empty())
        sources.emplace_back(plat::toUtf16(data));
    return sources;
}

bool FrameLocation::RecordGain()
{
    return m_app.Kernel().m_bRecordGain.load() != 0;
}

// ---- selected located events and the view bar's group ---------------------------------

void FrameLocation::ClearLocatedSelection()
{
    if (clearSelectedHits)
        clearSelectedHits();
}

void FrameLocation::RememberActiveLocationView()
{
    m_savedViewGroup = 0;
    QMdiSubWindow* active = m_frame.MdiArea().activeSubWindow();
    const int group = active != nullptr ? FindGroupOfWindow(active) : -1;
    LocGroupWindows* windows = group >= 0 ? GroupWindows(std::uint32_t(group)) : nullptr;
    // Only a map has a range of its own.
    auto* map = qobject_cast<CLocMapWnd*>(active);
    if (windows == nullptr || map == nullptr || map->XAxis() == nullptr || map->YAxis() == nullptr)
        return;
    const AxisState x = map->XAxis()->GetState(false);
    const AxisState y = map->YAxis()->GetState(false);
    m_savedViewGroup = group + 1;
    m_savedView = LocSelection{x.minimum, x.maximum, y.minimum, y.maximum};
}

void FrameLocation::OnGroupFilter(int group)
{
    // The button stays enabled without a chosen group, so the operator learns what it needs.
    if (group < 0) {
        const CCalibrFacet* calibration = m_manager->Calibration();
        const bool none = m_manager->GroupCount() == 0 && (calibration == nullptr || calibration->Process() == nullptr);
        m_app.Messages().InfoMsg(none ? kNoGroupsText : kChooseGroupText);
        return;
    }
    RememberActiveLocationView();
    std::string output;
    if (m_manager->FilterGroup(m_setup.FilterEditor(), std::uint32_t(group), &output) == 0)
        return;
    if (m_app.Messages().YesNoMsg(kLoadResultText) == 0)
        return;
    const std::filesystem::path result = m_app.Folders().Resolve(std::filesystem::path(plat::toUtf16(output)));
    // A result whose full path is too long to open is left where it is.
    if (result.native().size() > kMaxResultPath || !loadDataFile)
        return;
    loadDataFile(result);
}

bool FrameLocation::Selection(int groupNumber, LocSelection* rect) const
{
    if (groupNumber <= 0 || groupNumber != m_savedViewGroup)
        return false;
    if (rect != nullptr)
        *rect = m_savedView;
    return true;
}

void FrameLocation::ShowImpulses(std::uint32_t count, const std::uint32_t* words)
{
    if (count == 0 || words == nullptr)
        return;
    for (const auto& w : m_windows)
        if (w)
            w->ShowImpulses(count, words);
}

bool FrameLocation::LocateHits(int group, std::vector<TAG_EV_DATA_OUT>& hits)
{
    return !hits.empty() && m_manager->LocateRecords(group, std::uint32_t(hits.size()), hits.data()) != 0;
}

void FrameLocation::FillGroupCombo()
{
    if (m_sync)
        m_sync->SetLocationColumns(-1);
    if (!fillGroupCombo)
        return;
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < m_manager->GroupCount(); ++i)
        names.push_back(m_manager->GroupName(i));
    const CCalibrFacet* calibration = m_manager->Calibration();
    fillGroupCombo(names, calibration != nullptr && calibration->Process() != nullptr);
}

void FrameLocation::OnGroupSelected(int group)
{
    if (m_sync)
        m_sync->SetLocationColumns(group >= 0 ? m_manager->GetGroupType(std::uint32_t(group)) : -1);
}

std::vector<int> FrameLocation::GroupChannels(int group) const
{
    std::vector<int> channels;
    if (group >= 0)
        for (std::uint32_t c : m_manager->GetChannelList(std::uint32_t(group)))
            channels.push_back(int(c));
    return channels;
}
