/*
 * Checks the heads at the front of data and waveform files: a 96-byte common header, a measurement
 * header up to offset 3960, in waveform files an 84-byte oscilloscope block, then the
 * configuration image. The fixture fills a measurement header and a configuration store, the
 * writer puts both into a file, and the tests compare raw offsets or hand the file to the reader.
 * Damage is made by cutting or patching the bytes of a file first written whole. The reader's
 * messages arrive at a scripted prompt, the writer's file errors at the fake host. Writing a data
 * file changes the fixture's header, so expectations taken from it belong after the write.
 */
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeadWriter.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/datafiles/SorvikStrings.h"

#include "FakeHeadHost.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/TagSdoWave.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"
#include "wave/files/OscFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies four bytes instead of casting the pointer, so the offset needs no alignment. The value
// comes out in the machine's own byte order. Nothing is range-checked: offset + 4 must lie within
// the bytes.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Fits only the 255-byte text fields, because the size is fixed here and not taken from the field.
std::string Text(const char* field)
{
    return plat::toUtf8(ReadCfgText(field, 255));
}

void PutText(char* field, int size, const std::u16string& text)
{
    WriteCfgText(text.c_str(), field, size);
}

// Each test gets a fresh fixture, so a test may change meas, the store or the host's switches
// without affecting the next one.
class FileHeadsTest : public ::testing::Test {
protected:
    FileHeadsTest()
    {
        meas = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
        PutText(meas.objectName, 255, u"Vessel 7");
        PutText(meas.dataFileName, 255, u"/data/aem#01.qrd");
        PutText(meas.oscFileName, 255, u"/data/aem#01.osc");
        meas.startTime = 1700000000;
        // A nonzero start value, so that the stop's rewrite to 0 can be seen in the file.
        meas.pulsesSum = -1;
        // What a file of located events opened before would have left in the frame.
        meas.dataSource = MEAS_SOURCE_LOCATED;
        // Nonzero, as are the source and the location text, so that clearing them shows. The
        // scheme type 3 below is the one located-events value expected to survive a data file's
        // head.
        meas.locContentFlags = 7;
        meas.locSchemeType = 3;
        PutText(meas.locationInfo, 255, u"Sphere set-up");

        const std::uint8_t block27[6] = {'a', 0, 'b', 0, 1, 1};
        host.config.UpdateConfigBlock(27, block27, sizeof block27);
        // Block 25 is a copy of the header taken now; later changes to meas in a test do not reach
        // it.
        const auto block25 = MeasHeaderBlock::ToBlock(meas);
        host.config.UpdateConfigBlock(25, block25.data(), static_cast<std::uint32_t>(block25.size()));
    }

    void CreateFile(BinaryFile& file, const std::string& name)
    {
        OutputFileGuard::Create(file, dir / name, {});
    }

    // Returns the file's bytes as they are on disk. The writer works on the fixture's meas itself,
    // so after the call meas holds what was written, with the located-events fields cleared.
    std::vector<std::uint8_t> WriteDataFile(const std::string& name, bool recordGain,
                                            std::uint64_t* length = nullptr)
    {
        BinaryFile file;
        CreateFile(file, name);
        std::uint64_t dataLength = 0;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(writer.WriteDataFileHeader(file, meas, recordGain, &dataLength), 1);
        if (length)
            *length = dataLength;
        // Closed before the bytes are read back through a second handle, so that nothing is left
        // in a buffer.
        file.close();
        return TempDir::ReadAll(dir / name);
    }

    // Wave count and file length stay 0 here, as in a file that has just been started; the tests
    // of the stop fill them in on their own copy.
    TAG_SDO_HDR SdoHeader() const
    {
        TAG_SDO_HDR sdo{};
        sdo.waveBufferSize = 16384;
        sdo.descriptorSize = 160;
        sdo.din = 3;
        return sdo;
    }

