#pragma once

#include "main/location/ICalibrProcess.h"

#include "platform/FileError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class CFileHeaderChecker;

// The calibration configuration file (.clb): the common header, the system's channel count,
// the settings record, three counted channel lists, the statistics source name (260 bytes),
// the testing profile name (256 bytes) and three sized window blocks. Every count and size is
// checked against the bytes left before anything is allocated, and the caller's
// configuration changes only after the whole body was read.
class CalibrFile {
public:
    enum class Result {
        Ok,
        BadHeader, // refused by the header check, which has shown its message
        FileError, // cannot be opened, read or written, or ends early: see error
    };

    static constexpr std::size_t kTextSize = 260;
    static constexpr std::size_t kProfileSize = 256;
    // Far above any scheme's file (lists of a few hundred channels, window blocks of a few
    // kilobytes), and low enough that a wrong pick is refused before it is read whole.
    static constexpr std::uintmax_t kMaxFileSize = 16u << 20;

    static std::vector<std::uint8_t> Build(const CalibrConfig& config, std::uint32_t controllerVersion);

    // Reads the body after an accepted header into config: the channel count, the cleaned
    // settings, the lists, both texts and the blocks; the other members stay as they were.
    // False when the body ends early; config is then untouched.
    static bool ParseBody(const std::uint8_t* body, std::size_t size, CalibrConfig* config);

    // error receives the cause for FileError results.
    static Result Load(const std::filesystem::path& path, const CFileHeaderChecker& checker,
                       CalibrConfig* config, std::optional<FileError>* error);
    static Result Save(const std::filesystem::path& path, const CalibrConfig& config,
                       std::uint32_t controllerVersion, std::optional<FileError>* error);
};
