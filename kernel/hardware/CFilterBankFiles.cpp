/*
 * Finds filter image files in a folder, checks them and hands the fitting ones to the driver
 * through callbacks. Load picks the folder, sorts its files, reads each into memory, has
 * ParseImage take header and trailer apart, and then gives the entry a slot number before loading
 * it. The result lists the loaded entries in load order; it is empty when the hardware reports no
 * filter memory or the folder holds no files.
 */
#include "kernel/hardware/CFilterBankFiles.h"

#include "platform/Format.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::uint32_t kStrFolderNotFound = 45;
constexpr std::uint32_t kStrNoFilterFiles = 51;
constexpr std::uint32_t kStrFilterFile = 55;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kTrailerSize = 24; // type, 12 unread bytes, low and high cut-off

std::uint32_t le32(const std::uint8_t* p)
{
    // Assembled byte by byte, so the result does not depend on the host's byte order or on the
    // alignment of p.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

std::uint16_t CFilterBankFiles::KindOfCode(std::uint16_t code)
{
    switch (code) {
    case 0xAF18:
    case 0xAF19:
    case 0xAF48:
        return 4;
    case 0xAF28:
        return 5;
    default:
        return 3;
    }
}

bool CFilterBankFiles::ParseImage(const std::vector<std::uint8_t>& image, FilterBankEntry& entry, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (image.size() < kHeaderSize)
        return fail("shorter than its header");
    if (le32(image.data()) != kMagic)
        return fail("not a filter image");
    // Held in 64 bits so that a huge length in a damaged header cannot wrap round and pass the
    // size check below.
    const std::uint64_t body = le32(image.data() + 8);
    // Rounds up to a multiple of 16: a body of 20 bytes takes 32, so the image needs at least 16 +
    // 32 + 24 = 72 bytes.
    const std::uint64_t padded = (body + 15) / 16 * 16;
    if (kHeaderSize + padded + kTrailerSize > image.size())
        return fail("truncated: the body and trailer need " + std::to_string(kHeaderSize + padded + kTrailerSize) +
                    " bytes");
    const std::size_t p = static_cast<std::size_t>(padded);
    const std::uint32_t adcHz = le32(image.data() + 12);
    entry = FilterBankEntry{};
    entry.bank = le16(image.data() + 6);
    entry.kind = KindOfCode(le16(image.data() + 4));
    // The header value is divided by 1000, so 2000000 becomes 2000, which is also what a zero is
    // taken as.
    entry.adcFrequency = adcHz == 0 ? 2000 : adcHz / 1000;
    entry.type = le32(image.data() + kHeaderSize + p);
    // The trailer starts at 16 + p with the type; the 12 unread bytes put the cut-offs at 32 + p
    // and 36 + p. The division drops fractions, so 30500 becomes 30.
    entry.lowCut = le32(image.data() + 32 + p) / 1000;
    entry.highCut = le32(image.data() + 36 + p) / 1000;
    return true;
}

std::vector<FilterBankEntry> CFilterBankFiles::Load(const Memory& memory, const std::filesystem::path& folder,
                                                    const std::filesystem::path& base,
                                                    const std::set<std::uint16_t>& kindsPresent,
                                                    const Callbacks& cb)
{
    std::vector<FilterBankEntry> entries;
    // Both areas share one budget of entries, and a file is acceptable in size if it fits the
    // larger area.
    const std::uint64_t capacity = std::uint64_t{memory.areaACount} + memory.areaBCount;
    const std::uint32_t largest = std::max(memory.areaASize, memory.areaBSize);
    if (capacity == 0 || largest == 0)
        return entries;

    // The folder given, else "FILTERS" beside us, else where we are.
    std::filesystem::path where;
    if (isFolder(folder)) {
        where = folder;
    } else {
        const std::string tried = folder.empty() ? std::string() : folder.string() + ";";
        if (isFolder(base / "FILTERS")) {
            where = base / "FILTERS";
        } else {
            cb.report(plat::format(cb.text(kStrFolderNotFound), tried + "FILTERS"));
            where = base;
        }
    }

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that cannot be opened yields no items instead of an exception, and so ends in the
    // "no files" report below.
    for (const auto& item : std::filesystem::directory_iterator(where, ec))
        if (item.is_regular_file(ec))
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        cb.report(cb.text(kStrNoFilterFiles));
        return entries;
    }

    std::vector<std::uint8_t> image;
    for (const auto& file : files) {
        if (entries.size() >= capacity)
            break;
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec || size == 0 || size > largest)
            continue;
        std::ifstream in(file, std::ios::binary);
        image.assign(static_cast<std::size_t>(size), 0);
        if (!in || !in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(size)))
            break; // unreadable: the search ends, as it would on a read error
        // Files without the magic number are passed over silently; only a file that has it but
        // fails to parse gets a report line.
        if (image.size() < 4 || le32(image.data()) != kMagic)
            continue;
        FilterBankEntry entry{};
        std::string why;
        if (!ParseImage(image, entry, &why)) {
            cb.report("Filter file " + file.filename().string() + " skipped: " + why + ".");
            continue;
        }
        if (entry.kind < 3 || kindsPresent.count(entry.kind) == 0)
            continue;
        // Counts the entries loaded so far for both areas together. If two type 3 images are
        // followed by one of type 11, that one gets areaBFirst + 2, not areaBFirst.
        const auto n = static_cast<std::uint32_t>(entries.size());
        if (entry.type == 3 || entry.type == 8)
            entry.slot = memory.areaAFirst + n;
        else if (entry.type == 11)
            entry.slot = memory.areaBFirst + n;
        cb.load(entry.slot, image);
        cb.report(plat::format(cb.text(kStrFilterFile), static_cast<int>(entry.adcFrequency),
                               static_cast<int>(entry.type), static_cast<int>(entry.lowCut),
                               static_cast<int>(entry.highCut)));
        entries.push_back(entry);
    }
    return entries;
}
