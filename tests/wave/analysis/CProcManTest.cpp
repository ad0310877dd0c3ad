/*
 * Exercises CProcMan on small waveform files that each test builds in memory, writes to a
 * temporary directory and reads back through OscFileReader. OpenFile does that round trip and
 * fills one file slot of the manager with records, cleared frame marks and a format key. A test
 * then adjusts marks, flags or the current frame and calls a load method. Results are read
 * straight from the manager's public per-slot arrays or, for frame parameters, from the records.
 * Settings have to be in place before the load call, because the load does the computing.
 */
#include "wave/analysis/CProcMan.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"
#include "wave/files/OscFileReader.h"

namespace {

// Gaussian noise under an exponential decay with a time constant of n / 6, so the envelope falls
// to about e^-6, or 0.25 %, by the last sample. The offset is added after the decay and stays
// constant over the whole frame. Equal n and seed give equal samples within one build, which the
// correlation test needs.
std::vector<std::int16_t> Burst(unsigned n, unsigned seed, int offset = 0)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 800.0);
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(offset + std::lround(noise(gen) * std::exp(-double(t) / (n / 6.0))));
    return s;
}

// A waveform file opened with its records handed to the manager, as the opener does.
struct OpenFile {
    // The path is built from dir, so dir must stay declared before file: members are initialised
    // in declaration order. The fixture needs at least one frame, since the slot's format key
    // comes from records[0]. All marks start at 0, meaning no frame is selected for averaging.
    OpenFile(const OscFixture& fx, CProcMan& pm, int f) : file((dir / "f.osc"))
    {
        fx.write(file);
        EXPECT_EQ(reader.open(file), OscError::None);
        EXPECT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
        pm.SetFrames(f, records);
        pm.m_pFrameMarks[f].assign(records.size(), 0);
        pm.m_nFormatKey[f] = OscFileReader::FormatKey(records[0]);
    }
    TempDir dir;
    std::filesystem::path file;
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
};

TEST(CProcMan, ProcessFrameRemovesTheMeanAndComputesTheSpectrum)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, 2000, Burst(2000, 1, 40)}};
    OpenFile file(fx, *pm, 0);
    double mean = 0;
    for (std::int16_t v : fx.frames[0].samples)
        mean += v / 2000.0;

    // The null call has to come before the first successful load, or the check for StateEmpty
    // would prove nothing.
    EXPECT_FALSE(pm->ProcessFrame(nullptr, 0));
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateEmpty);
    ASSERT_TRUE(pm->ProcessFrame(&file.reader.file(), 0));
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateFrame);
    EXPECT_EQ(pm->m_Params.m_nDcOffset, std::lround(mean));
    long long sum = 0;
    for (unsigned i = 0; i < 2000; ++i)
        sum += pm->m_pSamples[0][i];
    // The offset removed is the rounded mean, so up to 0.5 per sample may remain: 2000 x 0.5 =
    // 1000, within the limit.
    EXPECT_LT(std::abs(sum), 2000);
    EXPECT_GT(pm->m_nSignalMax[0], 1000u);
    EXPECT_GT(pm->m_dSpectrumMax[0], 0.0);
    EXPECT_GT(pm->m_pEnvelope[0][10], 0);
}

TEST(CProcMan, ARefusedFrameLeavesTheStateAndClearsTheSamples)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, 2000, Burst(100, 1)}, {0, 2000, Burst(10, 2), 0, 0, 5000}}; // cut short
    OpenFile file(fx, *pm, 0);
    // A good frame is loaded first, so that the StateFrame seen after the refusal is the state
    // left by this call.
    ASSERT_TRUE(pm->ProcessFrame(&file.reader.file(), 0));
    pm->m_nCurFrame[0] = 1;
    EXPECT_FALSE(pm->ProcessFrame(&file.reader.file(), 0));
    EXPECT_EQ(pm->lastError(), OscError::ArrayReadFailed);
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateFrame);
    EXPECT_EQ(pm->m_pSamples[0][0], 0);
}

