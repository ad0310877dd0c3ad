#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class FolderMemory;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// What the program's command line asks for: switches after a slash (f filters folder, l load
// folder, s save folder, each followed directly by its folder; p off line) and files sorted by
// their extension. A token with the extension of a file kind is a file even when it starts
// with a slash (an absolute path); any other token starting with a slash is a switch. A later file of a type replaces an earlier one; a third data file replaces
// the second. Mistakes are shown to the operator and the rest of the line still counts.
class CommandLine {
public:
    // The file fields, one per kind of file the program opens at start.
    struct Files {
        std::filesystem::path dataFile1;
        std::filesystem::path dataFile2;
        std::filesystem::path configFile;
        std::filesystem::path oscFile;
        std::filesystem::path locConfig;
        std::filesystem::path picture;
        std::filesystem::path calibrConfig;
        std::filesystem::path model3d;
        std::filesystem::path filterSet;
        std::filesystem::path project;
        std::filesystem::path locCriterion; // filled, not used further
    };

    // The filters folder starts as the default given; load and save folders start empty.
    CommandLine(const plat::StringTable& strings, const FolderMemory& folders,
                plat::IUserPrompt& prompt, std::filesystem::path defaultFiltersFolder);

    void Parse(std::string_view line);

    const Files& files() const { return m_files; }
    const std::filesystem::path& filtersFolder() const { return m_filtersFolder; }
    const std::filesystem::path& loadFolder() const { return m_loadFolder; }
    const std::filesystem::path& saveFolder() const { return m_saveFolder; }
    bool offLine() const { return m_offLine; }
    // A filters file and two data files: the first filtered into the second, without a window.
    bool IsBatchRun() const
    {
        return !m_files.filterSet.empty() && !m_files.dataFile1.empty() && !m_files.dataFile2.empty();
    }

private:
    void TakeSwitch(const std::string& token);
    void TakeFolder(const std::string& token, std::filesystem::path& folder);
    std::filesystem::path* FieldFor(std::string_view extension);
    void Complain(const std::string& text);

    const plat::StringTable& m_strings;
    const FolderMemory& m_folders;
    plat::IUserPrompt& m_prompt;
    Files m_files;
    std::filesystem::path m_filtersFolder;
    std::filesystem::path m_loadFolder;
    std::filesystem::path m_saveFolder;
    bool m_offLine = false;
};
