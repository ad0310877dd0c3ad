/*
 * Shows the project's model tree in a QTreeWidget and turns menu choices and double clicks into
 * calls on CProjectMan. Refresh copies the model into tree items; ModelItem goes back the other
 * way by position, so both trees must have the same shape whenever a command runs. Commands act on
 * the widget's current item, and for that reason a right click makes the item under it current
 * before the menu opens.
 */
#include "main/frame/pages/CProjectTreeDlg.h"

#include "main/frame/pages/CProjectMan.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Entry i labels the command ID_OPEN + i, so this order and the consecutive command ids belong
// together: entry 2 (27016) labels 32961, which is ID_INSERT.
constexpr int kTextIds[] = {27014, 27015, 27016, 27017};

// The model item shown by a tree item: the path of child indices from the top level.
CProjectTree::Item* ModelItem(CProjectTree& tree, QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    std::vector<int> path;
    // The walk goes upwards, so each index is put in front: the second child of the first
    // top-level item gives {0, 1}.
    for (QTreeWidgetItem* at = item; at; at = at->parent())
        path.insert(path.begin(), at->parent() ? at->parent()->indexOfChild(at) : at->treeWidget()->indexOfTopLevelItem(at));
    const std::vector<std::unique_ptr<CProjectTree::Item>>* level = &tree.TopLevel();
    CProjectTree::Item* found = nullptr;
    for (const int index : path) {
        // An index the model does not have yields null instead of a read past the end of the
        // level.
        if (index < 0 || static_cast<std::size_t>(index) >= level->size())
            return nullptr;
        found = (*level)[static_cast<std::size_t>(index)].get();
        level = &found->children;
    }
    return found;
}

} // namespace

CProjectTreeDlg::CProjectTreeDlg(CProjectMan& projects, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                 QWidget* parent)
    : DialogBase(strings, prompt, parent), projects_(projects)
{
    setObjectName("CProjectTreeDlg");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = addItem(IDC_PROJECT_TREE, new QTreeWidget(this));
    tree_->setHeaderHidden(true);
    tree_->setDragEnabled(false);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_);
    menu_ = new QMenu(this);
    for (int i = 0; i < 4; ++i) {
        const int id = ID_OPEN + i;
        QAction* action = menu_->addAction(QString::fromStdString(text(static_cast<std::uint32_t>(kTextIds[i]))));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    connect(tree_, &QWidget::customContextMenuRequested, this, &CProjectTreeDlg::ShowContextMenu);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnCommand(ID_EDIT); });
    resize(260, 360);
}

void CProjectTreeDlg::Refresh()
{
    setWindowTitle(QString::fromStdString(projects_.Caption()));
    // This deletes the tree items, so a QTreeWidgetItem pointer obtained earlier must not be used
    // after Refresh.
    tree_->clear();
    // A std::function lets the lambda call itself; the model's depth limit bounds the recursion.
    std::function<void(const CProjectTree::Item&, QTreeWidgetItem*)> add = [&](const CProjectTree::Item& item,
                                                                              QTreeWidgetItem* parent) {
        // Building the node with its parent puts it into the widget at once, which setExpanded
        // below depends on.
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        node->setText(0, QString::fromStdString(item.text));
        for (const auto& child : item.children)
            add(*child, node);
        node->setExpanded(item.expanded);
    };
    for (const auto& item : projects_.Tree().TopLevel())
        add(*item, nullptr);
}

QMenu* CProjectTreeDlg::ContextMenu(QTreeWidgetItem* item)
{
    const CProjectMan::MenuState state = projects_.MenuFor(ModelItem(projects_.Tree(), item));
    // In the order in which the constructor added the actions, since the two are matched by index.
    const bool enabled[] = {state.open, state.edit, state.insert, state.remove};
    const auto actions = menu_->actions();
    for (int i = 0; i < actions.size() && i < 4; ++i)
        actions[i]->setEnabled(enabled[i]);
    return menu_;
}

void CProjectTreeDlg::ShowContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = tree_->itemAt(position);
    if (item)
        tree_->setCurrentItem(item);
    else
        item = tree_->currentItem();
    if (!item)
        return;
    const QRect rect = tree_->visualItemRect(item);
    // Opens at the item's lower right corner: for a 100 by 20 rectangle at the origin, the centre
    // (49, 9) plus (50, 10) is (99, 19). popup returns at once, and the choice arrives later
    // through OnCommand.
    ContextMenu(item)->popup(tree_->viewport()->mapToGlobal(rect.center() + QPoint(rect.width() / 2, rect.height() / 2)));
}

void CProjectTreeDlg::OnCommand(int id)
{
    CProjectTree::Item* item = ModelItem(projects_.Tree(), tree_->currentItem());
    if (!item)
        return;
    switch (id) {
    case ID_OPEN:
    case ID_EDIT:
        projects_.OpenItem(item, id == ID_EDIT);
        break;
    case ID_INSERT:
        projects_.InsertItem(item);
        Refresh();
        break;
    case ID_REMOVE:
        // The item may be gone after this call, so only Refresh follows, which starts again from
        // the model.
        projects_.RemoveItem(item);
        Refresh();
        break;
    default:
        break;
    }
}
