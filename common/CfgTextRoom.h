#pragma once

#include <cstddef>
#include <string>

// How much of a text a stored record's text field (common/CfgText.h) holds: the text's length
// in the form it is stored in (characters of the code page, or UTF-16 units where the code
// page lacks one of its letters) against the most that form leaves room for in fieldSize
// bytes. A longer text is cut when it is stored: a name that must be kept whole, such as a
// file's own path, is checked with this first.
struct CfgTextRoom {
    std::size_t length = 0;
    std::size_t capacity = 0;
    bool wide = false;  // stored as UTF-16
    bool fits() const { return length <= capacity; }

    static CfgTextRoom For(const std::string& textUtf8, std::size_t fieldSize);
    // Stores the text when the field holds it whole; otherwise leaves the field empty, so that
    // it never names something the text did not. Whether the text was stored.
    static bool WriteWhole(const std::string& textUtf8, void* field, std::size_t fieldSize);
};
