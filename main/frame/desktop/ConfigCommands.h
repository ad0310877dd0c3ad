#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CMsgMan;
class FileError;
class DesktopState;
class GraphWindowList;
class IConfigCommandHost;
class IFrameKernel;

namespace plat {
class StringTable;
}

// Creating, opening and saving configuration files from the main window. Opening rebuilds
// the desktop from the new image without restarting the program.
class ConfigCommands {
public:
    // "File %s exist.\nDo you want to overwrite it?"
    static constexpr std::uint32_t kOverwriteText = 132;
    // "Invalid path %s.\nChange it?"
    static constexpr std::uint32_t kInvalidPathText = 112;
    // "File %s cannot be saved: %s.\nChange it?" with the system's words for what stands in
    // the way (a read-only file system, no permission).
    static constexpr std::uint32_t kCannotSaveText = 29036;
    // "The configuration cannot be saved as %s: its path has %d characters, and a
    // measurement file's header, which names the configuration in use, holds at most %d.
    // \nChange it?" and the same for a path with letters outside the code page.
    static constexpr std::uint32_t kConfigPathTooLongText = 29041;
    static constexpr std::uint32_t kConfigPathTooLongWideText = 29042;

    ConfigCommands(IFrameKernel& kernel, GraphWindowList& windows, DesktopState& desktop, TAG_MEAS_HEADER& header,
                   const CMsgMan& messages, const plat::StringTable& strings, IConfigCommandHost& host);

    void OnCreateConfig();
    void OnOpenConfig();
    void OnSaveConfig();
    // false when the configuration was not applied: acquisition not stopped, a replay under
    // way, or the kernel refused the file.
    bool ApplyConfiguration(const std::filesystem::path& path);

    // The configuration file named in the measurement header.
    std::filesystem::path CurrentConfigPath() const;

private:
    void SetCurrentConfigPath(const std::filesystem::path& path);
    // Asks until the operator gives a file that may be written, or cancels.
    std::optional<std::filesystem::path> AskSaveTarget(const std::filesystem::path& proposed);
    // The question after a file that cannot be saved: why, and whether to choose another.
    std::string SaveQuestion(const std::string& shown, const FileError& error) const;
    // The question after a name the measurement header cannot hold whole; empty when it fits.
    std::string TooLongQuestion(const std::string& shown) const;

    IFrameKernel& m_kernel;
    GraphWindowList& m_windows;
    DesktopState& m_desktop;
    TAG_MEAS_HEADER& m_header;
    const CMsgMan& m_messages;
    const plat::StringTable& m_strings;
    IConfigCommandHost& m_host;
};
