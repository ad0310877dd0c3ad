/*
 * Checks how the list of filter sets is filled, saved and loaded, and what remains of it when a
 * file is refused. Files are built byte by byte: a 96-byte header, the record count, the record
 * size and then the records. Loading either replaces the list as a whole or leaves it as it was,
 * with the reason recorded by the host. Sets are filled with one repeated byte, so a single byte
 * shows which set stands where.
 */
#include "RecordingFileHost.h"
#include "TempDir.h"
#include "common/TagFileHdr.h"
#include "main/post/filter/engine/CFilterSetList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Filling the whole object, padding included, makes two sets of the same fill equal byte for byte.
TAG_FILTER_SET MakeSet(std::uint8_t fill)
{
    TAG_FILTER_SET set;
    std::memset(&set, fill, sizeof set);
    return set;
}

// The list files a set as its bytes.
const std::uint8_t* Bytes(const TAG_FILTER_SET& set)
{
    return reinterpret_cast<const std::uint8_t*>(&set);
}

// count is what the file claims and records what it really holds; they are separate so that a file
// can promise more than it has.
std::vector<std::uint8_t> FileBytes(std::uint32_t signature, std::uint32_t type, std::uint32_t version,
                                    std::uint32_t subVersion, std::uint32_t count, std::uint32_t size,
                                    std::size_t records, std::uint8_t fill = 0x5A)
{
    TAG_FILE_HDR header = MakeFileHeader(type, version, subVersion);
    // Set after the header is made, so that a wrong signature can be filed.
    header.signature = signature;
    std::vector<std::uint8_t> bytes(sizeof header + 8 + records * size, fill);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + 96, &count, 4);
    std::memcpy(bytes.data() + 100, &size, 4);
    return bytes;
}

std::filesystem::path Write(const TempDir& dir, const std::vector<std::uint8_t>& bytes)
{
    const auto path = dir.path() / "sets.flt";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the path is used.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// The list starts with two sets, of fill 1 and 2, so a refused load can be told from one that
// replaced or emptied it.
struct Fixture {
    TempDir dir;
    RecordingFileHost host;
    CFilterSetList list;
    Fixture()
    {
        list.Add(MakeSet(1));
        list.Add(MakeSet(2));
    }
};

TEST(FilterSetFile, EmptyFileOf104BytesEmptiesTheList)
{
    Fixture f;
    // A count of 0 is a valid file: it loads and empties the list without an error.
    EXPECT_TRUE(f.list.LoadFile(Write(f.dir, FileBytes(FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 1, 0, 1232, 0)), f.host));
    EXPECT_EQ(f.list.LastIndex(), -1);
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(FilterSetFile, HeaderChecksRefuseWithTheirMessageAndKeepTheList)
{
    // Version 1.1 is accepted while 2.0 is refused, so the test is not simply for versions below
    // 2.1. A wrong type and a wrong signature each have their own message.
    struct Case {
        std::uint32_t signature, type, version, subVersion;
        std::uint32_t message; // 0: accepted
    } cases[] = {
        {FILE_SIGNATURE, FILE_TYPE_FILTERS, 1, 1, 0},
        {FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 0, 10016},
        {FILE_SIGNATURE, FILE_TYPE_DATA, 2, 1, 130},
        {FILE_SIGNATURE, FILE_TYPE_PROJECT, 2, 1, 130},
        {0x1515CFCF, FILE_TYPE_FILTERS, 2, 1, 10000},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because an accepted file replaces the list and errors would
        // add up.
        Fixture f;
        const bool loaded = f.list.LoadFile(Write(f.dir, FileBytes(c.signature, c.type, c.version, c.subVersion, 1, 1232, 1)), f.host);
        EXPECT_EQ(loaded, c.message == 0) << c.message;
        if (c.message) {
            EXPECT_EQ(f.host.errors, std::vector<std::uint32_t>{c.message});
            EXPECT_EQ(f.list.Count(), 2);
            EXPECT_EQ(Bytes(f.list.Set(1))[0], 2);
        } else {
            EXPECT_EQ(f.list.Count(), 1);
            EXPECT_EQ(Bytes(f.list.Set(0))[100], 0x5A);
        }
    }
}

TEST(FilterSetFile, OldRecordsLoadWithTheTwoNewWordsCleared)
{
    Fixture f;
    ASSERT_TRUE(f.list.LoadFile(Write(f.dir, FileBytes(FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 1, 2, 1160, 2)), f.host));
    ASSERT_EQ(f.list.Count(), 2);
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t* bytes = Bytes(f.list.Set(k));
        // Old records take 1160 bytes. Byte 1155 keeps the file's fill, but the eight bytes from
        // 1156 on are cleared, even where the old record had the fill up to 1159.
        EXPECT_EQ(bytes[1155], 0x5A);
        for (int at = 1156; at < 1164; ++at)
            EXPECT_EQ(bytes[at], 0) << at;
    }
}

TEST(FilterSetFile, ShortOrOversizedCountsAreRefusedBeforeTheListChanges)
{
    struct Case {
        std::uint32_t count, size;
        // In turn: three sets claimed but two present, the same with old records, 21 complete sets
        // where the list holds 20, and a count whose product with the size does not fit in 32
        // bits.
        std::size_t records;
    } cases[] = {{3, 1232, 2}, {2, 1160, 1}, {21, 1232, 21}, {0xFFFFFFFF, 1232, 1}};
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_FALSE(f.list.LoadFile(Write(f.dir, FileBytes(FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 1, c.count, c.size, c.records)), f.host));
        EXPECT_EQ(f.host.errors, std::vector<std::uint32_t>{130}) << c.count;
        EXPECT_EQ(f.list.Count(), 2);
    }
}

