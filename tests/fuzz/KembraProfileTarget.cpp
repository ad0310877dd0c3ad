#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "platform/qt/QtProfileStore.h"
#include "wave/shell/base/KembraSettings.h"

#include <fstream>
#include <string>

namespace fuzz {

// The input as the waveform program's profile (an INI file), every key read as the program
// reads it at start-up. Each input gets a name of its own: the settings cache would otherwise
// hand back a file read a moment before.
int KembraProfile(const std::uint8_t* data, std::size_t size)
{
    static unsigned long long runs = 0;
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = ScratchPath("kembra_profile");
        std::error_code error;
        std::filesystem::create_directory(made, error);
        return made;
    }();
    const auto path = folder / (std::to_string(++runs) + ".ini");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        const plat::QtProfileStore store(path);
        KembraSettings settings;
        settings.Load(store);
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    return 0;
}

} // namespace fuzz
