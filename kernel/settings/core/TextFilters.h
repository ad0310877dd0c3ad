#pragma once

#include <string>

// Filters of what the operator types into the channel pages' edits. A refused character is
// removed; the caret selection moves left for each one removed before it, and the caller
// sounds one beep per removed character.
namespace TextFilters {

struct Filtered {
    std::string text;
    int removed = 0;
    int selStart = 0;
    int selEnd = 0;
};

// Digits only; with allowLeadingMinus a minus sign in the first position stays too.
Filtered Digits(const std::string& text, int selStart, int selEnd, bool allowLeadingMinus = false);

// A decimal number as a coefficient is typed: digits; one point, before any "e"; one "e"
// after a digit and not first; a minus sign first or directly after the "e".
Filtered Number(const std::string& text, int selStart, int selEnd);

// The value of a filtered digits text as the record keeps it (16 bits): 0 for an empty text.
long long DecimalValue(const std::string& text);

// Validity of a committed time value: empty, or 1 to 65535.
bool IsValidTime(const std::string& text);
// Validity of a preamplifier gain (0 to 65535) and of a zero shift (-32767 to 32767); an
// empty text is valid.
bool IsValidGpre(const std::string& text);
bool IsValidShift(const std::string& text);

// The value of a coefficient text, read up to the first character that cannot continue a
// number (a lone minus sign reads as 0).
double CoefficientValue(const std::string& text);

} // namespace TextFilters
