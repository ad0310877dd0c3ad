#include "wave/analysis/CProcMan.h"
#include "wave/analysis/CwtFilter.h"
#include "wave/analysis/DwtFilter.h"
#include "wave/files/FrameReader.h"
#include "platform/ScriptedPrompt.h"

#include "ProcManTestSupport.h"
#include "TfTestSignals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using pmtest::OpenFile;
using pmtest::RecordingViews;

constexpr std::uint32_t kRate = 2000; // kHz

// An acoustic-emission-like burst (a 180 kHz tone under a half-sine envelope of 600
// samples) in white noise of a tenth of its level, and the burst alone.
struct NoisyTone {
    NoisyTone(std::uint32_t n, unsigned seed) : clean(n), noisy(n)
    {
        const std::vector<double> noise = tftest::Gaussian(n, 300.0, seed);
        for (std::uint32_t i = 0; i < n; ++i) {
            const double envelope = (i >= 1500 && i < 2100) ? std::sin(std::numbers::pi * (i - 1500) / 600.0) : 0.0;
            const double x = 3000.0 * envelope * std::sin(2.0 * std::numbers::pi * 180.0 * i / kRate);
            clean[i] = static_cast<std::int16_t>(std::lround(x));
            noisy[i] = static_cast<std::int16_t>(std::lround(x + noise[i]));
        }
    }
    std::vector<std::int16_t> clean;
    std::vector<std::int16_t> noisy;
};

double RmsError(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// The filter page of a file is filled from the frame the manager shows (its samples after
// the mean was removed), as the scalogram filter gives it for those samples.
TEST(ProcManFilter, CalcFilterFiltersTheShownFrameIntoTheFilesPage)
{
    const std::uint32_t n = 2048;
    const NoisyTone signal(n, 3);
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, kRate, signal.noisy}};
    OpenFile file(fx, *pm, 1);
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 1));
    pm->m_FilterPage[1].m_nFilterPercent = 20;

    ASSERT_TRUE(pm->CalcFilter(1));
    std::vector<std::int16_t> expected(FilterPage::FilteredCapacity, 0);
    ASSERT_EQ(CwtFilter::CalcFilter(pm->m_pSamples[1].data(), n, 20, expected.data(), expected.size()), "");
    EXPECT_EQ(pm->m_FilterPage[1].m_pFilteredSamples, expected);
    EXPECT_TRUE(std::any_of(expected.begin(), expected.begin() + n, [](std::int16_t v) { return v != 0; }));
    EXPECT_TRUE(std::all_of(pm->m_FilterPage[0].m_pFilteredSamples.begin(),
                            pm->m_FilterPage[0].m_pFilteredSamples.end(), [](std::int16_t v) { return v == 0; }));

    // 100 per cent removes every coefficient.
    pm->m_FilterPage[1].m_nFilterPercent = 100;
    ASSERT_TRUE(pm->CalcFilter(1));
    EXPECT_TRUE(std::all_of(pm->m_FilterPage[1].m_pFilteredSamples.begin(),
                            pm->m_FilterPage[1].m_pFilteredSamples.end(), [](std::int16_t v) { return v == 0; }));
}

TEST(ProcManFilter, AFrameTooShortIsRefusedWithItsTextAndNoFrameDoesNothing)
{
    auto pm = std::make_unique<CProcMan>();
    plat::ScriptedPrompt prompt;
    pm->m_pPrompt = &prompt;
    EXPECT_FALSE(pm->CalcFilter(0)); // nothing shown yet: nothing to filter, nothing to say
    EXPECT_EQ(prompt.count(), 0u);

    OscFixture fx;
    fx.frames = {{0, kRate, {100, -100}}};
    OpenFile file(fx, *pm, 0);
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    pm->m_FilterPage[0].m_pFilteredSamples[0] = 55;
    EXPECT_FALSE(pm->CalcFilter(0));
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_FALSE(prompt.questions()[0].text.empty());
    EXPECT_EQ(pm->m_FilterPage[0].m_pFilteredSamples[0], 55);
}

