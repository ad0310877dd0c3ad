#pragma once

#include "common/ui/DialogBase.h"
#include "main/locsetup/model/LocAreaList.h"

#include <cstdint>
#include <string>
#include <vector>

struct LocSetupEnvironment;
class QTableWidget;

// "Location areas list": the areas of one location group as a list. In edit mode (from the
// advanced options) areas are added, changed one or several at a time, removed, copied,
// moved, loaded from and saved to a criterion file, and OK hands the edited list back. In
// selection mode (an alarm tied to an area) the operator picks exactly one area and can only
// look at it. The caller's areas are only read: the dialog works on its own copy.
class CLocAreaListDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE = 3,
        IDC_ADD = 1132,
        IDC_REMOVE = 1134,
        IDC_LOAD = 1173,
        IDC_LIST = 1359,
        IDC_CHANGE = 1360,
        IDC_SELECT_ALL = 1465,
        IDC_COPY = 1466,
        IDC_UP = 1467,
        IDC_DOWN = 1468,
    };

    explicit CLocAreaListDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    // In: the caller's areas and picture groups, the mode and (selection mode) the area to
    // preselect. Out: the edited areas, or the chosen area's index, group and name.
    void SetAreas(const std::vector<TAG_LOC_AREA>& areas) { m_Areas.Replace(areas); }
    const std::vector<TAG_LOC_AREA>& Areas() const { return m_Areas.Areas(); }
    std::vector<std::string> m_GroupNames;
    std::vector<std::uint32_t> m_GroupIndices;
    bool m_bSelectionMode = false;
    std::int32_t m_nSelected = -1;
    std::int32_t m_nChosenGroup = -1;
    std::string m_ChosenName;

    QTableWidget& List() const { return *m_ListCtrl; }
    // The selected rows, top first.
    std::vector<int> Selection() const;
    void Select(const std::vector<int>& rows);

    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnSelectAll();
    void OnCopy();
    void OnMove(bool up);
    void OnLoad();
    void OnSave();
    void onOK() override;

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void RewriteTexts();
    void SizeColumns();
    void OnSelectionChanged();
    void SetFileTitle(const std::string& path);
    // The width of a header's longest word: no column is narrower, so no word is cut.
    int LongestWord(const QString& text) const;

    LocSetupEnvironment& m_Env;
    LocAreaList m_Areas;
    QTableWidget* m_ListCtrl;
};
