/*
 * Lets the user pick a command from the menu bar and give it a key. Selection runs as a chain: a
 * category row fills the command list, and a command row loads its key into the edit field. Assign
 * reads that field, changes the hot key list and then brings the shortcut, the list entry and the
 * menu item into line with it. The command identifier stored in each entry's user role ties the
 * widgets to the records.
 */
#include "main/frame/alarms/CHotKeyDlg.h"

#include "main/frame/alarms/AlarmStringIds.h"
#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/alarms/CHotKeyShortcuts.h"
#include "main/frame/alarms/HotKeyCodes.h"
#include "main/frame/menu/MainCommands.h"

#include <QGridLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Items no key may be bound to: the recent-file lists, the window list and the like.
bool isOffered(const QAction* action)
{
    // Submenus are not descended into, so the commands inside them are not offered either.
    if (action->isSeparator() || action->menu() != nullptr)
        return false;
    // An action without data gives 0 here, which the test below refuses.
    const std::uint32_t id = action->data().toUInt();
    // Treats everything from RecentDataFirst to the last RecentOsc identifier as one range,
    // whatever lies between, so the RecentOsc block must keep the higher numbers.
    const bool recentFile = id >= main_cmd::RecentDataFirst && id < main_cmd::RecentOscFirst + main_cmd::RecentOscCount;
    return id != 0 && !recentFile && id != 2048 && !(id >= 61473 && id <= 61477) && id < 65280;
}

// The order of the result is a contract: a row of the category list is used as an index into it,
// so filling the list and looking up a row must both go through this function.
std::vector<QMenu*> categories(QMenuBar& bar, bool childMaximised)
{
    std::vector<QMenu*> menus;
    for (QAction* action : bar.actions())
        if (action->menu() != nullptr)
            menus.push_back(action->menu());
    // Items without a menu are already left out of the count. With 10 menus the second to the
    // seventh remain; with exactly 4 none do; with fewer than 4 the list is left whole, as the
    // iterators would otherwise cross.
    if (childMaximised && menus.size() >= 4)
        menus = std::vector<QMenu*>(menus.begin() + 1, menus.end() - 3);
    return menus;
}

QString plain(const QString& text)
{
    return QString::fromStdString(hot_key_codes::RemoveMnemonic(text.toStdString()));
}

} // namespace

CHotKeyDlg::CHotKeyDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QMenuBar& menuBar,
                       CHotKeyList& list, CHotKeyShortcuts& shortcuts, IAlarmKernel& kernel, bool childMaximised,
                       QWidget* parent)
    : DialogBase(strings, prompt, parent), menuBar_(menuBar), list_(list), shortcuts_(shortcuts), kernel_(kernel),
      childMaximised_(childMaximised)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(addItem(IDC_CATEGORIES_LABEL, new QLabel), 0, 0);
    layout->addWidget(addItem(IDC_COMMANDS_LABEL, new QLabel), 0, 1);
    auto* categoriesList = addItem(IDC_CATEGORIES, new QListWidget);
    auto* commands = addItem(IDC_COMMANDS, new QListWidget);
    commands->setMinimumWidth(280);
    layout->addWidget(categoriesList, 1, 0, 4, 1);
    layout->addWidget(commands, 1, 1, 4, 1);
    layout->addWidget(addItem(IDC_HOTKEY_LABEL, new QLabel), 1, 2);
    layout->addWidget(addItem(IDC_HOTKEY, new QKeySequenceEdit), 2, 2);
    auto* assign = addItem(IDC_ASSIGN, new QPushButton);
    auto* close = addItem(IDC_CLOSE, new QPushButton);
    layout->addWidget(assign, 3, 2);
    layout->addWidget(close, 4, 2, Qt::AlignBottom);
    // Connected before onInitDialog fills the lists, because its first row selection relies on
    // these signals to load the commands and the key.
    connect(categoriesList, &QListWidget::currentRowChanged, this, &CHotKeyDlg::SelectCategory);
    connect(commands, &QListWidget::currentRowChanged, this, &CHotKeyDlg::SelectCommand);
    connect(assign, &QPushButton::clicked, this, &CHotKeyDlg::OnAssign);
    // Closing through reject loses nothing, since an assignment has already been carried out when
    // OnAssign returns.
    connect(close, &QPushButton::clicked, this, &DialogBase::reject);
}

