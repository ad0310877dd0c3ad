/*
 * Joins the graph windows, the desktop state and the configuration commands in one main window,
 * and decides when that window may close. The constructor assembles the parts; OnCreate then
 * starts the clock, makes the graph windows, registers for kernel notifications and restores the
 * desktop, in that order. What the configuration commands ask of their host goes to the host
 * object set for them, or else to the frame's own dialogs and callbacks. Closing passes through
 * QueryExit or EndSession and ends in TearDown, whose work m_closed lets run only once.
 */
#include "main/frame/app/CMainFrame.h"

#include "common/ui/FileDialogColumns.h"
#include "common/CMsgMan.h"
#include "kernel/data/DataManCodes.h"
#include "common/ui/FileDialogFilter.h"
#include "main/frame/desktop/IFrameKernel.h"
#include "main/frame/desktop/WindowAreaFit.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/frame/measurement/EmptyFileClose.h"
#include "main/frame/services/SystemName.h"
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/CMyWnd.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace {

// Ids in the string table, not values: the text the default measurement header is made with, then
// the suffix and the filter of the configuration file dialogs.
constexpr std::uint32_t kConfigFileName = 10702;
constexpr std::uint32_t kConfigExtension = 10640;
constexpr std::uint32_t kConfigFilter = 10641;
constexpr int kStatusPanes = 4;

std::u16string Text16(const plat::StringTable& strings, std::uint32_t id)
{
    return plat::toUtf16(strings.get(id));
}

// Accepts types 2 to 5 inclusive, so 1 and 6 give false. OnCreate passes the answer on to choose
// the order in which graph windows are made.
bool BoardSystem(std::uint16_t systemType)
{
    return systemType >= 2 && systemType <= 5;
}

} // namespace

// Members are built in the order the class declares them, and later ones take earlier ones:
// m_windows needs m_env and m_mdiArea, m_desktop needs m_windows and m_MeasHeader, m_config needs
// m_desktop. Moving a declaration in the class could hand over a member that is not yet
// constructed.
CMainFrame::CMainFrame(const MainFrameParts& parts, const std::string& title)
    : m_parts(parts),
      m_MeasHeader(MeasHeaderBlock::MakeDefault(Text16(parts.strings, kConfigFileName))),
      m_mdiArea(new QMdiArea(this)),
      m_services(*this, parts.messages),
      m_env{parts.graphKernel, parts.viewKernel, m_services, m_services, parts.drawObjects, parts.strings,
            parts.prompt},
      m_windows(parts.kernel, parts.windowTypes, m_env, parts.strings, *m_mdiArea),
      m_desktop(parts.kernel, m_windows, *this, *m_mdiArea, m_MeasHeader, Text16(parts.strings, PageTable::kDefaultNameText)),
      m_config(parts.kernel, m_windows, m_desktop, m_MeasHeader, parts.messages, parts.strings, *this)
{
    // The initialiser of m_env names no handlers, so they are filled in here, before OnCreate
    // makes the graph windows.
    m_env.handlers = parts.handlers;
    // The windows keep their arrangement when bars come and go or the frame changes size.
    new WindowAreaFit(*m_mdiArea);
    // The services are constructed before the window list, so they get its address only now;
    // TearDown takes it away again.
    m_services.SetWindows(&m_windows);
    m_services.SetShowCurrentPage([this] { m_desktop.ShowCurrentPage(); });
    // The read-out's clock adds the cursor's time to the start of the measurement shown,
    // live or recorded; its header holds it as 32-bit seconds.
    m_services.SetStartTimeSource(
        [this] { return static_cast<std::time_t>(static_cast<std::uint32_t>(m_MeasHeader.startTime)); });
    if (parts.gdi != nullptr) {
        DesktopState::Hooks hooks;
        // Each hook copies the pointer, because parts is only borrowed for the constructor's call.
        // The drawing objects must live as long as the desktop may run the hooks.
        hooks.saveFonts = [gdi = parts.gdi] { gdi->SaveFonts(); };
        hooks.loadFonts = [gdi = parts.gdi] { gdi->LoadFonts(); };
        m_desktop.SetHooks(std::move(hooks));
    }
    setWindowTitle(QString::fromStdString(title));
    setCentralWidget(m_mdiArea);
    BuildStatusBar();
    resize(1024, 768);
    // The timeout is passed straight on as the secondTick signal; nothing ticks until OnCreate
    // starts the timer.
    connect(&m_timer, &QTimer::timeout, this, &CMainFrame::secondTick);
}

