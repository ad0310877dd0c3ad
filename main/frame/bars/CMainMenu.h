#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class ICommandSink;
class IMenuState;
class QAction;
class QMainWindow;
class QMenu;
class QTimer;
struct MenuEntry;

namespace plat {
class StringTable;
}

// The main frame's menu bar: one QAction per command identifier (the tool bars and panels
// share them), texts from the string table, status prompts and tool tips from the string with
// the command's identifier. A popup's items are brought up to date by their rules when it
// opens; every action is brought up to date again when the program is idle, which keeps the
// tool-bar buttons right. A nested popup is enabled by the rule of its first item. Picked
// commands go to the sink.
class CMainMenu : public QObject {
    Q_OBJECT
public:
    // Builds the menus into the frame's menu bar.
    CMainMenu(QMainWindow& frame, const plat::StringTable& strings, IMenuState& state, ICommandSink& sink);

    // The command's action (every command of the command table has one), or null.
    QAction* Action(int id) const;
    // A popup of the menu bar by position 0 to 7.
    QMenu* Popup(int position) const;
    // The popup that holds the command's menu item, or null.
    QMenu* PopupOf(int id) const;

    // Sets every popup title and item text from the string table again; "Stop", "Noise events"
    // and "Sound" are grayed until their rules are next evaluated.
    void Relabel();
    // Evaluates the rules of one popup's items.
    void UpdatePopup(QMenu* popup);
    // Evaluates the rules of every action.
    void UpdateActions();
    // How often the idle update runs; 0 stops it.
    void SetIdleInterval(int milliseconds);

    // Inserts a separator before the command's menu item.
    void InsertSeparatorBefore(int id);
    // Replaces a recent-file list (main_cmd::RecentDataFirst or RecentOscFirst) with up to
    // maxCount names; item i carries the command firstId + i.
    void SetRecentFiles(int firstId, int maxCount, const QStringList& names);
    // Replaces the open filter views' items of the "&Window" popup: item i, from position 5
    // on, carries the command firstId + i and the view's title.
    void SetFilterViewItems(int firstId, const QStringList& titles);

private:
    QMenu* BuildPopup(QMenu* menu, const std::vector<MenuEntry>& items);
    QAction* CreateAction(int id);
    void ApplyPrompt(QAction* action, int id);
    void ApplyRule(QAction* action);
    void Trigger(int id);

    QMainWindow& m_frame;
    const plat::StringTable& m_strings;
    IMenuState& m_state;
    ICommandSink& m_sink;
    QTimer* m_idle;
    std::map<int, QAction*> m_actions;
    std::map<int, QMenu*> m_popupOf;
    std::vector<QMenu*> m_popups;
    // Nested popups with their title's string.
    std::vector<std::pair<QMenu*, int>> m_nested;
    std::map<int, std::vector<QAction*>> m_recent;
    std::vector<QAction*> m_viewItems;
};
