#pragma once

#include "main/frame/alarms/TagHotKey.h"

#include <string>

// The stored key codes of hot keys are the desktop system's virtual-key codes, so that
// configuration files keep their meaning; this table turns them into Qt's keys and back, and
// names them as the menu shows them.
namespace hot_key_codes {

// Qt's key (Qt::Key value) for a stored code, 0 when the code has none.
int ToQtKey(std::uint16_t virtualKey);
// The stored code for a Qt key, 0 when it has none.
std::uint16_t FromQtKey(int qtKey);
// A Qt key combination (key | modifiers) for a record, 0 for no key.
int ToQtCombination(const TAG_HOTKEY& record);
// The record's key and flags from a Qt key combination; key 0 when it has none.
void FromQtCombination(int combination, std::uint16_t* virtualKey, std::uint16_t* flags);

// The key's name as the keyboard names it, at most 9 characters.
std::string KeyName(std::uint16_t virtualKey);
// "Ctrl+", "Alt+", "Shift+" as set, then the key's name; empty for no key.
std::string KeyText(std::uint16_t virtualKey, std::uint16_t flags);
// The item's text up to its first tab, then a tab and the key text when there is a key.
std::string MenuText(const std::string& text, std::uint16_t virtualKey, std::uint16_t flags);
// The text before the first '&' joined to the text after the last one.
std::string RemoveMnemonic(const std::string& text);

} // namespace hot_key_codes