TEST(FilterSetFile, TruncatedHeaderAndUnknownRecordSize)
{
    Fixture f;
    auto bytes = FileBytes(FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 1, 1, 1232, 1);
    // Fifty bytes end within the 96-byte header.
    bytes.resize(50);
    EXPECT_FALSE(f.list.LoadFile(Write(f.dir, bytes), f.host));
    EXPECT_EQ(f.list.Count(), 2);
    // A record size of neither layout means no set: the list empties.
    EXPECT_TRUE(f.list.LoadFile(Write(f.dir, FileBytes(FILE_SIGNATURE, FILE_TYPE_FILTERS, 2, 1, 1, 500, 1)), f.host));
    EXPECT_EQ(f.list.Count(), 0);
    EXPECT_FALSE(f.list.LoadFile(f.dir.path() / "missing.flt", f.host));
    // The host is shared by the three loads, so this also shows that the first two raised no file
    // error.
    EXPECT_EQ(f.host.fileErrors, std::vector<int>{FileError::fileNotFound});
}

TEST(FilterSetFile, SavedFileHasTheHeaderAndReadsBack)
{
    Fixture f;
    const auto path = f.dir.path() / "out.flt";
    ASSERT_TRUE(f.list.SaveFile(path, f.host));
    // 104 bytes of head and 2 x 1232 of sets make 2568.
    ASSERT_EQ(std::filesystem::file_size(path), 104u + 2 * 1232);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(104 + 2 * 1232);
    in.read(bytes.data(), bytes.size());
    TAG_FILE_HDR header;
    std::memcpy(&header, bytes.data(), 96);
    EXPECT_EQ(header.signature, FILE_SIGNATURE);
    EXPECT_EQ(header.version, 2u);
    EXPECT_EQ(header.subVersion, 1u);
    EXPECT_EQ(header.fileType, 0xAA05u);
    EXPECT_EQ(header.controllerVersion, 77u);
    EXPECT_EQ(bytes[96], 2);
    // The low byte of the size comes first: 1232 = 4 x 256 + 208. The cast is needed because char
    // may be signed, and 208 would then read as negative.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[100]), 1232 & 0xFF);
    // The first byte of the second set, whose fill is 2.
    EXPECT_EQ(bytes[104 + 1232], 2);
    CFilterSetList other;
    ASSERT_TRUE(other.LoadFile(path, f.host));
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(Bytes(other.Set(0))[7], 1);
}

TEST(FilterSetList, EqualSetMovesLastAndTheOldestDropsWhenFull)
{
    CFilterSetList list;
    for (int k = 0; k < 20; ++k)
        list.Add(MakeSet(std::uint8_t(k)));
    // The list is full, but an equal set is taken from its place and put last, so nothing drops
    // out; the set of fill 6 moves up to index 5.
    list.Add(MakeSet(5));
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(Bytes(list.Set(19))[0], 5);
    EXPECT_EQ(Bytes(list.Set(5))[0], 6);
    // No set equals this one, so the oldest, of fill 0, makes room and fill 1 becomes the first.
    list.Add(MakeSet(99));
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(Bytes(list.Set(0))[0], 1);
    EXPECT_EQ(Bytes(list.Set(19))[0], 99);
}

} // namespace

namespace {

TEST(FilterSetCommands, PromptedSaveAndLoad)
{
    Fixture f;
    std::vector<std::string> filters;
    bool cancel = false;
    const auto path = f.dir.path() / "chosen.flt";
    // Stands in for the file dialog. It sets the path even when cancelled, so the caller must go
    // by the result alone; the recorded filters also count how often it was asked.
    FrameFileChooser chooser = [&](std::filesystem::path& p, bool, const std::string& filter, const std::string& ext) {
        filters.push_back(filter + "/" + ext);
        p = path;
        return !cancel;
    };
    f.list.SaveFilterFile(f.host, chooser);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(filters.at(0), "Filters files (*.flt)|*.flt|All files (*.*)|*.*||/flt");
    CFilterSetList other;
    cancel = true;
    // A cancelled choice returns 0 and leaves the list alone; a load returns 1.
    EXPECT_EQ(other.LoadFilterFile({}, f.host, chooser), 0);
    EXPECT_EQ(other.Count(), 0);
    cancel = false;
    EXPECT_EQ(other.LoadFilterFile({}, f.host, chooser), 1);
    EXPECT_EQ(other.Count(), 2);
    // A given path is read without asking.
    const std::size_t asked = filters.size();
    // The chooser passed is empty, so the given path has to be enough.
    EXPECT_EQ(other.LoadFilterFile(path, f.host, {}), 1);
    EXPECT_EQ(filters.size(), asked);
}

} // namespace
