#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"

#include <cstdint>
#include <filesystem>
#include <string>

class CFileHeaderChecker;
class IFilterServices;

// One file of a series to be joined, as its heads describe it: a data file or a waveform
// file, its measurement header, its channel count (from a detached reading of its
// configuration image), and where its records or waves begin.
struct JoinSource {
    enum class Kind { Data, Osc };

    Kind kind = Kind::Data;
    std::filesystem::path path;
    TAG_MEAS_HEADER header{};
    TAG_SDO_HDR sdoHeader{};
    std::uint32_t channels = 0;
    std::uint64_t fileSize = 0;
    // The bytes after the configuration image: records or waves.
    std::uint64_t dataSize = 0;
    std::uint64_t HeadSize() const { return fileSize - dataSize; }
    // The list's texts: the wave count ("0" without waves, "???" when the file did not
    // count them).
    std::string WaveCountText() const;

    // Reads and checks the heads; false when the file cannot be taken (its message shown:
    // a file error, the header check's, or none for an empty path or another file type).
    static bool Read(const std::filesystem::path& path, JoinSource& out, IFilterServices& services,
                     const CFileHeaderChecker& checker);
};

// Whether the later measurement may follow the earlier one: the same channel count (waveform
// files pass 0 and 0), a start after the earlier one's and no more than 20 days later, and no
// overlap. The reason of a refusal (empty for the time tests) when it may not.
struct JoinCheck {
    bool ok = true;
    std::string reason;
};
JoinCheck CheckConsecutive(const TAG_MEAS_HEADER& earlier, const TAG_MEAS_HEADER& later,
                           std::uint32_t earlierChannels, std::uint32_t laterChannels,
                           const std::string& differentChannelsText);
