/*
 * Turns hot key records into Qt shortcuts and keeps the key names in the menu texts in step with
 * them. The application's activation registers or unregisters the records through RegisterHotKeys,
 * and a single assignment goes through RegisterCommand. A pressed shortcut ends in OnHotKey, which
 * asks the rules before running the command. The records stay in the shared list, while shortcuts_
 * holds just the live shortcuts.
 */
#include "main/frame/alarms/CHotKeyShortcuts.h"

#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/alarms/HotKeyCodes.h"

#include <QAction>
#include <QGuiApplication>
#include <QShortcut>
#include <QWidget>

// The window becomes the QObject parent and so owns this object.
CHotKeyShortcuts::CHotKeyShortcuts(QWidget& window, CHotKeyList& list, std::map<std::uint32_t, QAction*> actions,
                                   StateSource state, CommandRunner run)
    : QObject(&window), window_(window), list_(list), actions_(std::move(actions)), state_(std::move(state)),
      run_(std::move(run))
{
}

QAction* CHotKeyShortcuts::Action(std::uint32_t command) const
{
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void CHotKeyShortcuts::setMenuText(std::uint32_t command, std::uint16_t virtualKey, std::uint16_t flags)
{
    if (QAction* action = Action(command))
        action->setText(QString::fromStdString(
            hot_key_codes::MenuText(action->text().toStdString(), virtualKey, flags)));
}

// Harmless for a command that has no shortcut, so repeated deactivations do no damage; the key
// name is cut from the menu text in either case.
void CHotKeyShortcuts::UnregisterCommand(std::uint32_t command)
{
    if (const auto it = shortcuts_.find(command); it != shortcuts_.end()) {
        delete it->second;
        shortcuts_.erase(it);
    }
    setMenuText(command, 0, 0);
}

void CHotKeyShortcuts::RegisterCommand(std::uint32_t command)
{
    // The old shortcut goes first, so a changed key cannot leave the former one working beside it.
    UnregisterCommand(command);
    const TAG_HOTKEY* record = list_.Find(command);
    if (record == nullptr)
        return;
    // A key without a Qt equivalent stays inactive, like a key the system refuses; its
    // text is still shown.
    if (const int combination = hot_key_codes::ToQtCombination(*record)) {
        auto* shortcut = new QShortcut(QKeySequence(combination), &window_);
        // Makes the key work from any window of the application, not just the main window.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnHotKey(command); });
        shortcuts_[command] = shortcut;
    }
    setMenuText(command, record->virtualKey, record->flags);
}

void CHotKeyShortcuts::RegisterHotKeys(bool unregister)
{
    // Reaches only commands that still have a record; one removed from the list must be passed to
    // UnregisterCommand by itself.
    for (const TAG_HOTKEY& record : list_.Records()) {
        if (unregister)
            UnregisterCommand(record.command);
        else
            RegisterCommand(record.command);
    }
}

void CHotKeyShortcuts::OnActivateApp(bool active)
{
    // The flag is inverted because RegisterHotKeys takes true to mean unregister.
    RegisterHotKeys(!active);
}

void CHotKeyShortcuts::FollowApplicationState()
{
    // Call once: another call would add a second connection and repeat the work at each change.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
}

void CHotKeyShortcuts::OnHotKey(std::uint32_t command)
{
    // Without a state source the rules judge a default HotKeyState; without a runner an allowed
    // key does nothing.
    if (IsHotKeyAllowed(command, state_ ? state_() : HotKeyState{}) && run_)
        run_(command);
}