TEST(CProcMan, AveragingWithoutSelectionGivesZeros)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, 2000, Burst(100, 1)}, {0, 2000, Burst(100, 2)}};
    OpenFile file(fx, *pm, 0);
    // With no frame marked the call still succeeds, and the signal maximum is 1 rather than 0. The
    // current frame ends on index 1, the last of the two.
    ASSERT_TRUE(pm->LoadAveragedSDO(&file.reader.file(), 0, 2, 0));
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(pm->m_nSignalMax[0], 1u);
    EXPECT_EQ(pm->m_pSamples[0][5], 0);
    EXPECT_EQ(pm->m_pSpectrum[0][5], 0);
    EXPECT_EQ(pm->m_nCurFrame[0], 1u);
}

TEST(CProcMan, AveragingSelectedFrames)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(100, 10)}, {0, 2000, OscFixture::ramp(100, 999)},
                 {0, 2000, OscFixture::ramp(100, 21)}};
    OpenFile file(fx, *pm, 0);
    // Only mark 1 selects a frame; mark 2 does not. Had the middle ramp counted, the first sample
    // would be (10 + 999 + 21) / 3, about 343, instead of 16.
    pm->m_pFrameMarks[0] = {1, 2, 1};
    pm->m_bRemoveDC[0] = 0; // the ramps as recorded, offsets and all
    ASSERT_TRUE(pm->LoadAveragedSDO(&file.reader.file(), 0, 3, 2));
    EXPECT_EQ(pm->m_pSamples[0][0], 16);   // (10 + 21) / 2 = 15.5 rounds away from zero
    EXPECT_EQ(pm->m_pSamples[0][99], 115); // (109 + 120) / 2 = 114.5
    EXPECT_EQ(pm->m_pSamples[0][100], 0);
}

TEST(CProcMan, LogarithmicAverageIsNormalisedTo1000)
{
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    fx.frames = {{0, 2000, Burst(3000, 1)}, {0, 2000, Burst(3000, 2)}};
    OpenFile file(fx, *pm, 0);
    pm->m_pFrameMarks[0] = {1, 1};
    pm->m_bLogSpectrum[0] = 1;
    ASSERT_TRUE(pm->LoadAveragedSDO(&file.reader.file(), 0, 2, 2));
    EXPECT_EQ(pm->m_dSpectrumMax[0], 1000.0);
    // The search starts at bin 1, so bin 0 takes no part in the maximum.
    EXPECT_EQ(*std::max_element(pm->m_pSpectrum[0].begin() + 1, pm->m_pSpectrum[0].end()), 1000);
}

TEST(CProcMan, SpectrumSumsOfManyLoudFramesDoNotOverflow)
{
    // Each frame's bins reach the 32-bit ceiling; 32-bit sums of three would wrap negative.
    auto pm = std::make_unique<CProcMan>();
    OscFixture fx;
    for (int k = 0; k < 3; ++k)
        fx.frames.push_back({0, 1, std::vector<std::int16_t>(1000, 30000)});
    OpenFile file(fx, *pm, 0);
    // The huge scale factor drives the bins to the ceiling, and must be set before the averaging
    // call.
    for (TAG_OSC_FRAME_INFO& r : file.records)
        r.wave.mkvPerUnit = 1e6;
    pm->m_pFrameMarks[0] = {1, 1, 1};
    pm->m_bRemoveDC[0] = 0; // constant frames: without their offset nothing would be left
    ASSERT_TRUE(pm->LoadAveragedSDO(&file.reader.file(), 0, 3, 3));
    // Three bins at the ceiling average to (3 x INT32_MAX) / 3, which is the ceiling again,
    // provided the sum is held in a wider type.
    EXPECT_EQ(pm->m_pSpectrum[0][1], INT32_MAX);
    EXPECT_EQ(pm->m_dSpectrumMax[0], static_cast<double>(INT32_MAX));
}

