#pragma once

#include "main/location/CVelocityMeas.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class CMsgMan;

// The velocity configuration file (.vfg): the common file header, then one velocity or
// distance measurement scheme in 47 bytes, 143 bytes in all. A file is checked whole before
// anything of it is taken: a refused header shows its own message, and a file too short for
// its scheme, or with a scheme no measurement can run (Acceptable), shows the message of a
// bad location file; either way the caller's scheme stays as it was. A scheme opened from a
// project runs without the dialog's checks, so the reader holds them itself.
class VelocityFile {
public:
    static constexpr std::size_t kSize = 143;
    static constexpr std::uint32_t kVersion = 34;

    enum class Result { Ok, Refused };

    // Option bits of the scheme.
    static constexpr std::uint32_t kAmpCheckBit = 1;
    static constexpr std::uint32_t kDeadTimeBit = 2;
    static constexpr std::uint32_t kDistanceBit = 4;

    static std::vector<std::uint8_t> Build(const VelocityScheme& scheme, std::uint32_t controllerVersion);
    static Result Parse(const std::vector<std::uint8_t>& bytes, const CMsgMan& messages, VelocityScheme* scheme);

    // The file's first 143 bytes (fewer when it is shorter); FileError when it cannot be read.
    static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
    // Creates or truncates the file; FileError when it cannot be written.
    static void Write(const std::filesystem::path& path, const VelocityScheme& scheme,
                      std::uint32_t controllerVersion);

    // Hits name their channel in 16 bits: no system has a channel beyond.
    static constexpr std::int64_t kChannelLimit = 0x10000;

    // Whether a measurement can run the scheme: each channel none (-1) or one a system can
    // have; bounds from 0 up with the lower below the upper (above 0 for a velocity, which
    // divides by it); a distance (or velocity) above 0 within the file's signed field. A
    // scheme without channels, as a new scheme file is written, has no distance yet.
    static bool Acceptable(const VelocityScheme& scheme);

    // A channel the configuration does not have (none, -1, is allowed).
    static bool HasInaccessibleChannels(const VelocityScheme& scheme, std::uint32_t channelCount);
};
