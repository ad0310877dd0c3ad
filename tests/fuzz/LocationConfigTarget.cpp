#include "FuzzTargets.h"

#include "FuzzLocation.h"
#include "QuietChecker.h"

#include "main/locsetup/model/LfgFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fuzz {

namespace {

constexpr std::int32_t kMostAreaCells = 1000;

// What the body of the groups reads back as, written again: the writer's own file must read
// back to the same bytes, or saving a configuration would change it.
void RoundTrip(const LfgFile::Content& content, const LfgFile::ReadOptions& options)
{
    const std::vector<std::uint8_t> written = LfgFile::BuildBody(content.legend, content.groups, options.channelCount);
    LfgFile::Content again;
    if (!LfgFile::ParseBody(written.data(), written.size(), LfgFile::kSubVersion, options, &again))
        __builtin_trap(); // the writer's own body refused
    if (LfgFile::BuildBody(again.legend, again.groups, options.channelCount) != written)
        __builtin_trap(); // a group read back otherwise than written
}

} // namespace

// The input as a location configuration file opened through Location > Open location: the
// header checked, the body read, written and read back, the groups built by the location
// manager and a few intervals of hits located by them.
int LocationConfig(const std::uint8_t* data, std::size_t size)
{
    const CFileHeaderChecker& checker = QuietChecker();
    TAG_FILE_HDR header{};
    if (size < sizeof header)
        return 0;
    std::memcpy(&header, data, sizeof header);
    if (!checker.CheckFileHeader(header, HeadedFileKind::Location))
        return 0;
    LfgFile::ReadOptions options;
    options.channelCount = FuzzLocation::kChannels;
    options.pageCount = 2;
    LfgFile::Content content;
    if (!LfgFile::ParseBody(data + sizeof header, size - sizeof header, header.subVersion, options, &content))
        return 0;
    RoundTrip(content, options);
    // A belt sphere's search grows a region up to its bound, each cell costed against every
    // hit: at the default bound a pack costs a second under the fuzzer's instrumentation. A
    // smaller bound reaches the same paths, its own refusal included, in a tenth of the time.
    for (TAG_LOC_GROUP& g : content.groups)
        g.MaxAreaSize = std::min(g.MaxAreaSize, kMostAreaCells);
    FuzzLocation location;
    location.Open(content.groups);
    location.LocateIntervals(FuzzLocation::Seed(data, size));
    return 0;
}

} // namespace fuzz
