/*
 * Split walks the line once, building each token from plain characters and quoted runs. Join does
 * the reverse for arguments that are already separate.
 */
#include "main/frame/services/CommandLineTokens.h"

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

bool HasPartner(std::string_view line, std::size_t quote)
{
    return line.find(kQuote, quote + 1) != std::string_view::npos;
}

} // namespace

CommandLineTokens CommandLineTokens::Split(std::string_view line)
{
    CommandLineTokens result;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && line[pos] == kBlank)
            ++pos;
        if (pos == line.size())
            return result;
        // The look-ahead reaches past the current token: in a b "c the quote at 4 has no partner,
        // so the result is already incomplete at pos 0 and not even a is kept.
        const std::size_t nextQuote = line.find(kQuote, pos);
        if (nextQuote != std::string_view::npos && !HasPartner(line, nextQuote)) {
            result.complete = false;
            return result;
        }
        std::string token;
        while (pos < line.size() && line[pos] != kBlank) {
            if (line[pos] != kQuote) {
                token += line[pos++];
                continue;
            }
            // For a"b c"d the pair is at 1 and 5: the text from 2 to 4 is added and pos moves to
            // 6.
            const std::size_t close = line.find(kQuote, pos + 1);
            // Reached when an earlier pair in the same token satisfied the look-ahead, as in
            // "a"b"c.
            if (close == std::string_view::npos) {
                result.complete = false;
                return result;
            }
            token.append(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        }
        result.tokens.push_back(std::move(token));
    }
}

std::string CommandLineTokens::Join(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += kBlank;
        // An empty argument is written as two quotes, or Split would not see it.
        const bool quote = argument.empty() || argument.find(kBlank) != std::string::npos;
        line += quote ? kQuote + argument + kQuote : argument;
    }
    return line;
}
