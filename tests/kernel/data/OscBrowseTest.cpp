// Browsing a waveform file that the kernel wrote: forwards and backwards with D_LoadOSC, the
// same file opened by the waveform program's reader, and files that lie about their waves.
#include "OscFixture.h"

#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

using namespace datatest;

namespace {

// Records three waveforms through the data manager, closes the file as a finished measurement
// would, and then reopens it for reading with a viewer window attached. The tests step through it
// with Load and compare what the viewer saw with what was sent.
class OscBrowseTest : public OscTest {
protected:
    void SetUp() override
    {
        OscTest::SetUp();
        OpenWaveFile();
        // The three ramps differ, so showing the wrong waveform fails the comparison of samples
        // and not just the count.
        sent = {Ramp(kSamples, 100), Ramp(kSamples, -50), Ramp(kSamples, 7)};
        SendOsc(0, 1, sent[0], 1000);
        SendOsc(1, 1, sent[1], 2000);
        SendOsc(2, 2, sent[2], 3000);
        // The stop, then the main program's final heads and its close.
        dm->OnStop();
        // The head takes its wave count and length from the live state, so it has to be filled
        // before the file is closed and before the waveform number is set back to 0 below.
        TAG_SDO_HDR sdo{};
        sdo.waveCount = dm->D_GetSDONum();
        sdo.fileLength = static_cast<std::uint32_t>(file.length());
        sdo.waveBufferSize = dm->H_GetOscSize();
        sdo.descriptorSize = sizeof(TAG_SDO_WAVE);
        ASSERT_EQ(CFileHeadWriter(headHost).RewriteHeads(file, meas, &sdo), 1);
        file.close();
        for (const Wave& w : WavesInFile())
            positions.push_back(w.descriptor.position());
        ASSERT_EQ(positions.size(), 3u);

        // The browsing window reads the buffer while it handles the new-waveform message.
        viewer = messenger.createTarget([this](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam l) {
            // A restart message carries no waveform, so it is left out of shown; QueryStartsTo
            // looks at those instead.
            if (w != QUERYSTART) {
                std::int16_t* buffer = nullptr;
                dm->D_GetOSCData(&buffer);
                // The samples are copied during the message because the next load fills the buffer
                // again.
                shown.push_back({w, l, std::vector<std::int16_t>(buffer, buffer + kSamples)});
            }
            return plat::Messenger::LResult{1};
        });
        dm->RegisterHandler(HLIST_OSC, viewer, WM_QUERYOSC);
        // Reviewing starts from a fresh data manager state, as after opening the file.
        dm->D_SetSDONum(0);
        in.open(path, BinaryFile::Mode::Read);
        ClearReceived();
        // Recording may have changed settings too; from here the counter covers browsing alone.
        hardware.settingsChanges = 0;
    }

    // Loads a waveform by its index in the file. A buffer size of 0 keeps the present buffer, so a
    // test gives a size only with its first load or when it wants a new buffer.
    int Load(std::size_t wave, std::uint32_t bufferSize = 0, int reset = 0, int force = 0)
    {
        return dm->D_LoadOSC(&in, positions[wave], bufferSize, reset, force);
    }

    // The lParam of each restart message a window received, in order of arrival. It names the
    // waveform group to restart, as the layout test shows with 1 and 3.
    std::vector<std::uintptr_t> QueryStartsTo(int window) const
    {
        std::vector<std::uintptr_t> out;
        for (const Received& r : Received_())
            if (r.window == window && r.wParam == QUERYSTART)
                out.push_back(static_cast<std::uintptr_t>(r.lParam));
        return out;
    }

    TAG_SDO_WAVE Block(std::uint32_t channel, std::uint32_t input) const
    {
        // at() throws for a channel and input without a block, where operator[] could not be used
        // in a const method and would add an empty one.
        return hardware.blocks.at({channel, input});
    }

    struct Shown {
        std::uintptr_t wParam;
        std::intptr_t lParam;
        std::vector<std::int16_t> samples;
    };

    std::vector<std::vector<std::int16_t>> sent;
    std::vector<std::uint64_t> positions;
    plat::Messenger::Handle viewer = 0;
    std::vector<Shown> shown;
    BinaryFile in;
};

// Patches the file at offset with bytes.
void Patch(const std::filesystem::path& path, std::uint64_t offset, const void* bytes, std::size_t size)
{
    BinaryFile f(path, BinaryFile::Mode::ReadWrite);
    f.seek(offset);
    f.write(bytes, size);
}

} // namespace

