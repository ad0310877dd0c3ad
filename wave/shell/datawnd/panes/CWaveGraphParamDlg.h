#pragma once

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"

class CPlotWnd;

// The set-up of a plot: its background and curve colours and grid, the set-up of either
// scale, and for the oscillogram the envelope (shown, colour, smoothing window 2h + 1).
// Colours and grid go back to the opener after OK; the envelope and the two "Apply to all"
// buttons act at once.
class CWaveGraphParamDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_BACK_COLOR = 1039;
    static constexpr int IDC_BACK_TO_ALL = 1357;
    static constexpr int IDC_LINE_COLOR = 1064;
    static constexpr int IDC_LINE_TO_ALL = 1358;
    static constexpr int IDC_GRID_X = 1060;
    static constexpr int IDC_GRID_Y = 1063;
    static constexpr int IDC_AXIS_X = 1058;
    static constexpr int IDC_AXIS_Y = 1059;
    static constexpr int IDC_ENVELOPE = 1005;
    static constexpr int IDC_SHOW = 1003;
    static constexpr int IDC_ENV_COLOR = 1065;
    static constexpr int IDC_FIT = 1004;
    static constexpr int IDC_WIDTH = 1054;
    static constexpr int IDC_SPIN = 1066;

    CWaveGraphParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, CPlotWnd* plot);

    // The width edit lost the focus: the typed width becomes the nearest allowed window.
    void OnWidthEdited();
    // A spin step (the spin's current acceleration step, signed).
    void OnSpin(int step);
    void OnShow();
    void OnFit();
    void OnApplyToAll(bool background);

    COLORREF m_crBack;
    COLORREF m_crLine;
    COLORREF m_crEnvelope;
    int m_nFile = 0;
    bool m_bEnvelopeAvailable = false;
    int m_bEnvelopeShown = 0;
    int m_bSmoothing = 0;
    int m_nHalfWidth = 1;
    bool m_bGridX = false;
    bool m_bGridY = false;
    bool m_bColorsEnabled = true;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableEnvelope();
    void ApplyEnvelope();
    void ShowWidth();

    CPlotWnd* m_pPlot;
    bool m_bWidthTyped = false;
};
