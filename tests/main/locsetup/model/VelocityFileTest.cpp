/*
 * Turns velocity schemes into file bytes and back, checking the layout, the round trip through a
 * real file and the reader's refusals. Build produces the bytes, Write stores them, ReadBytes
 * loads them and Parse fills a scheme or refuses. Refusals reach the user through the message
 * manager, whose questions the scripted prompt records, so the tests compare the prompt count
 * before and after a call. A refused parse must leave the target scheme as it was.
 */
#include "main/locsetup/model/VelocityFile.h"

#include "TempDir.h"
#include "VelocityExample.h"
#include "common/CMsgMan.h"
#include "common/TagFileHdr.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes out because the offset need not be aligned for a word. There is no range check:
// four bytes must exist from the offset on.
std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t w;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}

// Overwrites four bytes in place without a range check, so the tests patch a file before they
// shorten it.
void SetWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t w)
{
    std::memcpy(b.data() + at, &w, 4);
}

// Compares field by field. A field added to the scheme must be added to both lists, or a round
// trip that loses it would still pass.
bool Same(const VelocityScheme& a, const VelocityScheme& b)
{
    return std::tie(a.mode, a.channelA, a.channelB, a.d, a.lowerBound, a.upperBound, a.bars, a.attenuationWindowOn,
                    a.timeReference, a.ampCheckOn, a.ampCheckDb, a.deadTimeOn, a.deadTimeUs) ==
           std::tie(b.mode, b.channelA, b.channelB, b.d, b.lowerBound, b.upperBound, b.bars, b.attenuationWindowOn,
                    b.timeReference, b.ampCheckOn, b.ampCheckDb, b.deadTimeOn, b.deadTimeUs);
}

class VelocityFileTest : public ::testing::Test {
protected:
    plat::ScriptedPrompt prompt;
    // Takes the address of the prompt, which is declared first so that it is built before the
    // manager and destroyed after it.
    CMsgMan messages{sorvikStrings(), &prompt};

    // Keeps the order of the questions, so the last text belongs to the latest message.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }
};

