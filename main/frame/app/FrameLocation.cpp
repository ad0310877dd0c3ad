#include "main/frame/app/FrameLocation.h"

#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MenuConditions.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QMdiArea>

namespace {

constexpr int kNewLocation = 32868;
constexpr int kOpenLocation = 32866;
constexpr int kEditLocation = 32869;
constexpr int kCloseLocation = 32885;
constexpr int kClearLocations = 32953;
constexpr int kRestoreLocations = 32954;
constexpr int kNewVelocity = 32886;
constexpr int kOpenVelocity = 32887;
constexpr int kEditVelocity = 32888;
constexpr int kCloseVelocity = 32889;

// "Location file %s loaded." and "Location file %s loading failed."
constexpr std::uint32_t kLocLoadedText = 10510;
constexpr std::uint32_t kLocFailedText = 10511;

// The main program's own notification to its location windows, with the display action.
constexpr std::uint32_t kLocWindowsCommand = 10;
constexpr int kClearAction = 4;
constexpr int kRestoreAction = 5;

} // namespace

FrameLocation::FrameLocation(CMainApp& app, CMainFrame& frame)
    : m_app(app)
    , m_frame(frame)
    , m_view(app.Kernel())
    , m_headHost(app.Kernel(), [&app] { return app.Kernel().GetContrVersion(); }, [&frame] { frame.SaveState(); })
    , m_setup(app, frame.Services(), &frame)
{
    ILocWindowFactory& windows = *this;
    ILocHost& host = *this;
    ILocOutputHost& output = *this;
    m_manager = std::make_unique<CLocalMan>(m_view, windows, host, app.Prompt());
    m_manager->SetOutputHost(&output);
    CLocNotifyHandler::Frame hooks;
    hooks.measHeader = [&frame] { return frame.MeasHeader(); };
    hooks.syncGroup = [] { return std::int32_t(-1); };
    hooks.readingPaused = [this] { return readingPaused && readingPaused(); };
    m_notify = std::make_unique<CLocNotifyHandler>(*m_manager, m_view, std::move(hooks));
}

FrameLocation::~FrameLocation()
{
    // The groups refer to their windows: they go first.
    m_notify.reset();
    m_manager.reset();
    m_windows.clear();
}

void FrameLocation::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(kNewLocation, [this] { OnNewLocation(); });
    handlers.Set(kOpenLocation, [this] { OnOpenLocation(); });
    handlers.Set(kEditLocation, [this] { OnEditLocation(); });
    handlers.Set(kCloseLocation, [this] { OnCloseLocation(); });
    handlers.Set(kClearLocations, [this] { OnClearLocations(); });
    handlers.Set(kRestoreLocations, [this] { OnRestoreLocations(); });
    handlers.Set(kNewVelocity, [this] { OnNewVelScheme(); });
    handlers.Set(kOpenVelocity, [this] { OnOpenVelScheme(); });
    handlers.Set(kEditVelocity, [this] { OnEditVelScheme(); });
    handlers.Set(kCloseVelocity, [this] { OnCloseVelScheme(); });
}

void FrameLocation::FillConditions(MenuConditions& c) const
{
    c.location = m_manager->LocationActive() != 0 && m_manager->GroupCount() > 0;
    c.velocity = m_manager->Velocity() != nullptr;
    c.locWindowsCleared = m_locWindowsCleared;
}

bool FrameLocation::FeedsWindows() const
{
    return m_manager->GroupCount() > 0 || m_manager->Velocity() != nullptr || m_manager->Calibration() != nullptr;
}

void FrameLocation::OnKernelNotify(std::uint32_t code, std::intptr_t argument)
{
    if (code == KN_READYLOC)
        m_locWindowsCleared = false;
    if (code == kLocWindowsCommand) {
        if (m_manager->LocationActive() || m_manager->Velocity() != nullptr)
            ApplyToWindows(int(argument));
        return;
    }
    if (m_notify->OnKernelNotify(code, std::uintptr_t(argument)))
        DropStaleWindows();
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

void FrameLocation::OpenLocFile(const std::filesystem::path& path, int editIfOpen)
{
    m_frame.SaveState();
    EnterProjectFolder();
    const std::string name = plat::toUtf8(path.u16string());
    const bool opened = m_manager->OpenLocation(m_setup.ConfigEditor(), name, editIfOpen != 0);
    DropStaleWindows();
    WriteReport(opened ? kLocLoadedText : kLocFailedText, name);
}

void FrameLocation::OnNewLocation()
{
    m_frame.SaveState();
    m_manager->NewLocation(m_setup.ConfigEditor(), {});
    DropStaleWindows();
}

void FrameLocation::OnEditLocation()
{
    m_manager->EditLocalCfg(m_setup.ConfigEditor());
    DropStaleWindows();
}

void FrameLocation::OnCloseLocation()
{
    m_manager->OnCloseLocation();
    DropStaleWindows();
    if (closedTitle)
        m_frame.setWindowTitle(QString::fromStdString(closedTitle()));
}

void FrameLocation::OnNewVelScheme()
{
    m_manager->NewVelScheme(m_setup.VelocityEditor(), {});
}

void FrameLocation::OnOpenVelScheme()
{
    EnterProjectFolder();
    m_manager->OpenVelScheme(m_setup.VelocityEditor(), {}, false);
}

void FrameLocation::OnEditVelScheme()
{
    m_manager->EditVelScheme(m_setup.VelocityEditor());
}

void FrameLocation::OnCloseVelScheme()
{
    m_manager->CloseVelScheme();
}

void FrameLocation::OpenVelocity(const std::filesystem::path& path, bool edit)
{
    m_manager->OpenVelScheme(m_setup.VelocityEditor(), plat::toUtf8(path.u16string()), edit);
}

bool FrameLocation::NewLocation(const std::filesystem::path& path)
{
    return m_manager->NewLocation(m_setup.ConfigEditor(), plat::toUtf8(path.u16string()));
}

bool FrameLocation::NewVelocity(const std::filesystem::path& path)
{
    return m_manager->NewVelScheme(m_setup.VelocityEditor(), plat::toUtf8(path.u16string()));
}

void FrameLocation::OnClearLocations()
{
    m_app.Messenger().post(m_frame.NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, kLocWindowsCommand, kClearAction);
    m_locWindowsCleared = true;
}

void FrameLocation::OnRestoreLocations()
{
    m_app.Messenger().post(m_frame.NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, kLocWindowsCommand,
                           kRestoreAction);
    m_locWindowsCleared = false;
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
    m_windows[at] = std::make_unique<LocGroupWindows>(m_frame.Environment(), m_frame.MdiArea(), index, group,
                                                      [this](CMyWnd& window) { m_frame.AdoptWindow(&window); });
    return m_windows[at].get();
}

void FrameLocation::DropStaleWindows()
{
    if (m_windows.size() > m_manager->GroupCount())
        m_windows.resize(m_manager->GroupCount());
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

void FrameLocation::ApplyToWindows(int action)
{
    for (const auto& w : m_windows)
        if (w)
            w->ApplySetting(action);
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
