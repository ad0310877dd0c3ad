#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

#include "TfTestSignals.h"

#include <gtest/gtest.h>

namespace {

class RecordingProgress : public TfProgress {
public:
    void Begin(std::uint32_t textId, std::int32_t range) override
    {
        text = textId;
        this->range = range;
        ++begins;
    }
    void Step() override { ++steps; }
    void End() override { ++ends; }

    std::uint32_t text = 0;
    std::int32_t range = -1;
    int begins = 0, steps = 0, ends = 0;
};

// Each map names its step text and moves the bar once per line, column or sample.
TEST(TfProgress, EachMapReportsItsTextAndOneStepPerUnit)
{
    const TfSettings settings;
    const std::uint32_t n = 3001;
    const auto x = tftest::Tone(n, 1000, 100, 2000);
    TfMap map;

    RecordingProgress wavelet;
    const TfMapInfo w = WaveletMap::CalcWaveletMap(x.data(), n, 2000, settings, map, &wavelet);
    EXPECT_EQ(wavelet.text, TfProgress::TextWavelet);
    EXPECT_EQ(wavelet.range, w.lines);
    EXPECT_EQ(wavelet.steps, w.lines);

    RecordingProgress cw;
    const TfMapInfo c = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, 2000, settings, map, &cw);
    EXPECT_EQ(cw.text, TfProgress::TextChoiWilliams);
    EXPECT_EQ(cw.range, c.columns);
    EXPECT_EQ(cw.steps, c.columns);

    RecordingProgress wigner;
    WignerMap::CalcWignerMap(x.data(), n, 2000, settings, map, &wigner);
    EXPECT_EQ(wigner.text, TfProgress::TextWigner);
    EXPECT_EQ(wigner.range, static_cast<std::int32_t>(n));
    EXPECT_EQ(wigner.steps, static_cast<std::int32_t>(n));

    for (const RecordingProgress* p : {&wavelet, &cw, &wigner}) {
        EXPECT_EQ(p->begins, 1);
        EXPECT_EQ(p->ends, 1);
    }
}

// Frames of up to 65536 samples get a Choi-Williams map (its half-sample sequence is sized
// to the frame): a tone that starts late shows in the last columns.
TEST(ChoiWilliamsMap, LongestFrameIsMappedToItsEnd)
{
    TfSettings settings;
    settings.TimeResolution_CW = 100; // few columns keep the test short
    const std::uint32_t n = 65536, rate = 2000;
    std::vector<std::int16_t> x(n, 0);
    const auto tone = tftest::Tone(n, 3000, 250, rate);
    std::copy(tone.begin() + 60000, tone.end(), x.begin() + 60000);
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok()) << info.refusal;
    EXPECT_EQ(info.columns, 327); // 32768 µs in steps of 100 µs
    const auto row = static_cast<std::size_t>(std::lround(250.0 / info.freqStep) - 1);
    EXPECT_EQ(tftest::PeakRow(map, 320), row);
    EXPECT_GT(map.Row(row)[320], 0.5f * info.max);
    EXPECT_EQ(map.Row(row)[100], 0.0f);
}

} // namespace
