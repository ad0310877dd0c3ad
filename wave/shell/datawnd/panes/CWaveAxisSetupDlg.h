#pragma once

#include "common/ui/DialogBase.h"
#include "wave/shell/datawnd/panes/WaveAxisState.h"

class CWaveAxisWnd;

// The set-up of one scale: automatic or manual range in display units, divisions,
// visibility, colours, and for the oscillogram's amplitude scale the units and the
// threshold. It edits a copy of the scale's state and hands it back on OK; its two "Apply
// to all" buttons spread the colours to every scale and the time range to the file's
// signal and map windows at once.
class CWaveAxisSetupDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_AUTO = 1030;
    static constexpr int IDC_MIN = 1027;
    static constexpr int IDC_MAX = 1029;
    static constexpr int IDC_MARKS = 1035;
    static constexpr int IDC_RANGE_TO_ALL = 1284;
    static constexpr int IDC_SHOW_AXIS = 1025;
    static constexpr int IDC_TEXT_COLOR = 1033;
    static constexpr int IDC_BACKGROUND = 1034;
    static constexpr int IDC_COLORS_TO_ALL = 1285;
    static constexpr int IDC_UNITS = 1355;
    static constexpr int IDC_ADC = 1352;
    static constexpr int IDC_MKV = 1353;
    static constexpr int IDC_SHOW_THRESHOLD = 1026;

    CWaveAxisSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, CWaveAxisWnd* scale);

    void SetAxisKind(int kind) { m_nAxisKind = kind; }
    const WaveAxisState& State() const { return m_state; }

    void onOK() override;
    void OnRangeToAll();
    void OnColorsToAll();
    void OnTextColor();
    void OnBackground();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void EnableRange();
    // Asks "Error n" when the divisions exceed n; false on No.
    bool CheckDivisions(std::int64_t n);
    double Factor() const;

    CWaveAxisWnd* m_pScale;
    WaveAxisState m_state;
    int m_nUnits = 0;
    int m_nAxisKind = 0;
    int m_bAuto = 0;
    std::int32_t m_nMin = 0;
    std::int32_t m_nMax = 0;
    int m_bShowAxis = 1;
    std::uint32_t m_nDivisions = 4;
    int m_bShowThreshold = 0;
    int m_bOpposite = 0;
};