// A frame destroyed without having been closed is torn down here, and the closed handler does not
// run. After an ordinary close the call finds m_closed set and does nothing.
CMainFrame::~CMainFrame()
{
    TearDown(false);
}

void CMainFrame::BuildStatusBar()
{
    for (int pane = 0; pane < kStatusPanes; ++pane) {
        auto* label = new QLabel(statusBar());
        // StatusPane finds the label again by this number, since no pointer to it is kept.
        label->setProperty("pane", pane);
        if (pane == 0) {
            statusBar()->addWidget(label, 1);
            continue;
        }
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(120);
        statusBar()->addPermanentWidget(label);
    }
}

// Panes are numbered from 0 to kStatusPanes - 1; another number gives null. A label put directly
// into the bar without the property would read as 0 and could be taken for the first pane.
QLabel* CMainFrame::StatusPane(int pane) const
{
    for (QLabel* label : statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->property("pane").toInt() == pane)
            return label;
    return nullptr;
}

// A false return leaves the timer running and the windows made so far in place; TearDown clears
// them up when the frame closes or is destroyed.
bool CMainFrame::OnCreate()
{
    m_timer.start(1000);
    if (m_parts.gdi != nullptr && m_parts.messenger != nullptr && m_parts.gdi->Handle() != 0)
        m_parts.messenger->post(m_parts.gdi->Handle(), WM_QUERYGDI, QUERYSTART, 0);

    for (int type : GraphWindowList::CreationOrder(BoardSystem(m_parts.kernel.SystemType()))) {
        // A type without a block in the configuration is passed over and is no failure; only a
        // block whose window cannot be made ends the start.
        if (m_parts.kernel.QueryBlock(static_cast<std::uint32_t>(type)) && m_windows.CreateGraphWindow(type) == nullptr)
            return false;
    }
    RegisterNotifyTarget();
    const bool restored = m_desktop.RestoreState();
    // Shown before the page is: the windows keep their page state by what they show.
    FramePlacement::Show(*this, m_desktop.StartShowCommand());
    // When nothing was restored no page is shown, but the signal and the title still follow.
    if (restored)
        m_desktop.ShowCurrentPage();
    emit configurationChanged();
    ShowSystemTitle();
    return true;
}

void CMainFrame::ShowSystemTitle()
{
    setWindowTitle(QString::fromStdString(plat::format(" %s ", SystemName(m_parts.kernel.SystemType()))));
}

void CMainFrame::RegisterNotifyTarget()
{
    if (m_parts.messenger == nullptr || m_notifyTarget != 0)
        return;
    // The callback holds this, so the target must be destroyed before the frame goes, which
    // TearDown does. It reads m_notifyHandler at each message, so the handler may be set or
    // replaced after registration.
    m_notifyTarget = m_parts.messenger->createTarget(
        [this](std::uint32_t msg, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam) -> plat::Messenger::LResult {
            if (msg == WM_KERNEL_NOTIFY && m_notifyHandler)
                m_notifyHandler(static_cast<std::uint32_t>(wParam), lParam);
            return 1;
        });
    m_parts.kernel.SetNotifyWnd(m_notifyTarget, WM_KERNEL_NOTIFY);
}

// --- windows -----------------------------------------------------------------------------------

void CMainFrame::RemoveWindow(CMyWnd* window)
{
    m_windows.RemoveWindow(window, m_desktop.Pages().Count());
}

