/*
 * Checks the recovery of damaged data files: the search for errors, the question to the operator
 * and the copy with the bad parts left out. A test builds records in memory, damages them, calls
 * Save() and runs the recovery on the saved file. The host answers with preset paths and a preset
 * yes or no, and keeps the messages, titles and file errors. The builder's bytes stay in memory as
 * the measure for the recovered copy and for the untouched source.
 */
#include "main/frame/files/CDataFileRecovery.h"

#include "DataFileBuilder.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class RecoveryHost : public IRecoveryHost {
public:
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    std::filesystem::path source, target;
    bool createCopy = true;
    // Information and questions share this list, so messages[0] is the first text of either sort.
    std::vector<std::string> messages;
    std::vector<int> fileErrors;
    std::vector<std::string> titles;

    const CFileHeaderChecker& Checker() override { return checker; }
    bool PromptSource(std::filesystem::path& path) override
    {
        path = source;
        return true;
    }
    bool PromptTarget(std::filesystem::path& path) override
    {
        path = target;
        return true;
    }
    void ShowFileError(const std::string&, const FileError& error) override { fileErrors.push_back(error.cause()); }
    void InfoMsg(const std::string& text) override { messages.push_back(text); }
    bool YesNoMsg(const std::string& text) override
    {
        messages.push_back(text);
        return createCopy;
    }
    void ProgressTitle(const std::string& title) override { titles.push_back(title); }
    void ProgressPos(int) override {}
};

struct Recovery : testing::Test {
    TempDir dir;
    RecoveryHost host;
    CDataFileRecovery recovery{host};
    DataFileBuilder file{4};

    Recovery()
    {
        host.source = dir / "damaged.qrd";
        host.target = dir / "recovered.qrd";
    }
    void Save() { TempDir::WriteAll(host.source, file.bytes); }
    // The offset comes from the builder but also fits a recovered copy, because the head and image
    // in front of the records keep their size. The bytes must reach at least that far.
    std::vector<std::uint8_t> Records(const std::vector<std::uint8_t>& bytes) const
    {
        return {bytes.begin() + static_cast<std::ptrdiff_t>(file.firstRecord), bytes.end()};
    }
    static std::int32_t PulsesSum(const std::vector<std::uint8_t>& bytes)
    {
        std::int32_t sum = 0;
        // The sum lies 3820 bytes into the measurement header, which follows the 96-byte file
        // header. memcpy reads it without asking for alignment.
        std::memcpy(&sum, bytes.data() + 96 + 3820, 4);
        return sum;
    }
};

TEST_F(Recovery, CleanFileIsReportedAndNothingIsWritten)
{
    for (const auto& [kind, length] : {std::pair{5, 52}, {0, 44}, {1, 28}, {3, 20}, {4, 72}, {6, 12},
                                       {7, 72}, {9, 36}, {11, 20}, {33, 112}, {34, 20}})
        file.Add(static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(length), 3);
    Save();
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Clean);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "No errors found in file " + host.source.string() + ".");
    EXPECT_FALSE(std::filesystem::exists(host.target));
    // Of these kinds, 5 and 0 count as hits.
    EXPECT_EQ(recovery.Hits(), 2u);
    // The title for saving is absent, since a clean file ends after the search.
    EXPECT_EQ(host.titles, std::vector<std::string>{"Search for errors..."});
}

TEST_F(Recovery, GarbageBytesCountOneErrorEachAndEveryRecordIsKept)
{
    file.Add(5, 52, 0);
    file.Add(4, 72, 1);
    const std::vector<std::uint8_t> before = Records(file.bytes);
    // A record starts with its kind in the low 16 bits and its length in the high 16. Read at the
    // first garbage byte that gives kind 513 and length 1027, which is no record, so the search
    // moves on by one byte and counts one error; ten bytes make ten errors.
    file.Append("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10);
    file.Add(5, 52, 2);
    file.Add(33, 112, 900);  // no channel test
    auto good = file.bytes;
    Save();
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Recovered);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0], "In file " + host.source.string() + " errors found: 10!\nCreate recovered file?");
    const auto recovered = TempDir::ReadAll(host.target);
    // The garbage starts right after the first two records, 56 + 76 = 132 bytes in; taking it out
    // of the unsaved copy gives the expected records.
    good.erase(good.begin() + static_cast<std::ptrdiff_t>(file.firstRecord + before.size()),
               good.begin() + static_cast<std::ptrdiff_t>(file.firstRecord + before.size() + 10));
    EXPECT_EQ(Records(recovered), Records(good));
    // The two records of kind 5; kinds 4 and 33 add nothing to the sum.
    EXPECT_EQ(PulsesSum(recovered), 2);
    EXPECT_EQ(host.titles.back(), "Saving recovered data...");
}

