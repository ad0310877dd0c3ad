#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tokens of the program's command line. Blanks separate tokens; double quotes pair up from
// left to right and are removed, the text inside a pair kept as it stands, blanks included, and
// joined with the text around it up to the next blank outside quotes (a, "b c" and d written
// together give "ab cd").
//
// A quote without a closing partner ends the splitting: the token in which it is met - or the
// token from whose start it is the next quote - and the rest of the line are dropped, the
// tokens split off before it kept, and `complete` is false.
struct CommandLineTokens {
    std::vector<std::string> tokens;
    bool complete = true;

    static CommandLineTokens Split(std::string_view line);
    // A command line whose tokens are the given arguments (arguments with blanks quoted), for
    // a program whose arguments come already split.
    static std::string Join(const std::vector<std::string>& arguments);
};