void CMainFrame::AdoptWindow(CMyWnd* window)
{
    if (window == nullptr)
        return;
    m_windows.AdoptWindow(window);
    window->SetPageCount(m_desktop.Pages().Count());
    window->SetCurrentPage(m_desktop.Pages().Current());
}

int CMainFrame::ToggleGraphWindow(int type, int mode)
{
    // The list does not know the desktop, so it is given InitWindow as a callback. The type passed
    // on is the window's own.
    return m_windows.ToggleGraphWindow(type, mode, m_desktop.Pages().Count(),
                                       [this](CMyWnd& window) { m_desktop.InitWindow(&window, window.WindowType()); });
}

// --- state the menu reads ----------------------------------------------------------------------

std::uint32_t CMainFrame::SystemState() const
{
    return m_parts.kernel.SystemState();
}

bool CMainFrame::IsReplaying() const
{
    return m_parts.kernel.IsLoading();
}

bool CMainFrame::IsReadIdle() const
{
    // A paused read counts as busy even while the kernel reports no loading.
    return !m_parts.kernel.IsLoading() && !m_bReadPaused;
}

bool CMainFrame::StopMeasurementFirst()
{
    // A host that is set answers alone, and the stopper is not asked. With neither host nor
    // stopper the answer is false.
    if (m_configHost != nullptr)
        return m_configHost->StopMeasurementFirst();
    return m_stopMeasurement && m_stopMeasurement();
}

// --- configuration commands --------------------------------------------------------------------

void CMainFrame::OnOpenConfig()
{
    m_config.OnOpenConfig();
}

void CMainFrame::SetFolderMemory(std::function<std::filesystem::path(bool)> get,
                                 std::function<void(const std::filesystem::path&, int)> set)
{
    m_getFolder = std::move(get);
    m_setFolder = std::move(set);
}