TEST_F(OscBrowseTest, TheWaveformProgramsReaderOpensTheKernelWrittenFile)
{
    OscFileReader reader;
    ASSERT_EQ(reader.open(path), OscError::None);
    EXPECT_EQ(reader.frameCount(), 3u);
    EXPECT_EQ(reader.firstFrameOffset(), firstWave);
    // The scan has to find the same three frames that the reader reported before it, so the head
    // written at the stop and the records agree.
    EXPECT_EQ(reader.ScanOscFrames(), 3u);
    std::vector<TAG_OSC_FRAME_INFO> frames;
    ASSERT_EQ(reader.ReadOscFrames(frames, reader.frameCount()), OscError::None);
    ASSERT_EQ(frames.size(), 3u);
    const std::int32_t channels[3] = {0, 1, 2};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const TAG_SDO_WAVE wave = frames[i].wave;
        EXPECT_EQ(wave.channel, channels[i]);
        EXPECT_EQ(wave.samples, kSamples);
        EXPECT_EQ(wave.time.sec, 5000u);
        std::vector<std::int16_t> samples(kSamples);
        ASSERT_EQ(FrameReader::ReadSamples(reader.file(), wave, samples.data(), samples.size()),
                  OscError::None);
        EXPECT_EQ(samples, sent[i]);
    }
    EXPECT_EQ(frames[2].wave.input, 1);
    // Different channels and inputs do not make a file mixed here; the three frames have the same
    // sample count.
    EXPECT_FALSE(OscFileReader::HasMixedFrames(frames));
}

// Each successful load adds one to the waveform number, which starts at 0. A previous waveform
// exists from number 2 on, while a next one depends on what follows in the file.
TEST_F(OscBrowseTest, ForwardsThroughEveryWaveformToTheLast)
{
    ASSERT_EQ(Load(0, CDataMan::kDefaultOscSize, 0, 1), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 1u);
    EXPECT_EQ(dm->D_IsSDONext(), 1);
    EXPECT_EQ(dm->D_IsSDOPrev(), 0);
    ASSERT_EQ(Load(1), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 2u);
    EXPECT_EQ(dm->D_IsSDONext(), 1);
    EXPECT_EQ(dm->D_IsSDOPrev(), 1);
    ASSERT_EQ(Load(2), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 3u);
    // The last waveform: nothing follows it.
    EXPECT_EQ(dm->D_IsSDONext(), 0);
    EXPECT_EQ(dm->D_IsSDOPrev(), 1);

    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].samples, sent[i]) << i;
        EXPECT_EQ(shown[i].lParam, 1);
    }
    EXPECT_EQ(shown[0].wParam, 0u);
    EXPECT_EQ(shown[1].wParam, 1u);
    // The input is in the upper word and the channel in the lower: input 1 of channel 2 gives
    // 65536 + 2.
    EXPECT_EQ(shown[2].wParam, std::uintptr_t{1} << 16 | 2u);
    EXPECT_EQ(dm->D_GetSDOGroup(), 2);
    // The settings of each waveform's input became the channel's.
    EXPECT_EQ(hardware.settingsChanges, 3);
    EXPECT_EQ(Block(2, 1).time.sec, 5000u);
}

// Since a load adds one by itself, stepping back from 3 to 2 means setting 3 - 2 = 1 and then
// loading. Stepping back by one would leave the number at 3 while the second waveform is shown.
TEST_F(OscBrowseTest, BackwardsAsTheMainProgramStepsTheNumberBackByTwo)
{
    ASSERT_EQ(Load(0, CDataMan::kDefaultOscSize), 1);
    ASSERT_EQ(Load(1), 1);
    ASSERT_EQ(Load(2), 1);
    // Previous: the number shown (3) less two, then the waveform before the one shown.
    dm->D_SetSDONum(dm->D_GetSDONum() - 2);
    ASSERT_EQ(Load(1), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 2u);
    EXPECT_EQ(dm->D_IsSDONext(), 1);
    EXPECT_EQ(dm->D_IsSDOPrev(), 1);
    dm->D_SetSDONum(dm->D_GetSDONum() - 2);
    ASSERT_EQ(Load(0), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 1u);
    EXPECT_EQ(dm->D_IsSDOPrev(), 0);
    EXPECT_EQ(dm->D_IsSDONext(), 1);

    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[3].samples, sent[1]);
    EXPECT_EQ(shown[4].samples, sent[0]);
}