TEST_F(Recovery, ChannelAtTheCountIsDroppedAsOneErrorAndThePulsesSumIsRecounted)
{
    TAG_MEAS_HEADER header{};
    // A wrong sum on purpose: the copy must hold the number of hits kept, 2, and not this value
    // less one.
    header.pulsesSum = 77;
    file = DataFileBuilder(4, header);
    file.Add(5, 52, 3);
    file.Add(5, 52, 4);  // the file has channels 0 to 3
    file.Add(0, 44, 1);
    Save();
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Recovered);
    // The record has a valid kind and length, so it is dropped whole as one error instead of byte
    // by byte.
    EXPECT_EQ(recovery.Errors(), 1u);
    const auto recovered = TempDir::ReadAll(host.target);
    EXPECT_EQ(PulsesSum(recovered), 2);
    // A body of 52 and one of 44 bytes, each with its 4-byte tag.
    EXPECT_EQ(Records(recovered).size(), 56u + 48u);
    // Head and image are copied as read, apart from the pulses sum.
    EXPECT_TRUE(std::equal(recovered.begin(), recovered.begin() + 96 + 3820, file.bytes.begin()));
}

TEST_F(Recovery, Kind33OnlyWithItsOwnLength)
{
    file.Add(33, 112, 0);
    file.Add(33, 20, 0);
    Save();
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Recovered);
    // Only a lower bound, as this test leaves open how many errors the search counts inside the
    // refused record.
    EXPECT_GE(recovery.Errors(), 1u);
    const auto records = Records(TempDir::ReadAll(host.target));
    // 112 bytes of body and the 4-byte tag; the record with the right length must come first and
    // whole.
    ASSERT_GE(records.size(), 116u);
    std::uint32_t tag = 0;
    std::memcpy(&tag, records.data(), 4);
    EXPECT_EQ(tag, 33u | (112u << 16));
}

TEST_F(Recovery, RecordCutShortAtTheEndIsDropped)
{
    file.Add(5, 52, 0);
    const auto whole = Records(file.bytes);
    file.Add(5, 52, 1);
    // Leaves 46 of the second record's 56 bytes, so its stored length reaches past the end of the
    // file.
    file.bytes.erase(file.bytes.end() - 10, file.bytes.end());
    Save();
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Recovered);
    EXPECT_EQ(Records(TempDir::ReadAll(host.target)), whole);
}

TEST_F(Recovery, SourceChosenAsTargetIsRefused)
{
    // Channel 9 does not exist in a file of four, which gives the recovery an error and so a
    // reason to ask for a target.
    file.Add(5, 52, 9);
    Save();
    const auto original = file.bytes;
    // Same file under a different spelling: comparing the two paths as text would miss it, and
    // writing the copy would destroy the source.
    host.target = dir.path() / "." / "damaged.qrd";
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Failed);
    EXPECT_EQ(host.fileErrors, std::vector<int>{FileError::sharingViolation});
    EXPECT_EQ(TempDir::ReadAll(host.source), original);
}

TEST_F(Recovery, DeclinedOrRefusedFilesWriteNothing)
{
    file.Add(5, 52, 9);
    Save();
    host.createCopy = false;
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Declined);
    EXPECT_FALSE(std::filesystem::exists(host.target));

    // 50 bytes are fewer than the 96 of the file header, so reading the head runs into the end of
    // the file.
    TempDir::WriteAll(host.source, std::vector<std::uint8_t>(50, 0));
    EXPECT_EQ(recovery.OnRecoverDataFile(), CDataFileRecovery::Outcome::Failed);
    // One entry in all, so declining the copy before was not reported as a file error.
    EXPECT_EQ(host.fileErrors, std::vector<int>{FileError::endOfFile});
}

} // namespace
