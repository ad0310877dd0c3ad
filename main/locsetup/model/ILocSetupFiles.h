#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The program's file dialog and version number as the location configuration files use them.
class ILocSetupFiles {
public:
    virtual ~ILocSetupFiles() = default;
    // The program's file dialog: true with the chosen path. Saving onto an existing file asks
    // first. The filter is "text|pattern|...||".
    virtual bool PromptFileName(std::filesystem::path& out, bool open, const std::string& filter,
                                const std::string& defaultExtension, const std::string& proposedName) = 0;
    // The program's version word that a saved file records (AppVersionNumber).
    virtual std::uint32_t AppVersion() const = 0;
};
