#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace plat {
class IProfileStore;
class ISoundPlayer;
class IUserPrompt;
class StringTable;
} // namespace plat

// What the waveform program's windows use of the platform: texts, message boxes, the
// profile, sounds, and the file-name dialog (tests answer it from a script).
struct KembraServices {
    const plat::StringTable* strings = nullptr;
    plat::IUserPrompt* prompt = nullptr;
    plat::IProfileStore* profile = nullptr;
    plat::ISoundPlayer* sound = nullptr;
    // Asks for a file name (open or save, the filter text and default extension of the
    // string table). Null: the system's file dialog.
    std::function<bool(std::filesystem::path& path, bool open, const std::string& filter,
                       const std::string& extension)>
        browse;
};
