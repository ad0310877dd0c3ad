/*
 * Checks how a calibration configuration becomes bytes, is saved and is read back, and what a
 * refused file leaves behind. Good images come from Build; the failure tests damage a copy, by
 * changing one word or cutting off its end, write it to a temporary directory and load it through
 * the fixture. A load can be refused in two ways: a bad header puts a message to the prompt, while
 * a missing or short file is reported through the error object. Several tests preset the
 * configuration first, so that a partly applied file would show.
 */
#include "main/calibration/CalibrFile.h"
#include "main/calibration/TagClbSettings.h"

#include "common/CMsgMan.h"
#include "common/TagFileHdr.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/location/CCalibrFacet.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class CalibrFileTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir_ / name;
        TempDir::WriteAll(path, bytes);
        return path;
    }
    // Clears error_ first, so an error seen after the call belongs to this load and not to an
    // earlier one in the same loop.
    CalibrFile::Result Load(const fs::path& path, CalibrConfig* config)
    {
        error_.reset();
        return CalibrFile::Load(path, checker_, config, &error_);
    }
    // The lists have four, two and one entries and the blocks 17, 3 and 0 bytes, so a reader that
    // swaps two of a kind or miscounts one cannot pass the round trip. The offset computed in the
    // huge-size test relies on these block lengths.
    static CalibrConfig Sample()
    {
        CalibrConfig c;
        c.channels = 12;
        c.settings = MakeDefaultClbSettings();
        c.lists[0] = {0, 1, 2, 5};
        c.lists[1] = {0, 2};
        c.lists[2] = {7};
        c.text = "stat.clb";
        c.testingProfile = "Testing";
        c.blocks[0] = std::vector<std::uint8_t>(17, 3);
        c.blocks[1] = {9, 8, 7};
        return c;
    }

    TempDir dir_;
    // The order of these three matters: messages_ is built with a pointer to prompt_ and checker_
    // from messages_, so each must be declared after the one it uses.
    plat::ScriptedPrompt prompt_;
    CMsgMan messages_{sorvikStrings(), &prompt_};
    CFileHeaderChecker checker_{messages_};
    std::optional<FileError> error_;
};

std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    // Copying the bytes avoids reading a uint32_t through a pointer to bytes; the value has the
    // host's byte order. Nothing checks the range: offset + 4 must not exceed the vector's size.
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

void PutWordAt(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t v) { std::memcpy(b.data() + offset, &v, 4); }

} // namespace

TEST_F(CalibrFileTest, EmptySchemeMakesA1416ByteFileThatReadsBackByteIdentical)
{
    CalibrConfig empty;
    empty.channels = 4;
    empty.settings = MakeDefaultClbSettings();
    const std::vector<std::uint8_t> bytes = CalibrFile::Build(empty, 0x0301);
    ASSERT_EQ(bytes.size(), 1416u);
    EXPECT_EQ(WordAt(bytes, 0), FILE_SIGNATURE);
    EXPECT_EQ(WordAt(bytes, 4), 2u);
    EXPECT_EQ(WordAt(bytes, 8), 1u);
    EXPECT_EQ(WordAt(bytes, 12), FILE_TYPE_CALIBRATION);
    EXPECT_EQ(WordAt(bytes, 16), 0x0301u);
    EXPECT_EQ(WordAt(bytes, 96), 4u);
    EXPECT_EQ(WordAt(bytes, 100 + 4), 2800u);

    ASSERT_EQ(CalibrFile::Save(dir_ / "empty.clb", empty, 0x0301, &error_), CalibrFile::Result::Ok);
    CalibrConfig read;
    ASSERT_EQ(Load(dir_ / "empty.clb", &read), CalibrFile::Result::Ok);
    // Rebuilding from what was read covers the fields that have no check of their own here. It
    // holds only while the default settings pass through the reader unchanged.
    EXPECT_EQ(CalibrFile::Build(read, 0x0301), bytes);
    EXPECT_EQ(prompt_.count(), 0u);
}

TEST_F(CalibrFileTest, ListsTextsAndBlocksRoundTrip)
{
    const CalibrConfig sample = Sample();
    ASSERT_EQ(CalibrFile::Save(dir_ / "a.clb", sample, 0, &error_), CalibrFile::Result::Ok);
    CalibrConfig read;
    // Values set ahead of the load show whether Load fills the given object or replaces it as a
    // whole.
    read.outputFile = "kept.qrd";
    read.writeFile = 1;
    ASSERT_EQ(Load(dir_ / "a.clb", &read), CalibrFile::Result::Ok);
    EXPECT_EQ(read.channels, 12u);
    EXPECT_EQ(read.settings, sample.settings);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.lists[i], sample.lists[i]);
        EXPECT_EQ(read.blocks[i], sample.blocks[i]);
    }
    EXPECT_EQ(read.text, "stat.clb");
    EXPECT_EQ(read.testingProfile, "Testing");
    // What the file does not hold stays as it was.
    EXPECT_EQ(read.outputFile, "kept.qrd");
    EXPECT_EQ(read.writeFile, 1);
}

