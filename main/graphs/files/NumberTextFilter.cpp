/*
 * Passes typed text one character at a time, judging each against the text kept so far and
 * counting those it drops.
 */
#include "main/graphs/files/NumberTextFilter.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool keeps(const std::string& kept, const std::string& typed, std::size_t i)
{
    const char c = typed[i];
    if (isDigit(c))
        return true;
    const bool hasPoint = kept.find('.') != std::string::npos;
    const bool hasE = kept.find('e') != std::string::npos;
    switch (c) {
    case '.':
        return kept.empty() || (!hasPoint && !hasE);
    case 'e':
        // This looks at the typed neighbour, not the kept one: in "1-e5" the minus is dropped,
        // then the "e" after it too, leaving "15".
        return i > 0 && isDigit(typed[i - 1]) && (kept.empty() || !hasE);
    case '-':
        return kept.empty() || kept.back() == 'e';
    default:
        return false;
    }
}

} // namespace

NumberTextFilter::Result NumberTextFilter::Filter(const std::string& typed)
{
    Result result;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (keeps(result.text, typed, i))
            result.text.push_back(typed[i]);
        else
            ++result.dropped;
    }
    return result;
}
