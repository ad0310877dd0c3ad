/*
 * Feeds WaveformMark::IsMarked with hand-made recorder states and checks whether a hit counts as
 * having a waveform. Base gives inputs with writing and input 1 switched on, and WithLastWave adds
 * a last waveform placed relative to kHit. SecondsToWaveEnd is checked by itself too, since the
 * decision turns on whether that wave ends after the hit.
 */
#include "kernel/acquisition/WaveformMark.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t kCaptured = WaveformMark::kCapturedFlag;
constexpr TAG_AETIME kHit{100, 0};

WaveformMark::Inputs Base()
{
    WaveformMark::Inputs in;
    in.writeWaveforms = true;
    in.recordsInput1 = true;
    return in;
}

// A last waveform whose post-trigger part ends `endUs` after the hit: 1000 samples at
// 1000 kHz with 200 pre-trigger samples last 800 µs after their time.
WaveformMark::Inputs WithLastWave(std::int32_t endUs)
{
    WaveformMark::Inputs in = Base();
    in.samples = 1000;
    in.preTrigger = 200;
    in.rateKHz = 1000;
    // The microsecond part may go negative: endUs 500 gives -300, so the wave starts 300 µs before
    // second 100 and its 800 µs end at +500.
    in.time = {100, endUs - 800};
    return in;
}

TEST(WaveformMark, NeedsWritingInputOneAndTheCapturedFlag)
{
    WaveformMark::Inputs in = Base();
    in.recordFlag = true;
    EXPECT_TRUE(WaveformMark::IsMarked(in, kCaptured, kHit));
    EXPECT_FALSE(WaveformMark::IsMarked(in, 0, kHit));
    in.writeWaveforms = false;
    EXPECT_FALSE(WaveformMark::IsMarked(in, kCaptured, kHit));
    in.writeWaveforms = true;
    in.recordsInput1 = false;
    EXPECT_FALSE(WaveformMark::IsMarked(in, kCaptured, kHit));
}

TEST(WaveformMark, WithoutALastWaveTheRecordingFlagDecides)
{
    WaveformMark::Inputs in = Base();
    EXPECT_FALSE(WaveformMark::IsMarked(in, kCaptured, kHit));
    in.recording = true;
    EXPECT_TRUE(WaveformMark::IsMarked(in, kCaptured, kHit));
}

TEST(WaveformMark, WithALastWaveThePendingFlagAndTheWavesEndDecide)
{
    struct Case {
        bool recording, pending;
        std::int32_t endUs;
        bool marked;
    };
    // While recording, a pending wave blocks the mark only if the last wave ends after the hit; an
    // end at 0 or -10 µs marks it again. Without recording, the mark needs a wave that ends after
    // the hit and nothing pending.
    const Case cases[] = {
        {true, false, 500, true},   {true, true, 500, false},  {true, true, 0, true},
        {true, true, -10, true},    {false, false, 500, true}, {false, false, 0, false},
        {false, true, 500, false},
    };
    for (const Case& c : cases) {
        WaveformMark::Inputs in = WithLastWave(c.endUs);
        in.recording = c.recording;
        in.pending = c.pending;
        EXPECT_EQ(WaveformMark::IsMarked(in, kCaptured, kHit), c.marked)
            << c.recording << c.pending << " end " << c.endUs;
    }
}

TEST(WaveformMark, PreTriggerOffCountsEverySampleAndNoRateIsSafe)
{
    WaveformMark::Inputs in = WithLastWave(0);
    EXPECT_NEAR(WaveformMark::SecondsToWaveEnd(in, kHit), 0.0, 1e-12);
    in.preTriggerOff = true;
    // Now all 1000 samples count: 1000 µs from a start at -800 µs leaves 200 µs after the hit.
    EXPECT_NEAR(WaveformMark::SecondsToWaveEnd(in, kHit), 0.0002, 1e-12);
    in.rateKHz = 0;
    // A rate of 0 adds no length, which leaves just the start offset of -800 µs.
    EXPECT_NEAR(WaveformMark::SecondsToWaveEnd(in, kHit), -0.0008, 1e-12);
}

} // namespace