std::optional<std::filesystem::path> CMainFrame::AskOpenConfig(const std::filesystem::path& initialFolder)
{
    if (m_configHost != nullptr)
        return m_configHost->AskOpenConfig(initialFolder);
    QFileDialog dialog(this, QString(), QString::fromStdString(initialFolder.string()),
                       FileDialogFilter::ToQt(m_parts.strings.get(kConfigFilter)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    file_dialog_columns::Fit(dialog);
    // Cancel and an empty selection both come back as no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::filesystem::path> CMainFrame::AskSaveConfig(const std::filesystem::path& proposed)
{
    if (m_configHost != nullptr)
        return m_configHost->AskSaveConfig(proposed);
    QFileDialog dialog(this, QString(), QString::fromStdString(proposed.string()),
                       FileDialogFilter::ToQt(m_parts.strings.get(kConfigFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds the suffix to a name typed without one, so the path returned to the command already
    // has its final form.
    dialog.setDefaultSuffix(QString::fromStdString(m_parts.strings.get(kConfigExtension)));
    // The command asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    file_dialog_columns::Fit(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Asks the host, then the folder memory, then falls back on the working directory. The error_code
// form does not throw; on failure it gives an empty path.
std::filesystem::path CMainFrame::ConfigFolder(bool load) const
{
    if (m_configHost != nullptr)
        return m_configHost->ConfigFolder(load);
    if (m_getFolder)
        return m_getFolder(load);
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

void CMainFrame::RememberConfigFolder(const std::filesystem::path& folder, int mode)
{
    if (m_configHost != nullptr)
        m_configHost->RememberConfigFolder(folder, mode);
    else if (m_setFolder)
        m_setFolder(folder, mode);
}

void CMainFrame::ConfigurationChanged()
{
    // Unlike the questions, which either the host or the frame answers, an announcement goes to
    // both: first the host, then whoever listens to the signal.
    if (m_configHost != nullptr)
        m_configHost->ConfigurationChanged();
    emit configurationChanged();
}

void CMainFrame::CountersCleared()
{
    // The title named the file of the data shown before, which a new configuration does not
    // show; a paused measurement's title names its own file and its pause, which go on.
    if (m_parts.kernel.SystemState() == 0)
        ShowSystemTitle();
    if (m_configHost != nullptr)
        m_configHost->CountersCleared();
    emit countersCleared();
}

void CMainFrame::NewConfigurationProposed()
{
    if (m_configHost != nullptr)
        m_configHost->NewConfigurationProposed();
    emit newConfigurationProposed();
}

void CMainFrame::NewConfigurationDecided(bool confirmed)
{
    if (m_configHost != nullptr)
        m_configHost->NewConfigurationDecided(confirmed);
    emit newConfigurationDecided(confirmed);
}

// --- measurement files -------------------------------------------------------------------------

void CMainFrame::SetMeasurementFiles(std::unique_ptr<BinaryFile> dataFile, std::unique_ptr<BinaryFile> sdoFile)
{
    // A file still held is destroyed by the assignment, without the empty-file handling of
    // CloseMeasurementFiles.
    m_pDataFile = std::move(dataFile);
    m_pSdoFile = std::move(sdoFile);
}

void CMainFrame::CloseMeasurementFiles()
{
    // Runs more than once on the way out, from QueryExit and again from TearDown, and also when no
    // file was ever set, so the helper has to accept a null pointer.
    CloseDroppingEmpty(m_pDataFile);
    CloseDroppingEmpty(m_pSdoFile);
}

// --- closing -----------------------------------------------------------------------------------

bool CMainFrame::QueryExit()
{
    // Refuses silently, without a message to the operator.
    if (!m_bExitAllowed)
        return false;
    // Only state 1 or a file being loaded blocks the exit here; any other state goes on to the
    // question.
    if (m_parts.kernel.SystemState() == 1 || m_parts.kernel.IsLoading()) {
        m_parts.prompt.messageBox(m_parts.strings.get(kRunningText), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    if (m_parts.messages.YesNoMsg(kExitText) == 0)
        return false;
    // Saved before the kernel asks its own question, so a configuration written there can hold the
    // desktop as it stands.
    m_desktop.SaveState();
    // Every question first: a Cancel on the configuration's save keeps the program as it was,
    // a paused measurement still paused.
    if (!m_parts.kernel.QueryExit())
        return false;
    // The kernel's exit stops the modules and closes the driver: a paused measurement ends
    // before, as at Stop.
    if (m_exitConfirmedHandler)
        m_exitConfirmedHandler();
    // Comes after the handler, which may still have a paused measurement to finish in these files.
    CloseMeasurementFiles();
    return m_parts.kernel.FinishExit();
}

void CMainFrame::EndSession()
{
    if (m_closed)
        return;
    m_desktop.SaveState();
    CloseMeasurementFiles();
    // TearDown must come before close(): it sets m_closed, so closeEvent skips QueryExit and
    // accepts without asking anything.
    TearDown(true);
    close();
}

void CMainFrame::EndRecordings()
{
    if (m_closed)
        return;
    // m_closed stays unset, so a later QueryExit can run this handler again; it must bear a second
    // call.
    if (m_exitConfirmedHandler)
        m_exitConfirmedHandler();
    CloseMeasurementFiles();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_closed && !QueryExit()) {
        event->ignore();
        return;
    }
    TearDown(true);
    event->accept();
}

void CMainFrame::TearDown(bool notify)
{
    if (m_closed)
        return;
    // Set before anything is destroyed, so a call that comes back here during the teardown returns
    // at once.
    m_closed = true;
    m_timer.stop();
    // The services lose the list before its windows are destroyed, so they cannot reach a window
    // that is going.
    m_services.SetWindows(nullptr);
    m_windows.DestroyAll();
    CloseMeasurementFiles();
    if (m_notifyTarget != 0 && m_parts.messenger != nullptr) {
        // The kernel forgets the target before it is destroyed, so no notification is sent to a
        // dead handle.
        m_parts.kernel.SetNotifyWnd(0, 0);
        m_parts.messenger->destroyTarget(m_notifyTarget);
        m_notifyTarget = 0;
    }
    // Runs last, when IsClosed is already true and the windows and files are gone.
    if (notify && m_closedHandler)
        m_closedHandler();
}
