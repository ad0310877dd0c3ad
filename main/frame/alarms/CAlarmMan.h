#pragma once

#include "common/TagAlarm.h"
#include "common/ui/DialogBase.h"
#include "main/frame/alarms/AlarmFileChooser.h"
#include "main/graphs/CLengthUnits.h"

#include <cstdint>
#include <string>
#include <vector>

class IAlarmKernel;
class IAlarmLocation;
class QTreeWidget;

namespace plat {
class ISoundPlayer;
}

// The alarm manager: the alarm list as a table on a private working copy, with Add, Edit,
// Remove, Select all, Make copy, Move up and down, Load and Save. Its OK hands the working
// list to the frame.
class CAlarmMan : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_LIST = 1446,
        IDC_EDIT = 1135,
        IDC_ADD = 1132,
        IDC_REMOVE = 1134,
        IDC_SELECT_ALL = 1465,
        IDC_MAKE_COPY = 1466,
        IDC_LOAD = 1173,
        IDC_SAVE = 3,
        IDC_MOVE_UP = 1467,
        IDC_MOVE_DOWN = 1468,
    };
    static constexpr int kColumns = 9;

    CAlarmMan(const plat::StringTable& strings, plat::IUserPrompt* prompt, IAlarmKernel& kernel,
              IAlarmLocation& location, plat::ISoundPlayer& player, CLengthUnits::UnitSource units,
              AlarmFileChooser chooser, QWidget* parent = nullptr);

    // A copy of the frame's list becomes the working list; 0 (working list empty) when the
    // copy could not be made.
    int SetAlarmData(std::uint32_t count, const TAG_ALARM* alarms);
    const std::vector<TAG_ALARM>& AlarmData() const { return m_Alarms; }

    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnSelectAll();
    void OnMakeCopy();
    void OnMoveUp();
    void OnMoveDown();
    void OnLoad();
    void OnSave();

    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    // Row texts as the table shows them.
    std::string RowText(int row, int column) const;

protected:
    bool onInitDialog() override;

private:
    void buildRows();
    void refreshRows();
    void fitColumns();
    void setRowTexts(int row);
    std::vector<std::string> rowTexts(const TAG_ALARM& alarm) const;
    bool canPlay(const TAG_ALARM& alarm) const;
    bool areaValid(const TAG_ALARM& alarm, std::string* groupText, std::string* areaText) const;
    // Moves every contiguous block of selected rows one place (-1 up, +1 down).
    void move(int step);
    QTreeWidget& list() const;
    bool chooseFile(std::filesystem::path& path, bool open) const;
    void showFileCaption(const std::filesystem::path& path);

    IAlarmKernel& kernel_;
    IAlarmLocation& location_;
    plat::ISoundPlayer& player_;
    CLengthUnits::UnitSource units_;
    AlarmFileChooser chooser_;
    std::vector<TAG_ALARM> m_Alarms;
    std::vector<int> m_Selection;
    std::string m_strCaption;
};
