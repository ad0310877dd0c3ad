#pragma once

#include "common/ui/DialogBase.h"
#include "wave/shell/settings/WaveletSheetContext.h"

class CPage1;
class CPage2;
class CPage5;
class CWaveletFilePage;
class QTabWidget;

// The modeless sheet "Spectrogram settings": the pages "Common", "OSC-1" and "OSC-2". Every
// change takes effect at once; the sheet has no OK button and its close box hides it. The
// overlay modes of a file (the dispersion curves shown, the automatic recognition and the
// irregular-thickness view) exclude each other; the sheet switches the others off.
class CWaveletDlg : public DialogBase {
    Q_OBJECT
public:
    CWaveletDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, WaveletSheetContext context,
                QWidget* parent = nullptr);
    ~CWaveletDlg() override;

    const WaveletSheetContext& Context() const { return m_Ctx; }
    CPage5& Common() const { return *m_pCommon; }
    CWaveletFilePage& FilePage(int file) const;
    QTabWidget* Tabs() const { return m_pTabs; }

    // Every page shows the stored values again.
    void RefreshPages();
    // The main frame's enabling rules over the pages' controls.
    void UpdateControls();

    // The file's filtered signal is stale: zeroed, and no longer shown.
    void InvalidateFiltered(int file);
    void ShowOverlay(int file, bool on);
    void AutoRecognize(int file, bool on);
    void IrregularView(int file, bool on);

    // Enter closes nothing in this modeless panel; Esc hides it.
    void onOK() override {}
    void onCancel() override { hide(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Switches off the other overlays of a file before one of them goes on.
    void ClearOverlays(int file, bool shown, bool automatic, bool irregular);
    // An overlay mode of the file switched off: nothing of the overlay is drawn any more.
    void OverlayOff(int file, int& mode);

    WaveletSheetContext m_Ctx;
    QTabWidget* m_pTabs = nullptr;
    CPage5* m_pCommon = nullptr;
    CPage1* m_pOsc1 = nullptr;
    CPage2* m_pOsc2 = nullptr;
};
