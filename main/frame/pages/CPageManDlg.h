#pragma once

#include "common/ui/DialogBase.h"

class CPageManModel;
class QListWidget;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

// The page manager: a tree of the pages with the windows on each, the list of all windows,
// and a menu bar to add, remove, rename, clear and refill pages and to put windows on a page
// or take them off. Page names are edited in place; OK rebuilds the windows' pages through
// the model and is refused while no page is left.
class CPageManDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_PAGE_TREE = 1433;
    static constexpr int IDC_WINDOW_LIST = 1105;
    static constexpr int ID_PAGE_ADD = 32927;
    static constexpr int ID_PAGE_REMOVE = 32928;
    static constexpr int ID_PAGE_RENAME = 32929;
    static constexpr int ID_WINDOW_ADD = 32930;
    static constexpr int ID_WINDOW_REMOVE = 32931;
    static constexpr int ID_PAGE_CLEAR = 32932;
    static constexpr int ID_PAGE_REFILL = 32934;

    CPageManDlg(CPageManModel& model, const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                QWidget* parent = nullptr);

    // A command of the dialog's menu.
    void OnCommand(int id);
    QTreeWidget* Tree() const { return tree_; }
    QListWidget* List() const { return list_; }
    // Selects the page's item (or a window item below it).
    void SelectPage(int page, int child = -1);
    bool Editing() const;

    void onOK() override;

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void BuildMenu(QMenuBar* bar);
    void Rebuild(int selectPage, int selectChild = -1);
    int SelectedPage() const;
    void EditPage(int page);
    void OnItemChanged(QTreeWidgetItem* item);

    CPageManModel& model_;
    QTreeWidget* tree_ = nullptr;
    QListWidget* list_ = nullptr;
    bool rebuilding_ = false;
};
