#pragma once

#include <filesystem>
#include <string>

// The operator picks a file: a file dialog in the programs, a script in tests.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // filterUtf8 is the list "text | pattern | text | pattern | |"; on a choice the path is
    // written to `path` and the result is true.
    virtual bool chooseFile(bool open, const std::string& filterUtf8,
                            const std::string& defaultExtension,
                            std::filesystem::path& path) = 0;
};
