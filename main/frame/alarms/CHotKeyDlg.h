#pragma once

#include "common/ui/DialogBase.h"

#include <cstdint>

class CHotKeyList;
class CHotKeyShortcuts;
class IAlarmKernel;
class QMenuBar;

// The hot key dialog: the main menu's commands by category, the key of the chosen command,
// and Assign, which takes effect at once. Commands carry their identifier in their action's
// data.
class CHotKeyDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_CLOSE = 2,
        IDC_CATEGORIES_LABEL = 28122,
        IDC_COMMANDS_LABEL = 28123,
        IDC_HOTKEY_LABEL = 28124,
        IDC_CATEGORIES = 1460,
        IDC_COMMANDS = 1461,
        IDC_HOTKEY = 1462,
        IDC_ASSIGN = 1463,
    };

    // With the active child window maximised, the menu bar's first item and its last three
    // belong to the child and are skipped.
    CHotKeyDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QMenuBar& menuBar, CHotKeyList& list,
               CHotKeyShortcuts& shortcuts, IAlarmKernel& kernel, bool childMaximised, QWidget* parent = nullptr);

    void SelectCategory(int row);
    void SelectCommand(int row);
    void OnAssign();

protected:
    bool onInitDialog() override;

private:
    QMenuBar& menuBar_;
    CHotKeyList& list_;
    CHotKeyShortcuts& shortcuts_;
    IAlarmKernel& kernel_;
    bool childMaximised_;
};
