#pragma once

#include "main/graphs/model/IGraphHost.h"
#include "main/location/TagLocGroup.h"

#include "common/TagFileHdr.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The location configuration file (.lfg) without any widget or file: the 96-byte common
// header, then the body: a tag (0x300000 plus the channel count; bits 20 and 21 mark fields
// newer files have), the cluster legend, the group count and one block per group. Sub-version
// 8 is written; sub-versions 0 to 8 are read, older ones with the defaults of their time.
//
// The reader trusts no count: a group, sensor, cell, area, point or block count that the rest
// of the body cannot hold is refused before anything is allocated, and the caller's groups are
// only replaced by a body read whole.
class LfgFile {
public:
    static constexpr std::uint32_t kVersion = 33;
    static constexpr std::uint32_t kSubVersion = 8;
    static constexpr std::uint32_t kHeightMark = 0x200000;
    static constexpr std::uint32_t kWindowMark = 0x100000;

    struct ReadOptions {
        std::uint32_t channelCount = 0;  // sensors on a channel at or above it are inaccessible
        std::uint32_t pageCount = 1;     // a page at or above it becomes the new-group page
        std::uint16_t newGroupPage = 0;
        // The residual tolerance of files that lack it; none: the file's cluster size X.
        std::optional<std::int32_t> defaultTolerance;
    };

    struct Content {
        ClusterMapSettings legend;
        std::vector<TAG_LOC_GROUP> groups;
        bool inaccessibleChannels = false;
    };

    // The header a writer puts first: the controller version at 16, the saving program's
    // version word at 20.
    static TAG_FILE_HDR MakeHeader(std::uint32_t controllerVersion, std::uint32_t savedBy);

    // The body after the header, read in the layout of the sub-version; false when the body is
    // short or holds an impossible count (nothing of `out` is then changed).
    static bool ParseBody(const std::uint8_t* body, std::size_t size, std::uint32_t subVersion,
                          const ReadOptions& options, Content* out);

    // The body of sub-version 8. Every group's lists must hold what its block requires
    // (CompleteLists); a shorter list is written as far as it goes and then with zero records.
    static std::vector<std::uint8_t> BuildBody(const ClusterMapSettings& legend, const std::vector<TAG_LOC_GROUP>& groups,
                                               std::uint32_t channelCount);

    // The number of sensor records a group's block holds; none when the group's counts define
    // none (a belt-mode sphere with no belts or fewer than two sensors).
    static std::optional<std::uint64_t> SensorRecordCount(const TAG_LOC_GROUP& group);

    // A longitude/latitude sphere records how many cube-net copies follow its sensors; the
    // writer sets that count from the list before writing.
    static void SetExtraSensors(TAG_LOC_GROUP& group);

    // Whether a group's sensor count is backed: no more sensors than the group has records for,
    // or than the system has channels. A count beyond both comes from a damaged file.
    static bool SensorCountBacked(const TAG_LOC_GROUP& group, std::uint32_t channelCount);

    // Makes a group's sensor list as long as its block requires, for writing. A list that is
    // already long enough stays. A short list is refused (false) when it is empty, the group's
    // details are out of date, its sensor count is not backed or the records it lacks are
    // more than its sensors can require; otherwise a cylinder's ring of one sensor gets its
    // own wrap point and any records still missing are copies of the list's last record.
    static bool CompleteLists(TAG_LOC_GROUP& group, bool detailsValid, std::uint32_t channelCount);
};
