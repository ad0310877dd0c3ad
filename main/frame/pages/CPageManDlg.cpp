/*
 * Shows the model's pages as a tree beside a list of all windows, and turns menu, mouse and key
 * input into model calls. Menu entries, double clicks and the Delete key meet in OnCommand, which
 * changes the model and then has Rebuild refill the tree from it. Renaming goes the other way: the
 * tree item is edited first and OnItemChanged passes the text to the model. The windows themselves
 * change only when onOK confirms the model.
 */
#include "main/frame/pages/CPageManDlg.h"

#include "main/frame/pages/CPageManModel.h"
#include "main/frame/pages/IPageWindow.h"
#include "common/CMsgMan.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kCaption = 23218;
constexpr std::uint32_t kOk = 23219;
constexpr std::uint32_t kCancel = 23220;
constexpr std::uint32_t kNoPages = 113;

// The tree tells whether a label is being edited.
class PageTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // state() is protected in QAbstractItemView, so the dialog needs this subclass to ask for it.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress, keeping the text typed.
    void EndEdit()
    {
        // The open editor is a child of the viewport. commitData stores its text in the item,
        // which raises itemChanged and so renames the page in the model, before closeEditor
        // removes the editor.
        if (auto* editor = viewport()->findChild<QLineEdit*>()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

} // namespace

CPageManDlg::CPageManDlg(CPageManModel& model, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                         QWidget* parent)
    : DialogBase(strings, prompt, parent), model_(model)
{
    setObjectName("CPageManDlg");
    Build();
}

void CPageManDlg::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    BuildMenu(bar);
    layout->setMenuBar(bar);
    auto* row = new QHBoxLayout;
    // tree_ is declared as a plain QTreeWidget, but the casts in Editing and onOK rely on it being
    // a PageTree.
    tree_ = addItem(IDC_PAGE_TREE, new PageTree(this));
    tree_->setHeaderHidden(true);
    // Double click is left out of the edit triggers because it takes a window off its page.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree_->installEventFilter(this);
    list_ = addItem(IDC_WINDOW_LIST, new QListWidget(this));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    row->addWidget(tree_);
    row->addWidget(list_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    addItem(1, buttons->addButton(QDialogButtonBox::Ok));
    addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPageManDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPageManDlg::reject);
    connect(tree_, &QTreeWidget::itemChanged, this, &CPageManDlg::OnItemChanged);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnCommand(ID_WINDOW_REMOVE); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(ID_WINDOW_ADD); });
    resize(520, 360);
}

void CPageManDlg::BuildMenu(QMenuBar* bar)
{
    auto add = [this](QMenu* menu, std::uint32_t textId, int id) {
        QAction* action = menu->addAction(QString::fromStdString(text(textId)));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    QMenu* page = bar->addMenu(QString::fromStdString(text(27018)));
    add(page, 27019, ID_PAGE_ADD);
    add(page, 27020, ID_PAGE_REMOVE);
    add(page, 27021, ID_PAGE_RENAME);
    page->addSeparator();
    add(page, 27022, ID_PAGE_CLEAR);
    add(page, 27023, ID_PAGE_REFILL);
    QMenu* window = bar->addMenu(QString::fromStdString(text(27024)));
    add(window, 27025, ID_WINDOW_ADD);
    add(window, 27026, ID_WINDOW_REMOVE);
}

bool CPageManDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    setItemTextId(1, kOk);
    setItemTextId(2, kCancel);
    // Sorting makes a row differ from the window's index, so each entry carries the index as user
    // data. With windows "B" and "A", row 0 shows "A" and holds 1.
    list_->setSortingEnabled(true);
    const auto& windows = model_.Windows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto* entry = new QListWidgetItem(QString::fromStdString(windows[i]->Title()));
        entry->setData(Qt::UserRole, static_cast<int>(i));
        list_->addItem(entry);
    }
    Rebuild(-1);
    return true;
}

void CPageManDlg::Rebuild(int selectPage, int selectChild)
{
    // Setting flags on an item already in the tree raises itemChanged; the flag keeps
    // OnItemChanged from taking that for a rename.
    rebuilding_ = true;
    // Expansion is remembered by position, and a page beyond the old count starts collapsed.
    std::vector<bool> expanded;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        expanded.push_back(tree_->topLevelItem(i)->isExpanded());
    // This deletes the items, so item pointers taken before a Rebuild are invalid after it;
    // OnCommand looks items up again by index.
    tree_->clear();
    const auto& pages = model_.Pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto* item = new QTreeWidgetItem(tree_, QStringList(QString::fromStdString(pages[p].name)));
        // Only page items become editable; window items keep the default flags, which do not allow
        // editing.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        for (const std::string& title : pages[p].titles)
            new QTreeWidgetItem(item, QStringList(QString::fromStdString(title)));
        item->setExpanded(p < expanded.size() && expanded[p]);
    }
    rebuilding_ = false;
    if (selectPage >= 0)
        SelectPage(selectPage, selectChild);
}

