/*
 * Cleans typed text one character at a time, and judges or converts the result. Digits and Number
 * supply only the rule for a single character; filter applies it and keeps the caret positions in
 * step. The validity checks and DecimalValue share parse, which stops at the first character it
 * cannot use.
 */
#include "kernel/settings/core/TextFilters.h"

#include <charconv>
#include <limits>

namespace TextFilters {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps the characters that keep() accepts, given the text retained so far.
template <typename Keep>
Filtered filter(const std::string& text, int selStart, int selEnd, Keep keep)
{
    Filtered out;
    out.selStart = selStart;
    out.selEnd = selEnd;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (keep(out.text, text[i])) {
            out.text.push_back(text[i]);
            continue;
        }
        ++out.removed;
        // Original index is compared with original caret: "1a2b" with the caret at 4 leaves "12"
        // and the caret at 2.
        if (static_cast<int>(i) < selStart)
            --out.selStart;
        if (static_cast<int>(i) < selEnd)
            --out.selEnd;
    }
    return out;
}

// A decimal text of digits (and a leading minus) as a wide value; saturates instead of
// overflowing on a long text.
long long parse(const std::string& text)
{
    long long v = 0;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 && c == '-') {
            negative = true;
            continue;
        }
        if (!isDigit(c))
            break;
        // Once v reaches a twentieth of the maximum, further digits are skipped; the value is then
        // not exact but still far outside the ranges checked here.
        if (v < std::numeric_limits<long long>::max() / 20)
            v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

bool inRange(const std::string& text, long long low, long long high)
{
    if (text.empty())
        return true;
    const long long v = parse(text);
    return v >= low && v <= high;
}

} // namespace

Filtered Digits(const std::string& text, int selStart, int selEnd, bool allowLeadingMinus)
{
    return filter(text, selStart, selEnd, [allowLeadingMinus](const std::string& kept, char c) {
        // The test is on the kept text, not the typed position, so "a-5" becomes "-5".
        return isDigit(c) || (allowLeadingMinus && c == '-' && kept.empty());
    });
}

Filtered Number(const std::string& text, int selStart, int selEnd)
{
    return filter(text, selStart, selEnd, [](const std::string& kept, char c) {
        const bool hasE = kept.find_first_of("eE") != std::string::npos;
        if (isDigit(c))
            return true;
        if (c == '.')
            return kept.find('.') == std::string::npos && !hasE;
        // In "1.e5" the e is refused because it follows the point, which leaves "1.5".
        if (c == 'e' || c == 'E')
            return !kept.empty() && isDigit(kept.back()) && !hasE;
        if (c == '-')
            return kept.empty() || kept.back() == 'e' || kept.back() == 'E';
        return false;
    });
}

long long DecimalValue(const std::string& text)
{
    // Gives the wide value; nothing is narrowed to 16 bits here.
    return parse(text);
}

bool IsValidTime(const std::string& text)
{
    return inRange(text, 1, 65535);
}

bool IsValidGpre(const std::string& text)
{
    return inRange(text, 0, 65535);
}

bool IsValidShift(const std::string& text)
{
    return inRange(text, -32767, 32767);
}

double CoefficientValue(const std::string& text)
{
    // from_chars reads in the C locale whatever the desktop's locale is.
    double v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number out of range for a double also gives 0. Text left after a valid start is ignored,
    // so "1e" reads as 1.
    return result.ec == std::errc() ? v : 0.0;
}

} // namespace TextFilters
