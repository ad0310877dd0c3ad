// The waveform stream: what is written to the waveform file, the number to record, the
// waveform limit, and the waveform parts of the start, the autosave and the stop.
#include "OscFixture.h"
#include "FullDisk.h"

#include "kernel/data/CMeasSettings.h"

#include <cerrno>

using namespace datatest;

TEST_F(OscTest, AWrittenWaveformIsItsStampedDescriptorThenItsSamples)
{
    OpenWaveFile();
    hardware.blocks[{2, 1}].useChannelColor = 1;
    hardware.blocks[{2, 1}].thresholdFollows = 1;
    hardware.thresholds[2] = 321;
    const auto samples = Ramp(kSamples, -7);
    SendOsc(2, 2, samples, 3000042);
    SendOsc(1, 1, Ramp(kSamples, 5));

    const auto waves = WavesInFile();
    ASSERT_EQ(waves.size(), 2u);
    const TAG_SDO_WAVE& d = waves[0].descriptor;
    EXPECT_EQ(d.channel, 2);
    EXPECT_EQ(d.input, 1);
    EXPECT_EQ(d.group, 2);
    EXPECT_EQ(d.samples, kSamples);
    EXPECT_EQ(d.color, 0x010205u);  // the channel's colour
    EXPECT_FLOAT_EQ(d.thresholdDb, 42.0f);
    EXPECT_EQ(d.thresholdAdc, 321);
    EXPECT_EQ(d.time.sec, 5003u);
    EXPECT_EQ(d.time.usec, 42);
    EXPECT_EQ(d.position(), firstWave);
    EXPECT_EQ(d.marker1Us, 11u); // carried unchanged
    EXPECT_FLOAT_EQ(d.thicknessMm, 12.5f);
    EXPECT_EQ(waves[0].samples, samples);

    // Settings that do not follow the channel are kept as they were.
    const TAG_SDO_WAVE& e = waves[1].descriptor;
    EXPECT_EQ(e.color, 0xAA0001u);
    EXPECT_FLOAT_EQ(e.thresholdDb, 30.0f);
    EXPECT_EQ(e.thresholdAdc, 55);
    EXPECT_EQ(e.position(), firstWave + 160 + 2 * kSamples);
    EXPECT_EQ(file.length(), firstWave + 2 * (160 + 2 * kSamples));
    // The channel's last descriptor is the one written.
    ASSERT_NE(dm->OscChannel(2), nullptr);
    EXPECT_EQ(std::memcmp(&dm->OscChannel(2)->last, &d, sizeof d), 0);
    EXPECT_FALSE(dm->OscChannel(2)->pending);
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 1);
}

TEST_F(OscTest, TheThirdOfThreeWaveformsToRecordClearsTheRecordingFlag)
{
    OpenWaveFile();
    dm->D_SetNumSDO(3);
    for (std::uint32_t ch = 0; ch < 4; ++ch)
        SendOsc(ch, 1, Ramp(kSamples, std::int16_t(ch)));
    SendOsc(0, 2, Ramp(kSamples, 9));

    EXPECT_EQ(WavesInFile().size(), 3u);
    EXPECT_FALSE(kernel.recording);
    EXPECT_EQ(dm->D_GetSDONum(), 3u);
    // Each written waveform reports the count before it.
    EXPECT_EQ(kernel.Values("N_UpdateSDONum"), (std::vector<int>{0, 1, 2}));
    // Later waveforms are still shown.
    EXPECT_EQ(OscMessages().size(), 4u);
    EXPECT_EQ(BufferSamples(kSamples), Ramp(kSamples, 9));
}