TEST_F(OscBrowseTest, ANewBufferRestartsTheWindowsOrRebuildsTheAverages)
{
    kernel.watchChannel[0] = 2;
    ASSERT_EQ(Load(0, 100, 0, 0), 1);
    std::int16_t* buffer = nullptr;
    // The count returned is half the size asked for: 100 gives 50, and 200 below gives 100.
    EXPECT_EQ(dm->D_GetOSCData(&buffer), 50u);
    EXPECT_EQ(QueryStartsTo(7), (std::vector<std::uintptr_t>{0}));
    EXPECT_EQ(QueryStartsTo(2), (std::vector<std::uintptr_t>{0}));
    // Watch 0 follows channel 2, so the waveform of channel 0 just loaded leaves its time
    // untouched.
    EXPECT_EQ(kernel.WatchTime(0).sec, 0u);

    ClearReceived();
    // With the reset argument set, a new buffer rebuilds the averages instead of only restarting
    // the waveform windows.
    ASSERT_EQ(Load(1, 200, 1, 0), 1);
    EXPECT_EQ(dm->D_GetOSCData(&buffer), 100u);
    // The averages were rebuilt, which restarts every list.
    EXPECT_EQ(QueryStartsTo(7), (std::vector<std::uintptr_t>{0}));
    EXPECT_EQ(QueryStartsTo(2), (std::vector<std::uintptr_t>{0}));

    // A watched channel's browsed waveform sets its trigger time and tells the main frame.
    ASSERT_EQ(Load(2), 1);
    EXPECT_EQ(kernel.WatchTime(0).sec, 5000u);
    EXPECT_EQ(kernel.WatchTime(0).usec, 3000 + 250);
    EXPECT_EQ(kernel.Values("N_ReadyNewOSC").size(), 1u);
}

TEST_F(OscBrowseTest, ALayoutChangeRestartsTheWindowsOfBothGroups)
{
    ASSERT_EQ(Load(0, CDataMan::kDefaultOscSize), 1);
    ClearReceived();
    // The channel's input now shows in group 3 with another sample count.
    hardware.blocks[{1, 0}].group = 3;
    hardware.blocks[{1, 0}].samples = 64;
    ASSERT_EQ(Load(1), 1);
    EXPECT_EQ(QueryStartsTo(7), (std::vector<std::uintptr_t>{0}));
    // Both groups need a restart: 1, where the file puts the input, and 3, where it was shown
    // until now. The forced reload further down moves nothing, so it names group 1 alone.
    EXPECT_EQ(QueryStartsTo(2), (std::vector<std::uintptr_t>{1, 3}));
    // The layout stored in the file wins over the one the hardware held.
    EXPECT_EQ(Block(1, 0).group, 1);
    EXPECT_EQ(Block(1, 0).samples, kSamples);

    // The same layout again: only the waveform, unless forced.
    ClearReceived();
    ASSERT_EQ(Load(1), 1);
    EXPECT_TRUE(QueryStartsTo(2).empty());
    ASSERT_EQ(Load(1, 0, 0, 1), 1);
    EXPECT_EQ(QueryStartsTo(7), (std::vector<std::uintptr_t>{0}));
    EXPECT_EQ(QueryStartsTo(2), (std::vector<std::uintptr_t>{1}));
}

// A null pointer and a file object that was never opened are both refused before a message goes
// out or the number moves.
TEST_F(OscBrowseTest, NoFileShowsNothing)
{
    EXPECT_EQ(dm->D_LoadOSC(nullptr, positions[0], 100, 0, 0), 0);
    BinaryFile closed;
    EXPECT_EQ(dm->D_LoadOSC(&closed, positions[0], 100, 0, 0), 0);
    EXPECT_TRUE(Received_().empty());
    EXPECT_EQ(dm->D_GetSDONum(), 0u);
}

namespace {

struct BadFile {
    const char* name;
    std::size_t offset; // into the second waveform's descriptor
    // Written over the descriptor field as 32 signed bits, which lets a case store channel -1.
    std::int32_t value;
    const char* logLine; // %u stands for the waveform's position
};

// WithParamInterface adds only the parameter. The test base class already comes with
// OscBrowseTest, and TestWithParam would bring in a second one.
class OscBadFileTest : public OscBrowseTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(OscBadFileTest, IsRefusedWithALogLineAndChangesNothing)
{
    ASSERT_EQ(Load(0, CDataMan::kDefaultOscSize), 1);
    // Closed around the patch and reopened, so that the load works on the changed bytes.
    in.close();
    const BadFile& c = GetParam();
    Patch(path, positions[1] + c.offset, &c.value, sizeof c.value);
    in.open(path, BinaryFile::Mode::Read);
    ClearReceived();
    shown.clear();
    hardware.settingsChanges = 0;
    // A copy, so that it still holds the old values if the refused load were to alter the pending
    // wave.
    const TAG_SDO_WAVE group = dm->PendingWave();

