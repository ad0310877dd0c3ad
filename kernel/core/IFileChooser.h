#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The operator picks a file: a file dialog in the programs, a script in tests.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // filterUtf8 is the list "text | pattern | text | pattern | |"; on a choice the path is
    // written to `path` and the result is true.
    virtual bool chooseFile(bool open, const std::string& filterUtf8,
                            const std::string& defaultExtension,
                            std::filesystem::path& path) = 0;
    // The operator picks one or more existing files at once, the dialog starting at `start`
    // (a folder, or a file in it); on a choice `paths` holds them all and the result is true.
    // A chooser that picks one file at a time offers that one.
    virtual bool chooseFiles(const std::string& filterUtf8, const std::string& defaultExtension,
                             const std::filesystem::path& start, std::vector<std::filesystem::path>& paths)
    {
        std::filesystem::path path = start;
        if (!chooseFile(true, filterUtf8, defaultExtension, path))
            return false;
        paths = {path};
        return true;
    }
};
