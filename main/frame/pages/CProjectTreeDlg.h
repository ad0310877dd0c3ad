#pragma once

#include "common/ui/DialogBase.h"

class CProjectMan;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The project workspace: a modeless pane whose tree shows the open project's groups and
// files. Its context menu opens, edits, inserts and removes entries; a double click edits.
// Closing the pane only hides it.
class CProjectTreeDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_PROJECT_TREE = 1466;
    static constexpr int ID_OPEN = 32959;
    static constexpr int ID_EDIT = 32960;
    static constexpr int ID_INSERT = 32961;
    static constexpr int ID_REMOVE = 32962;

    CProjectTreeDlg(CProjectMan& projects, const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                    QWidget* parent = nullptr);

    // Rebuilds the tree and the caption from the project.
    void Refresh();
    QTreeWidget* Tree() const { return tree_; }
    // The context menu for the item, its commands enabled by the item's group.
    QMenu* ContextMenu(QTreeWidgetItem* item);
    void OnCommand(int id);

private:
    void ShowContextMenu(const QPoint& position);

    CProjectMan& projects_;
    QTreeWidget* tree_ = nullptr;
    QMenu* menu_ = nullptr;
};
