/*
 * Runs the main window of the waveform program, turning menu, tool-bar and view-bar commands into
 * work on two slots, OSC-1 and OSC-2, each with its file, records and frame navigator. For a slot
 * command OnCommand first sets m_nTarget, which the handlers read. A waveform file goes from
 * DataFileOpen through the header dialog to InstallOpenedFile; from there the slot's navigator
 * calls ShowFrame, which has m_ProcMan compute and the data windows draw. UpdateViewBar and
 * UpdateCommandUI then bring the controls in line. DestroyWindow saves settings and changed
 * overlays once, at closing or destruction.
 */
#include "wave/shell/CMainFrame.h"

#include "common/ui/FileDialogColumns.h"
#include "common/ui/FileDialogFilter.h"
#include "common/ui/MdiIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "common/RoundToInt.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "platform/SoundPlayer.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "wave/analysis/MapExportSource.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/FrameOverlaySaver.h"
#include "wave/files/OscFileReader.h"
#include "wave/files/SdoConverter.h"
#include "wave/files/TextExport.h"
#include "wave/shell/base/DialogProgress.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/CMyWnd.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/DataWindowSet.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/dialogs/CAverageSpectraDlg.h"
#include "wave/shell/dialogs/CConvertSetupDlg.h"
#include "wave/shell/dialogs/CDispertionCurveDlg.h"
#include "wave/shell/FramePrinter.h"
#include "wave/shell/StatusBarProgress.h"
#include "wave/shell/ProfileChangeWriter.h"
#include "wave/shell/settings/CWaveletDlg.h"
#include "wave/shell/table/CMainParamDlg.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "wave/shell/table/FrameParamFormatter.h"

namespace {

using C = FrameCommands;

// Ids in the string table, down to kSetupOk. Message() and one form of BrowseFile() take such ids
// and look the text up themselves; elsewhere they go through Text().
constexpr std::uint32_t kBaseTitle = 20054;
constexpr std::uint32_t kAveragedPrefix = 57807;
constexpr std::uint32_t kOscFilter = 10611, kOscExtension = 10610;
constexpr std::uint32_t kFftFilter = 10615, kFftExtension = 10614;
constexpr std::uint32_t kTextFilter = 57347, kTextExtension = 57346;
constexpr std::uint32_t kFileExists = 57803;
constexpr std::uint32_t kFileInUse = 29021;
constexpr std::uint32_t kPrintError = 20114;
constexpr std::uint32_t kPdfExtension = 29005, kPdfFilter = 29006;
constexpr std::uint32_t kSetupOk = 25113;
// The constructor hands m_ProcMan the addresses of these two, so they have to be objects that
// outlive the frame, not plain literals in an expression.
constexpr std::uint32_t kFirstSpectralColumn = FrameParamFormatter::kFixedColumns;
constexpr std::uint32_t kSpectralColumnCount = FrameParamFormatter::kIntervalStats;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// One graph on a page: the data window draws itself (caption, scales, plot) into a picture
// of about 100 dots per inch of the paper, which then fills its place on the page. Drawn at
// the printer's own resolution the picture of one graph would take hundreds of megabytes.
void PrintGraph(QWidget* window, QPainter& painter, const QRect& target)
{
    // At 1200 dots per inch shrink is 12, so a place 9600 dots wide gets a picture 800 pixels
    // wide. The lower bound of 1 keeps a device coarser than 100 dpi from getting a picture larger
    // than its place.
    constexpr double kPictureDpi = 100.0;
    const double shrink = std::max(1.0, painter.device()->logicalDpiX() / kPictureDpi);
    const QSize size = (QSizeF(target.size()) / shrink).toSize();
    // Nothing can be painted on an empty picture, and the window's width and height are divisors
    // in the scaling below.
    if (size.isEmpty() || window->width() <= 0 || window->height() <= 0)
        return;
    // A new QImage holds undefined pixels, so it is filled before anything is drawn; white is also
    // what stays between the parts that the window does not cover.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter into(&picture);
    const QRect area(QPoint(0, 0), size);
    // A data window lays itself out anew for the given area. Another widget is drawn as it stands
    // on screen and stretched to the picture, each direction by its own factor.
    if (auto* graph = qobject_cast<CMyWnd*>(window)) {
        graph->RenderImage(&into, &area);
    } else {
        into.scale(double(size.width()) / window->width(), double(size.height()) / window->height());
        window->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // The painter has to let go of the picture before the page's painter reads it.
    into.end();
    painter.drawImage(target, picture);
}

// "graphs.pdf" for copy 3 as "graphs-3.pdf".
QString NumberedCopy(const QString& file, int copy)
{
    // A dot counts only behind the last slash. For "/out.d/graphs" the dot belongs to the
    // directory, so copy 2 becomes "/out.d/graphs-2"; with neither a dot nor a slash both are −1
    // and the number also goes to the end.
    const int dot = file.lastIndexOf('.');
    const int slash = file.lastIndexOf('/');
    const int at = dot > slash ? dot : static_cast<int>(file.size());
    return file.left(at) + QString("-%1").arg(copy) + file.mid(at);
}

std::string Fixed3(double v)
{
    // to_chars does not look at the locale, so the decimal mark is a point everywhere: 0.98765
    // reads "0.988".
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return std::string(buffer, r.ptr);
}

} // namespace

// The steps depend on each other. BuildMenus and BuildToolBar take their actions from m_Actions,
// so BuildActions runs before them. The view bar must exist before its callbacks are set, and the
// data windows and the spectrogram sheet before the first UpdateViewBar, which rewrites the
// controls from the state of all of them.
CMainFrame::CMainFrame(KembraSettings& settings, const KembraServices& services, QWidget* parent)
    : QMainWindow(parent), m_Settings(settings), m_Questions(*services.prompt), m_Services(services)
{
    setObjectName("CMainFrame");
    // m_Questions was made from the prompt handed in and takes its place here, before the slots,
    // m_ProcMan and the dialogs below copy the pointer; they all ask through it.
    m_Services.prompt = &m_Questions;
    if (m_Services.profile)
        m_pProfileWriter = std::make_unique<ProfileChangeWriter>(*m_Services.profile);
    for (auto& slot : m_Slots)
        slot = std::make_unique<SlotData>(*m_Services.strings, *m_Services.prompt);
    m_pMdi = new QMdiArea;
    setCentralWidget(m_pMdi);
    setAcceptDrops(true);
    BuildActions();
    BuildMenus();
    BuildToolBar();
    m_pViewBar = new CViewBar(*m_Services.strings, m_ProcMan, this);
    addDockWidget(Qt::LeftDockWidgetArea, m_pViewBar);
    setDockOptions(QMainWindow::AnimatedDocks);
    BuildStatusBar();
    m_pViewBar->onCommand = [this](int id) { OnViewBarCommand(id); };
    m_pViewBar->onIntervalChanged = [this](int slot) {
        // A slot of 0 or 1 means that its spectrum interval moved; a negative one means the
        // correlation interval. Nothing is computed while the matching interval is switched off,
        // but the controls are refreshed in either case.
        if (slot >= 0 && !m_ProcMan.m_bWholeWindow[slot]) {
            m_ProcMan.UpdateSpectrum(slot);
            if (COscWnd* osc = m_pDataWindows->Osc(slot))
                osc->ShowInterval(true, 0, 0);
        } else if (slot < 0 && m_ProcMan.m_bCorrInterval) {
            m_ProcMan.Correlate(1);
            m_pDataWindows->CorrelationShown(1);
        }
        UpdateViewBar();
    };
    for (int s = 0; s < 2; ++s) {
        auto* edit = m_pViewBar->item<CFrameNumEdit>(CViewBar::IDC_FRAME[s]);
        edit->hasWaveform = [this](int slot) { return m_ProcMan.HasWaveform(slot); };
        edit->jump = [this](int slot, const QString& typed) { GoToTypedFrame(slot, typed); };
    }
    // m_ProcMan gets some settings by address (tf, the first interval set, the columns) and the
    // rest as copies. Code that later changes a copied value has to write it in both places, as
    // OnParameters does with the correlation limits and the wavelet lines.
    m_ProcMan.SetTfSettings(&m_Settings.tf);
    m_ProcMan.m_pPrompt = m_Services.prompt;
    m_ProcMan.m_nWaveletLines = m_Settings.waveletLines;
    m_ProcMan.m_nMaxFreqCorrHz = m_Settings.maxFreqCorrHz;
    m_ProcMan.m_nMinFreqCorrHz = m_Settings.minFreqCorrHz;
    m_ProcMan.m_RecogSettings = m_Settings.recognition;
    m_ProcMan.m_BatchRecogSettings = m_Settings.recognitionPack;
    for (int f = 0; f < CProcMan::FileCount; ++f) {
        m_ProcMan.m_nOutlineMaxPercent[f] = m_Settings.thresholdMax[f];
        m_ProcMan.m_nOutlineFillPercent[f] = m_Settings.thresholdFill[f];
    }
    m_ProcMan.m_pIntervals = &m_Settings.intervals[0];
    // The frame table's columns: the parameters computation skips the spectrum of every
    // frame unless one of the interval statistics is shown.
    m_ProcMan.m_pTableColumns = reinterpret_cast<const std::uint8_t*>(m_Settings.columns.data());
    m_ProcMan.m_pFirstSpectralColumn = &kFirstSpectralColumn;
    m_ProcMan.m_pSpectralColumnCount = &kSpectralColumnCount;
    // The dispersion dialog lives as long as the frame; its curves are the ones the maps use.
    m_pDispersionDlg = new CDispertionCurveDlg(*m_Services.strings, m_Services.prompt, m_Services.profile, this);
    m_pDispersionDlg->Create();
    m_ProcMan.AttachDispersion(&m_pDispersionDlg->Calculator(),
                               [this](double thickness) { return m_pDispersionDlg->SetThickness(thickness); });
    m_pDispersionDlg->redrawMaps = [this] {
        for (int f = 0; f < CProcMan::FileCount; ++f)
            m_ProcMan.InvalidateMap(f);
    };
    // AttachDispersion has to come first: BuildDataWindows puts the address of
    // m_ProcMan.Dispersion() into the context the windows work with.
    BuildDataWindows();
    BuildWaveletSheet();
    if (m_Services.profile)
        m_Recent.Load(*m_Services.profile);
    UpdateRecentMenu();
    UpdateViewBar();
    setWindowTitle(Q(Title()));
    UpdateCommandUI();
}

CMainFrame::~CMainFrame()
{
    // Does nothing if closeEvent has already run it; a frame destroyed without being closed saves
    // its settings here.
    DestroyWindow();
    // The data windows read the window set's shared state: they go before it does.
    m_ProcMan.m_pViews = nullptr;
    m_ProcMan.m_pStatusProgress = nullptr;
    // Qt would delete the area as a child only in the base class's destructor, when the members of
    // this class are gone. Deleted by hand, the windows go while m_ProcMan, the settings and the
    // window set still exist; the null pointer then makes ActiveDataWindow answer that there is
    // none.
    delete m_pMdi;
    m_pMdi = nullptr;
}

std::string CMainFrame::Text(std::uint32_t id) const { return m_Services.strings->get(id); }

// Callers also pass an OscError cast to a number: the codes reported this way are string ids at
// the same time.
void CMainFrame::Message(std::uint32_t id)
{
    m_Services.prompt->messageBox(Text(id), {}, plat::MB_OK | plat::MB_ICONWARNING);
}

QAction* CMainFrame::AddAction(int id)
{
    // Tool-bar buttons without a menu entry have no text of their own.
    const auto textId = static_cast<std::uint32_t>(id);
    auto* a = new QAction(m_Services.strings->contains(textId) ? Q(Text(textId)) : QString(), this);
    a->setObjectName(QString("action%1").arg(id));
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // The frame owns the action as its parent, and the map only finds it again. A second AddAction
    // with the same id would replace the entry while the first action lived on.
    m_Actions[id] = a;
    return a;
}

void CMainFrame::BuildActions()
{
    // The recent-file ids are left out because BuildMenus creates their actions while it fills the
    // File menu; made here too, each would exist twice.
    for (int id : FrameCommands::OwnCommands())
        if (id < C::RecentFirst || id > C::RecentLast)
            AddAction(id);
    for (int id : {C::ToolBar, C::StatusBar, C::Cascade, C::Tile, C::ArrangeIcons, C::XAxis, C::YAxis})
        AddAction(id);
    // operator[] gives a null pointer for an id without an action, so whatever is listed here must
    // have been created by one of the two loops above.
    for (int id : {int{C::ViewBar}, int{C::ZoomIn}, int{C::SpectrogramSettings}, int{C::DispersionCurves},
                   int{C::ToolBar}, int{C::StatusBar}, int{C::Outline1}, int{C::Outline2}, int{C::XAxis},
                   int{C::YAxis}})
        m_Actions[id]->setCheckable(true);
    m_Actions[C::Print]->setShortcut(QKeySequence::Print);
    for (int id : {C::First1, C::Previous1, C::Next1, C::Last1, C::First2, C::Previous2, C::Next2, C::Last2,
                   C::HideFrame1, C::HideFrame2}) {
        const bool second = id == C::First2 || id == C::Previous2 || id == C::Next2 || id == C::Last2 ||
                            id == C::HideFrame2;
        const char* names[] = {"|<", "<", ">", ">|"};
        // k picks the arrow: Previous2 gives 1 and the text "<2", Last1 gives 3 and ">|1". For a
        // hide command k also comes out as 3, but the text below takes its other branch and does
        // not use it.
        const int k = id == C::First1 || id == C::First2 ? 0 : id == C::Previous1 || id == C::Previous2 ? 1
                      : id == C::Next1 || id == C::Next2 ? 2 : 3;
        m_Actions[id]->setText(id == C::HideFrame1 || id == C::HideFrame2
                                   ? QString("Hide %1").arg(second ? 2 : 1)
                                   : QString("%1%2").arg(names[k]).arg(second ? 2 : 1));
    }
}

void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(Q(Text(27011)));
    file->addAction(m_Actions[C::OpenOsc1]);
    file->addAction(m_Actions[C::OpenOsc2]);
    file->addAction(m_Actions[C::ShowHeader1]);
    file->addAction(m_Actions[C::ShowHeader2]);
    file->addSeparator();
    for (int s = 0; s < 2; ++s) {
        QMenu* spectra = file->addMenu(Q(Text(s == 0 ? 27014 : 27024)));
        spectra->addAction(m_Actions[s == 0 ? C::OpenFft1 : C::OpenFft2]);
        spectra->addAction(m_Actions[s == 0 ? C::SaveFft1 : C::SaveFft2]);
        QMenu* exports = file->addMenu(Q(Text(s == 0 ? 27017 : 27027)));
        exports->addAction(m_Actions[s == 0 ? C::ExportSignal1 : C::ExportSignal2]);
        exports->addAction(m_Actions[s == 0 ? C::ExportSpectrum1 : C::ExportSpectrum2]);
        exports->addAction(m_Actions[s == 0 ? C::ExportSpectrogram1 : C::ExportSpectrogram2]);
    }
    file->addAction(m_Actions[C::Close1]);
    file->addAction(m_Actions[C::Close2]);
    file->addSeparator();
    for (int id : {C::PrinterSetup, C::Print, C::Average, C::Convert})
        file->addAction(m_Actions[id]);
    file->addSeparator();
    // The whole range of entries is created once. UpdateRecentMenu later only changes their texts
    // and hides the ones without a file.
    for (int id = C::RecentFirst; id <= C::RecentLast; ++id)
        file->addAction(AddAction(id));
    file->addSeparator();
    file->addAction(m_Actions[C::Exit]);

