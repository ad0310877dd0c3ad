#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

class DialogBase;

// Sets the texts of a dialog's controls from its string table: group boxes get their title,
// other controls their text.
class DialogTexts {
public:
    static void Apply(DialogBase& dialog, std::initializer_list<std::pair<int, std::uint32_t>> texts);
    // Titles the dialog from its string table and keeps it wide enough for the title bar to
    // show that title whole beside the window's icon and buttons.
    static void SetTitle(DialogBase& dialog, std::uint32_t textId);
};
