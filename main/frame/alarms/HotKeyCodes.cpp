/*
 * Translates hot keys between Windows virtual key codes with HOTKEYF flags, as the records store
 * them, and Qt key combinations, and builds the texts that show them in menus. Both directions
 * share one table for the named keys and use arithmetic for letters, digits and function keys. A
 * result of 0 means no key throughout, and callers rely on it to leave a shortcut out or remove a
 * record.
 */
#include "main/frame/alarms/HotKeyCodes.h"

#include <Qt>

#include <algorithm>

namespace hot_key_codes {

namespace {

// One table row serves three lookups: virtual key to Qt key, Qt key to virtual key, and virtual
// key to display name.
struct Code {
    std::uint16_t virtualKey;
    int qtKey;
    const char* name;
};

// Keys with names of their own; letters, digits and function keys follow their ranges.
constexpr Code kCodes[] = {
    {0x08, Qt::Key_Backspace, "Backspace"}, {0x09, Qt::Key_Tab, "Tab"},
    {0x0D, Qt::Key_Return, "Enter"},        {0x13, Qt::Key_Pause, "Pause"},
    {0x1B, Qt::Key_Escape, "Esc"},          {0x20, Qt::Key_Space, "Space"},
    {0x21, Qt::Key_PageUp, "Page Up"},      {0x22, Qt::Key_PageDown, "Page Down"},
    {0x23, Qt::Key_End, "End"},             {0x24, Qt::Key_Home, "Home"},
    {0x25, Qt::Key_Left, "Left"},           {0x26, Qt::Key_Up, "Up"},
    {0x27, Qt::Key_Right, "Right"},         {0x28, Qt::Key_Down, "Down"},
    {0x2D, Qt::Key_Insert, "Insert"},       {0x2E, Qt::Key_Delete, "Delete"},
    {0x6A, Qt::Key_Asterisk, "Num *"},      {0x6B, Qt::Key_Plus, "Num +"},
    {0x6D, Qt::Key_Minus, "Num -"},         {0x6F, Qt::Key_Slash, "Num /"},
    {0xBA, Qt::Key_Semicolon, ";"},         {0xBB, Qt::Key_Equal, "="},
    {0xBC, Qt::Key_Comma, ","},             {0xBE, Qt::Key_Period, "."},
    {0xC0, Qt::Key_QuoteLeft, "`"},         {0xDB, Qt::Key_BracketLeft, "["},
    {0xDC, Qt::Key_Backslash, "\\"},        {0xDD, Qt::Key_BracketRight, "]"},
    {0xDE, Qt::Key_Apostrophe, "'"},
};

// Returns a pointer into the constant table, or null when the code has no row.
const Code* byVirtualKey(std::uint16_t vk)
{
    const auto it = std::find_if(std::begin(kCodes), std::end(kCodes), [vk](const Code& c) { return c.virtualKey == vk; });
    return it == std::end(kCodes) ? nullptr : it;
}

} // namespace

// Keypad digits (0x60 to 0x69) have no Qt key here and give 0, although KeyName can name them, so
// such a record is shown but gets no shortcut.
int ToQtKey(std::uint16_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk; // Qt's keys of letters and digits are their upper-case codes too
    // The 24 function keys are consecutive on both sides: 0x74 is 4 past 0x70 and gives Key_F1 +
    // 4, that is F5.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    const Code* code = byVirtualKey(vk);
    return code ? code->qtKey : 0;
}

std::uint16_t FromQtKey(int qtKey)
{
    if ((qtKey >= '0' && qtKey <= '9') || (qtKey >= 'A' && qtKey <= 'Z'))
        return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    // Qt tells the keypad's Enter from Return, but both share 0x0D here; converting back therefore
    // gives Key_Return.
    if (qtKey == Qt::Key_Enter)
        return 0x0D;
    const auto it = std::find_if(std::begin(kCodes), std::end(kCodes), [qtKey](const Code& c) { return c.qtKey == qtKey; });
    return it == std::end(kCodes) ? 0 : it->virtualKey;
}

int ToQtCombination(const TAG_HOTKEY& record)
{
    const int key = ToQtKey(record.virtualKey);
    // Returns 0 even when flags are set, so modifiers alone cannot pass for a combination.
    if (key == 0)
        return 0;
    int modifiers = 0;
    if (record.flags & HOTKEYF_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (record.flags & HOTKEYF_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (record.flags & HOTKEYF_ALT)
        modifiers |= Qt::AltModifier;
    // Key and modifiers occupy separate bits: 0x53 with HOTKEYF_CONTROL becomes Key_S |
    // ControlModifier.
    return key | modifiers;
}

// The whole modifier mask is stripped before the key lookup, the keypad modifier included, so a
// keypad 5 is stored as the digit 5.
void FromQtCombination(int combination, std::uint16_t* virtualKey, std::uint16_t* flags)
{
    *virtualKey = FromQtKey(combination & ~int(Qt::KeyboardModifierMask));
    *flags = 0;
    // An unknown key leaves the flags at 0 too, so the pair reads as no key.
    if (*virtualKey == 0)
        return;
    if (combination & Qt::ShiftModifier)
        *flags |= HOTKEYF_SHIFT;
    if (combination & Qt::ControlModifier)
        *flags |= HOTKEYF_CONTROL;
    if (combination & Qt::AltModifier)
        *flags |= HOTKEYF_ALT;
}

// Examples: 0x65 gives "Num 5" and 0x7B gives "F12". A code without a name gives an empty string.
std::string KeyName(std::uint16_t vk)
{
    std::string name;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        name = std::string(1, static_cast<char>(vk));
    else if (vk >= 0x60 && vk <= 0x69)
        name = "Num " + std::string(1, static_cast<char>('0' + vk - 0x60));
    else if (vk >= 0x70 && vk <= 0x87)
        name = "F" + std::to_string(vk - 0x70 + 1);
    else if (const Code* code = byVirtualKey(vk))
        name = code->name;
    // Limits names to nine characters; "Backspace" and "Page Down" just fit, while a longer table
    // name would be cut.
    return name.substr(0, 9);
}

// The modifier order is fixed, whatever the order of the flag bits: 0x53 with control and shift
// gives "Ctrl+Shift+S".
std::string KeyText(std::uint16_t vk, std::uint16_t flags)
{
    if (vk == 0)
        return {};
    std::string text;
    if (flags & HOTKEYF_CONTROL)
        text += "Ctrl+";
    if (flags & HOTKEYF_ALT)
        text += "Alt+";
    if (flags & HOTKEYF_SHIFT)
        text += "Shift+";
    return text + KeyName(vk);
}

std::string MenuText(const std::string& text, std::uint16_t vk, std::uint16_t flags)
{
    // Without a tab, find gives npos and the whole text is kept. "Open\tCtrl+O" with key 0x70 and
    // no flags becomes "Open\tF1", and with key 0 just "Open".
    std::string result = text.substr(0, text.find('\t'));
    if (vk != 0)
        result += "\t" + KeyText(vk, flags);
    return result;
}

std::string RemoveMnemonic(const std::string& text)
{
    const auto first = text.find('&');
    if (first == std::string::npos)
        return text;
    // With a single marker both searches find the same place, so only that character goes: "E&xit"
    // becomes "E" + "xit".
    return text.substr(0, first) + text.substr(text.rfind('&') + 1);
}

} // namespace hot_key_codes
