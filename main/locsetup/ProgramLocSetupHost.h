#pragma once

#include "main/locsetup/model/ILocSetupHost.h"

class FilePrompts;
class QWidget;

// The frame's side of the location set-up: the program's file prompts (which start in the
// current folder and ask before overwriting) and the desktop's colour dialog over the frame.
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
};