TEST_F(OscTest, TheWaveformLimitStopsTheSystemWithoutWritingTheWaveformOverIt)
{
    OpenWaveFile();
    dm->D_SetMeasType(0, 0, 0, 2);
    dm->D_SetIsType(0, 0, 0, 0, 1);
    SendOsc(0, 1, Ramp(kSamples, 1));
    SendOsc(1, 1, Ramp(kSamples, 2));
    EXPECT_TRUE(kernel.NoticesNamed("N_StopSystem").empty());
    SendOsc(2, 1, Ramp(kSamples, 3));

    EXPECT_EQ(WavesInFile().size(), 2u);
    EXPECT_EQ(kernel.NoticesNamed("N_StopSystem"), (std::vector<Notice>{{"N_StopSystem", 4}}));
    EXPECT_TRUE(dm->IsLimitReached());
}

TEST_F(OscTest, InRepeatModeTheWaveformLimitRepeatsTheMeasurement)
{
    OpenWaveFile();
    WireStop();
    dm->D_SetRepeat(1);
    dm->D_SetMeasType(0, 0, 0, 1);
    dm->D_SetIsType(0, 0, 0, 0, 1);
    SendOsc(0, 1, Ramp(kSamples, 1));
    SendOsc(1, 1, Ramp(kSamples, 2));
    EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem"), (std::vector<Notice>{{"N_RepeatSystem", 5}}));
    EXPECT_EQ(WavesInFile().size(), 1u);
    // The stop forgot the waveform file: nothing more reaches it.
    SendOsc(2, 1, Ramp(kSamples, 3));
    EXPECT_EQ(WavesInFile().size(), 1u);
    EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem").size(), 1u);
}

namespace {

struct NotWritten {
    const char* name;
    std::function<void(OscTest&, CDataMan&, FakeKernel&, FakeHardware&)> arrange;
};

class OscNotWrittenTest : public OscTest, public ::testing::WithParamInterface<NotWritten> {};

} // namespace

