/*
 * Creates the three pages and carries out the actions that reach beyond one of them. The pages
 * call back through the context; the sheet then changes the mode flags in CProcMan, has the pages
 * read them again, and invalidates, updates or recalculates what the map shows. The flags are the
 * one record of which mode is on, so they must be set before RefreshPages, or the check boxes
 * would show the old state.
 */
#include "wave/shell/settings/CWaveletDlg.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "platform/UserPrompt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/DialogProgress.h"
#include "wave/shell/settings/CPage1.h"
#include "wave/shell/settings/CPage2.h"
#include "wave/shell/settings/CPage5.h"

namespace {

// The interactive recognition's progress in the shared progress dialog; closing it asks
// whether to stop.
class SheetRecognitionProgress final : public RecognitionProgress {
public:
    SheetRecognitionProgress(const plat::StringTable& strings, plat::IUserPrompt& prompt, QWidget* owner)
        : m_Dialog(strings, prompt, owner, 106, true)
    {
    }
    // A range of 0 or less becomes 1, so SetPos never divides by zero.
    void Begin(int range) override { m_nRange = range > 0 ? range : 1; }
    // The position is turned into a percentage: 30 of 40 gives 75. The product is formed in 64
    // bits because a position above about 21 million times 100 would overflow an int.
    void SetPos(int position) override { m_Dialog.setPos(static_cast<int>(position * 100LL / m_nRange)); }
    bool StopRequested() override { return m_Dialog.stopRequested(); }

private:
    DialogProgress m_Dialog;
    int m_nRange = 100;
};

} // namespace

CWaveletDlg::CWaveletDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, WaveletSheetContext context,
                         QWidget* parent)
    : DialogBase(strings, prompt, parent), m_Ctx(std::move(context))
{
    setObjectName("CWaveletDlg");
    // The callbacks are filled in before the pages are constructed, so the context passed to them
    // is already complete.
    m_Ctx.updateControls = [this] { UpdateControls(); };
    m_Ctx.invalidateFiltered = [this](int file) { InvalidateFiltered(file); };
    m_Ctx.showOverlay = [this](int file, bool on) { ShowOverlay(file, on); };
    m_Ctx.autoRecognize = [this](int file, bool on) { AutoRecognize(file, on); };
    m_Ctx.irregularView = [this](int file, bool on) { IrregularView(file, on); };
    setModal(false);
    setWindowTitle(QString::fromStdString(text(25300)));
    auto* root = new QVBoxLayout(this);
    m_pTabs = new QTabWidget;
    m_pTabs->tabBar()->setExpanding(false);
    root->addWidget(m_pTabs);
    m_pCommon = new CPage5(m_Ctx, strings, prompt);
    m_pOsc1 = new CPage1(m_Ctx, strings, prompt);
    m_pOsc2 = new CPage2(m_Ctx, strings, prompt);
    m_pTabs->addTab(m_pCommon, QString::fromStdString(text(25301)));
    m_pTabs->addTab(m_pOsc1, QString::fromStdString(text(25302)));
    m_pTabs->addTab(m_pOsc2, QString::fromStdString(text(25303)));
    RefreshPages();
    UpdateControls();
}

CWaveletDlg::~CWaveletDlg() = default;

CWaveletFilePage& CWaveletDlg::FilePage(int file) const
{
    if (file == 0)
        return *m_pOsc1;
    return *m_pOsc2;
}

void CWaveletDlg::showEvent(QShowEvent* event)
{
    // The sheet is hidden rather than closed, so the stored values may have changed since it was
    // last seen.
    RefreshPages();
    UpdateControls();
    DialogBase::showEvent(event);
}

void CWaveletDlg::RefreshPages()
{
    m_pCommon->ShowValues();
    m_pOsc1->ShowValues();
    m_pOsc2->ShowValues();
}

void CWaveletDlg::UpdateControls()
{
    m_pCommon->EnableControls();
    m_pOsc1->EnableControls();
    m_pOsc2->EnableControls();
}

void CWaveletDlg::InvalidateFiltered(int file)
{
    CProcMan& pm = *m_Ctx.procMan;
    if (!pm.m_FilterPage[file].Invalidate())
        return;
    // It was shown: "Filtered signal" goes off as though clicked, the raw samples come back.
    FilePage(file).checkItem(FilePage(file).ControlIds().filtered, false);
    if (m_Ctx.showFrame)
        m_Ctx.showFrame(file);
}

// Each argument names a mode to clear, and a caller passes false for the one it is about to set.
// Only flags change here; refreshing the pages and the map is left to the caller.
void CWaveletDlg::ClearOverlays(int file, bool shown, bool automatic, bool irregular)
{
    CProcMan& pm = *m_Ctx.procMan;
    // OSC-1's "Auto recognizing view" goes with its automatic recognition.
    if (file == 0 && m_Ctx.autoRecognizingView && m_Ctx.autoRecognizingView() && m_Ctx.setAutoRecognizingView)
        m_Ctx.setAutoRecognizingView(false);
    if (shown)
        pm.m_bOverlayShown[file] = 0;
    if (automatic)
        pm.m_bAutoRecognize[file] = 0;
    if (irregular)
        pm.m_bIrregularView[file] = 0;
}

void CWaveletDlg::OverlayOff(int file, int& mode)
{
    // The reference points at the mode's own flag in CProcMan, so this clears the stored state,
    // not a copy.
    mode = 0;
    m_Ctx.procMan->m_bOverlayShown[file] = 0;
    RefreshPages();
    m_Ctx.procMan->InvalidateMap(file);
}

void CWaveletDlg::ShowOverlay(int file, bool on)
{
    CProcMan& pm = *m_Ctx.procMan;
    // Switching off leaves the other two modes as they are; they are cleared only to make room for
    // this one.
    if (on)
        ClearOverlays(file, false, true, true);
    pm.m_bOverlayShown[file] = on ? 1 : 0;
    RefreshPages();
    pm.InvalidateMap(file);
}

void CWaveletDlg::AutoRecognize(int file, bool on)
{
    CProcMan& pm = *m_Ctx.procMan;
    if (!on) {
        OverlayOff(file, pm.m_bAutoRecognize[file]);
        return;
    }
    const LambSearchSettings& s = pm.m_RecogSettings[file];
    // With neither mode selected there is nothing to search for. The flag is reset and the pages
    // refreshed before the message, so the box is already unticked while the message waits.
    if (!s.useA0 && !s.useS0) {
        pm.m_bAutoRecognize[file] = 0;
        RefreshPages();
        prompt().messageBox(text(26), std::string(), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    ClearOverlays(file, true, false, true);
    pm.m_bAutoRecognize[file] = 1;
    RefreshPages();
    // The progress object must be in place before the search starts, and CProcMan owns it from
    // here on. The pages are refreshed before the search to show the new mode, and again
    // afterwards to pick up what it stored.
    pm.m_pRecogProgress = std::make_unique<SheetRecognitionProgress>(strings(), prompt(), this);
    pm.RecognizeModes(file);
    RefreshPages();
}

void CWaveletDlg::IrregularView(int file, bool on)
{
    CProcMan& pm = *m_Ctx.procMan;
    if (!on) {
        OverlayOff(file, pm.m_bIrregularView[file]);
        return;
    }
    // The file's other two modes go off, while its own flag is set just below, ahead of the
    // refresh and the overlay update.
    ClearOverlays(file, true, true, false);
    pm.m_bIrregularView[file] = 1;
    RefreshPages();
    pm.UpdateDispOverlay(file);
}