TEST(CProcMan, CorrelatesTwoFilesOfTheSameFormatOnly)
{
    auto pm = std::make_unique<CProcMan>();
    pm->m_bCorrFull = 1;
    pm->m_nMinFreqCorrHz = 1000;
    pm->m_nMaxFreqCorrHz = 500000;
    const std::vector<std::int16_t> s = Burst(4000, 3);
    OscFixture a, b;
    a.frames = {{0, 2000, s}};
    // Both frames of b carry the samples of a, and only the second differs in rate. Slot 1 starts
    // with the key of the first, so it matches slot 0.
    b.frames = {{0, 2000, s}, {0, 1000, s}};
    OpenFile fa(a, *pm, 0), fb(b, *pm, 1);
    ASSERT_TRUE(pm->ProcessFrame(&fa.reader.file(), 0));
    ASSERT_TRUE(pm->ProcessFrame(&fb.reader.file(), 1));
    EXPECT_NEAR(pm->m_dCorrSignal, 1.0, 0.002);
    EXPECT_NEAR(pm->m_dCorrSpectrum, 1.0, 1e-9);
    EXPECT_EQ(pm->m_nCorrEnd, 2000);

    // Selecting another frame by hand means updating the format key as well as the frame index.
    // The samples are still identical, so the drop from about 1 to 0 comes from the key alone.
    pm->m_nFormatKey[1] = OscFileReader::FormatKey(fb.records[1]);
    pm->m_nCurFrame[1] = 1;
    ASSERT_TRUE(pm->ProcessFrame(&fb.reader.file(), 1));
    EXPECT_EQ(pm->m_dCorrSignal, 0.0); // different format: not correlated

    pm->m_nMinFreqCorrHz = 400000; // band upside down
    pm->m_nMaxFreqCorrHz = 1000;
    pm->CorrelateSpectra();
    EXPECT_EQ(pm->m_dCorrSpectrum, 0.0);
}

TEST(CProcMan, FrameParametersOfAllFramesGoIntoTheRecords)
{
    auto pm = std::make_unique<CProcMan>();
    const unsigned n = 8192;
    const double tau = 400;
    // A decaying sine of 0.05 cycles per sample. It first peaks at t = 5 with 15000 x exp(-5 /
    // 400), about 14814, hence the bound of 10000 on nAmax below.
    std::vector<std::int16_t> burst(n);
    for (unsigned t = 0; t < n; ++t)
        burst[t] = static_cast<std::int16_t>(std::lround(15000 * std::exp(-double(t) / tau) *
                                                         std::sin(2 * std::numbers::pi * 0.05 * t)));
    OscFixture fx;
    fx.frames = {{0, 2000, burst}, {0, 1000, burst}};
    OpenFile file(fx, *pm, 0);

    TAG_SPECTRAL_INTERVALS intervals{};
    intervals.count = 1;
    intervals.begin[0] = 50000;
    intervals.end[0] = 150000;
    std::uint8_t columns[8 * 40] = {};
    // Entries are 8 bytes apart, so this flags entry 30, just after the first spectral column, 29.
    columns[8 * 30] = 1; // one spectral column shown
    const std::uint32_t first = 29, count = 42;
    // The manager is given addresses of locals, so these must stay alive until LoadParamOSC
    // returns. The results are written to file.records through m_pParamFrames.
    pm->m_pIntervals = &intervals;
    pm->m_pTableColumns = columns;
    pm->m_pFirstSpectralColumn = &first;
    pm->m_pSpectralColumnCount = &count;
    pm->m_pParamFrames = file.records;
    // The file position must be the same after the call as before it.
    const std::uint64_t position = file.reader.file().position();
    ASSERT_TRUE(pm->LoadParamOSC(&file.reader.file(), 2, false));
    EXPECT_EQ(file.reader.file().position(), position);

    const TAG_OSC_FRAME_INFO& r0 = file.records[0];
    const TAG_OSC_FRAME_INFO& r1 = file.records[1];
    EXPECT_GT(r0.nAmax, 10000);
    EXPECT_GT(r0.fEnergy, 0.0f);
    // Theta is per millisecond: the rate in kHz times the per-sample slope.
    EXPECT_NEAR(r0.fTheta / 2000 * tau, 1.0, 0.15);
    // Both frames hold the same samples, so theta scales with the rate: ideally 2000 / 400 = 5 and
    // 1000 / 400 = 2.5 per millisecond.
    EXPECT_NEAR(r1.fTheta / r0.fTheta, 0.5, 1e-6);
    // The tone sits at 0.05 x 2000 kHz = 100 kHz, inside the interval.
    EXPECT_NEAR(r0.intervals[0].nSiPeakFreq, 100000.0, 2 * pm->GetFreqStep(n, 2000));
    EXPECT_GT(r0.intervals[0].fSiEnergyPercent, 50.0f);
    EXPECT_EQ(r0.fMultiplier, 0.5f);
}

} // namespace
