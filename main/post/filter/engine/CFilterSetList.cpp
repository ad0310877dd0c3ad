/*
 * Keeps the recent filter sets in a fixed array and moves the whole list to and from a file. Slots
 * 0 to m_nLastFilterSet are in use, with the newest last and -1 meaning empty. A file is a header,
 * two 32-bit words for the number of sets and the record size, then the records. Loading checks
 * and reads everything into a temporary first, and the list changes only once nothing can fail any
 * more.
 */
#include "main/post/filter/engine/CFilterSetList.h"

#include "common/TagFileHdr.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/IFrameFileHost.h"
#include "main/datafiles/PathUtf8.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kSubVersion = 1;
// The 8 bytes are the two count words that follow the header.
constexpr std::uint64_t kHeadSize = sizeof(TAG_FILE_HDR) + 8;

// The header checks in their order; 0 when the header is acceptable (the version is not
// compared).
std::uint32_t headerError(const TAG_FILE_HDR& header)
{
    // The signature is tested first, so a foreign file is reported as such and not as a wrong type
    // or version.
    if (header.signature != FILE_SIGNATURE)
        return sorvik_ids::INVALID_FILE_SIGNATURE;
    if (header.fileType != FILE_TYPE_FILTERS)
        return sorvik_ids::INVALID_FILTERS_FILE;
    if (header.subVersion != kSubVersion)
        return sorvik_ids::INVALID_DATA_FILE_VERSION;
    return 0;
}

} // namespace

void CFilterSetList::Add(const TAG_FILTER_SET& set)
{
    const auto begin = m_RecentFilterSets.begin();
    auto end = begin + Count();
    const auto same = std::find_if(begin, end, [&](const TAG_FILTER_SET& held) {
        // The comparison is bytewise: sets differing in any byte are separate entries.
        return std::memcmp(&held, &set, sizeof set) == 0;
    });
    if (same != end) {
        // Closes the gap and lets the set be added again at the end: adding B to A, B, C gives A,
        // C, B.
        std::copy(same + 1, end, same);
        --m_nLastFilterSet;
    } else if (Count() == kSlots) {
        // With 20 sets held, slots 1 to 19 move down to 0 to 18 and the new set lands in slot 19.
        std::copy(begin + 1, end, begin);
        --m_nLastFilterSet;
    }
    m_RecentFilterSets[++m_nLastFilterSet] = set;
}

bool CFilterSetList::SaveFile(const std::filesystem::path& path, IFrameFileHost& host) const
{
    try {
        ReplacingFile file(path);
        TAG_FILE_HDR header = MakeFileHeader(FILE_TYPE_FILTERS, kVersion, kSubVersion);
        header.controllerVersion = host.GetContrVersion();
        const std::uint32_t counts[2] = {static_cast<std::uint32_t>(Count()), kRecordSize};
        file.write(&header, sizeof header);
        file.write(counts, sizeof counts);
        // The sets are written as one block, which relies on a set in memory being exactly
        // kRecordSize bytes; three sets take 3696 bytes.
        file.write(m_RecentFilterSets.data(), std::size_t(Count()) * kRecordSize);
        // Commit comes last, so a failed write leaves by the exception without reaching it.
        file.commit();
        return true;
    } catch (const FileError& error) {
        host.ShowFileError(PathUtf8(path), error);
        return false;
    }
}

bool CFilterSetList::LoadFile(const std::filesystem::path& path, IFrameFileHost& host)
{
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        TAG_FILE_HDR header{};
        std::uint32_t counts[2] = {};
        // A file too short for its header is no filter-set file.
        if (file.read(&header, sizeof header) != sizeof header || file.read(counts, sizeof counts) != sizeof counts) {
            // What was read of the header is still checked, so a more exact error wins; the
            // general one serves a good header with its counts cut off.
            host.ErrMsg(headerError(header) ? headerError(header) : sorvik_ids::INVALID_FILTERS_FILE);
            return false;
        }
        if (const std::uint32_t error = headerError(header)) {
            host.ErrMsg(error);
            return false;
        }
        // Both reads succeeded, so the file is at least kHeadSize long and the subtraction below
        // cannot wrap. Three old records need 3 * 1160 = 3480 bytes after the head.
        std::uint32_t count = counts[0];
        const std::uint32_t size = counts[1];
        if (size != kRecordSize && size != kOldRecordSize)
            count = 0; // an unknown layout holds no set
        // The list holds 20 sets, and the file must hold every set it announces: checked
        // before anything of the list is touched.
        if (count > kSlots || file.length() - kHeadSize < std::uint64_t(count) * size) {
            host.ErrMsg(sorvik_ids::INVALID_FILTERS_FILE);
            return false;
        }
        std::vector<TAG_FILTER_SET> sets(count);
        for (TAG_FILTER_SET& set : sets) {
            // A read failing halfway throws while only the temporary is filled. An old record
            // fills just the front of its set.
            file.readExact(&set, size);
            if (size == kOldRecordSize)
                set.afterDurOn = set.afterDurJoin = 0; // the two words the old layout lacks
        }
        std::copy(sets.begin(), sets.end(), m_RecentFilterSets.begin());
        // Count() follows from this index, so older sets left in the slots above it are out of
        // use. A count of 0 gives -1, an empty list.
        m_nLastFilterSet = static_cast<std::int32_t>(count) - 1;
        return true;
    } catch (const FileError& error) {
        host.ShowFileError(PathUtf8(path), error);
        return false;
    }
}

void CFilterSetList::SaveFilterFile(IFrameFileHost& host, const FrameFileChooser& chooser) const
{
    std::filesystem::path path;
    if (chooser && chooser(path, false, host.Text(kFilterText), host.Text(kExtensionText)))
        SaveFile(path, host);
}

int CFilterSetList::LoadFilterFile(std::filesystem::path path, IFrameFileHost& host, const FrameFileChooser& chooser)
{
    // The operator is asked only when no path was given; without a chooser, or on cancel, nothing
    // is loaded.
    if (path.empty() && !(chooser && chooser(path, true, host.Text(kFilterText), host.Text(kExtensionText))))
        return 0;
    return LoadFile(path, host) ? 1 : 0;
}
