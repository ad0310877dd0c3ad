#pragma once

#include <filesystem>
#include <string>
#include <vector>

class FolderMemory;
class IFileChooser;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The program's file dialogs: the operator picks a file to open or a name to save under,
// starting in a given folder (the current folder when none). Saving onto an existing file
// asks first; No shows the dialog again.
class FilePrompts {
public:
    FilePrompts(IFileChooser& chooser, const FolderMemory& folders,
                const plat::StringTable& strings, plat::IUserPrompt& prompt);

    // 1 with the chosen full path in `out`, 0 on cancel. `open` 1 opens, 0 saves; the filter
    // is "text|pattern|...||".
    int PromptFileName(std::filesystem::path& out, int open, const std::string& filter,
                       const std::string& defaultExtension, const std::string& proposedName,
                       const std::filesystem::path& initialFolder);
    // The same dialog without the overwrite question.
    int ShowFileDialog(std::filesystem::path& out, int open, const std::string& filter,
                       const std::string& defaultExtension, const std::string& proposedName,
                       const std::filesystem::path& initialFolder);
    // The open dialog with several files selectable at once; 1 with the chosen full paths in
    // `out`, 0 on cancel.
    int PromptFileNames(std::vector<std::filesystem::path>& out, const std::string& filter,
                        const std::string& defaultExtension, const std::filesystem::path& initialFolder);

private:
    bool Choose(std::filesystem::path& path, int open, const std::string& filter,
                const std::string& defaultExtension);

    IFileChooser& m_chooser;
    const FolderMemory& m_folders;
    const plat::StringTable& m_strings;
    plat::IUserPrompt& m_prompt;
};
