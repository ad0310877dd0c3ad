/*
 * Keeps one QAction per command identifier in m_actions and hangs those actions into the popups
 * that the layout describes. A picked action runs through Trigger to the sink, after which the
 * rules are evaluated again for every action; the idle timer and the opening of a popup do the
 * same at other times. The identifier travels in the action's data, which is how a popup's items
 * are matched to their rules. Recent files and filter views are lists of extra actions that are
 * replaced as a whole and registered in the same map.
 */
#include "main/frame/bars/CMainMenu.h"

#include "main/frame/menu/ICommandSink.h"
#include "main/frame/menu/IMenuState.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MainMenuLayout.h"
#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/menu/MenuRules.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

constexpr int kDefaultIdleMs = 200;
// The "&Window" popup, and where the filter views' items start in it (after its first group).
constexpr int kWindowPopup = 6;
constexpr int kViewItemsPosition = 5;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Yields 0 for an action without data, such as a nested popup's own action, and callers take 0 to
// mean that no rule applies.
int CommandOf(const QAction* action)
{
    return action->data().isValid() ? action->data().toInt() : 0;
}

// The first command of a popup, searching nested popups first-item first.
const QAction* FirstCommand(const QMenu* menu)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // Only the first entry that is not a separator counts: if it is an empty nested popup the
        // result is null, and later entries are not tried.
        if (a->menu() != nullptr)
            return FirstCommand(a->menu());
        return a;
    }
    return nullptr;
}

} // namespace

CMainMenu::CMainMenu(QMainWindow& frame, const plat::StringTable& strings, IMenuState& state, ICommandSink& sink)
    : QObject(&frame)
    , m_frame(frame)
    , m_strings(strings)
    , m_state(state)
    , m_sink(sink)
    , m_idle(new QTimer(this))
{
    // The actions come before the popups because BuildPopup looks them up with at(), which throws
    // for a missing identifier.
    for (const MenuCommand& command : MenuCommandTable::All())
        CreateAction(command.id);
    QMenuBar* bar = frame.menuBar();
    for (const MenuPopup& popup : MainMenuLayout::Popups())
        m_popups.push_back(BuildPopup(bar->addMenu(QString()), popup.items));
    // The popups were added with empty titles, which get their text here. The empty lists that
    // follow hide the placeholder items until real file names arrive.
    Relabel();
    SetRecentFiles(main_cmd::RecentDataFirst, main_cmd::RecentDataCount, {});
    SetRecentFiles(main_cmd::RecentOscFirst, main_cmd::RecentOscCount, {});
    connect(m_idle, &QTimer::timeout, this, &CMainMenu::UpdateActions);
    m_idle->start(kDefaultIdleMs);
}

QAction* CMainMenu::CreateAction(int id)
{
    auto* action = new QAction(&m_frame);
    // CommandOf reads the identifier back from here when a popup or a list is processed.
    action->setData(id);
    const MenuCommand* command = MenuCommandTable::Find(id);
    action->setCheckable(command != nullptr && command->check != CheckMark::None);
    ApplyPrompt(action, id);
    connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
    m_actions[id] = action;
    return action;
}

// The prompt string: the status-bar text, then after a line feed the tool tip.
void CMainMenu::ApplyPrompt(QAction* action, int id)
{
    if (!m_strings.contains(static_cast<std::uint32_t>(id)))
        return;
    const QString prompt = Q(m_strings.get(static_cast<std::uint32_t>(id)));
    // For "Open a file\nOpen" the feed is at 11: the first 11 characters become the status tip and
    // the text from 12 on the tool tip. Without a feed the whole prompt is the status tip.
    const qsizetype feed = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(feed < 0 ? prompt : prompt.left(feed));
    if (feed >= 0)
        action->setToolTip(prompt.mid(feed + 1));
}

