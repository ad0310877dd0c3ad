#pragma once

#include "main/frame/menu/MenuRule.h"

#include <span>

// One command of the main frame: its identifier, the string of its menu text (0: no menu item;
// its prompt is the string with the command's own identifier), its enabling rule and what
// sets its check mark.
struct MenuCommand {
    int id = 0;
    int textId = 0;
    menu_rule::Mask rule = menu_rule::A;
    CheckMark check = CheckMark::None;
};

// Every command of the main menu, the main tool bar and the file reading panel.
class MenuCommandTable {
public:
    static std::span<const MenuCommand> All();
    // The command's row, or null for an identifier the table does not hold.
    static const MenuCommand* Find(int id);

    // The commands that stay without effect on purpose: noise events, alarms configuration,
    // display, module information and print protocol. Each is always disabled (and so is the
    // "&Hardware" popup, which follows its first item), whatever handler it may have.
    static std::span<const int> WithoutEffect();
    static bool IsWithoutEffect(int id);
};