    QMenu* view = menuBar()->addMenu(Q(Text(27038)));
    for (int id : {C::ToolBar, C::StatusBar, C::ViewBar, C::SpectrogramSettings, C::Outline1, C::Outline2,
                   C::CleanOutline1, C::CleanOutline2, C::DispersionCurves, C::ZoomIn, C::ZoomOut, C::XAxis,
                   C::YAxis, C::Parameters})
        view->addAction(m_Actions[id]);
    // The scale commands follow whichever data window is active when the menu opens.
    connect(view, &QMenu::aboutToShow, this, [this] {
        UpdateAxisCommands();
        UpdateOutlineMarks();
    });
    QMenu* window = menuBar()->addMenu(Q(Text(27052)));
    for (int id : {C::Cascade, C::Tile, C::ArrangeIcons})
        window->addAction(m_Actions[id]);
    QMenu* help = menuBar()->addMenu(Q(Text(27057)));
    for (int id : {C::HelpIndex, C::HelpTopics, C::About})
        help->addAction(m_Actions[id]);
}

void CMainFrame::BuildToolBar()
{
    QToolBar* bar = addToolBar("Tools");
    // ToolBar() finds the bar by this name, so both have to change together.
    bar->setObjectName("toolbar");
    for (int id : {C::OpenOsc1, C::OpenOsc2, C::Print})
        bar->addAction(m_Actions[id]);
    bar->addSeparator();
    for (int id : {C::First1, C::Previous1, C::Next1, C::Last1, C::HideFrame1})
        bar->addAction(m_Actions[id]);
    bar->addSeparator();
    for (int id : {C::First2, C::Previous2, C::Next2, C::Last2, C::HideFrame2})
        bar->addAction(m_Actions[id]);
}

void CMainFrame::BuildStatusBar()
{
    const QFontMetrics metrics(font());
    // The object names are the link to these labels: setPane in BuildDataWindows looks them up as
    // "pane1" and so on. The minimum width is that of a table string in the frame's font, which
    // keeps a pane from shrinking when it is emptied.
    for (int pane = 1; pane <= 5; ++pane) {
        auto* label = new QLabel;
        label->setObjectName(QString("pane%1").arg(pane));
        label->setMinimumWidth(metrics.horizontalAdvance(Q(Text(32898))));
        statusBar()->addPermanentWidget(label);
    }
    auto* last = new QLabel;
    last->setObjectName("pane6");
    last->setMinimumWidth(metrics.horizontalAdvance(Q(Text(106))));
    statusBar()->addPermanentWidget(last);
    // The last pane is not written through setPane by CloseFile, which empties panes 1 to 5; it is
    // handed to the progress display instead. m_ProcMan keeps a plain pointer to that display,
    // which the destructor clears.
    m_pStatusProgress = std::make_unique<StatusBarProgress>(*m_Services.strings, this, statusBar(), last);
    m_ProcMan.m_pStatusProgress = m_pStatusProgress.get();
}

QToolBar* CMainFrame::ToolBar() const
{
    return findChild<QToolBar*>("toolbar");
}

QAction* CMainFrame::action(int id) const
{
    // find() and not operator[], which would add an empty entry for an unknown id; UpdateCommandUI
    // walks the whole map and uses each pointer it finds there.
    const auto it = m_Actions.find(id);
    return it != m_Actions.end() ? it->second : nullptr;
}

// Takes a snapshot of both slots for FrameCommands, which decides from it which commands are
// enabled and what the title says. The navigator is asked for its neighbours only while it is
// open; it is closed for an empty slot and for one that holds a spectrum file.
FrameCommands::Slots CMainFrame::SlotStatus() const
{
    FrameCommands::Slots status;
    for (int s = 0; s < 2; ++s) {
        const SlotData& d = *m_Slots[s];
        FrameCommands::Slot& out = status[s];
        out.state = m_ProcMan.m_nState[s];
        out.mapType = m_ProcMan.m_nMapType[s];
        out.outline = OutlineOn(s);
        out.hideable = d.navigator.CanHide() && out.state == CProcMan::StateFrame;
        out.canGoBack = d.navigator.open() && d.navigator.canGoBack();
        out.canGoForward = d.navigator.open() && d.navigator.canGoForward();
        out.path = d.path.string();
    }
    return status;
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    // The scale commands depend on the active data window and not on what the slots hold, so they
    // are answered before FrameCommands is asked.
    if (id == C::XAxis || id == C::YAxis)
        return ActiveDataWindow() != nullptr;
    return FrameCommands::IsEnabled(id, SlotStatus());
}

// Gives null when no window is active, when the active one holds something other than a CMyWnd,
// and once the destructor has deleted the area; callers have to test it.
CMyWnd* CMainFrame::ActiveDataWindow() const
{
    auto* active = m_pMdi ? m_pMdi->activeSubWindow() : nullptr;
    return active ? qobject_cast<CMyWnd*>(active->widget()) : nullptr;
}

void CMainFrame::UpdateAxisCommands()
{
    const CMyWnd* window = ActiveDataWindow();
    for (const bool x : {true, false}) {
        QAction* a = m_Actions[x ? C::XAxis : C::YAxis];
        // The mark needs a scale that is shown, while the command is enabled for as long as some
        // data window is active, even if that window has no scale in this direction.
        const CWaveAxisWnd* scale = window ? (x ? window->XScale() : window->YScale()) : nullptr;
        a->setEnabled(window != nullptr);
        a->setChecked(scale && scale->IsShown());
    }
}

std::string CMainFrame::Title() const
{
    return FrameCommands::Title(Text(kBaseTitle), Text(kAveragedPrefix), SlotStatus());
}

void CMainFrame::UpdateCommandUI()
{
    const FrameCommands::Slots status = SlotStatus();
    // The two scale commands get an answer from the slots here as well. UpdateAxisCommands
    // replaces it further down with the one that follows the active window, so that call has to
    // stay behind this loop.
    for (auto& [id, a] : m_Actions)
        a->setEnabled(FrameCommands::IsEnabled(id, status));
    // The bars' own switch, not whether the frame is on screen yet.
    m_Actions[C::ViewBar]->setChecked(m_pViewBar && !m_pViewBar->isHidden());
    // Setting marks from here does not run the commands again: setChecked does not emit triggered,
    // the signal that AddAction connects to OnCommand.
    m_Actions[C::ZoomIn]->setChecked(m_bZoomMode);
    m_Actions[C::ToolBar]->setChecked(ToolBar() && !ToolBar()->isHidden());
    m_Actions[C::StatusBar]->setChecked(!statusBar()->isHidden());
    if (m_pWaveletDlg) {
        m_Actions[C::SpectrogramSettings]->setChecked(m_pWaveletDlg->isVisible());
        // A hidden sheet is left alone. The command that shows it ends in this method too, so its
        // controls are brought up to date as it appears.
        if (m_pWaveletDlg->isVisible())
            m_pWaveletDlg->UpdateControls();
    }
    for (int s = 0; s < 2; ++s) {
        const int ids[4] = {CViewBar::IDC_FIRST[s], CViewBar::IDC_PREVIOUS[s], CViewBar::IDC_NEXT[s],
                            CViewBar::IDC_LAST[s]};
        for (int id : ids)
            m_pViewBar->item(id)->setEnabled(FrameCommands::IsEnabled(id, status));
    }
    UpdateAxisCommands();
    UpdateOutlineMarks();
    setWindowTitle(Q(Title()));
}

// Needs a current record: the pointer is used without a test, and UpdateViewBar asks for it before
// calling.
void CMainFrame::ChannelAndTime(int s)
{
    const TAG_OSC_FRAME_INFO* r = m_ProcMan.CurrentRecord(s);
    const TAG_SDO_WAVE& w = r->wave;
    // The mark chooses the brackets and the channel is counted from 0: channel 2 reads "3" without
    // a mark and "<3>", "[3]" or "{3}" for marks 1 to 3. Another value of the mark falls back to
    // the plain form.
    static const char* brackets[] = {"%d", "<%d>", "[%d]", "{%d}"};
    const char* form = w.mark >= 1 && w.mark <= 3 ? brackets[w.mark] : brackets[0];
    m_pViewBar->setItemText(CViewBar::IDC_CHANNEL[s], plat::format(form, w.channel + 1));
    m_pViewBar->setItemText(CViewBar::IDC_PRETRIG[s], std::to_string(w.preTrigger));
    const std::time_t t = static_cast<std::time_t>(w.time.sec);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and two digits are shown: 1999 is 99 and stays, 2024 is 124 and
    // becomes 24.
    const int year = local.tm_year >= 100 ? local.tm_year - 100 : local.tm_year;
    // Signed: a frame stamped before the measurement's start shows how many seconds before.
    const std::int64_t sinceBase = std::int64_t{w.time.sec} - m_Slots[s]->timeBase;
    m_pViewBar->setItemText(CViewBar::IDC_TIME[s],
                            plat::format("%02d.%02d.%02d\t%d\r\n%02d:%02d:%02d.%06d", local.tm_mday, local.tm_mon + 1,
                                         year, sinceBase, local.tm_hour, local.tm_min, local.tm_sec,
                                         static_cast<int>(w.time.usec)));
}

