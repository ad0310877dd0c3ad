#pragma once

#include <cstddef>

#include "main/graphs/CLengthUnits.h"
#include "main/location/ILocFilterEditor.h"

#include "common/ui/DialogBase.h"

struct LocSetupEnvironment;

// The location filter of one group: which located events are kept (inside or outside X, Y and
// Z intervals), whether they are written to a data file of their own, and the checks applied
// while locating (amplitude criteria, amplitude difference, arrival-time difference, dead time,
// parametric gate). The axes offered follow the scheme (options.axisMode). Edits a copy: the
// opener reads m_options back after OK.
class CLocFilterDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_BROWSE = 1119,
        IDC_X_ON = 1300,
        IDC_Y_ON = 1301,
        IDC_X_LOWER = 1302,
        IDC_X_UPPER = 1303,
        IDC_Y_LOWER = 1304,
        IDC_Y_UPPER = 1305,
        IDC_SAVE = 1306,
        IDC_OUTPUT = 1307,
        IDC_KEEP_UNLOCATED = 1308,
        IDC_DELETE = 1309,
        IDC_KEEP = 1310,
        IDC_AMP_ON = 1311,
        IDC_SPREAD_ON = 1312,
        IDC_Z_ON = 1313,
        IDC_Z_LOWER = 1314,
        IDC_SPREAD = 1315,
        IDC_Z_UPPER = 1316,
        IDC_GAP_ON = 1317,
        IDC_GAP = 1318,
        IDC_DEAD_ON = 1319,
        IDC_DEAD = 1320,
        IDC_AMP = 1321,
        IDC_GATE_ON = 1475,
        IDC_GATE_FROM = 1476,
        IDC_GATE_TO = 1477,
        IDC_GATE_INPUT = 1478,
        IDC_GATE_CHANNEL = 1479,
        IDC_TREND_ALWAYS = 1198,
        IDC_TREND_RISE = 1165,
        IDC_TREND_SLUMP = 1199,
        IDC_INTERVALS = 1031,
    };

    explicit CLocFilterDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    LocFilterOptions m_options;

    void OnBrowse();
    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void SetTexts();
    void FillGateCombos();
    void EnableControls();
    void ExchangeTrend(bool save);
    // The output name is kept whole by the scheme's field; when not, the limit is said.
    bool OutputNameFits();
    // The bytes of the scheme's field that keeps a group's file name.
    static constexpr std::size_t kOutputFieldBytes = 260;

    LocSetupEnvironment& env_;
    CLengthUnits units_;
};
