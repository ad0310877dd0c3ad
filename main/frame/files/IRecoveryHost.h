#pragma once

#include <filesystem>
#include <string>

class CFileHeaderChecker;
class FileError;

// What the recovery of a damaged data file needs of the frame: the file prompts, the
// message boxes, the file-error box and the progress dialog.
class IRecoveryHost {
public:
    virtual ~IRecoveryHost() = default;

    virtual const CFileHeaderChecker& Checker() = 0;
    // The open prompt for the damaged file; false when cancelled.
    virtual bool PromptSource(std::filesystem::path& source) = 0;
    // The save prompt for the recovered copy; false when cancelled.
    virtual bool PromptTarget(std::filesystem::path& target) = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
    virtual void InfoMsg(const std::string& text) = 0;
    // true for Yes.
    virtual bool YesNoMsg(const std::string& text) = 0;
    virtual void ProgressTitle(const std::string& title) = 0;
    virtual void ProgressPos(int percent) = 0;
};