// Rewrites the bar's controls from the state in m_ProcMan and the slots, then goes on to the
// commands and the title through UpdateCommandUI. Code that changes this state calls it afterwards
// instead of setting single controls.
void CMainFrame::UpdateViewBar()
{
    if (!m_pViewBar)
        return;
    CViewBar& bar = *m_pViewBar;
    CProcMan& pm = m_ProcMan;
    const bool both = pm.HasWaveform(0) && pm.HasWaveform(1);
    bar.item<QCheckBox>(CViewBar::IDC_CORR_FULL)->setChecked(pm.m_bCorrFull != 0);
    bar.item<QCheckBox>(CViewBar::IDC_CORR_INTERVAL)->setChecked(pm.m_bCorrInterval != 0);
    for (int id : {CViewBar::IDC_CORR_FULL, CViewBar::IDC_CORR_INTERVAL, CViewBar::IDC_CORR_BEGIN_SPIN,
                   CViewBar::IDC_CORR_END_SPIN, CViewBar::IDC_R_SIGNAL, CViewBar::IDC_R_SPECTRUM})
        bar.item(id)->setEnabled(both);
    // The two correlation limits need the interval switch as well as both waveforms; their spin
    // buttons above ask only for the waveforms.
    for (int id : {CViewBar::IDC_CORR_BEGIN, CViewBar::IDC_CORR_END})
        bar.item(id)->setEnabled(both && pm.m_bCorrInterval);
    for (int s = 0; s < 2; ++s) {
        const bool frame = pm.m_nState[s] == CProcMan::StateFrame;
        bar.item<QCheckBox>(CViewBar::IDC_LOG[s])->setChecked(pm.m_bLogSpectrum[s] != 0);
        bar.item<QCheckBox>(CViewBar::IDC_FULLWIN[s])->setChecked(pm.m_bWholeWindow[s] != 0);
        bar.item<QComboBox>(CViewBar::IDC_WINDOW[s])->setCurrentIndex(pm.m_nWindowKind[s] != 0 ? 1 : 0);
        // The box has the entries 0 to 3; a type outside them is shown as the nearest one, and the
        // stored value is not changed.
        bar.item<QComboBox>(CViewBar::IDC_MAPTYPE[s])->setCurrentIndex(std::clamp(pm.m_nMapType[s], 0, 3));
        for (int id : {CViewBar::IDC_LOG[s], CViewBar::IDC_WINDOW[s], CViewBar::IDC_MAPTYPE[s],
                       CViewBar::IDC_FULLWIN[s]})
            bar.item(id)->setEnabled(frame);
        // The limits can be edited only for a shown frame whose spectrum is not taken over the
        // whole window.
        const bool interval = frame && !pm.m_bWholeWindow[s];
        for (int id : {CViewBar::IDC_SI_BEGIN[s], CViewBar::IDC_SI_END[s], CViewBar::IDC_SI_BEGIN_SPIN[s],
                       CViewBar::IDC_SI_END_SPIN[s]})
            bar.item(id)->setEnabled(interval);
        if (frame && pm.CurrentRecord(s)) {
            // Frames are counted from 0 inside and from 1 on screen.
            bar.setItemText(CViewBar::IDC_FRAME[s], std::to_string(m_Slots[s]->navigator.shownFrame() + 1));
            ChannelAndTime(s);
        } else {
            // An average has no single frame, channel or time, so these fields are blanked. The
            // blank is a space; the frame box trims its text before it looks for a number, so
            // Enter there does not jump.
            for (int id : {CViewBar::IDC_FRAME[s], CViewBar::IDC_CHANNEL[s], CViewBar::IDC_PRETRIG[s],
                           CViewBar::IDC_TIME[s]})
                bar.setItemText(id, " ");
        }
    }
    // The two coefficients have different conditions. The one of the signals needs samples in both
    // slots and its switch on; the one of the spectra asks only that neither slot's state is 0,
    // since it does not need the samples.
    bar.setItemText(CViewBar::IDC_R_SIGNAL, both && pm.m_bCorrFull ? Fixed3(pm.m_dCorrSignal) : " ");
    bar.setItemText(CViewBar::IDC_R_SPECTRUM,
                    pm.m_nState[0] != 0 && pm.m_nState[1] != 0 ? Fixed3(pm.m_dCorrSpectrum) : " ");
    bar.ShowIntervals();
    UpdateCommandUI();
}

// Success and a stop by the user are not worth a message, and FrameTooLong is passed over as well.
// CfgSignature names the file; the remaining codes serve directly as the id of their text. Callers
// can therefore pass on a result without testing it first.
void CMainFrame::ShowSlotError(OscError error, const std::filesystem::path& path)
{
    switch (error) {
    case OscError::None:
    case OscError::Stopped:
        return;
    case OscError::CfgSignature:
        m_Services.prompt->messageBox(plat::format(Text(20104), path.string()), {}, plat::MB_OK | plat::MB_ICONERROR);
        return;
    case OscError::FrameTooLong:
        return;
    default:
        Message(static_cast<std::uint32_t>(error));
    }
}

void CMainFrame::ShowSaveError(OscError error, const SaveFailure& failure)
{
    // A save that failed on its file names it and says why; one that failed before (a
    // stopped or refused save) says what its own message says.
    if (failure.failed())
        failure.Tell(*m_Services.prompt, *m_Services.strings);
    else
        ShowSlotError(error);
}

bool CMainFrame::BrowseFile(std::filesystem::path& path, bool open, std::uint32_t filterId, std::uint32_t extensionId)
{
    return BrowseFile(path, open, Text(filterId), Text(extensionId));
}