bool CHotKeyDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(alarm_ids::HOTKEY_CAPTION)));
    // The label texts are found by their distance from the caption, so these five string
    // identifiers must directly follow it in this order.
    setItemTextId(IDC_CLOSE, alarm_ids::HOTKEY_CAPTION + 1);
    setItemTextId(IDC_CATEGORIES_LABEL, alarm_ids::HOTKEY_CAPTION + 2);
    setItemTextId(IDC_COMMANDS_LABEL, alarm_ids::HOTKEY_CAPTION + 3);
    setItemTextId(IDC_HOTKEY_LABEL, alarm_ids::HOTKEY_CAPTION + 4);
    setItemTextId(IDC_ASSIGN, alarm_ids::HOTKEY_CAPTION + 5);
    auto* list = item<QListWidget>(IDC_CATEGORIES);
    for (QMenu* menu : categories(menuBar_, childMaximised_))
        list->addItem(plain(menu->title()));
    // Starts the chain: SelectCategory(0) fills the commands and selects the first, and
    // SelectCommand(0) then shows its key.
    list->setCurrentRow(0);
    return true;
}

void CHotKeyDlg::SelectCategory(int row)
{
    auto* commands = item<QListWidget>(IDC_COMMANDS);
    commands->clear();
    const auto menus = categories(menuBar_, childMaximised_);
    // A row of -1 means no selection; the commands then stay empty.
    if (row < 0 || row >= static_cast<int>(menus.size()))
        return;
    for (QAction* action : menus[row]->actions()) {
        if (!isOffered(action))
            continue;
        auto* entry = new QListWidgetItem(plain(action->text()));
        // OnAssign and SelectCommand identify the command by this value, as the visible text
        // changes with the key.
        entry->setData(Qt::UserRole, action->data().toUInt());
        commands->addItem(entry);
    }
    commands->setCurrentRow(0);
}

void CHotKeyDlg::SelectCommand(int row)
{
    auto* commands = item<QListWidget>(IDC_COMMANDS);
    auto* edit = item<QKeySequenceEdit>(IDC_HOTKEY);
    // A row without an entry gives null, which leads to an empty key field, just like a command
    // without a record or with a key Qt cannot express.
    const QListWidgetItem* entry = commands->item(row);
    const TAG_HOTKEY* record = entry ? list_.Find(entry->data(Qt::UserRole).toUInt()) : nullptr;
    const int combination = record ? hot_key_codes::ToQtCombination(*record) : 0;
    edit->setKeySequence(combination ? QKeySequence(combination) : QKeySequence());
    edit->setFocus();
}

void CHotKeyDlg::OnAssign()
{
    QListWidgetItem* entry = item<QListWidget>(IDC_COMMANDS)->currentItem();
    if (entry == nullptr)
        return;
    const std::uint32_t command = entry->data(Qt::UserRole).toUInt();
    const QKeySequence sequence = item<QKeySequenceEdit>(IDC_HOTKEY)->keySequence();
    std::uint16_t virtualKey = 0, flags = 0;
    // Only the first combination of the sequence counts. An empty field leaves both values at 0,
    // which Assign takes as no key.
    if (!sequence.isEmpty())
        hot_key_codes::FromQtCombination(sequence[0].toCombined(), &virtualKey, &flags);
    switch (list_.Assign(command, virtualKey, flags, kernel_)) {
    case CHotKeyList::Change::None:
        // The list is unchanged after a failed allocation, so the texts must stay as they are.
        return;
    case CHotKeyList::Change::Registered:
        shortcuts_.RegisterCommand(command);
        break;
    case CHotKeyList::Change::Unregistered:
        shortcuts_.UnregisterCommand(command);
        break;
    }
    // MenuText cuts the old key text at the tab before adding the new one, so repeated assignments
    // do not pile up key names.
    const std::string text = hot_key_codes::MenuText(entry->text().toStdString(), virtualKey, flags);
    entry->setText(QString::fromStdString(text));
    // The menu item takes the list's text, which has no mnemonic marker, until the menu
    // texts are set anew.
    if (QAction* action = shortcuts_.Action(command))
        action->setText(QString::fromStdString(text));
}