TEST_F(CalibrFileTest, ReadingCleansTheRecord)
{
    CalibrConfig c = Sample();
    TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(c.settings);
    // Two kinds of dirt: a value below its minimum comes back as 1, and a stray reserved byte
    // comes back as 0.
    s.minReceivers = 0;
    s.reserved364[5] = 0x77;
    c.settings = s.ToBytes();
    ASSERT_EQ(CalibrFile::Save(dir_ / "dirty.clb", c, 0, &error_), CalibrFile::Result::Ok);
    CalibrConfig read;
    ASSERT_EQ(Load(dir_ / "dirty.clb", &read), CalibrFile::Result::Ok);
    const TAG_CLB_SETTINGS r = TAG_CLB_SETTINGS::FromBytes(read.settings);
    EXPECT_EQ(r.minReceivers, 1u);
    EXPECT_EQ(r.reserved364[5], 0);
}

TEST_F(CalibrFileTest, RefusedHeadersShowTheirMessageAndLeaveTheConfiguration)
{
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        const char* message;
    } cases[] = {
        {"signature", 0, 0x12345678u, "Invalid file signature"},
        {"location type", 12, FILE_TYPE_LOCATION, "Invalid calibration file!"},
        {"version 1", 4, 1, "Invalid data file version"},
        {"version 3", 4, 3, "Invalid data file version"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh good image and changes one word, so that word alone can
        // cause the refusal. Versions 1 and 3 lie on either side of the accepted 2.
        std::vector<std::uint8_t> bytes = CalibrFile::Build(Sample(), 0);
        PutWordAt(bytes, c.offset, c.value);
        CalibrConfig config;
        config.text = "before";
        // The prompt's count runs on over the cases, so each is compared with the count just
        // before its own load.
        const std::size_t asked = prompt_.count();
        EXPECT_EQ(Load(Write("h.clb", bytes), &config), CalibrFile::Result::BadHeader) << c.what;
        ASSERT_EQ(prompt_.count(), asked + 1) << c.what;
        EXPECT_NE(prompt_.questions().back().text.find(c.message), std::string::npos)
            << c.what << ": " << prompt_.questions().back().text;
        EXPECT_EQ(config.text, "before");
    }
}

TEST_F(CalibrFileTest, AFileEndingAnywhereInsideTheBodyIsAFileErrorAndChangesNothing)
{
    const std::vector<std::uint8_t> full = CalibrFile::Build(Sample(), 0);
    // Ends in the header, the record, the lists, the texts, the blocks; and one byte short.
    for (std::size_t size : {std::size_t(50), std::size_t(500), std::size_t(890), std::size_t(1000),
                             std::size_t(1200), full.size() - 1}) {
        CalibrConfig config;
        config.text = "before";
        config.lists[0] = {3};
        // For example, 890 bytes end 14 after the first list begins at 876: the 4-byte count is
        // whole, but just 10 of the 16 bytes of its four entries are there.
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(size));
        EXPECT_EQ(Load(Write("cut.clb", cut), &config), CalibrFile::Result::FileError) << size;
        ASSERT_TRUE(error_.has_value()) << size;
        EXPECT_EQ(error_->cause(), FileError::endOfFile);
        EXPECT_EQ(config.text, "before");
        EXPECT_EQ(config.lists[0], std::vector<std::uint32_t>{3});
    }
}

TEST_F(CalibrFileTest, HugeCountsAndSizesAreRefusedBeforeAnythingIsAllocated)
{
    // A list count of 10^8 or a block size of 4 GB in a file of about 2 kB: refused by the
    // bytes left (an allocation of that size would fail under the sanitizer's limits).
    const std::vector<std::uint8_t> base = CalibrFile::Build(Sample(), 0);
    const std::size_t firstList = 876;
    // Counted back from the end: the empty third block takes 4 bytes for its size, the second 4 +
    // 3 and the first 4 + 17, so the first block's size word stands 32 bytes before the end.
    const std::size_t firstBlock = base.size() - (4 + 17) - (4 + 3) - 4;
    // The count would need 400 MB for entries of 4 bytes. The size is 16 short of 2^32, so a
    // 32-bit sum of position and size could wrap round to a small number and seem to fit.
    for (auto [offset, value] : {std::pair{firstList, 100000000u}, std::pair{firstBlock, 0xFFFFFFF0u}}) {
        std::vector<std::uint8_t> bytes = base;
        bytes.resize(2048, 0);
        PutWordAt(bytes, offset, value);
        CalibrConfig config;
        EXPECT_EQ(Load(Write("huge.clb", bytes), &config), CalibrFile::Result::FileError) << offset;
        EXPECT_TRUE(config.lists[0].empty());
    }
}

TEST_F(CalibrFileTest, AMissingFileIsAFileError)
{
    CalibrConfig config;
    EXPECT_EQ(Load(dir_ / "none.clb", &config), CalibrFile::Result::FileError);
    ASSERT_TRUE(error_.has_value());
    EXPECT_EQ(error_->cause(), FileError::fileNotFound);
}
