#pragma once

#include <vector>

// One entry of a menu popup: a command, a separator or a nested popup.
struct MenuEntry {
    enum class Kind { Command, Separator, Popup };

    Kind kind = Kind::Command;
    int id = 0;                      // the command (Kind::Command)
    int textId = 0;                  // the nested popup's title (Kind::Popup)
    std::vector<MenuEntry> items;    // the nested popup's items (Kind::Popup)
};

// One popup of the menu bar.
struct MenuPopup {
    int textId = 0;
    std::vector<MenuEntry> items;
};

// The layout of the main frame's menu bar: eight popups in order.
class MainMenuLayout {
public:
    static const std::vector<MenuPopup>& Popups();

    // Commands shown grayed before their rules are first evaluated.
    static bool IsInitiallyGrayed(int id);
};
