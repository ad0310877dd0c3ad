// Oscillogram capture: the modules' waveforms into the sample buffer, to the oscilloscope
// windows and the watched channels, and the records that are refused.
#include "OscFixture.h"

#include "kernel/data/DataManCodes.h"

using namespace datatest;

namespace {

// Builds the wParam expected in WM_QUERYOSC: the input, counted from 0, in the upper 16 bits and
// the channel in the lower ones. Input 1 of channel 2 gives 0x00010002.
constexpr std::uintptr_t WaveParam(std::uint32_t input, std::uint32_t channel)
{
    return std::uintptr_t{input} << 16 | channel;
}

} // namespace

// SendOsc counts inputs from 1 and the message counts them from 0, so input 2 sent here is
// expected as input 1 in wParam.
TEST_F(OscTest, AWaveformFillsTheBufferAndIsAnnouncedToTheOscilloscopeWindows)
{
    const auto samples = Ramp(kSamples, 100);
    SendOsc(2, 2, samples, 1500);

    EXPECT_EQ(BufferSamples(kSamples), samples);
    std::int16_t* buffer = nullptr;
    // The reported size is half the configured one: 16384 gives 8192.
    EXPECT_EQ(dm->D_GetOSCData(&buffer), CDataMan::kDefaultOscSize / 2);
    ASSERT_EQ(OscMessages().size(), 1u);
    EXPECT_EQ(OscMessages()[0].msg, WM_QUERYOSC);
    EXPECT_EQ(OscMessages()[0].wParam, WaveParam(1, 2));
    EXPECT_EQ(OscMessages()[0].lParam, 0);
    // The input is enabled: capture on it is armed again (input counted from 1).
    ASSERT_EQ(hardware.restarts.size(), 1u);
    // The restart takes the device id, 0x00010000 plus the channel's number counted from 1:
    // channel 2 is device 0x00010003.
    EXPECT_EQ(hardware.restarts[0], std::make_pair(0x00010003u, 2));
    EXPECT_EQ(dm->D_GetSDOGroup(), 2);
    EXPECT_EQ(dm->PendingWave().samples, kSamples);
}

TEST_F(OscTest, ADisabledInputIsNotArmedAgainButItsWaveformIsShown)
{
    hardware.blocks[{1, 0}].enabled = 0;
    SendOsc(1, 1, Ramp(kSamples, 1));
    EXPECT_TRUE(hardware.restarts.empty());
    EXPECT_EQ(OscMessages().size(), 1u);
}

TEST_F(OscTest, OnlyTheFirstWaveformOfAChannelInAnIntervalIsAnnounced)
{
    OpenWaveFile();
    SendOsc(0, 1, Ramp(kSamples, 1));
    SendOsc(0, 2, Ramp(kSamples, 2)); // same channel, other input
    SendOsc(1, 1, Ramp(kSamples, 3));
    ASSERT_EQ(OscMessages().size(), 2u);
    EXPECT_EQ(OscMessages()[0].wParam, WaveParam(0, 0));
    EXPECT_EQ(OscMessages()[1].wParam, WaveParam(0, 1));
    // The second waveform of channel 0 is written all the same.
    EXPECT_EQ(WavesInFile().size(), 3u);
    EXPECT_EQ(dm->Channel(0)->current.waveforms, 2u);

    // A new interval announces the channel's next waveform again.
    {
        std::lock_guard guard(dm->Lock());
        dm->EndInterval(TAG_AETIME{5001, 0});
    }
    ClearReceived();
    SendOsc(0, 1, Ramp(kSamples, 4));
    ASSERT_EQ(OscMessages().size(), 1u);
    EXPECT_EQ(OscMessages()[0].wParam, WaveParam(0, 0));
}

TEST_F(OscTest, AWatchedChannelGetsTheTriggerTimeAndTheMainFrameIsTold)
{
    // Pre-trigger 250 samples at 1000 kHz: the trigger lies 250 µs after the waveform's start.
    kernel.watchChannel[0] = 3;
    // Both watch slots name the same channel, so one waveform sets two times and sends two
    // notices.
    kernel.watchChannel[1] = 3;
    // The start lies 2000100 µs after second 5000, that is at 5002 s and 100 µs; the 250 µs of
    // pre-trigger make it 350.
    SendOsc(3, 1, Ramp(kSamples, 1), 2000100);
    EXPECT_EQ(kernel.WatchTime(0).sec, 5002u);
    EXPECT_EQ(kernel.WatchTime(0).usec, 350);
    EXPECT_EQ(kernel.WatchTime(1).usec, 350);
    EXPECT_EQ(kernel.Values("N_ReadyNewOSC").size(), 2u);

    SendOsc(2, 1, Ramp(kSamples, 1)); // not watched
    EXPECT_EQ(kernel.Values("N_ReadyNewOSC").size(), 2u);
}

// Both cases must leave the trigger time equal to the waveform's start: the first because the
// pre-trigger is switched off, the second because samples cannot be turned into time without a
// rate.
TEST_F(OscTest, TriggerTimeWithoutPreTriggerOrWithoutARate)
{
    kernel.watchChannel[0] = 1;
    kernel.watchChannel[1] = 2;
    hardware.blocks[{1, 0}].preTriggerOff = 1;
    hardware.blocks[{2, 0}].rateKHz = 0; // no rate: no division, the start is kept
    SendOsc(1, 1, Ramp(kSamples, 1), 40);
    SendOsc(2, 1, Ramp(kSamples, 1), 70);
    EXPECT_EQ(kernel.WatchTime(0).usec, 40);
    EXPECT_EQ(kernel.WatchTime(1).usec, 70);
}