    EXPECT_EQ(Load(1), 0);
    ASSERT_EQ(kernel.Log().size(), 1u);
    std::string line = c.logLine;
    // Every logLine must contain %u: without it find returns npos and replace throws.
    line.replace(line.find("%u"), 2, std::to_string(positions[1]));
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:" + line);
    EXPECT_TRUE(Received_().empty());
    EXPECT_EQ(hardware.settingsChanges, 0);
    EXPECT_EQ(dm->D_GetSDONum(), 1u);
    EXPECT_EQ(dm->PendingWave().channel, group.channel);
    // The next waveform is still there to be shown.
    EXPECT_EQ(Load(2), 1);
    // The number counts loads that succeeded, not places in the file: the third waveform becomes
    // number 2 because the second was refused.
    EXPECT_EQ(dm->D_GetSDONum(), 2u);
}

// The unpatched second waveform is channel 1, input 0, which is why those values appear in the
// lines. 16385 is one more than the buffer holds and also runs past the file, so the buffer check
// has to come first; 16000 fits the buffer and reaches the file check.
INSTANTIATE_TEST_SUITE_P(
    Table, OscBadFileTest,
    ::testing::Values(
        BadFile{"channelBeyondTheHardware", 0, 99,
                "Waveform at %u of the waveform file refused: channel 99, input 0 do not exist."},
        BadFile{"negativeChannel", 0, -1,
                "Waveform at %u of the waveform file refused: channel -1, input 0 do not exist."},
        BadFile{"inputFive", 4, 5,
                "Waveform at %u of the waveform file refused: channel 1, input 5 do not exist."},
        BadFile{"moreSamplesThanTheBuffer", 32, 16385,
                "Waveform at %u of the waveform file refused: 16385 samples, the buffer holds 16384."},
        BadFile{"samplesBeyondTheFile", 32, 16000,
                "Waveform at %u of the waveform file refused: its samples run past the end of the file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscBrowseTest, ACutFileEndsBrowsingWithAMessageNamingTheFile)
{
    ASSERT_EQ(Load(0, CDataMan::kDefaultOscSize), 1);
    in.close();
    std::filesystem::resize_file(path, positions[2] + 100);
    in.open(path, BinaryFile::Mode::Read);
    EXPECT_EQ(Load(1), 1);
    // Only 100 bytes of the last descriptor are there.
    EXPECT_EQ(Load(2), 0);
    // A descriptor that cannot be read whole is reported as a file error with the path, while a
    // descriptor that reads but makes no sense gets a log line, as in the second half of this
    // test.
    EXPECT_EQ(kernel.NoticesNamed("ShowFileError:" + path.string()).size(), 1u);
    EXPECT_EQ(dm->D_GetSDONum(), 2u);

    // Cut inside the samples: refused before anything is read.
    in.close();
    // One byte short of the full samples at two bytes each, so the descriptor is still complete
    // and only the last sample is cut.
    std::filesystem::resize_file(path, positions[2] + 160 + 2 * kSamples - 1);
    in.open(path, BinaryFile::Mode::Read);
    EXPECT_EQ(Load(2), 0);
    ASSERT_FALSE(kernel.Log().empty());
    EXPECT_EQ(kernel.Log().back(), "DATAMAN:Waveform at " + std::to_string(positions[2]) +
                                       " of the waveform file refused: its samples run past the end of the file.");
}

// The check for a next waveform looks only at how many bytes remain, not at whether they form a
// descriptor: one stray byte counts as the end, two count as more to come.
TEST_F(OscBrowseTest, ANextWaveformNeedsAtLeastTwoBytesAfterTheLast)
{
    in.close();
    {
        // The inner scope closes the file, so the byte is written before the file is reopened for
        // reading.
        BinaryFile f(path, BinaryFile::Mode::Append);
        const std::uint8_t one = 0;
        f.write(&one, 1);
    }
    in.open(path, BinaryFile::Mode::Read);
    ASSERT_EQ(Load(2, CDataMan::kDefaultOscSize), 1);
    EXPECT_EQ(dm->D_IsSDONext(), 0);
    in.close();
    {
        BinaryFile f(path, BinaryFile::Mode::Append);
        const std::uint8_t one = 0;
        f.write(&one, 1);
    }
    in.open(path, BinaryFile::Mode::Read);
    ASSERT_EQ(Load(2), 1);
    EXPECT_EQ(dm->D_IsSDONext(), 1);
}

TEST_F(OscBrowseTest, AHeadAskingForMoreThanAnyFrameGetsABufferOfTheLargestFrame)
{
    // The second value is the smallest size that is too large. Both fall back to a capacity of
    // kSamples, the length of the waveforms in this file, instead of allocating what the head asks
    // for.
    for (std::uint32_t asked : {0xFFFFFFFFu, CDataMan::kLargestFrameSamples + 1}) {
        SCOPED_TRACE(asked);
        ASSERT_EQ(Load(0, asked), 1);
        EXPECT_EQ(dm->OscBufferCapacity(), kSamples);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].samples, sent[0]);
        shown.clear();
        // A later load without a size has to fit the reduced buffer as well.
        EXPECT_EQ(Load(2), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].samples, sent[2]);
        shown.clear();
    }
    // A size a frame can have is taken as it stands.
    ASSERT_EQ(Load(1, CDataMan::kLargestFrameSamples), 1);
    EXPECT_EQ(dm->OscBufferCapacity(), CDataMan::kLargestFrameSamples);
}