TEST_P(OscNotWrittenTest, TheWaveformIsShownButNotWritten)
{
    OpenWaveFile();
    GetParam().arrange(*this, *dm, kernel, hardware);
    SendOsc(0, 1, Ramp(kSamples, 1));
    EXPECT_EQ(OscMessages().size(), 1u);
    EXPECT_TRUE(WavesInFile().empty());
    EXPECT_EQ(dm->D_GetSDONum(), 0u);
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);
    EXPECT_TRUE(kernel.Values("N_UpdateSDONum").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OscNotWrittenTest,
    ::testing::Values(
        NotWritten{"dontWriteWaveforms", [](OscTest&, CDataMan& dm, FakeKernel&, FakeHardware&) {
                       dm.D_DontWriteSDO(1);
                   }},
        NotWritten{"recordingFlagOff", [](OscTest&, CDataMan&, FakeKernel& k, FakeHardware&) {
                       k.recording = false;
                   }},
        NotWritten{"noWaveformFile", [](OscTest&, CDataMan& dm, FakeKernel&, FakeHardware&) {
                       dm.D_SetSDOFilePtr(nullptr);
                   }},
        NotWritten{"inputNotRecorded", [](OscTest&, CDataMan&, FakeKernel&, FakeHardware& h) {
                       h.blocks[{0, 0}].recorded = 0;
                   }},
        NotWritten{"diskFull", [](OscTest&, CDataMan&, FakeKernel& k, FakeHardware&) {
                       k.diskFull = true;
                   }},
        NotWritten{"nothingToRecord", [](OscTest&, CDataMan& dm, FakeKernel&, FakeHardware&) {
                       dm.D_SetNumSDO(0);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscTest, WithTheChannelFlagTheChannelsRecordFlagDecides)
{
    OpenWaveFile();
    SendOsc(3, 1, Ramp(kSamples, 1), 0, 0x1000);
    EXPECT_EQ(dm->RecordingChannel(), 3);
    EXPECT_EQ(WavesInFile().size(), 1u);
    SendOsc(2, 1, Ramp(kSamples, 1));
    EXPECT_EQ(dm->RecordingChannel(), -1);
    EXPECT_EQ(WavesInFile().size(), 2u);
}

TEST_F(OscTest, AFailedWriteIsReportedClearsTheRecordingFlagAndCountsNothing)
{
    OpenWaveFile();
    // The same file opened for reading only: every write fails.
    BinaryFile readOnly(path, BinaryFile::Mode::Read);
    readOnly.seek(readOnly.length());
    dm->D_SetSDOFilePtr(&readOnly);
    SendOsc(0, 1, Ramp(kSamples, 1));

    const auto errors = kernel.NoticesNamed("ShowFileError:OnSdoMsg:Write");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].value, EBADF);
    EXPECT_FALSE(kernel.recording);
    EXPECT_EQ(kernel.diskFullSets.load(), 0);
    EXPECT_EQ(dm->D_GetSDONum(), 0u);
    EXPECT_TRUE(kernel.Values("N_UpdateSDONum").empty());
    EXPECT_EQ(readOnly.position(), readOnly.length());
    dm->D_SetSDOFilePtr(nullptr);
}

TEST_F(OscTest, AWaveformThatDoesNotFitOnTheDiskLeavesTheFileWithWholeWaveforms)
{
    OpenWaveFile();
    const std::uint64_t wave = 160 + 2 * kSamples;
    // Room for two waveforms and the descriptor of a third.
    FullDisk disk(dir.path(), 2 * wave + 160);
    for (std::uint32_t ch = 0; ch < 3; ++ch)
        SendOsc(ch, 1, Ramp(kSamples, std::int16_t(ch)));

    EXPECT_EQ(file.length(), firstWave + 2 * wave) << "no descriptor without its samples";
    EXPECT_EQ(file.position(), file.length());
    EXPECT_EQ(WavesInFile().size(), 2u);
    EXPECT_EQ(dm->D_GetSDONum(), 2u) << "the count the header is given is what the file holds";
    EXPECT_FALSE(kernel.recording);
    const auto errors = kernel.NoticesNamed("ShowFileError:OnSdoMsg:Write");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].value, ENOSPC);

    // Recording again once there is room: the next waveform follows the last whole one.
    disk.Free(1 << 20);
    kernel.recording = true;
    SendOsc(3, 1, Ramp(kSamples, 3));
    const auto waves = WavesInFile();
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[2].descriptor.channel, 3);
    EXPECT_EQ(waves[2].descriptor.position(), firstWave + 2 * wave);
    EXPECT_EQ(file.length(), firstWave + 3 * wave);
}

TEST_F(OscTest, WriteSdoWaveWritesAPendingWaveformOnceRecordingIsAllowedAgain)
{
    OpenWaveFile();
    // The channel decides, and its record flag is set: the waveform is written at once.
    SendOsc(0, 1, Ramp(kSamples, 1), 0, 0x1000);
    EXPECT_FALSE(dm->IsWavePending());
    // With the kernel's flag deciding and off the waveform is not taken for writing at all.
    kernel.recording = false;
    SendOsc(1, 1, Ramp(kSamples, 2));
    dm->D_WriteSdoWave();
    EXPECT_EQ(WavesInFile().size(), 1u);
}

TEST_F(OscTest, TheStartPreparesEveryChannelAndForgetsTheFileAndTheCounts)
{
    OpenWaveFile();
    kernel.watchChannel[0] = 0;
    SendOsc(0, 1, Ramp(kSamples, 1));
    ASSERT_EQ(dm->D_GetSDONum(), 1u);
    dm->D_SetSDONext(1);
    dm->D_SetSDOPrev(1);

    ASSERT_EQ(dm->QueryStart(), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 0u);
    EXPECT_EQ(dm->D_IsSDONext(), 0);
    EXPECT_EQ(dm->D_IsSDOPrev(), 0);
    EXPECT_FALSE(dm->IsWavePending());
    EXPECT_EQ(dm->RecordingChannel(), -1);
    EXPECT_EQ(kernel.WatchTime(0).sec, 0u);
    EXPECT_EQ(kernel.WatchTime(1).sec, 0u);
    for (std::uint32_t ch = 0; ch < 4; ++ch) {
        ASSERT_NE(dm->OscChannel(ch), nullptr);
        EXPECT_TRUE(dm->OscChannel(ch)->record);
        EXPECT_TRUE(dm->OscChannel(ch)->pending);
        EXPECT_EQ(dm->OscChannel(ch)->last.samples, 0u);
    }
    EXPECT_EQ(dm->OscChannel(4), nullptr);
    EXPECT_EQ(BufferSamples(kSamples), std::vector<std::int16_t>(kSamples, 0));
    // The file was forgotten: the next waveform is shown, not written.
    SendOsc(1, 1, Ramp(kSamples, 2));
    EXPECT_EQ(WavesInFile().size(), 1u);
}