TEST_F(OscTest, NothingIsCapturedWhileCaptureIsOffOrForAnUnknownDevice)
{
    hardware.sdoState = 0;
    SendOsc(0, 1, Ramp(kSamples, 1));
    hardware.sdoState = 1;
    SendOsc(7, 1, Ramp(kSamples, 1)); // module 8 of four
    EXPECT_TRUE(OscMessages().empty());
    EXPECT_TRUE(kernel.Log().empty());
    EXPECT_EQ(BufferSamples(kSamples), std::vector<std::int16_t>(kSamples, 0));
}

TEST_F(OscTest, WhileCaptureIsOffOscillogramsAreDroppedSilently)
{
    hardware.sdoState = 0;
    SendOsc(0, 1, Ramp(kSamples, 1));
    EXPECT_TRUE(OscMessages().empty());
    EXPECT_TRUE(kernel.Log().empty());
}

namespace {

// One refused record. payloadDelta changes the length of the finished payload but not the count in
// its head, so the head can announce more than is there; logLine lacks the DATAMAN: prefix, which
// the test adds.
struct BadRecord {
    const char* name;
    std::uint16_t input;
    std::uint32_t samples;
    int payloadDelta;
    const char* logLine;
};

class OscBadRecordTest : public OscTest, public ::testing::WithParamInterface<BadRecord> {};

} // namespace

TEST_P(OscBadRecordTest, IsDroppedWithALogLineAndChangesNothing)
{
    OpenWaveFile();
    const auto good = Ramp(kSamples, 9);
    SendOsc(0, 1, good);
    ClearReceived();
    hardware.restarts.clear();

    const BadRecord& c = GetParam();
    std::vector<std::uint8_t> p = OscPayload(c.input, std::vector<std::int16_t>(c.samples, 77));
    // The head takes 16 bytes and each sample 2: eight samples make 32 bytes, and a delta of -6
    // leaves 26, of which 10 are samples. The sum is formed in a signed type because the delta can
    // be negative.
    p.resize(static_cast<std::size_t>(static_cast<long>(p.size()) + c.payloadDelta));
    // Channel 1 has announced nothing in this interval yet, so a missing message means that the
    // record was refused, not that the channel had already been announced.
    SendPayload(1, p);

    ASSERT_EQ(kernel.Log().size(), 1u);
    EXPECT_EQ(kernel.Log()[0], std::string("DATAMAN:") + c.logLine);
    EXPECT_TRUE(OscMessages().empty());
    EXPECT_TRUE(hardware.restarts.empty());
    EXPECT_EQ(BufferSamples(kSamples), good);
    EXPECT_EQ(WavesInFile().size(), 1u);
    EXPECT_EQ(dm->D_GetSDONum(), 1u);
}

// Apart from the first and the last case the payload is complete, so only the input number or the
// sample count can cause the refusal. The names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, OscBadRecordTest,
    ::testing::Values(
        BadRecord{"tooShort", 1, 0, -4, "Oscillogram record of 12 bytes dropped: too short."},
        BadRecord{"inputZero", 0, 4, 0, "Oscillogram record dropped: input 0 does not exist."},
        BadRecord{"inputThree", 3, 4, 0, "Oscillogram record dropped: input 3 does not exist."},
        BadRecord{"moreThanTheBuffer", 1, CDataMan::kDefaultOscSize + 1, 0,
                  "Oscillogram record dropped: 16385 samples, the buffer holds 16384."},
        BadRecord{"payloadCutShort", 1, 8, -6,
                  "Oscillogram record dropped: 8 samples announced, 10 bytes present."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscTest, AnInputTheChannelDoesNotHaveIsDropped)
{
    hardware.blocks.erase({2, 1});
    SendOsc(2, 2, Ramp(kSamples, 1));
    ASSERT_EQ(kernel.Log().size(), 1u);
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:Oscillogram record dropped: input 2 does not exist.");
    EXPECT_TRUE(OscMessages().empty());
}

TEST_F(OscTest, ASmallerOscillogramSizeBoundsTheRecordsAndTheReportedSize)
{
    // The size counts samples: a record of 6 fits exactly, one of 7 is refused, and the reported
    // size is 6 / 2 = 3.
    dm->H_SetOscSize(6);
    ASSERT_EQ(dm->QueryStart(), 1);
    std::int16_t* buffer = nullptr;
    EXPECT_EQ(dm->D_GetOSCData(&buffer), 3u);
    EXPECT_NE(buffer, nullptr);
    SendOsc(0, 1, Ramp(6, 1));
    EXPECT_TRUE(kernel.Log().empty());
    SendOsc(1, 1, Ramp(7, 1));
    ASSERT_EQ(kernel.Log().size(), 1u);
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:Oscillogram record dropped: 7 samples, the buffer holds 6.");
}

TEST_F(OscTest, AShorterWaveformLeavesNoSamplesOfTheOneBefore)
{
    SendOsc(0, 1, Ramp(kSamples, 50));
    // Two samples after eight: the places behind them must read 0, not the 44 and 41 that the
    // first ramp left there.
    SendOsc(1, 1, {1, 2});
    EXPECT_EQ(BufferSamples(4), (std::vector<std::int16_t>{1, 2, 0, 0}));
    EXPECT_EQ(dm->PendingWave().samples, 2u);
}