TEST_F(VelocityFileTest, TheSchemeIsWrittenIn143BytesAtItsOffsets)
{
    const std::vector<std::uint8_t> bytes = VelocityFile::Build(ExampleVelocityScheme(), 0x01006202);
    ASSERT_EQ(bytes.size(), 143u);
    EXPECT_EQ(WordAt(bytes, 0), FILE_SIGNATURE);
    EXPECT_EQ(WordAt(bytes, 4), 34u);
    EXPECT_EQ(WordAt(bytes, 8), 0u);
    EXPECT_EQ(WordAt(bytes, 12), FILE_TYPE_VELOCITY);
    EXPECT_EQ(WordAt(bytes, 16), 0x01006202u);
    // The scheme's own fields follow the 96 header bytes.
    EXPECT_EQ(bytes[96], 0x02);
    EXPECT_EQ(bytes[100], 0x05);
    EXPECT_EQ(WordAt(bytes, 104), 6000u);
    EXPECT_EQ(WordAt(bytes, 108), 1000u);
    EXPECT_EQ(WordAt(bytes, 112), 100u);
    EXPECT_EQ(WordAt(bytes, 116), 1500u);
    EXPECT_EQ(WordAt(bytes, 120), 1u);
    EXPECT_EQ(bytes[124], 0x03);
    EXPECT_EQ(WordAt(bytes, 128), 2000u);
    EXPECT_EQ(WordAt(bytes, 132), 1u);
    // The criterion of -3 dB is a signed 16-bit value, 0xFFFD, stored low byte first.
    EXPECT_EQ(bytes[136], 0xFD);
    EXPECT_EQ(bytes[137], 0xFF);
    for (std::size_t i = 138; i < 143; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    // Switching the mode to 1 and the amplitude check off turns the flag byte from 0x03 into 0x06:
    // bit 0 clears, bit 2 is set and bit 1 stays.
    VelocityScheme distance = ExampleVelocityScheme();
    distance.mode = 1;
    distance.ampCheckOn = 0;
    EXPECT_EQ(VelocityFile::Build(distance, 0)[124], 0x06);
}

TEST_F(VelocityFileTest, ASavedFileReadsBackAsTheSameScheme)
{
    TempDir dir;
    VelocityScheme s = ExampleVelocityScheme();
    // Mode 1 and channel -1 differ from the example's values, so the round trip also covers the
    // other mode and a negative channel.
    s.mode = 1;
    s.channelB = -1;
    VelocityFile::Write(dir / "v.vfg", s, 0);
    EXPECT_EQ(TempDir::ReadAll(dir / "v.vfg").size(), 143u);
    VelocityScheme read;
    ASSERT_EQ(VelocityFile::Parse(VelocityFile::ReadBytes(dir / "v.vfg"), messages, &read), VelocityFile::Result::Ok);
    EXPECT_TRUE(Same(read, s));
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(VelocityFileTest, RefusedFilesShowOneMessageAndLeaveTheSchemeAlone)
{
    const VelocityScheme before = ExampleVelocityScheme();
    // Each case overwrites one word and then cuts the file to a size. The cases about length write
    // 34, the version already there, so only the size differs from a good file.
    const struct {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        std::size_t size;
        const char* message;
    } cases[] = {
        {"version 33", 4, 33, 143, "Invalid data file version.\nFailed to load data."},
        {"version 35", 4, 35, 143, "Invalid data file version.\nFailed to load data."},
        {"location type", 12, 0xAA03, 143, "Error in velocity .vfg file"},
        {"signature", 0, 0x12345678, 143, "Invalid file signature. \nFailed to load data."},
        {"one byte short", 4, 34, 142, "Error in velocity .vfg file"},
        {"header only", 4, 34, 96, "Error in velocity .vfg file"},
        {"half a header", 4, 34, 50, "Error in velocity .vfg file"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = VelocityFile::Build(ExampleVelocityScheme(), 0);
        SetWord(bytes, c.offset, c.value);
        bytes.resize(c.size);
        VelocityScheme scheme = before;
        // The file holds channel 2, so a 9 that survives shows that nothing was stored before the
        // refusal.
        scheme.channelA = 9;
        const std::size_t asked = prompt.count();
        EXPECT_EQ(VelocityFile::Parse(bytes, messages, &scheme), VelocityFile::Result::Refused) << c.what;
        EXPECT_EQ(scheme.channelA, 9) << c.what;
        // Stops here if no message came, since taking the last text of an empty list would be
        // undefined.
        ASSERT_EQ(prompt.count(), asked + 1) << c.what;
        EXPECT_EQ(Asked().back(), c.message) << c.what;
    }
}

// Opened from a project the scheme runs without its dialog: the reader refuses what no
// measurement can run, and takes what the program writes, a new scheme's file among them.
TEST_F(VelocityFileTest, SchemesNoMeasurementCanRunAreRefusedWithTheFilesMessage)
{
    // Applies one change to a copy of the example, so a refusal can be traced to the field the
    // case names.
    const auto with = [](auto change) {
        VelocityScheme s = ExampleVelocityScheme();
        change(s);
        return s;
    };
    // Limits are tried from both sides: channel 65535 is read and 65536 refused, a distance of
    // 0x7FFFFFFF is read and 0xFFFFFFFF refused. A lower bound of 0 depends on the mode: refused
    // in mode 0, read in mode 1. The bounds at the ends of 32 bits lie 4294967295 apart, more than
    // a signed word can hold.
    const struct {
        const char* what;
        VelocityScheme scheme;
        bool read;
    } cases[] = {
        {"a channel of the largest signed word", with([](VelocityScheme& s) { s.channelA = 2147483647; }), false},
        {"a channel no hit can name", with([](VelocityScheme& s) { s.channelB = 65536; }), false},
        {"a channel below none", with([](VelocityScheme& s) { s.channelB = -2; }), false},
        {"the last channel a hit names", with([](VelocityScheme& s) { s.channelB = 65535; }), true},
        {"bounds the wrong way round", with([](VelocityScheme& s) { s.lowerBound = 6000; }), false},
        {"bounds at the ends of 32 bits",
         with([](VelocityScheme& s) { s.lowerBound = -2147483647 - 1, s.upperBound = 2147483647; }), false},
        {"a velocity from 0", with([](VelocityScheme& s) { s.lowerBound = 0; }), false},
        {"a distance from 0", with([](VelocityScheme& s) { s.mode = 1, s.lowerBound = 0; }), true},
        {"a distance from below 0", with([](VelocityScheme& s) { s.mode = 1, s.lowerBound = -5; }), false},
        {"sensors no distance apart", with([](VelocityScheme& s) { s.d = 0; }), false},
        {"sensors the largest word apart", with([](VelocityScheme& s) { s.d = 0xFFFFFFFFu; }), false},
        {"sensors the largest signed word apart", with([](VelocityScheme& s) { s.d = 0x7FFFFFFFu; }), true},
        {"a new scheme's file", VelocityScheme{}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VelocityScheme scheme = ExampleVelocityScheme();
        // The refused cases carry the example's 100 bars, so a 7 afterwards means the scheme was
        // not touched.
        scheme.bars = 7;
        const std::size_t asked = prompt.count();
        const VelocityFile::Result result = VelocityFile::Parse(VelocityFile::Build(c.scheme, 0), messages, &scheme);
        EXPECT_EQ(result, c.read ? VelocityFile::Result::Ok : VelocityFile::Result::Refused);
        if (c.read) {
            EXPECT_TRUE(Same(scheme, c.scheme));
            EXPECT_EQ(prompt.count(), asked);
            continue;
        }
        EXPECT_EQ(scheme.bars, 7) << "a refused file leaves the scheme alone";
        ASSERT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(Asked().back(), "Error in velocity .vfg file");
    }
}

TEST_F(VelocityFileTest, ChannelsBeyondTheConfigurationAreInaccessible)
{
    VelocityScheme s;
    s.channelA = 31;
    s.channelB = 2;
    // Channels count from 0: 31 lies outside a configuration of 16 but is the last one of 32.
    EXPECT_TRUE(VelocityFile::HasInaccessibleChannels(s, 16));
    EXPECT_FALSE(VelocityFile::HasInaccessibleChannels(s, 32));
    // A channel of -1 stands for none and is accepted, while another negative number such as -7
    // counts as inaccessible.
    s.channelA = -1;
    EXPECT_FALSE(VelocityFile::HasInaccessibleChannels(s, 16));
    s.channelB = -7;
    EXPECT_TRUE(VelocityFile::HasInaccessibleChannels(s, 16));
}

TEST_F(VelocityFileTest, AFileThatCannotBeOpenedIsAFileError)
{
    TempDir dir;
    EXPECT_THROW(VelocityFile::ReadBytes(dir / "none.vfg"), FileError);
    // The directory in the path was not created, so the file cannot be opened for writing either.
    EXPECT_THROW(VelocityFile::Write(dir / "no" / "v.vfg", ExampleVelocityScheme(), 0), FileError);
}

} // namespace
