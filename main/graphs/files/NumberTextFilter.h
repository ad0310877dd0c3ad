#pragma once

#include <string>

// What an X or Y cell of the load-line table keeps of the typed text: digits; a point while
// the kept text has neither a point nor an exponent; an "e" right after a typed digit while
// the kept text has no "e"; a minus first or right after the "e". Everything else is dropped.
class NumberTextFilter {
public:
    struct Result {
        std::string text;
        int dropped = 0;  // characters dropped; the edit's cursor moves back by as many
    };

    static Result Filter(const std::string& typed);
};
