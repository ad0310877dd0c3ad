#pragma once

#include "main/locsetup/model/ILocSetupHost.h"

#include <map>

class FilePrompts;
class QWidget;

// The frame's side of the location set-up: the program's file prompts (which ask before
// overwriting) and the desktop's colour dialog over the frame. A prompt for a kind of file (its
// extension) starts in the folder where the last file of that kind was opened or saved; the
// first starts in the current folder.
class ProgramLocSetupHost final : public ILocSetupHost {
public:
    ProgramLocSetupHost(FilePrompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}

    std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                        const std::string& defaultExtension,
                                                        bool askOverwrite, const std::string& proposedName) override;
    std::optional<COLORREF> ChooseColor(COLORREF initial) override;

private:
    FilePrompts& prompts_;
    QWidget* parent_;
    std::map<std::string, std::filesystem::path> lastFolders_; // by extension
};
