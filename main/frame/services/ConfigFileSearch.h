#pragma once

#include <filesystem>
#include <string>
#include <vector>

class FolderMemory;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Finds the configuration file the program starts with: the file given on the command line
// (a bare name in the load folder), else the same name in the current folder, else - when the
// operator agrees - the default configuration in the program's folder. Empty when none is
// taken: the kernel then starts without a configuration file.
class ConfigFileSearch {
public:
    ConfigFileSearch(const plat::StringTable& strings, const FolderMemory& folders,
                     plat::IUserPrompt& prompt);

    std::filesystem::path Find(const std::filesystem::path& given,
                               const std::filesystem::path& loadFolder,
                               const std::filesystem::path& programFolder);

private:
    // The folder followed by the name when that file exists; else the folder joins the
    // message's list of folders searched.
    bool TryFolder(const std::filesystem::path& folder, const std::filesystem::path& name,
                   std::filesystem::path& found);

    const plat::StringTable& m_strings;
    const FolderMemory& m_folders;
    plat::IUserPrompt& m_prompt;
    std::string m_message;
    std::vector<std::filesystem::path> m_listed;
};