QMenu* CMainMenu::BuildPopup(QMenu* menu, const std::vector<MenuEntry>& items)
{
    for (const MenuEntry& entry : items) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Popup: {
            // The recursion builds the nested popup completely and connects its own aboutToShow,
            // so each level updates its items when it opens. The title is set later by Relabel
            // from the stored string identifier.
            QMenu* nested = BuildPopup(menu->addMenu(QString()), entry.items);
            m_nested.emplace_back(nested, entry.textId);
            break;
        }
        case MenuEntry::Kind::Command:
            menu->addAction(m_actions.at(entry.id));
            // One popup is remembered per command; if a command stood in several, the last one
            // built would win.
            m_popupOf[entry.id] = menu;
            break;
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdatePopup(menu); });
    return menu;
}

QAction* CMainMenu::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CMainMenu::Popup(int position) const
{
    return position >= 0 && position < static_cast<int>(m_popups.size()) ? m_popups[static_cast<std::size_t>(position)]
                                                                          : nullptr;
}

QMenu* CMainMenu::PopupOf(int id) const
{
    auto it = m_popupOf.find(id);
    return it == m_popupOf.end() ? nullptr : it->second;
}

void CMainMenu::Relabel()
{
    const auto& popups = MainMenuLayout::Popups();
    // Titles are matched by index, so m_popups has to stay in the order of the layout.
    for (std::size_t i = 0; i < popups.size() && i < m_popups.size(); ++i)
        m_popups[i]->setTitle(Q(m_strings.get(static_cast<std::uint32_t>(popups[i].textId))));
    for (auto& [menu, textId] : m_nested) {
        menu->setTitle(Q(m_strings.get(static_cast<std::uint32_t>(textId))));
        // Grayed until UpdatePopup or UpdateActions evaluates the rule of its first item.
        menu->menuAction()->setEnabled(false);
    }
    for (const MenuCommand& command : MenuCommandTable::All()) {
        if (command.textId == 0)
            continue;
        QAction* action = m_actions.at(command.id);
        action->setText(Q(m_strings.get(static_cast<std::uint32_t>(command.textId))));
        if (MainMenuLayout::IsInitiallyGrayed(command.id))
            action->setEnabled(false);
    }
    // Tool-bar and panel commands have no menu text: their tool tip names them.
    for (const MenuCommand& command : MenuCommandTable::All())
        if (command.textId == 0 && m_actions.at(command.id)->text().isEmpty())
            m_actions.at(command.id)->setText(m_actions.at(command.id)->toolTip());
}

void CMainMenu::ApplyRule(QAction* action)
{
    const int id = CommandOf(action);
    if (id == 0)
        return;
    const CommandUi ui = MenuRules::Evaluate(id, m_state.ReadConditions(), m_state, m_sink);
    action->setEnabled(ui.enabled);
    if (action->isCheckable())
        action->setChecked(ui.checked);
}

void CMainMenu::UpdatePopup(QMenu* popup)
{
    // The conditions are read once, so all items of the popup are judged by the same snapshot.
    const MenuConditions conditions = m_state.ReadConditions();
    for (QAction* action : popup->actions()) {
        if (action->isSeparator())
            continue;
        // A nested popup follows the rule of its first item.
        const QAction* source = action->menu() != nullptr ? FirstCommand(action->menu()) : action;
        const int id = source != nullptr ? CommandOf(source) : 0;
        if (id == 0)
            continue;
        const CommandUi ui = MenuRules::Evaluate(id, conditions, m_state, m_sink);
        action->setEnabled(ui.enabled);
        // A nested popup borrows only the enabling of its first item; the check mark belongs to
        // the item itself.
        if (action->menu() == nullptr && action->isCheckable())
            action->setChecked(ui.checked);
    }
}

// Works in two passes over one snapshot of the conditions: first the registered command actions,
// then the nested popups directly inside the menu bar's popups. The second pass is needed because
// a nested popup's own action is not in m_actions.
void CMainMenu::UpdateActions()
{
    const MenuConditions conditions = m_state.ReadConditions();
    for (auto& [id, action] : m_actions) {
        const CommandUi ui = MenuRules::Evaluate(id, conditions, m_state, m_sink);
        action->setEnabled(ui.enabled);
        if (action->isCheckable())
            action->setChecked(ui.checked);
    }
    for (QMenu* popup : m_popups)
        for (QAction* action : popup->actions())
            if (action->menu() != nullptr)
                if (const QAction* first = FirstCommand(action->menu()))
                    action->setEnabled(MenuRules::Evaluate(CommandOf(first), conditions, m_state, m_sink).enabled);
}