    // Members are built in this order: the host before the writer that refers to it, and the
    // prompt, message manager and version variable before the checker that uses them.
    TempDir dir;
    FakeHeadHost host;
    CFileHeadWriter writer{host};
    TAG_MEAS_HEADER meas{};
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    std::int32_t oscFileVersion = 0;
    CFileHeaderChecker checker{msgMan, &oscFileVersion};
};

TEST_F(FileHeadsTest, DataFileHeadLaysOutHeaderMeasurementHeaderAndImage)
{
    std::uint64_t length = 0;
    const std::vector<std::uint8_t> bytes = WriteDataFile("a.qrd", true, &length);
    // Taken after the write, because writing the head makes the host store block 3. An image
    // fetched earlier would lack that block and not match the file.
    const std::vector<std::uint8_t> image = host.config.GetImage();

    // Common header.
    EXPECT_EQ(U32At(bytes, 0), 0xAA551313u);
    // The format version of a data file; a waveform file has 21 here. The word at 12 tells the two
    // kinds apart, 0xAA01 against 0xAA02.
    EXPECT_EQ(U32At(bytes, 4), 42u);
    EXPECT_EQ(U32At(bytes, 8), 0u);
    EXPECT_EQ(U32At(bytes, 12), 0xAA01u);
    EXPECT_EQ(U32At(bytes, 16), 0x01006202u);
    EXPECT_EQ(U32At(bytes, 20), 1u);
    for (std::size_t i = 24; i < 96; ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    // Measurement header at 96, with the located-events fields cleared (also in the frame's
    // copy) and the scheme type kept.
    EXPECT_EQ(U32At(bytes, 96 + 4), 1u);
    // Offsets within the measurement header: 1780 is the data source, 3784 the content flags, 2832
    // the location text, 3788 the scheme type and 1800 the start time.
    EXPECT_EQ(U32At(bytes, 96 + 1780), 0u);
    EXPECT_EQ(U32At(bytes, 96 + 3784), 0u);
    EXPECT_EQ(bytes[96 + 2832], 0);
    EXPECT_EQ(U32At(bytes, 96 + 3788), 3u);
    EXPECT_EQ(U32At(bytes, 96 + 1800), 1700000000u);
    // Holds only because the writer cleared the fields in the caller's header too. Had it cleared
    // a private copy, the file and meas would differ at those fields.
    EXPECT_EQ(std::memcmp(bytes.data() + 96, &meas, sizeof meas), 0);
    EXPECT_EQ(meas.dataSource, 0u);
    EXPECT_EQ(meas.locContentFlags, 0u);
    EXPECT_EQ(meas.locationInfo[0], 0);

    // The image at 3960, saved after the frame's state went into it; the records start at
    // its end, which is the length handed back.
    EXPECT_EQ(host.saveStateCalls, 1);
    EXPECT_TRUE(host.config.QueryBlock(3));
    // The image follows the two headers directly: 96 + 3864 = 3960.
    EXPECT_EQ(U32At(bytes, 3960), 0x1515CFCFu);
    ASSERT_EQ(bytes.size(), 3960 + image.size());
    EXPECT_EQ(std::memcmp(bytes.data() + 3960, image.data(), image.size()), 0);
    EXPECT_EQ(length, bytes.size());
    EXPECT_TRUE(host.fileErrors.empty());
}

TEST_F(FileHeadsTest, RecordGainFlagIsBitZeroOfTheFlags)
{
    EXPECT_EQ(U32At(WriteDataFile("gain.qrd", true), 20), 1u);
    EXPECT_EQ(U32At(WriteDataFile("nogain.qrd", false), 20), 0u);
}

TEST_F(FileHeadsTest, DataFileHeadReadsBack)
{
    std::uint64_t length = 0;
    WriteDataFile("a.qrd", true, &length);
    // Records the kernel would append.
    {
        BinaryFile file(dir / "a.qrd", BinaryFile::Mode::Append);
        // Eight bytes beyond the head make the file longer than the head. The first record's
        // offset must therefore come from the sizes in the image and not from the file's length.
        const std::uint8_t record[8] = {5, 0, 52, 0, 1, 2, 3, 4};
        file.write(record, sizeof record);
    }

    BinaryFile file(dir / "a.qrd", BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead head;
    std::int32_t recordGain = 0;
    ASSERT_EQ(CFileHeadReader::ReadDataFileHead(file, checker, head, &recordGain),
              CFileHeadReader::Result::Ok);
    EXPECT_EQ(recordGain, 1);
    EXPECT_EQ(head.fileHeader.controllerVersion, 0x01006202u);
    EXPECT_EQ(std::memcmp(&head.measHeader, &meas, sizeof meas), 0);
    EXPECT_EQ(head.image.offset, 3960u);
    EXPECT_EQ(head.firstRecord, length);
    // The reader leaves the file at the first record, so a caller can go on reading records
    // without a seek.
    EXPECT_EQ(file.position(), length);
    EXPECT_EQ(prompt.count(), 0u);

    // The image read back carries what the frame stored.
    FakeConfigHost otherHost;
    CConfigMan other(otherHost);
    // The store reads from the current position, which is now the first record, so the file has to
    // go back to the image's start.
    file.seek(head.image.offset);
    ASSERT_EQ(other.ReadCfgFile(file), 1);
    EXPECT_EQ(other.GetImage(), host.config.GetImage());
}

TEST_F(FileHeadsTest, OscFileHeadLaysOutHeaderMeasurementHeaderBlockAndImage)
{
    BinaryFile file;
    CreateFile(file, "a.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(file, meas, SdoHeader()), 1);
    file.close();
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "a.osc");
    const std::vector<std::uint8_t> image = host.config.GetImage();

    EXPECT_EQ(U32At(bytes, 0), 0xAA551313u);
    EXPECT_EQ(U32At(bytes, 4), 21u);
    EXPECT_EQ(U32At(bytes, 8), 0u);
    EXPECT_EQ(U32At(bytes, 12), 0xAA02u);
    EXPECT_EQ(U32At(bytes, 16), 0x01006202u);
    EXPECT_EQ(U32At(bytes, 20), 0u);
    EXPECT_EQ(std::memcmp(bytes.data() + 96, &meas, sizeof meas), 0);
    // The oscilloscope block at 3960.
    EXPECT_EQ(U32At(bytes, 3960), 0u);
    // The block's fields in order: wave count at 3960, file length at 3964, buffer size,
    // descriptor size and din. With the 64 zero bytes after them it takes 84 bytes, and 3960 + 84
    // = 4044.
    EXPECT_EQ(U32At(bytes, 3964), 0u);
    EXPECT_EQ(U32At(bytes, 3968), 16384u);
    EXPECT_EQ(U32At(bytes, 3972), 160u);
    EXPECT_EQ(U32At(bytes, 3976), 3u);
    for (std::size_t i = 3980; i < 4044; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // The image at 4044; the waveform head does not save the frame's state again.
    EXPECT_EQ(U32At(bytes, 4044), 0x1515CFCFu);
    ASSERT_EQ(bytes.size(), 4044 + image.size());
    EXPECT_EQ(std::memcmp(bytes.data() + 4044, image.data(), image.size()), 0);
    EXPECT_EQ(host.saveStateCalls, 0);
}

TEST_F(FileHeadsTest, OscFileHeadReadsBackAndStopRewritesItInPlace)
{
    BinaryFile file;
    CreateFile(file, "a.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(file, meas, SdoHeader()), 1);
    // The head is all the file holds so far, so its length is the offset at which the first wave
    // will start.
    const std::uint64_t firstWave = file.length();

    // One wave as the kernel appends it, then the stop's rewrite.
    TAG_SDO_WAVE wave{};
    wave.channel = 2;
    wave.rateKHz = 2000;
    wave.samples = 4;
    // Taken before the descriptor is written, so it records where the wave itself begins.
    wave.setPosition(file.position());
    const std::int16_t samples[4] = {1, -1, 2, -2};
    file.write(&wave, sizeof wave);
    file.write(samples, sizeof samples);
    TAG_SDO_HDR sdo = SdoHeader();
    sdo.waveCount = 1;
    // Measured after the wave was appended, so the length covers the head, the descriptor and the
    // samples.
    sdo.fileLength = static_cast<std::uint32_t>(file.length());
    meas.stopTime = 1700000100;
    meas.pulsesSum = 0;
    const std::uint64_t end = file.position();
    // Passing the oscilloscope block has it rewritten along with the measurement header. The
    // position must come back to the end, or the next append would land inside the head.
    ASSERT_EQ(writer.RewriteHeads(file, meas, &sdo), 1);
    EXPECT_EQ(file.position(), end);
    file.close();

    BinaryFile in(dir / "a.osc", BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead head;
    // Reset so that the 21 expected below can only come from the read that follows.
    oscFileVersion = 0;
    ASSERT_EQ(CFileHeadReader::ReadOscFileHead(in, checker, head), CFileHeadReader::Result::Ok);
    EXPECT_EQ(oscFileVersion, 21);
    EXPECT_EQ(head.sdoHeader.waveCount, 1u);
    // One wave adds its 160-byte descriptor and four 16-bit samples, 8 bytes, to the head.
    EXPECT_EQ(head.sdoHeader.fileLength, firstWave + 160 + 8);
    EXPECT_EQ(head.measHeader.stopTime, 1700000100);
    EXPECT_EQ(head.measHeader.pulsesSum, 0);
    EXPECT_EQ(head.image.offset, 4044u);
    EXPECT_EQ(head.firstWave, firstWave);

    // The waveform program reads the same head.
    OscFileReader reader;
    ASSERT_EQ(reader.open(dir / "a.osc"), OscError::None);
    EXPECT_EQ(reader.firstFrameOffset(), firstWave);
    EXPECT_EQ(reader.sdoHeader().waveCount, 1u);
    EXPECT_EQ(Text(reader.measHeader().objectName), "Vessel 7");
}

TEST_F(FileHeadsTest, OscHeadOfAFileWithoutWavesCarriesCountZeroAndItsLength)
{
    BinaryFile file;
    CreateFile(file, "empty.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(file, meas, SdoHeader()), 1);
    TAG_SDO_HDR sdo = SdoHeader();
    // Only the length is filled in. The wave count stays 0, as no wave was appended.
    sdo.fileLength = static_cast<std::uint32_t>(file.length());
    ASSERT_EQ(writer.RewriteHeads(file, meas, &sdo), 1);
    file.close();
    const auto bytes = TempDir::ReadAll(dir / "empty.osc");
    EXPECT_EQ(U32At(bytes, 3960), 0u);
    EXPECT_EQ(U32At(bytes, 3964), bytes.size());
}

TEST_F(FileHeadsTest, DataStopRewritesOnlyTheMeasurementHeader)
{
    std::uint64_t length = 0;
    const auto before = WriteDataFile("a.qrd", true, &length);
    BinaryFile file(dir / "a.qrd", BinaryFile::Mode::ReadWrite);
    // Stands at the end of the head, where records would be appended, so the rewrite has to find
    // the measurement header by itself.
    file.seek(length);
    meas.stopTime = 1700000500;
    meas.stopReason = MEAS_STOP_PULSES;
    // Null for the oscilloscope block, because a data file has none. At 3960 it has the image,
    // which writing a block would destroy; the last comparison below guards against that.
    ASSERT_EQ(writer.RewriteHeads(file, meas, nullptr), 1);
    file.close();
    const auto after = TempDir::ReadAll(dir / "a.qrd");
    ASSERT_EQ(after.size(), before.size());
    // The stop time lies at 1804 in the measurement header and the stop reason at 3852. The bytes
    // before 96 and from 3960 on must stay as they were.
    EXPECT_EQ(U32At(after, 96 + 1804), 1700000500u);
    EXPECT_EQ(U32At(after, 96 + 3852), 1u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 96, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 3960, before.end(), after.begin() + 3960));
}

TEST_F(FileHeadsTest, TruncatedHeadsAreRefusedWithoutAMessage)
{
    std::uint64_t length = 0;
    const std::vector<std::uint8_t> whole = WriteDataFile("whole.qrd", true, &length);
    // Cuts on both sides of each border: 95 and 96 at the end of the common header, 3959 and 3960
    // at the end of the measurement header. 3990 and 4055 end within the image's own 96-byte
    // header, and the last cut lacks a single byte of the image.
    const std::size_t cuts[] = {0, 1, 23, 95, 96, 500, 3959, 3960, 3990, 4055,
                                static_cast<std::size_t>(length) - 1};
    for (const std::size_t cut : cuts) {
        const auto path = dir / ("cut" + std::to_string(cut) + ".qrd");
        TempDir::WriteAll(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        // Marker values. A failed read must leave both outputs alone, so a caller never sees a
        // half-filled result.
        head.firstRecord = 12345;
        std::int32_t recordGain = 7;
        // Whole heads without their whole image are told apart, for the file error they are.
        EXPECT_EQ(CFileHeadReader::ReadDataFileHead(file, checker, head, &recordGain),
                  cut < 3960 ? CFileHeadReader::Result::Truncated : CFileHeadReader::Result::ImageCut)
            << cut;
        EXPECT_EQ(head.firstRecord, 12345u) << cut;
        EXPECT_EQ(recordGain, 7) << cut;

        TAG_FILE_HDR header{};
        TAG_MEAS_HEADER measHeader{};
        // The single readers must refuse the same cuts: the header reader a file under 96 bytes,
        // the measurement header reader one that ends between 96 and 3959.
        if (cut < 96) {
            EXPECT_EQ(CFileHeadReader::ReadAndCheckHeader(file, header, 1, nullptr, checker), 0);
        } else if (cut < 3960) {
            EXPECT_EQ(CFileHeadReader::ReadMeasHeader(file, measHeader), 0);
        }
    }
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(FileHeadsTest, TruncatedOscHeadsAreRefused)
{
    BinaryFile file;
    CreateFile(file, "whole.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(file, meas, SdoHeader()), 1);
    file.close();
    const auto whole = TempDir::ReadAll(dir / "whole.osc");
    // 50 ends in the common header, 3000 in the measurement header, 4000 and 4043 in the
    // oscilloscope block, and the last two in the image that starts at 4044.
    for (const std::size_t cut : {std::size_t{50}, std::size_t{3000}, std::size_t{4000},
                                  std::size_t{4043}, std::size_t{4100}, whole.size() - 1}) {
        const auto path = dir / ("cut" + std::to_string(cut) + ".osc");
        TempDir::WriteAll(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        BinaryFile in(path, BinaryFile::Mode::Read);
        CFileHeadReader::OscFileHead head;
        EXPECT_EQ(CFileHeadReader::ReadOscFileHead(in, checker, head),
                  cut < 4044 ? CFileHeadReader::Result::Truncated : CFileHeadReader::Result::ImageCut)
            << cut;
        if (cut >= 96 && cut < 4044) {
            TAG_SDO_HDR sdo{};
            // The result depends on the version passed in: 21 needs the whole block and fails on
            // these cuts, while 20 succeeds on the same bytes.
            EXPECT_EQ(CFileHeadReader::ReadSdoHeader(in, sdo, 21), 0);
            // A waveform file of another version has no block to read.
            EXPECT_EQ(CFileHeadReader::ReadSdoHeader(in, sdo, 20), 1);
        }
    }
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(FileHeadsTest, DamagedImagesAreRefusedWithTheConfigurationStoresMessage)
{
    std::uint64_t length = 0;
    const std::vector<std::uint8_t> whole = WriteDataFile("whole.qrd", true, &length);
    const std::string badFile = "Invalid configuration file. Can't load it.";
    const std::string badVersion = "Invalid version of configuration file.\nCan't read it.";
    const std::string damaged = "Configuration file is damaged.\nCan't read it.";
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        CFileHeadReader::Result expected;
        const std::string* message; // null: none
    };
    // Each case overwrites one 32-bit word. The image's header is 96 bytes, with the version at
    // +4, a reserved word at +8 and the directory size at +12. The directory follows at +96: entry
    // count, data size at +100, then entries of 12 bytes whose third word is the length, so the
    // first length is at +112. A sound directory size is 8 + 12 per entry; 8 + 13 = 21 fits no
    // whole number of entries, and 4 does not even cover the fixed part.
    const Case cases[] = {
        {"signature", 3960, 0x1616CFCFu, CFileHeadReader::Result::BadImage, &badFile},
        {"version", 3960 + 4, 25, CFileHeadReader::Result::BadImage, &badVersion},
        {"reserved", 3960 + 8, 1, CFileHeadReader::Result::BadImage, &badVersion},
        // A known version whose sizes disagree is damaged.
        {"directoryNotWholeEntries", 3960 + 12, 8 + 13, CFileHeadReader::Result::BadImage, &damaged},
        {"directoryTooSmall", 3960 + 12, 4, CFileHeadReader::Result::BadImage, &damaged},
        {"directorySize0x7FFFFFF0", 3960 + 12, 0x7FFFFFF0u, CFileHeadReader::Result::BadImage, &damaged},
        {"directoryHuge", 3960 + 12, 8 + 12 * 100000000u, CFileHeadReader::Result::BadImage, &damaged},
        {"entryCountDisagrees", 3960 + 96, 7, CFileHeadReader::Result::BadImage, &damaged},
        {"firstBlockLength", 3960 + 96 + 8 + 8, 0xFFFFFF00u, CFileHeadReader::Result::BadImage, &damaged},
        {"dataSizeDisagrees", 3960 + 96 + 4, 0xFFFFFFF0u, CFileHeadReader::Result::BadImage, &damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not add up from one to the next.
        std::vector<std::uint8_t> bytes = whole;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        const auto path = dir / (std::string(c.name) + ".qrd");
        TempDir::WriteAll(path, bytes);
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        // The prompt keeps its questions across the cases, so only the increase tells whether this
        // file raised one.
        const std::size_t asked = prompt.count();
        EXPECT_EQ(CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr), c.expected);
        if (c.message == nullptr) {
            EXPECT_EQ(prompt.count(), asked);
        } else {
            ASSERT_EQ(prompt.count(), asked + 1);
            EXPECT_EQ(prompt.questions().back().text, *c.message);
        }
    }

    // A waveform file's image the same way.
    BinaryFile osc;
    CreateFile(osc, "whole.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(osc, meas, SdoHeader()), 1);
    osc.close();
    std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "whole.osc");
    // One less than the true signature 0x1515CFCF.
    const std::uint32_t wrong = 0x1515CFCEu;
    std::memcpy(bytes.data() + 4044, &wrong, 4);
    TempDir::WriteAll(dir / "bad.osc", bytes);
    BinaryFile in(dir / "bad.osc", BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead head;
    EXPECT_EQ(CFileHeadReader::ReadOscFileHead(in, checker, head), CFileHeadReader::Result::BadImage);
    EXPECT_EQ(prompt.questions().back().text, badFile);
}

TEST_F(FileHeadsTest, RefusedHeaderShowsItsMessageAndReadsNoFurther)
{
    std::vector<std::uint8_t> bytes = WriteDataFile("old.qrd", true);
    // One below the current 42. The rest of the file is whole, so only the version can be the
    // reason for refusal.
    const std::uint32_t version = 41;
    std::memcpy(bytes.data() + 4, &version, 4);
    TempDir::WriteAll(dir / "old.qrd", bytes);
    BinaryFile file(dir / "old.qrd", BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead head;
    std::int32_t recordGain = 7;
    EXPECT_EQ(CFileHeadReader::ReadDataFileHead(file, checker, head, &recordGain),
              CFileHeadReader::Result::Refused);
    // The flag in the file is 1, so the 7 shows that the refusal came before the output was set.
    EXPECT_EQ(recordGain, 7);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid file version!\nFailed loading data.");

    // An OSC file offered as a data file.
    BinaryFile osc;
    CreateFile(osc, "a.osc");
    ASSERT_EQ(writer.WriteOscFileHeader(osc, meas, SdoHeader()), 1);
    // The file is still open and stands at its end after the write, so the reader must return to
    // the start itself.
    EXPECT_EQ(CFileHeadReader::ReadDataFileHead(osc, checker, head, nullptr),
              CFileHeadReader::Result::Refused);
    EXPECT_EQ(prompt.questions().back().text, "Invalid file type. \nFailed to load data.");
}

TEST_F(FileHeadsTest, MeasurementHeaderInSecondsIsReadInMicroseconds)
{
    meas.averagingUnit = 0;
    // Unit 0 means seconds, so 2 must come back as 2 * 1000000 = 2000000 with unit 1.
    meas.averagingUs = 2;
    WriteDataFile("seconds.qrd", true);
    BinaryFile file(dir / "seconds.qrd", BinaryFile::Mode::Read);
    TAG_MEAS_HEADER read{};
    // The file was just opened and stands at 0. The reader goes to the measurement header at 96 by
    // itself, without the common header having been read first.
    ASSERT_EQ(CFileHeadReader::ReadMeasHeader(file, read), 1);
    EXPECT_EQ(read.averagingUs, 2000000u);
    EXPECT_EQ(read.averagingUnit, 1u);
}

TEST_F(FileHeadsTest, WriteErrorIsReportedOnceWithTheHeadersFileNameAndClosesTheFile)
{
    TempDir::WriteAll(dir / "ro.qrd", {});
    BinaryFile file(dir / "ro.qrd", BinaryFile::Mode::Read); // writes fail
    EXPECT_EQ(writer.WriteDataFileHeader(file, meas, true, nullptr), 0);
    EXPECT_FALSE(file.isOpen());
    ASSERT_EQ(host.fileErrors.size(), 1u);
    EXPECT_EQ(host.fileErrors[0].path, "/data/aem#01.qrd");
    // The writing of the headers fails before the frame is asked for its state, so the store stays
    // unchanged.
    EXPECT_EQ(host.saveStateCalls, 0);

    BinaryFile osc(dir / "ro.qrd", BinaryFile::Mode::Read);
    EXPECT_EQ(writer.WriteOscFileHeader(osc, meas, SdoHeader()), 0);
    EXPECT_FALSE(osc.isOpen());
    ASSERT_EQ(host.fileErrors.size(), 2u);
    EXPECT_EQ(host.fileErrors[1].path, "/data/aem#01.osc");
    // A file error does not stop waveform recording for good.
    EXPECT_FALSE(host.oscWriteFailed);
}

TEST_F(FileHeadsTest, ImageFailureClosesTheFileWithoutAReportOfItsOwn)
{
    host.failImage = true;
    BinaryFile file;
    CreateFile(file, "a.qrd");
    // The headers go out before the image is asked for, so a host that fails the image leaves a
    // file of just 3960 bytes. The writer returns 0 and closes it, but adds no file error.
    EXPECT_EQ(writer.WriteDataFileHeader(file, meas, true, nullptr), 0);
    EXPECT_FALSE(file.isOpen());
    BinaryFile osc;
    CreateFile(osc, "a.osc");
    EXPECT_EQ(writer.WriteOscFileHeader(osc, meas, SdoHeader()), 0);
    EXPECT_FALSE(osc.isOpen());
    EXPECT_EQ(host.imageFailures, 2);
    EXPECT_TRUE(host.fileErrors.empty());
    // What was written stays on disk.
    EXPECT_EQ(TempDir::ReadAll(dir / "a.qrd").size(), 3960u);
}

TEST_F(FileHeadsTest, NoFileNoHead)
{
    // Never opened. Both writers give 0 and report nothing, unlike a write that fails on an open
    // file.
    BinaryFile none;
    EXPECT_EQ(writer.WriteDataFileHeader(none, meas, true, nullptr), 0);
    EXPECT_EQ(writer.WriteOscFileHeader(none, meas, SdoHeader()), 0);
    EXPECT_TRUE(host.fileErrors.empty());
}

} // namespace
