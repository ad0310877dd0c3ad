/*
 * Cuts the number off the front of a text and converts it without regard to locale. numberLength
 * first measures the longest valid prefix, so std::from_chars never sees words such as "inf" or
 * "nan", which it would accept. The sign is handled apart and put back at the end.
 */
#include "common/ReadDecimal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Length of the longest prefix that is a number: sign, digits, fraction, exponent.
std::size_t numberLength(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t intStart = i;
    i = skipDigits(s, i);
    std::size_t digits = i - intStart;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = i + 1;
        const std::size_t fracEnd = skipDigits(s, fracStart);
        digits += fracEnd - fracStart;
        i = fracEnd;
    }
    // A lone sign or point is no number, but "5." and ".5" are.
    if (digits == 0)
        return 0;
    // The exponent counts only when a digit follows it: "2e+" stops before the e and reads as 2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const std::size_t expEnd = skipDigits(s, j);
        if (expEnd > j)
            i = expEnd;
    }
    return i;
}

} // namespace

double ReadDecimal(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    std::string number(text.substr(0, numberLength(text)));
    if (number.empty())
        return 0.0;
    // std::from_chars rejects a leading plus, so the sign is taken off first.
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.erase(0, 1);
    }
    double value = 0.0;
    // A value beyond double's range gives the infinity of its sign, as the classic read does.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = HUGE_VAL;
    (void)end;
    return negative ? -value : value;
}