void CMainMenu::SetIdleInterval(int milliseconds)
{
    // A value of 0 or below leaves the timer stopped, so updates then come only from opening
    // popups, from Trigger and from direct calls.
    m_idle->stop();
    if (milliseconds > 0)
        m_idle->start(milliseconds);
}

void CMainMenu::InsertSeparatorBefore(int id)
{
    QMenu* popup = PopupOf(id);
    if (popup != nullptr)
        popup->insertSeparator(m_actions.at(id));
}

// The first name reuses the fixed item with command firstId, which stays in the menu as the list's
// anchor; only names from the second on get actions of their own. With no names the anchor is
// hidden.
void CMainMenu::SetRecentFiles(int firstId, int maxCount, const QStringList& names)
{
    QAction* placeholder = Action(firstId);
    QMenu* popup = PopupOf(firstId);
    if (placeholder == nullptr || popup == nullptr)
        return;
    // Later, not now: the list may be rebuilt by the command of one of its own entries.
    for (QAction* old : m_recent[firstId]) {
        // The map entry goes at once although the object lives on until the event loop runs,
        // because UpdateActions walks the map right after the command and must not meet an action
        // about to be deleted.
        m_actions.erase(CommandOf(old));
        popup->removeAction(old);
        old->deleteLater();
    }
    m_recent[firstId].clear();
    const int count = std::min<int>(maxCount, static_cast<int>(names.size()));
    placeholder->setVisible(count > 0);
    if (count == 0)
        return;
    placeholder->setText(QStringLiteral("&1 %1").arg(names[0]));
    QAction* before = nullptr;
    const QList<QAction*> items = popup->actions();
    const qsizetype at = items.indexOf(placeholder);
    // The new items go in front of whatever follows the placeholder, which keeps them in list
    // order. If the placeholder is last, before stays null and insertAction appends.
    if (at + 1 < items.size())
        before = items[at + 1];
    for (int i = 1; i < count; ++i) {
        // With three names, i runs over 1 and 2: the items are labelled 2 and 3 and carry firstId
        // + 1 and firstId + 2.
        const int id = firstId + i;
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(names[i]), &m_frame);
        action->setData(id);
        action->setStatusTip(placeholder->statusTip());
        connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
        popup->insertAction(before, action);
        m_actions[id] = action;
        m_recent[firstId].push_back(action);
    }
}

void CMainMenu::SetFilterViewItems(int firstId, const QStringList& titles)
{
    QMenu* popup = Popup(kWindowPopup);
    if (popup == nullptr)
        return;
    // Later, not now: a view's own item may have run the command that rebuilds the list.
    for (QAction* old : m_viewItems) {
        m_actions.erase(CommandOf(old));
        popup->removeAction(old);
        old->deleteLater();
    }
    m_viewItems.clear();
    // Read after the old view items are gone, so position 5 is counted among the remaining items.
    // A popup with five items or fewer gets the views at its end.
    const QList<QAction*> items = popup->actions();
    QAction* before = kViewItemsPosition < items.size() ? items[kViewItemsPosition] : nullptr;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const int id = firstId + static_cast<int>(i);
        // A title is a file name: an ampersand in it is shown, not taken as a mnemonic.
        QString text = titles[i];
        auto* action = new QAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")), &m_frame);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
        popup->insertAction(before, action);
        m_actions[id] = action;
        m_viewItems.push_back(action);
    }
}

// The identifier is passed by value and no action is touched after the sink returns, so the
// handler may replace the very item that was picked.
void CMainMenu::Trigger(int id)
{
    m_sink.OnCommand(id);
    // The handler may have changed what the rules read: show it at once, not at the next idle.
    UpdateActions();
}
