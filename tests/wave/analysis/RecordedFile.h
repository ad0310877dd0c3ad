#pragma once

// The line format of the recorded reference files in data/: "case NAME" starts a case,
// every other line is a key and its values, '#' starts a comment line.

#include <algorithm>
#include <cstddef>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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

// A list as its key, its count and its values on one line.
template <class T>
void WriteList(std::ostream& os, const char* key, const T* values, std::size_t count)
{
    os << key << ' ' << count;
    for (std::size_t i = 0; i < count; ++i)
        os << ' ' << values[i];
    os << '\n';
}

// A count and that many values into the first entries of an array of capacity entries.
template <class T>
void ReadList(std::istream& in, T* values, std::size_t capacity)
{
    std::size_t count = 0;
    in >> count;
    for (std::size_t i = 0; i < count && i < capacity; ++i)
        in >> values[i];
}

// A count and that many values into a list of that size (of at most 65,536 entries, as no
// recorded list is longer).
template <class T>
void ReadList(std::istream& in, std::vector<T>& values)
{
    std::size_t count = 0;
    in >> count;
    values.resize(std::min<std::size_t>(count, 65536));
    for (T& v : values)
        in >> v;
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
