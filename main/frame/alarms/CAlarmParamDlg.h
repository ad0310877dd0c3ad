/*
 * Declares the dialog for one alarm record, with the control ids, the members that hold the record
 * while it is edited, and the handlers that keep both in step. The caller passes a record to
 * SetAlarm, runs the dialog and, once it has ended with OK, takes the result with GetAlarm. The id
 * tables are indexed by condition row, so the layout, the display and the reading of a row all
 * reach its controls in the same way.
 */
#pragma once

#include "common/TagAlarm.h"
#include "common/ui/DialogBase.h"
#include "main/frame/alarms/AlarmFileChooser.h"
#include "main/graphs/CLengthUnits.h"

#include <array>
#include <cstdint>
#include <string>

class CKeyComboBox;
class IAlarmKernel;
class IAlarmLocation;

namespace plat {
class ISoundPlayer;
}

// The dialog in which one alarm is made or edited: whether it is active, its name, marker,
// sound and picture area, and up to four conditions joined by AND and OR from left to right.
class CAlarmParamDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_ACTIVE = 1089,
        IDC_NAME = 1320,
        IDC_MARKER = 1064,
        IDC_SOUND_BOX = 28223,
        IDC_SOUND_USE = 1065,
        IDC_SOUND_LABEL = 28224,
        IDC_SOUND_PATH = 1321,
        IDC_SOUND_TEST = 1323,
        IDC_SOUND_BROWSE = 1119,
        IDC_SHOW_BOX = 28225,
        IDC_PICTURE = 1066,
        IDC_GROUP_LABEL = 1091,
        IDC_GROUP = 1088,
        IDC_AREA_SELECT = 1465,
        IDC_AREA_LABEL = 1087,
        IDC_AREA = 1202,
        IDC_ACTION_BOX = 1086,
        IDC_STRIKE = 1090,
        IDC_CANCEL_AREA = 1170,
        IDC_CANCEL_ALL = 1171,
        IDC_OPERATION_LABEL = 28150,
        IDC_ANDOR_LABEL = 28151,
        IDC_PARAMETER_LABEL = 28149,
        IDC_CHANNELS_HEAD = 1092,
    };
    // The number of conditions in a record. The id tables and the state arrays are sized by it,
    // and their initialisers must grow with it.
    static constexpr int kRows = 4;
    static constexpr std::array<int, kRows> kParamIds{1172, 1175, 1178, 1193};
    // Per row: minimum and maximum of ranges 1, 2, 3.
    static constexpr std::array<std::array<int, 6>, kRows> kBoundIds{{
        {1173, 1174, 1181, 1182, 1187, 1188},
        {1176, 1177, 1183, 1184, 1189, 1190},
        {1179, 1180, 1185, 1186, 1191, 1192},
        {1194, 1195, 1196, 1197, 1198, 1199},
    }};
    // The AND and OR buttons joining rows 2, 3, 4 to the row above.
    static constexpr std::array<std::array<int, 2>, kRows - 1> kOperationIds{{{1314, 1166}, {1167, 1168}, {1169, 1200}}};

    CAlarmParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, IAlarmKernel& kernel,
                   IAlarmLocation& location, plat::ISoundPlayer& player, CLengthUnits::UnitSource units,
                   AlarmFileChooser chooser, QWidget* parent = nullptr);

    void SetAlarm(const TAG_ALARM& record);
    void GetAlarm(TAG_ALARM& record) const;

    // Leaves the dialog open, after a message, when the input is refused.
    void onOK() override;

    // The operator's actions, also for scripts.
    void OnParamChanged(int row);
    void OnSoundUse();
    void OnSoundTest();
    void OnSoundBrowse();
    void OnPicture();
    void OnGroupChanged();
    void OnAction(int action);
    void OnSelectArea();
    CKeyComboBox* ParamList(int row) const;

protected:
    bool onInitDialog() override;

private:
    void buildLayout();
    void setTexts();
    void fillFirstList();
    void fillRowList(int row);
    void emptyRowsFrom(int row);
    void clearBounds(int row);
    void showConditions();
    void showBounds(int row);
    bool readConditions();
    bool readRow(int row);
    void enableControls();
    void updateAreaText();
    bool canPlay(const std::string& path) const;
    bool isLocationRow(int row) const;

    IAlarmKernel& kernel_;
    IAlarmLocation& location_;
    plat::ISoundPlayer& player_;
    // May be empty; browsing then chooses nothing.
    AlarmFileChooser chooser_;
    CLengthUnits m_Units;

    // The conditions in the record's own form, with location bounds in millimetres whatever unit
    // is on display.
    std::array<TAG_ALARM_COND, kRows> m_Cond{};
    std::array<bool, kRows> m_bRowActive{};
    // The key chosen in each row; it counts only while the same entry of m_bRowActive is set.
    std::array<int, kRows> m_nRowKey{1000, 1000, 1000, 1000};
    // Per joined row 0 for AND, 1 for OR, and -1 for neither button checked.
    std::array<int, kRows - 1> m_nOperation{-1, -1, -1};
    std::string m_strName;
    std::string m_strSound;
    int m_bMarker = 0;
    int m_bActive = 0;
    int m_bSound = 0;
    int m_bPicture = 0;
    int m_nGroup = -1;
    // An area index from 0, -1 for none, or -2 for all areas.
    int m_nArea = -1;
    int m_nAction = 0;
    // Set while code changes the parameter lists, so that their index signals are not taken for
    // the operator's choice.
    bool filling_ = false;
};
