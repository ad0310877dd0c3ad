/*
 * Checks how alarm records pass to and from an .alr file and the kernel's stored block. A file has
 * its header at the start, the record count at byte 96 and records of 1080 bytes from byte 100;
 * the block holds bare records. Loading replaces the working list only on success, while
 * `CAlarmList` also passes its records on to the kernel after reading the block or being replaced.
 */
#include "AlarmRecords.h"
#include "FakeAlarmKernel.h"
#include "TempDir.h"
#include "common/TagFileHdr.h"
#include "main/frame/alarms/AlarmFile.h"
#include "main/frame/alarms/CAlarmList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// `count` is what the file claims and `records` what it really contains, so a test can make the
// two disagree. The records are named A0, A1 and so on.
std::vector<std::uint8_t> AlrBytes(std::uint32_t type, std::uint32_t version, std::uint32_t subVersion,
                                   std::uint32_t count, std::size_t records)
{
    const TAG_FILE_HDR header = MakeFileHeader(type, version, subVersion);
    std::vector<std::uint8_t> bytes(100 + records * sizeof(TAG_ALARM), 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + 96, &count, 4);
    for (std::size_t k = 0; k < records; ++k) {
        const TAG_ALARM alarm = AlarmRecord("A" + std::to_string(k));
        std::memcpy(bytes.data() + 100 + k * sizeof(TAG_ALARM), &alarm, sizeof alarm);
    }
    return bytes;
}

// The stream is a temporary and closes with its statement, so the file is complete when the path
// is returned.
std::filesystem::path Write(const TempDir& dir, const std::vector<std::uint8_t>& bytes)
{
    const auto path = dir.path() / "set.alr";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// The working list starts with one record, which shows whether a load replaced it or left it
// alone.
struct Fixture {
    TempDir dir;
    FakeAlarmKernel kernel;
    std::vector<TAG_ALARM> working{AlarmRecord("kept")};
};

// No records is a valid file: loading succeeds and empties the list, dropping "kept".
TEST(AlarmFile, CountZeroIsAHundredBytesAndLoadsEmpty)
{
    Fixture f;
    const auto path = f.dir.path() / "empty.alr";
    ASSERT_TRUE(alarm_file::Save(path, f.kernel, {}));
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    EXPECT_TRUE(alarm_file::Load(path, f.kernel, f.working));
    EXPECT_TRUE(f.working.empty());
}

TEST(AlarmFile, SavedRecordsReadBackWithTheHeader)
{
    Fixture f;
    const auto path = f.dir.path() / "two.alr";
    const std::vector<TAG_ALARM> alarms{AlarmRecord("one").marker(), AlarmRecord("two")};
    ASSERT_TRUE(alarm_file::Save(path, f.kernel, alarms));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(std::filesystem::file_size(path));
    in.read(bytes.data(), bytes.size());
    ASSERT_EQ(bytes.size(), 100u + 2 * 1080);
    // The length is given because the expected text contains zero bytes.
    EXPECT_EQ(std::memcmp(bytes.data(), "\x13\x13\x55\xAA\x01\0\0\0\0\0\0\0\x09\xAA", 14), 0);
    EXPECT_EQ(bytes[96], 2);
    EXPECT_EQ(bytes[100 + 1004], 1); // the marker flag of the first record
    // A record begins with its name, so the second one starts with the 't' of "two" at byte 1180.
    EXPECT_EQ(bytes[100 + 1080], 't');
    ASSERT_TRUE(alarm_file::Load(path, f.kernel, f.working));
    ASSERT_EQ(f.working.size(), 2u);
    EXPECT_EQ(std::memcmp(&f.working[1], &alarms[1], sizeof(TAG_ALARM)), 0);
}

// A wrong version or subversion gives 10016; a wrong type, or a count larger than the records
// present, gives 10000. The last count needs far more bytes than 32 bits can express, so a wrapped
// size must not let it through. A fresh fixture per case keeps the messages apart.
TEST(AlarmFile, BadHeadersAndShortFilesAreRefusedAndTheWorkingListStays)
{
    struct Case {
        std::uint32_t type, version, subVersion, count;
        std::size_t records;
        std::uint32_t message;
    } cases[] = {
        {FILE_TYPE_ALARMS, 2, 0, 1, 1, 10016},
        {FILE_TYPE_ALARMS, 1, 1, 1, 1, 10016},
        {FILE_TYPE_FILTERS, 1, 0, 1, 1, 10000},
        {FILE_TYPE_ALARMS, 1, 0, 10, 9, 10000},
        {FILE_TYPE_ALARMS, 1, 0, 0xFFFFFFFF, 1, 10000},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_FALSE(alarm_file::Load(Write(f.dir, AlrBytes(c.type, c.version, c.subVersion, c.count, c.records)), f.kernel, f.working));
        EXPECT_EQ(f.kernel.errors, std::vector<std::uint32_t>{c.message}) << c.count;
        ASSERT_EQ(f.working.size(), 1u);
        EXPECT_EQ(f.working[0].name[0], 'k');
    }
    Fixture f;
    EXPECT_FALSE(alarm_file::Load(f.dir.path() / "missing.alr", f.kernel, f.working));
    EXPECT_EQ(f.kernel.fileErrors, std::vector<int>{FileError::fileNotFound});
    EXPECT_EQ(f.working.size(), 1u);
}

// One byte less than a record yields no alarm, yet the call still returns 1 and sends the kernel
// an empty list.
TEST(AlarmList, ShortBlockGivesAnEmptyListAndTheKernelStillHearsOfIt)
{
    FakeAlarmKernel kernel;
    kernel.blocks[12] = std::vector<std::uint8_t>(1079, 1);
    CAlarmList list;
    EXPECT_EQ(list.InitAlarms(kernel), 1);
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(kernel.storages.size(), 1u);
    EXPECT_TRUE(kernel.storages[0].empty());
}

TEST(AlarmList, BlockRecordsAreTakenAsTheyAreAndSavedBack)
{
    FakeAlarmKernel kernel;
    const TAG_ALARM alarm = AlarmRecord("stored").marker();
    // Seven bytes more than two records: the remainder is ignored on reading and is gone after
    // saving.
    std::vector<std::uint8_t> block(2 * 1080 + 7, 0);
    std::memcpy(block.data(), &alarm, sizeof alarm);
    std::memcpy(block.data() + 1080, &alarm, sizeof alarm);
    kernel.blocks[12] = block;
    CAlarmList list;
    ASSERT_EQ(list.InitAlarms(kernel), 1);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(kernel.storages.back().size(), 2u);
    list.SaveBlock(kernel);
    EXPECT_EQ(kernel.blocks[12].size(), 2u * 1080);
    list.Replace({}, kernel);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(kernel.storages.back().empty());
}

} // namespace
