#pragma once

#include "main/frame/alarms/HotKeyRules.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

class CHotKeyList;
class QAction;
class QShortcut;
class QWidget;

// The hot keys of the main menu as application-wide shortcuts of the main window. They are
// registered only while the program is the active application, and the key names stand
// behind the menu texts only then. A pressed key runs its command when the hot-key rules
// allow it, whatever the command's menu rule says.
class CHotKeyShortcuts : public QObject {
    Q_OBJECT
public:
    using StateSource = std::function<HotKeyState()>;
    using CommandRunner = std::function<void(std::uint32_t command)>;

    CHotKeyShortcuts(QWidget& window, CHotKeyList& list, std::map<std::uint32_t, QAction*> actions,
                     StateSource state, CommandRunner run);

    // Every record's shortcut registered (false) or unregistered (true), and the menu texts
    // rewritten.
    void RegisterHotKeys(bool unregister);
    // One command's record registered anew (or unregistered when it has none or no key).
    void RegisterCommand(std::uint32_t command);
    void UnregisterCommand(std::uint32_t command);
    // The application became active or inactive.
    void OnActivateApp(bool active);
    // Follows the application's state from now on.
    void FollowApplicationState();
    void OnHotKey(std::uint32_t command);

    bool IsRegistered(std::uint32_t command) const { return shortcuts_.count(command) != 0; }
    QAction* Action(std::uint32_t command) const;

private:
    void setMenuText(std::uint32_t command, std::uint16_t virtualKey, std::uint16_t flags);

    QWidget& window_;
    CHotKeyList& list_;
    std::map<std::uint32_t, QAction*> actions_;
    StateSource state_;
    CommandRunner run_;
    std::map<std::uint32_t, QShortcut*> shortcuts_;
};
