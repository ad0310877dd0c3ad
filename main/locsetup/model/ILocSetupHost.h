#pragma once

#include "common/GdiTypes.h"

#include <filesystem>
#include <optional>
#include <string>

// What the location set-up dialogs ask of the program's frame: its file dialog and the colour
// dialog.
class ILocSetupHost {
public:
    virtual ~ILocSetupHost() = default;

    // A file to open or a name to save under (the proposed name filled in, when there is one),
    // none when the operator cancels. The filter is "text|pattern|...||"; askOverwrite makes
    // saving onto an existing file ask first.
    virtual std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                                const std::string& defaultExtension,
                                                                bool askOverwrite,
                                                                const std::string& proposedName) = 0;
    virtual std::optional<COLORREF> ChooseColor(COLORREF initial) = 0;
};
