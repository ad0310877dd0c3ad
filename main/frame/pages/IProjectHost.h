#pragma once

#include "main/frame/pages/TagProject.h"

#include <filesystem>
#include <string>

class CFileHeaderChecker;
class FileError;
namespace plat {
class StringTable;
}

// What projects need of the frame: messages, prompts, the program's current folder, the
// project workspace pane, and the commands that open or create the files of each group.
class IProjectHost {
public:
    virtual ~IProjectHost() = default;

    virtual const plat::StringTable& Strings() = 0;
    virtual const CFileHeaderChecker& Checker() = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
    virtual void WarningMsg(const std::string& text) = 0;
    virtual bool YesNoMsg(const std::string& text) = 0;
    virtual void WriteReportStr(const std::string& text) = 0;
    // Makes the folder the program's current folder; false when it does not exist.
    virtual bool EnterFolder(const std::filesystem::path& folder) = 0;
    // The open-file prompt (with the overwrite question for saving); false when cancelled.
    virtual bool PromptOpenFile(std::filesystem::path& path, const std::string& filter,
                                const std::string& extension) = 0;
    // A plain save-file dialog without a proposed name; false when cancelled.
    virtual bool PromptSaveFile(std::filesystem::path& path, const std::string& filter,
                                const std::string& extension) = 0;

    // The pane: shown with its tree (at a placement when given) or hidden.
    virtual void ShowPane(const TAG_WINDOW_PLACEMENT* placement) = 0;
    virtual void HidePane() = 0;
    virtual TAG_WINDOW_PLACEMENT PanePlacement() = 0;
    // The tree changed: the pane redraws it and its caption.
    virtual void TreeChanged() = 0;

    // The commands of the groups: open a file (edit: for editing) and create a new file of
    // a group (2 location, 3 velocity, 4 loading, 5 configuration); false when not made.
    virtual void OpenGroupFile(int group, const std::filesystem::path& path, bool edit) = 0;
    virtual bool CreateGroupFile(int group, const std::filesystem::path& path) = 0;
};
