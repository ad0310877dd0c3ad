#pragma once

#include <QToolBar>

class CMainMenu;
class QMainWindow;

// The main tool bar: 29 slots of commands and separators, sharing the menu's actions (and so
// their rules, check marks and tool tips).
class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    // Adds the tool bar at the top of the frame.
    CMainToolBar(QMainWindow& frame, CMainMenu& menu);

    // The command in a slot, 0 for a separator.
    static int SlotCommand(int slot);
    static int SlotCount();
};
