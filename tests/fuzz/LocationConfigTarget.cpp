#include "FuzzTargets.h"

#include "FuzzLocation.h"
#include "QuietChecker.h"

#include "main/locsetup/model/LfgFile.h"

#include <cstring>
#include <vector>

namespace fuzz {

namespace {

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
    FuzzLocation location;
    location.Open(content.groups);
    location.LocateIntervals(FuzzLocation::Seed(data, size));
    return 0;
}

} // namespace fuzz