TEST_F(OscTest, AutosaveAndStopMarkTheWaveformsSavedAndTheFileIsForgottenOnceLetGo)
{
    OpenWaveFile();
    SendOsc(0, 1, Ramp(kSamples, 1));
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 1);
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(0xFFFFFFF0u);
    }
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);

    SendOsc(1, 1, Ramp(kSamples, 2));
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 1);
    // While a waveform file is viewed the autosave leaves the waveforms alone.
    kernel.oscFileView = true;
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(0xFFFFFFF0u);
    }
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 1);

    dm->OnStop();
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);
    // The modules stop after the data manager: what they send until then is the measurement's.
    SendOsc(2, 1, Ramp(kSamples, 3));
    EXPECT_EQ(WavesInFile().size(), 3u);
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 1);
    // The main program lets go of the file once they have stopped: it is saved, and takes
    // nothing more.
    dm->D_SetSDOFilePtr(nullptr);
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);
    SendOsc(3, 1, Ramp(kSamples, 4));
    EXPECT_EQ(WavesInFile().size(), 3u);
}

// A limit has stopped the modules before the data manager's stop: nothing more is theirs, and
// the stop forgets the file at once.
TEST_F(OscTest, AStopAfterTheModulesStoppedForgetsTheFile)
{
    OpenWaveFile();
    SendOsc(0, 1, Ramp(kSamples, 1));
    kernel.state = 0;
    dm->OnStop();
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);
    kernel.state = 1;
    SendOsc(1, 1, Ramp(kSamples, 2));
    EXPECT_EQ(WavesInFile().size(), 1u);
}

TEST_F(OscTest, WaveformStateBeforeTheStartIsThatOfConstruction)
{
    Build();
    EXPECT_EQ(dm->H_GetOscSize(), 16384u);
    EXPECT_EQ(dm->D_GetNumSDO(), 0u);
    EXPECT_TRUE(dm->IsDontWriteSDO());
    std::int16_t* buffer = reinterpret_cast<std::int16_t*>(1);
    EXPECT_EQ(dm->D_GetOSCData(&buffer), 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(dm->D_IsUnsavedSDO(), 0);
    dm->D_StopSDO();
    EXPECT_TRUE(dm->IsSdoStopMarked());
    dm->OnStartSdo();
    EXPECT_FALSE(dm->IsSdoStopMarked());
}

TEST_F(OscTest, AtTheLastCountableWaveformRecordingEndsAsOnAFullDisk)
{
    OpenWaveFile();
    dm->D_SetNumSDO(0xFFFFFFFFu);
    dm->D_SetSDONum(0xFFFFFFFEu);
    SendOsc(0, 1, Ramp(kSamples, 1));
    EXPECT_TRUE(WavesInFile().empty());
    EXPECT_EQ(kernel.Values("H_SetOSCRecFlag"), (std::vector<int>{0}));
    EXPECT_FALSE(kernel.recording);
    EXPECT_EQ(kernel.diskFullSets.load(), 1);
    EXPECT_EQ(dm->D_GetSDONum(), 0xFFFFFFFEu);
}