// The filtered-frames saver runs the wavelet denoiser on every frame it writes: the copy
// reopens, holds each frame that is not hidden as the denoiser gives it back, nearer the
// clean tone than the recording was, and a complete file sets the saved flag.
TEST(ProcManFilter, FilteredSaverWritesDenoisedFramesThatReopen)
{
    const std::uint32_t n = 4096;
    const NoisyTone first(n, 11), second(n, 12), hidden(n, 13);
    for (int launch : {0, 1}) {
        auto pm = std::make_unique<CProcMan>();
        OscFixture fx;
        fx.frames = {{0, kRate, first.noisy}, {0, kRate, hidden.noisy}, {0, kRate, second.noisy}};
        OpenFile file(fx, *pm, 0);
        pm->m_pFrameMarks[0] = {0, 2, 1};
        pm->m_bLaunchFiltered = launch;
        OscFrameSaver saver(file.file(), file.reader.firstFrameOffset(), file.reader.sdoHeader(), file.records,
                            pm->m_pFrameMarks[0]);
        const std::filesystem::path out = file.dir / "f_filtered.osc";

        ASSERT_EQ(pm->SaveFilteredFrames(saver, out), OscFrameSaver::Status::Written);
        EXPECT_EQ(pm->m_bFilteredSaved, 1);
        EXPECT_EQ(file.records[0].wave.mark, launch ? 2u : 0u);

        OscFileReader copy;
        ASSERT_EQ(copy.open(out), OscError::None);
        std::vector<TAG_OSC_FRAME_INFO> records;
        ASSERT_EQ(copy.ReadOscFrames(records, copy.frameCount()), OscError::None);
        ASSERT_EQ(records.size(), 2u);
        const NoisyTone* sources[] = {&first, &second};
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].wave.mark, 2u);
            std::vector<std::int16_t> samples(n);
            ASSERT_EQ(FrameReader::ReadSamples(copy.file(), records[k].wave, samples.data(), samples.size()),
                      OscError::None);
            std::vector<std::int16_t> expected = sources[k]->noisy;
            DwtFilter::FilterDWT(expected.data(), n);
            EXPECT_EQ(samples, expected) << "frame " << k;
            EXPECT_LT(RmsError(samples, sources[k]->clean), 0.5 * RmsError(sources[k]->noisy, sources[k]->clean));
        }
    }
}

TEST(ProcManFilter, ASaveThatCannotStartLeavesTheSavedFlag)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(256, 1000, 100, kRate)}};
    OpenFile file(fx, *pm, 0);
    OscFrameSaver saver(file.file(), file.reader.firstFrameOffset(), file.reader.sdoHeader(), file.records,
                        pm->m_pFrameMarks[0]);
    EXPECT_EQ(pm->SaveFilteredFrames(saver, file.path), OscFrameSaver::Status::SameAsSource);
    EXPECT_EQ(pm->m_bFilteredSaved, 0);
}

// Outlining runs on the file's wavelet map over the band the frame fills (lines up to half
// its sampling rate), with the file's levels, samples, rate and multiplier.
TEST(ProcManOutline, OutliningTheShownWaveletMap)
{
    const std::uint32_t rate = 400, n = 2048; // 200 kHz: 40 of the 100 lines
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    fx.frames = {{0, rate, tftest::Tone(n, 3000, 100, rate)}, {0, rate, tftest::Tone(n, 3000, 50, rate)}};
    OpenFile file(fx, *pm, 0);
    pm->m_nMapType[0] = TfSettings::MapWavelet;
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    pm->m_nOutlineMaxPercent[0] = 90;
    pm->m_nOutlineFillPercent[0] = 50;

    pm->AllocOutlineBuffers(0);
    pm->OutlineMap(0);
    const MapOutliner& outliner = pm->m_Outliner[0];
    ASSERT_TRUE(outliner.IsOutlined());
    const TfMap& map = pm->m_pMap[0];
    double total = 0.0, energy = 0.0;
    for (std::size_t r = 0; r < 40; ++r)
        for (std::size_t c = 0; c < n; ++c)
            total += map.Row(r)[c];
    for (std::size_t i = 0; i < n; ++i)
        energy += static_cast<double>(pm->m_pSamples[0][i]) * pm->m_pSamples[0][i];
    EXPECT_NEAR(outliner.OutlineTotal(), total, total * 1e-9);
    const double dB = 10.0 * (std::log10(energy * 1000.0 / rate) + 1.0) + 20.0 * std::log10(0.5);
    EXPECT_NEAR(outliner.OutlineScale(), dB / total, std::abs(dB / total) * 1e-9);
    const int toneRow = 100 / 5 - 1;
    EXPECT_TRUE(outliner.PeakMark(toneRow, static_cast<int>(n / 2)) || outliner.PeakMark(toneRow, static_cast<int>(n / 2) + 1));

    views.calls.clear();
    ASSERT_TRUE(pm->OutlineRegion(0, toneRow, static_cast<int>(n / 2)));
    EXPECT_EQ(map.Row(toneRow)[n / 2], MapOutliner::kRegionValue);
    EXPECT_GT(outliner.OutlineValue(toneRow, static_cast<int>(n / 2)), 0.0);
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Redraw:0"}));

    pm->RestoreOutlinedMap(0);
    EXPECT_EQ(map.Row(toneRow)[n / 2], outliner.CopyValue(toneRow, static_cast<int>(n / 2)));
    EXPECT_LT(map.Row(toneRow)[n / 2], MapOutliner::kRegionValue);

    // The outline lives as long as its map: the next frame's map drops it.
    pm->m_nCurFrame[0] = 1;
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    EXPECT_FALSE(pm->m_Outliner[0].IsAllocated());
    EXPECT_FALSE(pm->OutlineRegion(0, toneRow, 10));

    pm->AllocOutlineBuffers(0);
    EXPECT_TRUE(pm->m_Outliner[0].IsAllocated());
    pm->FreeOutlineBuffers(0);
    EXPECT_FALSE(pm->m_Outliner[0].IsAllocated());
}

} // namespace
