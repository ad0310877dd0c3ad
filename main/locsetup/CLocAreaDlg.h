#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/CLengthUnits.h"
#include "main/locsetup/model/LocAreaFields.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ILocSetupHost;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;

// "Location area parameters": one location area, or several at once, as the areas list hands
// them in and takes them back after OK; the dialog itself never touches an area record. With
// several areas a field on which they disagree shows undetermined (an empty, locked edit, a
// check box in its third state, no colour) and changes nothing unless the operator sets it.
// In read-only mode (the list's selection mode) everything shows and nothing can change.
class CLocAreaDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHOW_NAME = 1076,
        IDC_NAME_VALUE = 1078,
        IDC_NAME_LEVEL = 1079,
        IDC_NAME_ABOVE = 1080,
        IDC_NAME_BELOW = 1081,
        IDC_VALUE_AT_POINT3 = 1082,
        IDC_DIFFERENTIAL_VALUE = 1083,
        IDC_POINTS_SHIFT = 1084,
        IDC_BOUNDS_SHIFT = 1085,
        IDC_SHOW_IN_NAME = 1086,
        IDC_GROUP = 1062,
        IDC_NAME = 1320,
        IDC_THICKNESS = 1336,
    };
    // The nineteen numbers, in the order OK checks them (the order of LocAreaFields).
    static constexpr std::array<int, LocAreaFields::kCoordinateCount> kCoordinateIds{
        1444, 1445, 1449, 1452, 1455, 1458, 1446, 1447, 1450, 1453, 1456, 1459,
        1462, 1463, 1451, 1454, 1457, 1460, IDC_THICKNESS};
    // Per level 1..3: the check, the threshold edit, its spin, the swatch and the colour button.
    static constexpr std::array<int, 3> kIntegralOn{1071, 1063, 1064};
    static constexpr std::array<int, 3> kIntegralEdit{1070, 1313, 1314};
    static constexpr std::array<int, 3> kIntegralSpin{1067, 1381, 1068};
    static constexpr std::array<int, 3> kIntegralSwatch{1031, 1032, 1033};
    static constexpr std::array<int, 3> kIntegralColour{1368, 1369, 1370};
    static constexpr std::array<int, 3> kDifferentialOn{1072, 1065, 1066};
    static constexpr std::array<int, 3> kDifferentialEdit{1315, 1316, 1317};
    static constexpr std::array<int, 3> kDifferentialSpin{1069, 1384, 1385};
    static constexpr std::array<int, 3> kDifferentialSwatch{1034, 1035, 1036};
    static constexpr std::array<int, 3> kDifferentialColour{1371, 1372, 1373};
    static constexpr std::array<int, 5> kPeriod{1198, 1165, 1199, 1200, 1201};
    static constexpr std::uint32_t kInputError = 151;

    CLocAreaDlg(const plat::StringTable& strings, ILocSetupHost& host, CLengthUnits::UnitSource unitKind,
                plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    LocAreaFields m_Fields;
    std::vector<std::string> m_GroupNames;
    std::vector<std::uint32_t> m_GroupIndices;
    bool m_bMulti = false;
    bool m_bReadOnly = false;

    void onOK() override;
    // A click on a check box of the dialog, by identifier.
    void OnCheck(int id);
    void OnRadio(int id);
    // One step of a threshold's spin (+1 raises it).
    void OnThresholdSpin(bool integral, int level, int step);
    void OnColour(bool integral, int level);
    void OnShift(bool bounds);

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildName(class QBoxLayout& column);
    void BuildBounds(class QBoxLayout& column);
    void BuildVisualization(class QBoxLayout& column);
    void BuildCriterion(class QBoxLayout& column, bool integral);
    void UpdateControls();
    void ShowChecks();
    void ShowThresholds();
    void PaintSwatches();
    int* CheckMember(int id);
    bool ReadCoordinates();

    ILocSetupHost& m_Host;
    CLengthUnits m_Units;
    std::array<QLineEdit*, LocAreaFields::kCoordinateCount> m_Coordinates{};
    QPlainTextEdit* m_Name = nullptr;
};