void CPageManDlg::SelectPage(int page, int child)
{
    // topLevelItem and child give null for an index out of range, and the selection then stays as
    // it is.
    QTreeWidgetItem* item = tree_->topLevelItem(page);
    if (item && child >= 0)
        item = item->child(child);
    if (item)
        tree_->setCurrentItem(item);
}

// A selected window item counts as its page; -1 means that nothing is selected.
int CPageManDlg::SelectedPage() const
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return -1;
    if (item->parent())
        item = item->parent();
    return tree_->indexOfTopLevelItem(item);
}

bool CPageManDlg::Editing() const
{
    return static_cast<const PageTree*>(tree_)->Editing();
}

void CPageManDlg::EditPage(int page)
{
    if (QTreeWidgetItem* item = tree_->topLevelItem(page)) {
        tree_->setCurrentItem(item);
        tree_->editItem(item);
    }
}

void CPageManDlg::OnCommand(int id)
{
    // Taken before the model changes. The model's methods ignore -1, and so do EditPage and
    // Rebuild's selection.
    const int page = SelectedPage();
    switch (id) {
    case ID_PAGE_ADD: {
        const int added = model_.AddNew();
        Rebuild(added);
        EditPage(added);
        break;
    }
    case ID_PAGE_REMOVE:
        model_.Remove(page);
        // The removed index now belongs to the following page, if there is one, so no page is
        // selected by it.
        Rebuild(-1);
        break;
    case ID_PAGE_RENAME:
        EditPage(page);
        break;
    case ID_PAGE_CLEAR:
        model_.Clear(page);
        Rebuild(page);
        break;
    case ID_PAGE_REFILL:
        model_.Refill(page);
        Rebuild(page);
        if (QTreeWidgetItem* item = tree_->topLevelItem(page))
            item->setExpanded(true);
        break;
    case ID_WINDOW_ADD: {
        std::vector<int> entries;
        // Rows come in display order, but the model needs window indices, hence the user data.
        for (int row = 0; row < list_->count(); ++row)
            if (list_->item(row)->isSelected())
                entries.push_back(list_->item(row)->data(Qt::UserRole).toInt());
        if (page < 0 || entries.empty())
            return;
        model_.AddToPage(page, entries);
        Rebuild(page);
        if (QTreeWidgetItem* item = tree_->topLevelItem(page))
            item->setExpanded(true);
        break;
    }
    case ID_WINDOW_REMOVE: {
        QTreeWidgetItem* item = tree_->currentItem();
        // A page item has no parent, so double-clicking a page removes nothing.
        if (!item || !item->parent())
            return;
        model_.RemoveFromPage(page, item->text(0).toStdString());
        Rebuild(page);
        break;
    }
    default:
        break;
    }
}

void CPageManDlg::OnItemChanged(QTreeWidgetItem* item)
{
    if (rebuilding_ || item->parent())
        return;
    model_.Rename(tree_->indexOfTopLevelItem(item), item->text(0).toStdString());
}

bool CPageManDlg::eventFilter(QObject* watched, QEvent* event)
{
    // During an edit, Delete is left to normal handling so that it cannot remove the page being
    // renamed. Otherwise the key is consumed even with no current item.
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !Editing()) {
        QTreeWidgetItem* item = tree_->currentItem();
        if (item)
            OnCommand(item->parent() ? ID_WINDOW_REMOVE : ID_PAGE_REMOVE);
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void CPageManDlg::onOK()
{
    if (Editing()) {
        // Ends the edit (the new name is taken) and keeps the dialog open.
        static_cast<PageTree*>(tree_)->EndEdit();
        // The edit is over, so the next OK goes on to confirm the pages.
        tree_->setFocus();
        return;
    }
    // Confirm would refuse an empty list by returning false without a message, so the case is
    // caught here and its result needs no check below.
    if (model_.Pages().empty()) {
        CMsgMan(strings(), &prompt()).ErrMsg(kNoPages);
        return;
    }
    model_.Confirm();
    endDialog(1);
}
