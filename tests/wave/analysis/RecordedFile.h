#pragma once

// The line format of the recorded reference files in data/: "case NAME" starts a case,
// every other line is a key and its values, '#' starts a comment line.

#include <istream>
#include <sstream>
#include <string>

namespace recorded {

// Hands every keyed line to read(name of its case, key, the rest of the line).
template <class Read>
void ReadRecordedLines(std::istream& file, Read read)
{
    std::string line, name;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key.empty() || key[0] == '#')
            continue;
        if (key == "case")
            in >> name;
        else
            read(name, key, in);
    }
}

// A case's name as a test's name, which takes no dashes.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            c = c == '-' ? '_' : c;
        return name;
    }
};

} // namespace recorded
