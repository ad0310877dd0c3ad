#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/AxisState.h"
#include "main/graphs/CLengthUnits.h"

class IAxisSetupTarget;
struct GraphEnvironment;

// The axis setup dialog: range, scale type, divisions, units, colours and scrolling of one
// axis. It works on a copy of the axis's state and applies it on OK; its "Apply to all"
// buttons publish colours, the time unit or the range to every graph at once.
//
// It serves the 2-D axis windows and the axes of the 3-D views (threeD). A 3-D axis has no
// side: its fifth word says whether it takes new states at all, so the 3-D form offers no side
// box and leaves that word as it was.
class CAxisSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHOW = 1025, IDC_THRESHOLD = 1026, IDC_FROM = 1027, IDC_AUTO_LOW = 1028, IDC_TO = 1029,
        IDC_AUTO = 1030, IDC_NORMALISE = 1031, IDC_TEXT_COLOR = 1033, IDC_BACKGROUND = 1034,
        IDC_DIVISIONS = 1035, IDC_MINOR = 1036, IDC_DIV_FIXED = 1037, IDC_MINOR_FIXED = 1038,
        IDC_TIME_ALL = 1039, IDC_SCROLL = 1040, IDC_SIDE = 1041, IDC_DB = 1084,
        IDC_RANGE_ALL = 1284, IDC_COLOR_ALL = 1285, IDC_ADC = 1352, IDC_MCV = 1353,
        IDC_OSC_GROUP = 1355, IDC_TIME_GROUP = 1356, IDC_HOUR = 1358, IDC_SEC = 1398,
        IDC_MIN = 1399, IDC_LINEAR = 1442, IDC_LOG = 1443, IDC_MARKER = 1448, IDC_SCROLL_SIZE = 1452,
    };

    CAxisSetupDlg(IAxisSetupTarget& axis, bool threeD, GraphEnvironment& env, QWidget* parent = nullptr);

    const AxisState& DialogState() const { return m_state; }
    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void BuildControls();
    void EnableFields();
    void OnAutoChanged();
    void OnTimeUnit(int unit);
    void OnRangeEdited(bool upper);
    void OnColour(bool text);
    void OnColourAll();
    void OnTimeUnitAll();
    void OnRangeAll();
    std::string ValueText(double value) const;
    // From and To of a plain axis: values with the axis's decimals, or lengths in the unit of
    // the settings; and back to millimetres (kept as doubles until the state takes them).
    std::string RangeText(double value) const;
    double RangeValue(double typed) const;
    double UnitDivisor() const;
    // Reads From/To into the state for axes outside the time units; false when a text is bad.
    bool ReadRange();
    bool CheckDivisions(bool ask);

    IAxisSetupTarget& m_axis;
    GraphEnvironment& m_env;
    bool m_threeD;
    bool m_timeAxis;
    AxisState m_state;
    CLengthUnits m_lengthUnits;
    int m_valueKind;
    bool m_logAllowed;
    bool m_updating = false;
    int m_auto = 0, m_autoLow = 0, m_shown = 0, m_sideInverted = 0, m_threshold = 0;
    int m_divFixed = 0, m_minorFixed = 0, m_normalise = 0, m_marker = 0, m_scroll = 0, m_log = 0;
    std::int32_t m_divisions = 5, m_minor = 10, m_scrollSeconds = 60;
};
