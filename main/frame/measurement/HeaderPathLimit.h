#pragma once

#include <string>

class FileError;

namespace plat {
class StringTable;
}

// A measurement's file is made under the very path its header names, or not at all: the
// header's name field holds 254 characters of a path in the code page, and only 126 of one
// with a letter outside it (kept as UTF-16). A longer path would be cut, and the file made
// under the cut name, elsewhere, or twice under one name. These are the texts that say why a
// name cannot be used.
class HeaderPathLimit {
public:
    // Whether the header holds the path whole.
    static bool Fits(const std::string& pathUtf8);
    // "File … cannot be created: its path has n characters, and a measurement file's header
    // holds at most m." — empty when the path fits.
    static std::string Refusal(const std::string& pathUtf8, const plat::StringTable& strings);
    // "The configuration … cannot be named in a measurement file's header: its path has n
    // characters, and the header holds at most m. …" — empty when the path fits. The heads
    // would otherwise name a cut path, another file or none.
    static std::string ConfigRefusal(const std::string& pathUtf8, const plat::StringTable& strings);
    // "File … cannot be created: <what the system said>." for a file that could not be made.
    static std::string Failure(const std::string& pathUtf8, const FileError& error,
                               const plat::StringTable& strings);
};