bool CMainFrame::BrowseFile(std::filesystem::path& path, bool open, const std::string& filter,
                            const std::string& extension)
{
    // Goes round until a name is settled or the user gives up. No to overwriting asks for another
    // name, while for a file being recorded into it is Yes that asks again and No that gives up.
    // The refused name stays in path, so the next dialog proposes it.
    for (;;) {
        if (!ChooseFile(path, open, filter, extension))
            return false;
        if (open)
            return true;
        // A file another program records into is never offered for overwriting: said first,
        // as the operator's program says it, with another name to choose.
        if (BinaryFile::IsRecordedInto(path)) {
            const std::string question = plat::format(Text(kFileInUse), path.string());
            if (m_Services.prompt->messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
                return false;
            continue;
        }
        // A scripted name is the operator's last word on it.
        if (m_Services.browse || !std::filesystem::exists(path))
            return true;
        const std::string question = plat::format(Text(kFileExists), path.string());
        if (m_Services.prompt->messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
            return true;
    }
}

bool CMainFrame::ChooseFile(std::filesystem::path& path, bool open, const std::string& filter,
                            const std::string& extension)
{
    // A callback in the services stands in for the dialog completely, its result included;
    // BrowseFile then also leaves out the question about overwriting.
    if (m_Services.browse)
        return m_Services.browse(path, open, filter, extension);
    QFileDialog dialog(this);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(FileDialogFilter::ToQt(filter));
    dialog.setDefaultSuffix(Q(extension));
    if (!path.empty())
        dialog.selectFile(Q(path.string()));
    // The questions after it are ours, asked as the program always asked them.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    file_dialog_columns::Fit(dialog);
    // A cancelled dialog leaves path as the caller gave it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

void CMainFrame::OnCommand(int id)
{
    // Checked again although a disabled action cannot be triggered: the view bar and the
    // spectrogram sheet call this method directly. The handlers below rely on it for their
    // preconditions.
    if (!IsCommandEnabled(id))
        return;
    // The handlers take no slot argument but read m_nTarget, so each case for one slot sets it
    // before its call. It keeps that value afterwards.
    switch (id) {
    case C::OpenOsc1: case C::OpenOsc2: m_nTarget = id == C::OpenOsc1 ? 0 : 1; OnOpenOsc(); break;
    case C::ShowHeader1: case C::ShowHeader2: m_nTarget = id == C::ShowHeader1 ? 0 : 1; OnShowsdoheader(); break;
    case C::OpenFft1: case C::OpenFft2: m_nTarget = id == C::OpenFft1 ? 0 : 1; OnOpenFft(); break;
    case C::SaveFft1: case C::SaveFft2: {
        m_nTarget = id == C::SaveFft1 ? 0 : 1;
        std::filesystem::path path;
        if (BrowseFile(path, false, kFftFilter, kFftExtension))
            SaveFFTFile(path);
        break;
    }
    case C::ExportSignal1: case C::ExportSignal2: m_nTarget = id == C::ExportSignal1 ? 0 : 1; ExportSignal(); break;
    case C::ExportSpectrum1: case C::ExportSpectrum2:
        m_nTarget = id == C::ExportSpectrum1 ? 0 : 1;
        ExportTextData(1);
        break;
    case C::ExportSpectrogram1: case C::ExportSpectrogram2:
        m_nTarget = id == C::ExportSpectrogram1 ? 0 : 1;
        ExportTextData(0);
        break;
    case C::Close1: case C::Close2: m_nTarget = id == C::Close1 ? 0 : 1; CloseFile(); break;
    case C::Print: OnPrint(); break;
    case C::PrinterSetup: OnPrinterSetup(); break;
    case C::Parameters: OnParameters(); break;
    case C::Average: OnAverage(); break;
    case C::Convert: OnConvert(); break;
    case C::Exit: close(); break;
    case C::ViewBar: m_pViewBar->setVisible(m_pViewBar->isHidden()); break;
    case C::ToolBar:
        if (QToolBar* bar = ToolBar())
            bar->setVisible(bar->isHidden());
        break;
    case C::StatusBar: statusBar()->setVisible(statusBar()->isHidden()); break;
    case C::ZoomIn: OnZoom(true); break;
    case C::DispersionCurves: m_pDispersionDlg->setVisible(!m_pDispersionDlg->isVisible()); break;
    case C::SpectrogramSettings: m_pWaveletDlg->setVisible(!m_pWaveletDlg->isVisible()); break;
    case C::ZoomOut: OnZoom(false); break;
    case C::Outline1: case C::Outline2: {
        const int s = id == C::Outline1 ? 0 : 1;
        m_nTarget = s;
        // The new state is the opposite of what the outliner reports, not of the menu's mark: Qt
        // has already flipped the mark of a checkable action when triggered arrives.
        // UpdateCommandUI at the end sets the mark to the state really reached.
        m_ProcMan.SwitchOutline(s, !OutlineOn(s));
        break;
    }
    case C::CleanOutline1: case C::CleanOutline2:
        m_nTarget = id == C::CleanOutline1 ? 0 : 1;
        m_ProcMan.CleanOutline(m_nTarget);
        break;
    // The pointer needs no test here, since IsCommandEnabled lets the scale commands through only
    // with an active data window.
    case C::XAxis: case C::YAxis: ActiveDataWindow()->OnToggleScale(id == C::XAxis); break;
    case C::Cascade: m_pMdi->cascadeSubWindows(); break;
    case C::Tile: m_pMdi->tileSubWindows(); break;
    case C::ArrangeIcons: mdi_icons::Arrange(*m_pMdi); break;
    case C::About:
        m_Services.prompt->messageBox(Text(57344), Text(57344), plat::MB_OK | plat::MB_ICONINFORMATION);
        break;
    default:
        // What is left is either an entry of the recent-file list or a navigation or hide command,
        // which RunSlotCommand matches against both slots.
        if (id >= C::RecentFirst && id <= C::RecentLast)
            OnOpenRecentFile(id);
        else
            RunSlotCommand(id);
        break;
    }
    UpdateCommandUI();
}

// The first entry stays visible without files and shows string 27036 in place of a name; the
// others are hidden beyond the end of the list. The digit after the ampersand is the entry's key:
// the first file reads "&1 …", the tenth "&0 …", because 10 % 10 is 0.
void CMainFrame::UpdateRecentMenu()
{
    const auto& paths = m_Recent.Paths();
    for (int id = C::RecentFirst; id <= C::RecentLast; ++id) {
        const auto i = static_cast<std::size_t>(id - C::RecentFirst);
        QAction* a = m_Actions[id];
        a->setVisible(i < paths.size() || i == 0);
        a->setText(i < paths.size() ? QString("&%1 %2").arg((i + 1) % 10).arg(Q(paths[i].string()))
                                    : Q(Text(27036)));
    }
}

void CMainFrame::OnOpenRecentFile(int id)
{
    const auto i = static_cast<std::size_t>(id - C::RecentFirst);
    // Covers the first entry of an empty list, which is visible but has no file behind it.
    if (i >= m_Recent.Paths().size())
        return;
    // A copy, not a reference: a successful opening adds the path to m_Recent, which may move the
    // element it came from.
    const std::filesystem::path path = m_Recent.Paths()[i];
    OpenIntoFreeSlot(path);
}

bool CMainFrame::FitsBesideFirstSlot(const std::filesystem::path& path) const
{
    // Compares the first record of the file with the first one in OSC-1, the same test that
    // DataFileOpen makes between the slots. With no records in OSC-1 there is nothing to differ
    // from, so the file fits.
    if (!m_ProcMan.HasWaveform(0) || m_Slots[0]->records.empty())
        return true;
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> first;
    if (reader.open(path) != OscError::None || reader.frameCount() == 0 ||
        reader.ReadOscFrames(first, 1) != OscError::None || first.empty())
        return true; // the opening itself reports what is wrong with the file
    return OscFileReader::SameFormat(first.front(), m_Slots[0]->records.front());
}

void CMainFrame::OpenIntoFreeSlot(const std::filesystem::path& path)
{
    // With OSC-1 holding data the file goes to OSC-2, replacing what it held, so that the two
    // can be compared. A file whose frames cannot stand beside OSC-1's is opened as OSC-1
    // instead, as File > Open OSC-1 opens it, rather than refused.
    m_nTarget = m_ProcMan.m_nState[0] != CProcMan::StateEmpty && FitsBesideFirstSlot(path) ? 1 : 0;
    // Asked before the slot is touched. SaveFrameOverlays clears the flag whatever the answer, so
    // the CloseFile inside the opening does not ask a second time.
    if (m_Slots[m_nTarget]->overlayChanged)
        SaveFrameOverlays(m_nTarget);
    DataFileOpen(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::filesystem::path> paths;
    // Links to places other than local files are dropped without a word; if nothing remains, the
    // loop below has nothing to open.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    // The files open once the drop is over: opening asks questions, and a dialog inside the
    // drop would hold up the program the files came from.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            // The slot is chosen anew for each file. With both slots empty and files of one
            // format, the first accepted file goes to OSC-1, the second to OSC-2, and a third
            // replaces the second.
            for (const auto& path : paths)
                OpenIntoFreeSlot(path);
        },
        Qt::QueuedConnection);
}

// Finds the slot by comparing the id with both sets of ids and moves that slot's navigator, which
// shows the new frame through the ShowFrame callback given to it by InstallOpenedFile. An id that
// belongs to neither slot does nothing.
void CMainFrame::RunSlotCommand(int id)
{
    for (int s = 0; s < 2; ++s) {
        FrameNavigator& nav = m_Slots[s]->navigator;
        if (id == CViewBar::IDC_FIRST[s]) { m_nTarget = s; nav.First(); }
        else if (id == CViewBar::IDC_PREVIOUS[s]) { m_nTarget = s; nav.ShowPreviousFrame(); }
        else if (id == CViewBar::IDC_NEXT[s]) { m_nTarget = s; nav.Next(); }
        else if (id == CViewBar::IDC_LAST[s]) { m_nTarget = s; nav.Last(); }
        else if (id == (s == 0 ? C::HideFrame1 : C::HideFrame2)) { m_nTarget = s; nav.HideCurrentFrame(); }
        else continue;
        UpdateViewBar();
        return;
    }
}

void CMainFrame::OnViewBarCommand(int id)
{
    CProcMan& pm = m_ProcMan;
    // An id of one slot is handled and leaves through the return at the end of the loop body.
    // "continue" means that this slot does not know the id, so that after both slots the
    // correlation switches are tried and then the general commands.
    for (int s = 0; s < 2; ++s) {
        if (id == CViewBar::IDC_LOG[s]) {
            // The map's colours and caption follow the scale of the spectrum.
            pm.m_bLogSpectrum[s] = !pm.m_bLogSpectrum[s];
            pm.UpdateSpectrum(s);
            pm.RedrawMap(s);
        } else if (id == CViewBar::IDC_FULLWIN[s]) {
            // The switch changes which samples the spectrum is taken from, so the spectrum is
            // computed again before the signal window redraws its interval.
            pm.m_bWholeWindow[s] = !pm.m_bWholeWindow[s];
            pm.UpdateSpectrum(s);
            if (COscWnd* osc = m_pDataWindows->Osc(s))
                osc->ShowInterval(true, 0, 0);
        } else if (id == CViewBar::IDC_WINDOW[s]) {
            pm.m_nWindowKind[s] = m_pViewBar->item<QComboBox>(id)->currentIndex();
            pm.UpdateSpectrum(s);
        } else if (id == CViewBar::IDC_MAPTYPE[s]) {
            const int type = m_pViewBar->item<QComboBox>(id)->currentIndex();
            // Picking the type that is already set computes nothing.
            if (type != pm.m_nMapType[s]) {
                pm.m_nMapType[s] = type;
                pm.CalcMap(s, pm.m_nState[s] == CProcMan::StateFrame, true, true, type);
                // The slot's filtered signal and outline are kept only on a change to the wavelet
                // map; for the other types they are dropped once the new map has been asked for.
                if (type != TfSettings::MapWavelet) {
                    ClearFilterWork(s);
                    FreeOutlineBuffers(s);
                }
            }
        } else {
            continue;
        }
        UpdateViewBar();
        return;
    }
    if (id == CViewBar::IDC_CORR_FULL) {
        // Switching on computes the correlation at once, because the inputs may have changed while
        // it was off. Switching off computes nothing, and UpdateViewBar blanks the coefficient.
        pm.m_bCorrFull = !pm.m_bCorrFull;
        if (pm.m_bCorrFull) {
            pm.Correlate(0);
            m_pDataWindows->CorrelationShown(0);
        }
    } else if (id == CViewBar::IDC_CORR_INTERVAL) {
        pm.m_bCorrInterval = !pm.m_bCorrInterval;
        if (pm.m_bCorrInterval) {
            pm.Correlate(1);
            m_pDataWindows->CorrelationShown(1);
        }
    } else {
        // OnCommand refreshes the commands itself, so this branch does not go on to UpdateViewBar.
        OnCommand(id);
        return;
    }
    UpdateViewBar();
}

void CMainFrame::OnOpenOsc()
{
    std::filesystem::path path;
    if (!BrowseFile(path, true, kOscFilter, kOscExtension))
        return;
    if (m_Slots[m_nTarget]->overlayChanged)
        SaveFrameOverlays(m_nTarget);
    DataFileOpen(path);
}

void CMainFrame::OnOpenFft()
{
    std::filesystem::path path;
    if (!BrowseFile(path, true, kFftFilter, kFftExtension))
        return;
    if (m_Slots[m_nTarget]->overlayChanged)
        SaveFrameOverlays(m_nTarget);
    FFTFileOpen(path);
}

// What the header dialog works on (the file's header, records, marks and order list) and
// what it hands back.
struct HeaderSession {
    std::filesystem::path path;
    TAG_MEAS_HEADER header{};
    TAG_SDO_HDR info{};
    std::uint64_t firstFrame = 0;
    // Not owned. While a file is being opened this points at the records just read, which are
    // thrown away if the dialog is cancelled; for a file already in a slot it points at the slot's
    // own records, so what the dialog writes there stays.
    std::vector<TAG_OSC_FRAME_INFO>* records = nullptr;
    std::vector<std::uint8_t> marks;
    // Frame indices in the order they are stepped through; 0, 1, 2 … for a file just read, or
    // whatever the table's sorting has made of it.
    std::vector<std::uint32_t> order;
    std::uint32_t position = 0;
    // False when the dialog is called for the file the slot already holds; only then may it show
    // frames behind itself.
    bool opening = true;
    bool mixed = false;
    // After OK: the slot shows the average of the selected frames (and their maps).
    bool averaged = false;
    bool averagedMaps = false;
    std::uint32_t selected = 0;
    // The batch recognition wrote its results into the records.
    bool recognized = false;
    // The dialog asked for another file to be opened in the slot afterwards.
    bool reopen = false;
    std::filesystem::path reopenPath;
};

// A file refused for its signature, type or version gives two messages: the particular one first,
// then the general one that reading failed. Other errors give at most the first.
void CMainFrame::ReportOpenError(OscError error, const std::filesystem::path& path)
{
    ShowSlotError(error, path);
    switch (error) {
    case OscError::BadSignature:
    case OscError::BadType:
    case OscError::BadVersion:
    case OscError::CfgSignature:
        Message(static_cast<std::uint32_t>(OscError::ReadFailed));
        break;
    default:
        break;
    }
}

// Reads and checks the whole file into local variables and runs the header dialog on them; what
// the slot shows is replaced only after OK, in InstallOpenedFile. A file refused by a check or
// cancelled in the dialog thus leaves the old one in place. The result tells whether a file was
// installed, after a reopen whether the other one was.
bool CMainFrame::DataFileOpen(const std::filesystem::path& path)
{
    const int s = m_nTarget;
    OscFileReader reader;
    OscError error = reader.open(path);
    if (error != OscError::None) {
        ReportOpenError(error, path);
        return false;
    }
    const std::uint32_t count = reader.frameCount();
    const auto pageSize = static_cast<std::uint32_t>(std::max(m_Settings.numLinesInPage, 1));
    // Yes is the answer that gives up the opening, both here and at the question about mixed
    // frames below. A page size under 1 in the settings counts as 1.
    if (pageSize < count &&
        m_Services.prompt->messageBox(plat::format(Text(20101), pageSize, count), {},
                                      plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
        return false;
    std::vector<TAG_OSC_FRAME_INFO> records;
    error = reader.ReadOscFrames(records, count);
    if (error != OscError::None) {
        ShowSlotError(error, path);
        return false;
    }
    HeaderSession session;
    if (OscFileReader::HasMixedFrames(records)) {
        if (m_Services.prompt->messageBox(Text(57800), {}, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
            return false;
        session.mixed = true;
    }
    if (const auto tooLong = OscFileReader::FindTooLongFrame(records)) {
        m_Services.prompt->messageBox(plat::format(Text(57802), *tooLong, 65536), {},
                                      plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    if (const auto rate = OscFileReader::FindImpossibleRate(records)) {
        m_Services.prompt->messageBox(plat::format(Text(29410), *rate), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    const int other = 1 - s;
    // The slots are compared with each other, so a file whose first frame has another format than
    // the other slot's first frame is refused. A list without records on either side passes, as
    // there is nothing to compare.
    if (m_ProcMan.HasWaveform(other) && !records.empty() && !m_Slots[other]->records.empty() &&
        !OscFileReader::SameFormat(records.front(), m_Slots[other]->records.front())) {
        ShowSlotError(OscError::OtherSlotDiffers);
        return false;
    }
    session.path = path;
    session.header = reader.measHeader();
    session.info = reader.sdoHeader();
    session.firstFrame = reader.firstFrameOffset();
    session.records = &records;
    session.order.resize(records.size());
    for (std::uint32_t i = 0; i < session.order.size(); ++i)
        session.order[i] = i;
    // Headers and records are in memory now. If the dialog saves frames, SaveFrames opens the file
    // again by its path, so this handle is not needed any longer.
    reader.file().close();
    // The table opens in frame order.
    for (auto& column : m_Settings.columns)
        column.sortMark = 0;
    m_Settings.columns[0].sortMark = 1;
    // RunHeaderDlg passes the flag on to the dialog, and for new records it must be false. After a
    // cancel the slot still holds its former file, so the former value is put back.
    const bool paramsBefore = m_Slots[s]->paramsReady;
    m_Slots[s]->paramsReady = false;
    const bool accepted = RunHeaderDlg(s, session) == plat::IDOK;
    if (accepted)
        InstallOpenedFile(s, session, std::move(records));
    else
        m_Slots[s]->paramsReady = paramsBefore;
    // The dialog's wish for another file is met last, when this one has been installed or dropped.
    // The nested call reads m_nTarget, which is set to the same slot again.
    if (session.reopen) {
        m_nTarget = s;
        return DataFileOpen(session.reopenPath);
    }
    return accepted;
}

// Puts an accepted file into slot s. The slot is emptied first through CloseFile, which works on
// m_nTarget, so that has to equal s here. Then the records, marks and order are moved in,
// m_ProcMan and the navigator are connected to them, and finally the average or the first visible
// frame is shown.
void CMainFrame::InstallOpenedFile(int s, HeaderSession& session, std::vector<TAG_OSC_FRAME_INFO> records)
{
    // Carries the flag the dialog has just set past the closing of the old file, whatever that
    // does to the slot.
    const bool paramsReady = m_Slots[s]->paramsReady;
    if (m_ProcMan.m_nState[s] != CProcMan::StateEmpty)
        CloseFile();
    SlotData& slot = *m_Slots[s];
    slot.paramsReady = paramsReady;
    slot.path = session.path;
    slot.info = session.info;
    slot.records = std::move(records);
    slot.timeBase = static_cast<std::uint32_t>(session.header.startTime);
    slot.averagedFrames = 1;
    slot.fftRecord = TAG_FFT_HDR{};
    slot.overlayChanged = session.recognized;
    m_ProcMan.m_pFrameMarks[s] = std::move(session.marks);
    // One mark per record, also when the dialog left the list shorter; missing ones become 0. The
    // navigator is given the address of this vector below, so its size has to be right before
    // that.
    m_ProcMan.m_pFrameMarks[s].resize(slot.records.size(), 0);
    m_ProcMan.SetFrames(s, slot.records);
    m_ProcMan.m_nFormatKey[s] = slot.records.empty() ? 0 : OscFileReader::FormatKey(slot.records.front());
    m_ProcMan.m_nDynRange[s] = slot.info.din;
    const auto count = static_cast<std::uint32_t>(slot.records.size());
    slot.navigator.Open(count, &m_ProcMan.m_pFrameMarks[s], [this, s](std::uint32_t frame) { ShowFrame(s, frame); });
    // Follows Open, so that the dialog's order is the one that stays in the navigator.
    slot.navigator.order() = session.order;
    // Each file starts with its spectrum over the first half of its first frame's samples: an
    // interval set on the file before is no measure of this one.
    m_ProcMan.m_nIntervalBegin[s] = 0;
    const std::uint32_t samples = slot.records.empty() ? 0 : slot.records.front().wave.samples;
    m_ProcMan.m_nIntervalEnd[s] = static_cast<std::int32_t>(samples / 2);
    if (session.averaged) {
        ShowAveraged(s, session.selected, session.averagedMaps);
    } else if (count > 0) {
        // The state is set before the navigator moves: its callback runs ShowFrame, which
        // refreshes the view bar, and that shows frame number, channel and time only in this
        // state.
        m_ProcMan.m_nState[s] = CProcMan::StateFrame;
        slot.navigator.ResetVisibleRange(true);
    } else {
        // A file without frames: the slot holds it, with nothing to show.
        m_ProcMan.m_nState[s] = CProcMan::StateFrame;
    }
    m_Recent.Add(slot.path);
    UpdateRecentMenu();
    m_pViewBar->SetIntervalRange(s, m_ProcMan.m_nIntervalBegin[s], m_ProcMan.m_nIntervalEnd[s]);
    m_pViewBar->SetCorrelRange(m_ProcMan.m_nCorrBegin, m_ProcMan.m_nCorrEnd);
    // Outline and filtered signal belonged to what the slot showed before.
    FreeOutlineBuffers(s);
    ClearFilterWork(s);
    UpdateViewBar();
}

// The average of the slot's selected frames (and of their maps) becomes what the slot shows.
void CMainFrame::ShowAveraged(int s, std::uint32_t selected, bool withMaps)
{
    SlotData& slot = *m_Slots[s];
    // State and whole-window switch are set before the file is opened, so the slot counts as
    // averaged even if the opening or the averaging fails. The navigator goes back to its start,
    // since no single frame is shown.
    m_ProcMan.m_nState[s] = CProcMan::StateAveraged;
    m_ProcMan.m_bWholeWindow[s] = 1;
    slot.navigator.Rewind();
    ClearFilterWork(s);
    BinaryFile file;
    try {
        file.open(slot.path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        Message(static_cast<std::uint32_t>(OscError::OpenFailed));
        return;
    }
    // The windows have to exist before the averaging starts, as for a single frame in ShowFrame.
    m_pDataWindows->CreateDataWindows(s);
    // Declared outside the block because the end of the block takes the progress window down
    // before the result or an error message comes up.
    bool averaged = false;
    {
        // "Averaging...": Escape there asks whether to stop, and Yes keeps the frames added so far.
        constexpr std::uint32_t kAveraging = 57850;
        DialogProgress progress(*m_Services.strings, *m_Services.prompt, this, kAveraging, true);
        averaged = m_ProcMan.LoadAveragedSDO(&file, s, static_cast<std::uint32_t>(slot.records.size()), selected,
                                             withMaps, &progress, slot.navigator.order());
    }
    if (averaged)
        m_pDataWindows->FrameShown(s);
    else
        ShowSlotError(m_ProcMan.lastError());
    // The progress window took the keyboard and the frame lost its focus; left to itself the
    // frame hands it back to the first control of the view bar, OSC-1's "Frame" box, where
    // keys meant for nothing there would act on the average. The windows' area takes it.
    m_pMdi->setFocus(Qt::OtherFocusReason);
}

// Fills the dialog from the session and the slot, runs it and brings the results back. The
// callbacks in host let the dialog save, show frames and change the settings while it is open;
// they capture session by reference, which holds because the dialog ends before this method
// returns.
int CMainFrame::RunHeaderDlg(int s, HeaderSession& session)
{
    // The dialog edits the columns in place through host.columns, so only this copy can bring them
    // back after a cancel.
    const auto columnsBefore = m_Settings.columns;
    CWaveHeaderDlg::Host host;
    host.columns = m_Settings.columns.data();
    host.intervals = &m_Settings.intervals[s];
    host.order = &session.order;
    host.position = &session.position;
    host.saveSort = m_Settings.saveSort != 0;
    host.browse = [this](std::filesystem::path& p, bool open, const std::string& filter, const std::string& ext) {
        return BrowseFile(p, open, filter, ext);
    };
    host.saveSelected = [this, &session](std::filesystem::path& written, const std::string& ext,
                                         const std::string& filter) {
        return SaveFramesFromTable(session, false, written, ext, filter);
    };
    host.saveUnited = [this, &session](std::filesystem::path& written, const std::string& ext,
                                       const std::string& filter) {
        return SaveFramesFromTable(session, true, written, ext, filter);
    };
    // During an opening the slot still holds its former file, and ShowFrame would show a frame of
    // that one; the dialog gets no callback then.
    if (!session.opening)
        host.showFrame = [this, s](std::uint32_t frame) { ShowFrame(s, frame); };
    host.saveFiltered = [this, &session](std::filesystem::path& written) { return SaveFilteredSDO(session, written); };
    host.prepareSetup = [this](CMainParamDlg& d) { PrepareMainParams(d); };
    // These settings take effect and are stored as soon as the dialog applies them; a later cancel
    // of the header dialog does not take them back.
    host.applySetup = [this](const CMainParamDlg& d) {
        ApplyMainParams(d);
        if (m_Services.profile)
            m_Settings.SaveIntervalSettings(*m_pProfileWriter);
    };
    host.procMan = &m_ProcMan;
    host.slot = s;
    host.recognitionDone = [&session] { session.recognized = true; };
    CWaveHeaderDlg dlg(*m_Services.strings, m_Services.prompt, host, this);
    dlg.m_nPageSize = static_cast<std::uint32_t>(std::max(m_Settings.numLinesInPage, 1));
    dlg.m_bMixedFrames = session.mixed;
    dlg.m_nMaxFreqCorr = m_Settings.maxFreqCorrHz;
    dlg.m_nMinFreqCorr = m_Settings.minFreqCorrHz;
    dlg.SetHeader(session.header);
    dlg.SetFrames(session.records, static_cast<std::uint32_t>(session.records->size()));
    // Counted from 1 in the dialog and from 0 in the session.
    dlg.m_nCurFrame = session.opening ? 1 : session.position + 1;
    dlg.Paginate(&session.marks);
    dlg.m_bOpening = session.opening;
    dlg.m_strPath = session.path;
    dlg.m_bLogSpectrum = m_ProcMan.m_bLogSpectrum[s] != 0;
    dlg.m_nWindow = m_ProcMan.m_nWindowKind[s];
    dlg.m_nMapType = m_ProcMan.m_nMapType[s];
    dlg.m_bParamsReady = m_Slots[s]->paramsReady;
    dlg.m_bAvgSpectra = !session.opening && m_ProcMan.m_nState[s] == CProcMan::StateAveraged;
    dlg.m_bCopyHeader = m_bCopyHeader;
    dlg.m_nCopyScope = m_nCopyScope;
    dlg.m_bAllColumns = m_bAllColumns;
    const int result = DialogRunner::run(dlg);
    // The frame remembers these three choices for the next dialog, also when this one was
    // cancelled.
    m_bCopyHeader = dlg.m_bCopyHeader;
    m_nCopyScope = dlg.m_nCopyScope;
    m_bAllColumns = dlg.m_bAllColumns;
    if (result == plat::IDOK) {
        m_Slots[s]->paramsReady = dlg.m_bParamsReady;
        m_ProcMan.m_bLogSpectrum[s] = dlg.m_bLogSpectrum ? 1 : 0;
        m_ProcMan.m_nWindowKind[s] = dlg.m_nWindow;
        m_ProcMan.m_nMapType[s] = dlg.m_nMapType;
        // An average needs at least one selected frame; without one, OK leads to the display of
        // single frames.
        session.averaged = dlg.m_bAvgSpectra && dlg.m_nSelected > 0;
        session.averagedMaps = dlg.m_bAvgSpectrogram;
        session.selected = dlg.m_nSelected;
    } else {
        m_Settings.columns = columnsBefore;
    }
    // Read after a cancel too, because the wish to open another file does not depend on how the
    // dialog ended.
    session.reopen = dlg.m_bOpenNewFile;
    session.reopenPath = dlg.m_strPath;
    m_ProcMan.m_bLaunchFiltered = 0;
    m_ProcMan.m_bFilteredSaved = 0;
    return result;
}

bool CMainFrame::SaveFramesFromTable(HeaderSession& session, bool united, std::filesystem::path& written,
                                     const std::string& extension, const std::string& filter)
{
    std::filesystem::path destination;
    if (!BrowseFile(destination, false, filter, extension))
        return false;
    // The lambda only picks the kind of save; opening the source and telling errors is common to
    // all kinds and lies in SaveFrames.
    return SaveFrames(session, destination, written, [&](OscFrameSaver& saver) {
        return united ? saver.SaveUnitedSDO(destination) : saver.SaveSelectSDO(destination);
    });
}

// The common way of the selected, united and filtered saves: opens the session's file for reading,
// builds a saver over its records and marks, and lets the function given as save do the writing.
// written is set only after success, so the caller can tell from false that no new file is there.
bool CMainFrame::SaveFrames(HeaderSession& session, const std::filesystem::path& destination,
                            std::filesystem::path& written, const std::function<OscFrameSaver::Status(OscFrameSaver&)>& save)
{
    BinaryFile source;
    try {
        source.open(session.path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        Message(static_cast<std::uint32_t>(OscError::OpenFailed));
        return false;
    }
    OscFrameSaver saver(source, session.firstFrame, session.info, *session.records, session.marks);
    const OscFrameSaver::Status status = save(saver);
    if (!SaverWritten(status, saver.failure()))
        return false;
    written = destination;
    return true;
}

bool CMainFrame::SaveFilteredSDO(HeaderSession& session, std::filesystem::path& written)
{
    // The default name: "_filtered" before the extension and its dot.
    std::string name = session.path.string();
    // Counts the last four characters as the dot and the extension: "shot.osc" becomes
    // "shot_filtered.osc". A shorter name gets the addition at its end. It is only a proposal that
    // the dialog shows.
    name.insert(name.size() >= 4 ? name.size() - 4 : name.size(), "_filtered");
    std::filesystem::path destination = name;
    if (!BrowseFile(destination, false, kOscFilter, kOscExtension))
        return false;
    return SaveFrames(session, destination, written,
                      [&](OscFrameSaver& saver) { return m_ProcMan.SaveFilteredFrames(saver, destination); });
}

// True only when the new file is complete. A recorded failure is told first because it knows the
// file and the cause; otherwise the status chooses a general message.
bool CMainFrame::SaverWritten(OscFrameSaver::Status status, const SaveFailure& failure)
{
    if (status == OscFrameSaver::Status::Written)
        return true;
    // Writing the new file failed: it is named with the cause (an old file of its name
    // stays as it was).
    if (failure.failed()) {
        failure.Tell(*m_Services.prompt, *m_Services.strings);
        return false;
    }
    // Statuses not listed here return false without a message.
    switch (status) {
    case OscFrameSaver::Status::OpenFailed:
    case OscFrameSaver::Status::SameAsSource:
        Message(static_cast<std::uint32_t>(OscError::OpenFailed));
        return false;
    case OscFrameSaver::Status::HeaderCopyFailed:
    case OscFrameSaver::Status::HeaderMemFailed:
    case OscFrameSaver::Status::BufferFailed:
        Message(static_cast<std::uint32_t>(OscError::WriteFailed));
        return false;
    default:
        return false;
    }
}

void CMainFrame::OnShowsdoheader()
{
    const int s = m_nTarget;
    SlotData& slot = *m_Slots[s];
    if (!m_ProcMan.HasWaveform(s))
        return;
    // The file is opened again only for its headers and the offset of its first frame, which the
    // dialog and its saves need. The records come from the slot, with the values that recognition
    // has changed in memory.
    OscFileReader reader;
    const OscError error = reader.open(slot.path);
    if (error != OscError::None) {
        ReportOpenError(error, slot.path);
        return;
    }
    reader.file().close();
    HeaderSession session;
    session.opening = false;
    session.path = slot.path;
    session.header = reader.measHeader();
    session.info = reader.sdoHeader();
    session.firstFrame = reader.firstFrameOffset();
    session.records = &slot.records;
    session.marks = m_ProcMan.m_pFrameMarks[s];
    session.order = slot.navigator.order();
    session.position = slot.navigator.position();
    // Put back into m_ProcMan after a cancel, and compared with the dialog's marks after OK to see
    // whether the selection changed.
    const auto marksBefore = m_ProcMan.m_pFrameMarks[s];
    const int stateBefore = m_ProcMan.m_nState[s];
    const bool accepted = RunHeaderDlg(s, session) == plat::IDOK;
    // Recognised values changed the records in memory whatever the dialog's result.
    slot.overlayChanged = slot.overlayChanged || session.recognized;
    if (accepted) {
        m_ProcMan.m_pFrameMarks[s] = session.marks;
        slot.navigator.order() = session.order;
        if (session.averaged) {
            // Averaging reads the frames again, so it is done only if the slot showed no average
            // before or other frames are selected now. OK without a change keeps the average on
            // screen.
            if (stateBefore != CProcMan::StateAveraged || session.marks != marksBefore)
                ShowAveraged(s, session.selected, session.averagedMaps);
        } else {
            m_ProcMan.m_nState[s] = CProcMan::StateFrame;
            slot.navigator.GoToFrame(session.position);
        }
    } else {
        m_ProcMan.m_pFrameMarks[s] = marksBefore;
    }
    UpdateViewBar();
    if (session.reopen)
        DataFileOpen(session.reopenPath);
}

// Gathers what the data windows need from the frame: pointers to shared objects and callbacks into
// the view bar, the status bar and the exports. The windows must not outlive what is captured
// here, which is why the destructor deletes them early. m_ProcMan gets the set as its views last,
// once it is complete.
void CMainFrame::BuildDataWindows()
{
    DataWindowContext c;
    c.procMan = &m_ProcMan;
    c.settings = &m_Settings;
    c.strings = m_Services.strings;
    c.prompt = m_Services.prompt;
    c.dispersion = &m_ProcMan.Dispersion();
    c.setPane = [this](int pane, const std::string& text) {
        // A pane number without a label is passed over.
        if (auto* label = statusBar()->findChild<QLabel*>(QString("pane%1").arg(pane)))
            label->setText(Q(text));
    };
    c.setSpectrumInterval = [this](bool begin, std::int32_t sample, int file) {
        m_pViewBar->SetSpectrumInterval(begin ? 1 : 0, sample, file);
    };
    c.setCorrelInterval = [this](bool begin, std::int32_t sample) {
        m_pViewBar->SetCorrelInterval(begin ? 1 : 0, sample);
    };
    c.zoomMode = [this] { return m_bZoomMode; };
    c.outlineMode = [this](int file) { return OutlineOn(file); };
    c.exportGraph = [this](int kind, int file) {
        // The exports work on m_nTarget, so the window's file is made the target. Kind 0 is the
        // signal, 1 the spectrum, and other values the map.
        m_nTarget = file;
        if (kind == 0)
            ExportSignal();
        else
            ExportTextData(kind == 1 ? 1 : 0);
    };
    c.applyRecognized = [this](std::uint32_t t1, std::uint32_t t2, std::int32_t crossing, int file) {
        ApplyRecognizedValues(t1, t2, crossing, file);
    };
    c.autoRecognizingView = [this](int file) { return AutoRecognizingView(file); };
    c.setThickness = [this](double thickness) { return m_pDispersionDlg->SetThickness(thickness); };
    m_pDataWindows = std::make_unique<DataWindowSet>(m_pMdi, c);
    m_ProcMan.m_pViews = m_pDataWindows.get();
}

// Zooming in is a switch: turning it on also zooms the active window to its selection, turning it
// off leaves the scale as it is. Zooming out ends the mode and brings the active window back to
// its full scale. Without an active window only the mode changes.
void CMainFrame::OnZoom(bool in)
{
    CMyWnd* window = ActiveDataWindow();
    if (in) {
        m_bZoomMode = !m_bZoomMode;
        if (m_bZoomMode && window)
            window->ZoomToSelection(true, true);
    } else {
        m_bZoomMode = false;
        if (window)
            window->ResetScale(true, true);
    }
}

// The navigator's callback, also used by the header dialog for a file already in its slot. The
// file is opened for this one frame and closed on return; if it cannot be opened, the current
// frame number and the windows stay as they were.
void CMainFrame::ShowFrame(int s, std::uint32_t frame)
{
    BinaryFile file;
    try {
        file.open(m_Slots[s]->path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        Message(static_cast<std::uint32_t>(OscError::OpenFailed));
        return;
    }
    // Set before ProcessFrame, which is given only the file and the slot and takes the frame
    // number from here.
    m_ProcMan.m_nCurFrame[s] = frame;
    // The map window exists before the frame is processed, so that its map is computed.
    m_pDataWindows->CreateDataWindows(s);
    const bool processed = m_ProcMan.ProcessFrame(&file, s);
    // The filtered signal of the frame shown before is not this frame's.
    ClearFilterWork(s);
    // After a failure the windows are not told of a new frame; the controls are refreshed all the
    // same.
    if (!processed)
        ShowSlotError(m_ProcMan.lastError());
    else
        m_pDataWindows->FrameShown(s);
    FreeOutlineBuffers(s);
    UpdateViewBar();
}

void CMainFrame::GoToTypedFrame(int s, const QString& typed)
{
    FrameNavigator& nav = m_Slots[s]->navigator;
    if (!m_ProcMan.HasWaveform(s))
        return;
    nav.GoToTyped(typed.toStdString());
    // Taking the focus away ends the editing: the box becomes read-only when it loses it.
    // UpdateViewBar then writes the frame really shown over the typed text, so a number that led
    // nowhere does not stay.
    m_pViewBar->setFocus();
    UpdateViewBar();
}

// Reads the whole spectrum file before the slot is touched, so a file that fails leaves the slot
// as it was. Afterwards the slot looks like one with a single frame that has a spectrum and
// perhaps a map, but no samples and no navigation.
bool CMainFrame::FFTFileOpen(const std::filesystem::path& path)
{
    const int s = m_nTarget;
    FftFileContents c;
    OscError checker = OscError::None;
    const OscError error = FftFileReader::Read(path, &StoredMapGrid::Rows, c, &checker);
    if (error != OscError::None) {
        // The checker's finding comes first and the general result after it; where one of them is
        // None, ShowSlotError shows nothing.
        ShowSlotError(checker);
        ShowSlotError(error, path);
        return false;
    }
    if (m_ProcMan.m_nState[s] != CProcMan::StateEmpty)
        CloseFile();
    CProcMan& pm = m_ProcMan;
    const TAG_FFT_HDR& h = c.header;
    // The stored map fits only the settings it was computed with, so these become the program's
    // current ones, for both slots. The number of wavelet lines follows from them and is handed to
    // m_ProcMan as well, which keeps its own copy.
    m_Settings.tf = StoredMapGrid::SettingsOf(h, m_Settings.tf);
    if (h.mapType == TfSettings::MapWavelet)
        m_Settings.waveletLines = m_Settings.tf.WaveletLines();
    pm.m_nWaveletLines = m_Settings.waveletLines;
    pm.ClearFile(s);
    // Copies no more than the shorter of the two holds, so a spectrum of another length cannot run
    // past the buffer.
    std::copy_n(c.spectrum.begin(), std::min(c.spectrum.size(), pm.m_pSpectrum[s].size()), pm.m_pSpectrum[s].begin());
    pm.m_dSpectrumMax[s] = c.spectrumMax;
    pm.m_nMapType[s] = static_cast<int>(h.mapType);
    // The map is taken over only when a grid can be found for the header. Rows and frequency steps
    // are set together with the data, since drawing, export and saving read them and not the
    // header.
    if (const auto grid = StoredMapGrid::For(h, c.layout.samples, c.layout.rateKHz)) {
        pm.m_pMap[s].Reset(c.layout.mapRows);
        std::copy(c.map.begin(), c.map.end(), pm.m_pMap[s].Data());
        pm.m_fMapMax[s] = c.mapMax;
        pm.m_nMapLines[s] = grid->rows;
        pm.m_dMapFreqStep[s] = grid->freqStep;
        pm.m_nTfLines[s] = grid->rows;
        pm.m_dTfFreqStep[s] = grid->freqStep;
        // Kept beside the map, because the general settings may change while the map stays;
        // SaveFFTFile describes the map by these.
        pm.m_MapSettings[s] = m_Settings.tf;
        if (h.mapType == TfSettings::MapChoiWilliams)
            pm.m_nCwTimeSteps[s] = grid->columns;
    }
    SlotData& slot = *m_Slots[s];
    // One made-up record carries the rate, the number of samples and the duration, so that
    // CurrentRecord and the exports that ask it work without a waveform. Its other fields stay
    // zero.
    slot.records.assign(1, TAG_OSC_FRAME_INFO{});
    TAG_SDO_WAVE& w = slot.records.front().wave;
    w.rateKHz = c.layout.rateKHz;
    w.samples = c.layout.samples;
    // In microseconds: 1000 samples at 500 kHz give 1000 × 1000 / 500 = 2000.
    w.durationUs = static_cast<std::uint32_t>(RoundToInt(w.samples * 1000.0 / w.rateKHz));
    slot.info = TAG_SDO_HDR{};
    slot.navigator.Close();
    slot.path = path;
    slot.averagedFrames = h.averagedFrames;
    slot.overlayChanged = false;
    pm.m_pFrameMarks[s].assign(1, 0);
    pm.SetFrames(s, slot.records);
    // The file stores the opposite of two switches: linear 0 means the logarithmic scale is on,
    // and intervalOnly 0 means the whole window.
    pm.m_bLogSpectrum[s] = h.linear == 0;
    pm.m_nWindowKind[s] = static_cast<int>(h.window);
    pm.m_bWholeWindow[s] = h.intervalOnly == 0;
    pm.m_nState[s] = CProcMan::StateSpectrum;
    // A file saved from an average stopped before its first frame counts none, and says so.
    pm.m_nAveragedFrames[s] = h.averagedFrames;
    // The slot's windows show what the file holds; the signal correlations, which need the
    // samples a spectrum file has not, are cleared.
    m_pDataWindows->CreateDataWindows(s);
    m_pDataWindows->ApplySlotCaptions(s);
    pm.ShowFftMap(s);
    pm.CorrelateSpectra();
    for (int which = 0; which < 2; ++which)
        if (CCorrelWnd* correl = m_pDataWindows->Correl(which))
            correl->Clear();
    pm.m_bCorrInterval = 0;
    if (COscWnd* osc = m_pDataWindows->Osc(s))
        osc->ShowInterval(true, 0, 0);
    UpdateViewBar();
    return true;
}

bool CMainFrame::OutlineOn(int s) const
{
    return m_ProcMan.m_Outliner[s].IsOutlined();
}

void CMainFrame::FreeOutlineBuffers(int s)
{
    m_ProcMan.FreeOutlineBuffers(s);
    // The marks show whether an outline exists, so they are set again as soon as it is gone.
    UpdateOutlineMarks();
}

void CMainFrame::ClearFilterWork(int s)
{
    // The sheet shows the filtered signal, so it is told when there is one; before it has been
    // built, the page in m_ProcMan is invalidated directly.
    if (m_pWaveletDlg)
        m_pWaveletDlg->InvalidateFiltered(s);
    else
        m_ProcMan.m_FilterPage[s].Invalidate();
}

void CMainFrame::UpdateOutlineMarks()
{
    for (int s = 0; s < 2; ++s)
        if (QAction* a = action(s == 0 ? C::Outline1 : C::Outline2))
            a->setChecked(OutlineOn(s));
}

// Empties the slot m_nTarget: first the question about changed overlays, while path and records
// are still there to be saved, then the computed data and the windows, and last the slot's own
// fields. The opening methods call it only for a slot that is not empty.
void CMainFrame::CloseFile()
{
    const int s = m_nTarget;
    SlotData& slot = *m_Slots[s];
    if (slot.overlayChanged)
        SaveFrameOverlays(s);
    m_ProcMan.ClearFile(s);
    FreeOutlineBuffers(s);
    m_ProcMan.m_nState[s] = CProcMan::StateEmpty;
    // Given an empty list before slot.records is cleared below, so that m_ProcMan does not hold on
    // to frames that are gone.
    m_ProcMan.SetFrames(s, {});
    m_ProcMan.m_pFrameMarks[s].clear();
    m_pDataWindows->FileCleared(s);
    // The read-outs of the status bar belonged to the windows just cleared.
    for (int pane = 1; pane <= 5; ++pane)
        m_pDataWindows->Context().setPane(pane, {});
    // The file's dispersion overlay and filtered signal go with it.
    m_ProcMan.m_bOverlayShown[s] = 0;
    ClearFilterWork(s);
    if (m_pWaveletDlg)
        m_pWaveletDlg->RefreshPages();
    slot.navigator.Close();
    slot.records.clear();
    slot.info = TAG_SDO_HDR{};
    slot.path.clear();
    UpdateViewBar();
}

void CMainFrame::SaveFFTFile(const std::filesystem::path& path)
{
    const int s = m_nTarget;
    const CProcMan& pm = m_ProcMan;
    const TAG_OSC_FRAME_INFO* record = pm.CurrentRecord(s);
    if (!record)
        return;
    FftSlotState state;
    state.logSpectrum = pm.m_bLogSpectrum[s] != 0;
    state.window = static_cast<std::uint32_t>(pm.m_nWindowKind[s]);
    state.wholeFrame = pm.m_bWholeWindow[s] != 0;
    state.formatKey = pm.m_nFormatKey[s];
    state.rateKHz = record->wave.rateKHz;
    state.samples = record->wave.samples;
    state.mapType = static_cast<std::uint32_t>(pm.m_nMapType[s]);
    // The smaller of the rows in use and the rows allocated; a negative count of lines becomes 0.
    // This number sets the length of the span written below.
    const std::size_t rows = std::min<std::size_t>(std::max(pm.m_nMapLines[s], 0), pm.m_pMap[s].Rows());
    state.mapRows = static_cast<std::uint32_t>(rows);
    // The map is described by the settings it was made with: a map averaged or read from a
    // file before the settings changed is saved on its own grid and opens again.
    const TfSettings& tf = state.mapType != 0 && !pm.m_pMap[s].Empty() ? pm.m_MapSettings[s] : m_Settings.tf;
    state.maxSpectrumKHz = tf.MaxSpectrum;
    state.freqResolution = tf.FreqResolution;
    state.freqResolutionCW = tf.FreqResolution_CW;
    state.timeResolutionCW = tf.TimeResolution_CW;
    state.freqResolutionW = tf.FreqResolution_W;
    // Starts from the header record kept in the slot; MakeHeader combines it with the state
    // gathered above. InstallOpenedFile blanks that record for each waveform file.
    TAG_FFT_HDR record80 = m_Slots[s]->fftRecord;
    // A slot showing waveforms holds a frame or the average of the frames the manager added;
    // a spectrum file keeps the count it was read with.
    record80.averagedFrames = pm.HasWaveform(s) ? pm.m_nAveragedFrames[s] : m_Slots[s]->averagedFrames;
    TAG_FFT_HDR header = FftFileWriter::MakeHeader(record80, state);
    // A map is stored only as the reader takes it back: the rows its grid calls for. A slot
    // without one (its computation stopped, or an average taken without maps) is saved with
    // no map type, so that the file always opens again.
    FftLayout layout;
    if (header.mapType != 0 && FftFileReader::CheckLayout(header, &StoredMapGrid::Rows, layout) != OscError::None) {
        state.mapType = 0;
        state.mapRows = 0;
        header = FftFileWriter::MakeHeader(record80, state);
    }
    // Covers whole rows from the start: 40 rows of 512 columns make 20480 values. With mapRows 0
    // the span is empty and no map is written.
    const std::span<const float> map(pm.m_pMap[s].Data(), state.mapRows * pm.m_pMap[s].Columns());
    SaveFailure failure;
    // failure is passed on by reference, so ShowSaveError sees what Write has put into it,
    // whichever argument is evaluated first.
    ShowSaveError(FftFileWriter::Write(path, header, pm.m_pSpectrum[s], map, pm.m_pMap[s].Columns(), &failure),
                  failure);
}

void CMainFrame::ExportSignal()
{
    const int s = m_nTarget;
    const TAG_OSC_FRAME_INFO* record = m_ProcMan.CurrentRecord(s);
    // A frame without samples would give an empty file, so the name is not even asked for.
    if (!record || record->wave.samples == 0)
        return;
    std::filesystem::path path;
    if (!BrowseFile(path, false, kTextFilter, kTextExtension))
        return;
    // The record states a length and the buffer has one; the smaller keeps the span inside the
    // buffer.
    const std::size_t n = std::min<std::size_t>(record->wave.samples, m_ProcMan.m_pSamples[s].size());
    SaveFailure failure;
    ShowSaveError(TextExport::ExportSignal(path, record->wave.rateKHz,
                                           std::span<const std::int16_t>(m_ProcMan.m_pSamples[s].data(), n), &failure),
                  failure);
}

// Kind 1 exports the spectrum, another value the map. Both need the current record, the one a
// spectrum file was given included.
void CMainFrame::ExportTextData(int kind)
{
    const int s = m_nTarget;
    const TAG_OSC_FRAME_INFO* record = m_ProcMan.CurrentRecord(s);
    if (!record)
        return;
    // A map type without a map (its computation stopped, or an average made without maps)
    // has nothing to export: a file of headings alone would claim a map.
    if (kind != 1 && m_ProcMan.m_pMap[s].Empty()) {
        constexpr std::uint32_t kStoppedMap = 29010;
        constexpr std::uint32_t kNoMap = 29011;
        m_Services.prompt->messageBox(Text(m_ProcMan.m_bMapStopped[s] ? kStoppedMap : kNoMap), {},
                                      plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    std::filesystem::path path;
    if (!BrowseFile(path, false, kTextFilter, kTextExtension))
        return;
    const bool log = m_ProcMan.m_bLogSpectrum[s] != 0;
    OscError e = OscError::None;
    SaveFailure failure;
    if (kind == 1) {
        e = TextExport::ExportSpectrum(path, Text(log ? 17 : 57348), record->wave.samples, record->wave.rateKHz,
                                       m_Settings.tf.MaxSpectrum, m_ProcMan.m_pSpectrum[s], &failure);
    } else {
        // Heading ids by map type and scale, linear first and logarithmic second: type 2 with the
        // logarithmic scale takes string 20. Types 0 and 1 share their headings, and the clamp
        // keeps an odd type inside the table.
        static const std::uint32_t headers[4][2] = {{57351, 18}, {57351, 18}, {19, 20}, {21, 22}};
        const int type = std::clamp(m_ProcMan.m_nMapType[s], 0, 3);
        e = TextExport::ExportSpectrogram(path, MapExportSource::From(m_ProcMan, s, Text(headers[type][log ? 1 : 0])),
                                          &failure);
    }
    ShowSaveError(e, failure);
}

// With play set, one frame is made into a WAV image in memory and played; pattern is not used.
// Otherwise the source is converted to files named after pattern, and frameNumber is not used.
// True means that the operation itself succeeded.
bool CMainFrame::DoSDOConvert(const std::filesystem::path& source, const std::filesystem::path& pattern,
                              std::uint32_t rateHz, std::uint32_t gain, std::int64_t frameNumber, bool play)
{
    OscError checker = OscError::None;
    OscError e = OscError::None;
    SaveFailure failure;
    if (play) {
        std::vector<std::uint8_t> image;
        std::uint32_t count = 0;
        e = SdoConverter::PlayImage(source, frameNumber, rateHz, gain, image, &count, &checker);
        // This error gets its own message because it shows the count that PlayImage returned,
        // which ShowSlotError could not add.
        if (e == OscError::PlayNumberTooLarge) {
            m_Services.prompt->messageBox(Text(5) + "(" + std::to_string(count) + ")", {},
                                          plat::MB_OK | plat::MB_ICONWARNING);
            return false;
        }
        // Blocks until the sound has ended. Without a sound service the frame is prepared and
        // checked, and nothing is heard.
        if (e == OscError::None && m_Services.sound)
            m_Services.sound->playImageAndWait(image);
    } else {
        DialogProgress progress(*m_Services.strings, *m_Services.prompt, this, 57812, false);
        e = SdoConverter::Convert(source, pattern, rateHz, gain, &progress, &checker, nullptr, &failure);
    }
    // Both lines run after a success as well, since ShowSlotError shows nothing for None.
    ShowSlotError(checker);
    ShowSlotError(e, source);
    failure.Tell(*m_Services.prompt, *m_Services.strings);
    return e == OscError::None;
}

// Works on OSC-1 alone. Turning the view on switches off the overlay and the irregular view of
// that map; turning it off does not bring them back. The sheet is refreshed because it offers the
// same switch.
void CMainFrame::SetAutoRecognizingView(bool on)
{
    m_bShowRecognition = on;
    m_ProcMan.m_bAutoRecognize[0] = on ? 1 : 0;
    if (on) {
        m_ProcMan.m_bOverlayShown[0] = 0;
        m_ProcMan.m_bIrregularView[0] = 0;
    }
    m_ProcMan.RedrawMap(0);
    if (m_pWaveletDlg)
        m_pWaveletDlg->RefreshPages();
}

// Takes over values recognised in one frame: the two times go into each record of the same
// channel, not just the current one, and f rescales the thickness in the dispersion dialog. The
// change is in memory only; the flag makes the program offer to save it when the file is closed or
// replaced.
void CMainFrame::ApplyRecognizedValues(std::uint32_t a, std::uint32_t b, std::int32_t f, int slot)
{
    const TAG_OSC_FRAME_INFO* current = m_ProcMan.CurrentRecord(slot);
    if (!current)
        return;
    const std::int32_t channel = current->wave.channel;
    for (TAG_OSC_FRAME_INFO& r : m_Slots[slot]->records)
        if (r.wave.channel == channel) {
            r.wave.marker1Us = a;
            r.wave.marker2Us = b;
        }
    m_Slots[slot]->overlayChanged = true;
    m_pDispersionDlg->ScaleThickness(f);
}

void CMainFrame::SaveFrameOverlays(int s)
{
    SlotData& slot = *m_Slots[s];
    // Cleared before the question, so neither a No nor a failed save makes the program ask again
    // for the same changes.
    slot.overlayChanged = false;
    const std::string question = plat::format(Text(3), slot.path.string());
    if (m_Services.prompt->messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    SaveFailure failure;
    OscError e = OscError::None;
    {
        // The inner block ends the progress window before an error is shown.
        DialogProgress progress(*m_Services.strings, *m_Services.prompt, this, 57814, true);
        e = FrameOverlaySaver::Save(slot.path, slot.records, &progress, &failure);
    }
    ShowSaveError(e, failure);
}

void CMainFrame::OnAverage()
{
    CAverageSpectraDlg dialog(*m_Services.strings, m_Services.prompt, this,
                              [this](std::filesystem::path& p, bool open) {
                                  return BrowseFile(p, open, kFftFilter, kFftExtension);
                              });
    DialogRunner::run(dialog);
}

void CMainFrame::OnConvert()
{
    CConvertSetupDlg dialog(*m_Services.strings, m_Services.prompt, this);
    dialog.browse = [this](std::filesystem::path& p, bool open, std::uint32_t filter, std::uint32_t ext) {
        return BrowseFile(p, open, filter, ext);
    };
    // Runs while the dialog is still open. The pattern is empty because playing does not use it.
    dialog.play = [this](const CConvertSetupDlg& d) {
        DoSDOConvert(d.SourcePath(), {}, d.RateHz(), d.Gain(), d.FrameNumber(), true);
    };
    // The conversion starts when the dialog has closed. The frame number 1 only fills the
    // argument, as it is read for playing alone.
    if (DialogRunner::run(dialog) == plat::IDOK)
        DoSDOConvert(dialog.SourcePath(), dialog.PatternPath(), dialog.RateHz(), dialog.Gain(), 1, false);
}

void CMainFrame::OnPrint()
{
    CPrintSettings settings;
    settings.header = m_PrintHeader;
    settings.footer = m_PrintFooter;
    settings.graphsPerPage = m_nGraphsPerPage;
    settings.chosenNames = m_ChosenGraphs;
    // Names and windows are added in pairs, so one index fits both lists. Creation order keeps the
    // list the same whichever window was active last.
    for (QMdiSubWindow* child : m_pMdi->subWindowList(QMdiArea::CreationOrder)) {
        settings.availableNames.push_back(child->windowTitle().toStdString());
        settings.windows.push_back(child->widget());
    }
    CPrintSetupDlg dialog(*m_Services.strings, m_Services.prompt, this);
    dialog.SetSettings(settings);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    settings = dialog.GetSettings();
    m_lastPrint = settings;
    // Remembered as soon as the dialog is confirmed, even if the printing is then given up or
    // fails.
    m_PrintHeader = settings.header;
    m_PrintFooter = settings.footer;
    m_nGraphsPerPage = settings.graphsPerPage;
    m_ChosenGraphs = settings.chosenNames;
    // Without a single window there is no page, and the printer is not even created.
    if (std::none_of(settings.windows.begin(), settings.windows.end(), [](QWidget* w) { return w != nullptr; }))
        return;
    const QString title = Q(Text(kBaseTitle));
    QPrinter& printer = Printer();
    if (!NamePdfOutput(printer))
        return;
    // Each copy is a job of its own; printed to a file, each copy after the first goes to a
    // file of its own ("name-2.pdf" …) rather than over the first.
    const QString file = printer.outputFileName();
    for (int copy = 1; copy <= settings.copies; ++copy) {
        if (copy > 1 && !file.isEmpty())
            printer.setOutputFileName(NumberedCopy(file, copy));
        const bool printed = FramePrinter::PrintPages(printer, settings, title, PrintGraph);
        if (!printed) {
            // No printer, or none that takes the job: said, not silently dropped.
            Message(kPrintError);
            // The remaining copies are dropped as well; they would go to the same printer and each
            // bring the message again.
            break;
        }
        ++m_nPrintJobs;
    }
    // The printer object is kept for the next print, which would otherwise start from the name of
    // the last copy, such as "graphs-3.pdf", and number on from there.
    if (printer.outputFileName() != file)
        printer.setOutputFileName(file);
}

void CMainFrame::OnPrinterSetup()
{
    // Until a setup has once been confirmed, every setup starts from the default printer's
    // own settings, and a cancelled one leaves those.
    if (m_bPrinterNeverConfirmed)
        m_pPrinter.reset();
    // Printing to a PDF file is offered: it needs no printer on the machine.
    QPrintDialog dialog(&Printer(), this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The setup prints nothing: its button confirms the choice.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(Q(Text(kSetupOk)));
    if (DialogRunner::run(dialog) == plat::IDOK)
        m_bPrinterNeverConfirmed = false;
    else if (m_bPrinterNeverConfirmed)
        m_pPrinter.reset();
}

QPrinter& CMainFrame::Printer()
{
    // Made when first needed: asking the print system for its printers takes time. On a
    // machine without printers the default device is a PDF file, the one the printer setup
    // offers there.
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
    return *m_pPrinter;
}

bool CMainFrame::NamePdfOutput(QPrinter& printer)
{
    // A file chosen in the printer setup is the operator's; the default PDF device has none
    // and asks at every print, so that one print does not silently replace the last.
    if (!m_bPrinterNeverConfirmed || printer.outputFormat() != QPrinter::PdfFormat)
        return true;
    // The name of the last print, if there was one, is proposed again, and BrowseFile asks before
    // a file is overwritten.
    std::filesystem::path file = printer.outputFileName().toStdString();
    if (!BrowseFile(file, false, kPdfFilter, kPdfExtension))
        return false;
    printer.setOutputFileName(QString::fromStdString(file.string()));
    return true;
}

// Saves what has to outlive the frame. Both closeEvent and the destructor call it, and the flag
// lets only the first call through; it is set before the questions, so a call that arrives while
// one is open returns at once.
bool CMainFrame::DestroyWindow()
{
    if (m_bDestroyed)
        return true;
    m_bDestroyed = true;
    for (int s = 0; s < 2; ++s)
        if (m_Slots[s] && m_Slots[s]->overlayChanged)
            SaveFrameOverlays(s);
    // The constructor makes m_pProfileWriter exactly when there is a profile, so this test covers
    // the writer too.
    if (m_Services.profile) {
        m_Settings.SaveSettings(*m_pProfileWriter);
        m_Settings.SaveIntervalSettings(*m_pProfileWriter);
        m_Recent.Save(*m_pProfileWriter);
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    DestroyWindow();
    QMainWindow::closeEvent(event);
}

// ---- main parameters ----

void CMainFrame::PrepareMainParams(CMainParamDlg& dlg) const
{
    // Shared by the general parameters dialog and the one reached from the header dialog. Fields
    // that only the general one uses are filled in OnParameters.
    dlg.m_bSaveSort = m_Settings.saveSort != 0;
    dlg.m_Search = m_Settings.recognitionPack;
    dlg.m_bShowRecognition = m_bShowRecognition;
    dlg.m_nMaxSpectrum = m_Settings.tf.MaxSpectrum;
}

// Takes back what PrepareMainParams handed out, except the maximum of the spectrum: a change of
// that needs the maps computed again, which OnParameters does. The batch settings are bounded
// before m_ProcMan gets its copy, so both hold the same values.
void CMainFrame::ApplyMainParams(const CMainParamDlg& dlg)
{
    m_Settings.saveSort = dlg.m_bSaveSort ? 1 : 0;
    m_Settings.recognitionPack = dlg.m_Search;
    CMainParamDlg::BoundBatchSettings(m_Settings.recognitionPack);
    m_ProcMan.m_BatchRecogSettings = m_Settings.recognitionPack;
    if (dlg.m_bShowRecognition != m_bShowRecognition)
        SetAutoRecognizingView(dlg.m_bShowRecognition);
}

void CMainFrame::OnParameters()
{
    // The dialog works on the columns in place, so a cancel has to put this copy back.
    const auto columnsBefore = m_Settings.columns;
    CMainParamDlg dlg(*m_Services.strings, m_Services.prompt, this);
    dlg.m_bGeneralMode = true;
    dlg.m_pColumns = m_Settings.columns.data();
    // At least 10 lines are offered here, although the opening of files accepts a stored value
    // down to 1.
    dlg.m_nPageSize = static_cast<std::uint32_t>(std::max(m_Settings.numLinesInPage, 10));
    dlg.m_nCorrMax = m_Settings.maxFreqCorrHz;
    dlg.m_nCorrMin = m_Settings.minFreqCorrHz;
    dlg.m_Intervals = m_Settings.intervals[0];
    PrepareMainParams(dlg);
    if (DialogRunner::run(dlg) != plat::IDOK) {
        m_Settings.columns = columnsBefore;
        return;
    }
    m_Settings.maxFreqCorrHz = dlg.m_nCorrMax;
    m_Settings.minFreqCorrHz = dlg.m_nCorrMin;
    // The dialog's number is unsigned and the setting is signed; the bound keeps a huge entry from
    // turning negative.
    m_Settings.numLinesInPage = static_cast<std::int32_t>(std::min<std::uint32_t>(dlg.m_nPageSize, INT32_MAX));
    m_ProcMan.m_nMaxFreqCorrHz = dlg.m_nCorrMax;
    m_ProcMan.m_nMinFreqCorrHz = dlg.m_nCorrMin;
    // The limits just stored decide which part of the spectra is compared, so the coefficient is
    // computed again at once.
    m_ProcMan.CorrelateSpectra();
    const bool viewBefore = m_bShowRecognition;
    ApplyMainParams(dlg);
    // The number of wavelet lines follows from the maximum and has to reach m_ProcMan before the
    // maps are computed again. An unchanged maximum skips this, the slowest step of the method.
    if (dlg.m_nMaxSpectrum != m_Settings.tf.MaxSpectrum) {
        m_Settings.tf.MaxSpectrum = dlg.m_nMaxSpectrum;
        m_Settings.waveletLines = m_Settings.tf.WaveletLines();
        m_ProcMan.m_nWaveletLines = m_Settings.waveletLines;
        m_ProcMan.RecalcAllMaps(-1);
    }
    if (m_pProfileWriter)
        m_Settings.SaveSettings(*m_pProfileWriter);
    if (viewBefore != m_bShowRecognition)
        m_ProcMan.RedrawMap(0);
    UpdateViewBar();
}

// ---- spectrogram settings ----

void CMainFrame::BuildWaveletSheet()
{
    // The sheet has no access to the frame; these callbacks are its way to run commands and read
    // the frame's state. They capture the frame, which is its parent and lives longer.
    WaveletSheetContext c;
    c.settings = &m_Settings;
    c.procMan = &m_ProcMan;
    c.starting = [] { return false; };
    c.showFrame = [this](int f) {
        // A slot that has not shown anything yet may have no signal window.
        if (COscWnd* osc = m_pDataWindows->Osc(f))
            osc->ShowFrame();
    };
    c.command = [this](int id) { OnCommand(id); };
    c.outlineOn = [this](int f) { return OutlineOn(f); };
    c.autoRecognizingView = [this] { return m_bShowRecognition; };
    c.setAutoRecognizingView = [this](bool on) { SetAutoRecognizingView(on); };
    c.resetAxes = [this] { ResetAxes(); };
    // The sheet is a window of its own over the frame, hidden until its command shows it.
    m_pWaveletDlg = new CWaveletDlg(*m_Services.strings, m_Services.prompt, c, this);
    m_pWaveletDlg->setWindowFlag(Qt::Tool);
    m_pWaveletDlg->hide();
}

// Marks the maps of both slots as out of date, then has the windows show their frame again. Slots
// with an average, a spectrum file or nothing are left at that, since they have no current frame
// to show.
void CMainFrame::ResetAxes()
{
    for (int f = 0; f < CProcMan::FileCount; ++f) {
        m_ProcMan.InvalidateMap(f);
        if (m_ProcMan.m_nState[f] == CProcMan::StateFrame)
            m_pDataWindows->FrameShown(f);
    }
}
