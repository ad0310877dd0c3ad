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
};
