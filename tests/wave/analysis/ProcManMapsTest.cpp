/*
 * Checks the time-frequency maps that CProcMan computes from tones of known frequency, for the
 * wavelet, Choi-Williams and Wigner types. A frame is shown with ProcessFrame, averaged with
 * LoadAveragedSDO or handed straight to a Calc function; the resulting map, its grid members, its
 * maximum and the recorded view calls are then compared with what the tone or a direct computation
 * gives. Map type, state, frame marks and settings must be on the manager before the call that
 * computes. Where a call must leave a map alone, the test plants a marker cell or takes a snapshot
 * first and looks for it afterwards.
 */
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"
#include "platform/ScriptedPrompt.h"

#include "ProcManTestSupport.h"
#include "TfTestSignals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

namespace {

using pmtest::OpenFile;
using pmtest::RecordingViews;
using tftest::PeakRow;

// Tone frequencies and grid steps are in kHz too, so half the rate, 1000, is the top of the Wigner
// grid, and the row numbers expected below depend on this value.
constexpr std::uint32_t kRate = 2000; // kHz

struct MapType {
    int type;
    const char* name;
    int rowOffset;  // row r lies at (r + rowOffset) · step
};

const MapType kWavelet{TfSettings::MapWavelet, "Wavelet", 1};
const MapType kChoiWilliams{TfSettings::MapChoiWilliams, "ChoiWilliams", 1};
const MapType kWigner{TfSettings::MapWigner, "Wigner", 0};

// GoogleTest appends this to the test name and accepts only letters, digits and underscores, hence
// "ChoiWilliams" without a hyphen. Names must also be unique within a suite.
std::string TypeName(const ::testing::TestParamInfo<MapType>& info)
{
    return info.param.name;
}

float LargestCell(const TfMap& map)
{
    const float* cells = map.Data();
    // On an empty range max_element returns the end pointer, which must not be read, so an empty
    // map counts as 0. The result is a cell taken as it is, without arithmetic, which lets the
    // tests compare it with the manager's maximum for exact equality.
    return map.Empty() ? 0.0f : *std::max_element(cells, cells + map.Cells());
}

double CellSum(const TfMap& map)
{
    const float* cells = map.Data();
    // The 0.0 start value makes the sum run in double; 0.0f would add in float and could lose
    // small changes. Unchanged cells added in the same order give the same sum, so it serves as a
    // fingerprint of the map.
    return std::accumulate(cells, cells + map.Cells(), 0.0);
}

// Picks the manager's function for the type, at kRate and for file 0. The result is the map's
// largest cell, or 0 when the settings are refused. Any type other than the first two goes to
// Wigner.
float CalcTyped(CProcMan& pm, int type, const std::vector<std::int16_t>& x, TfMap* batch = nullptr)
{
    const auto n = static_cast<std::uint32_t>(x.size());
    switch (type) {
    case TfSettings::MapWavelet:
        return pm.CalcWaveletMap(x.data(), n, kRate, 0, batch);
    case TfSettings::MapChoiWilliams:
        return pm.CalcChoiWilliamsMap(x.data(), n, kRate, 0, batch);
    default:
        return pm.CalcWignerMap(x.data(), n, kRate, 0, batch);
    }
}

// Columns of the map that hold time positions of the frame.
std::size_t Columns(const CProcMan& pm, int type, std::size_t n)
{
    // A Choi-Williams map has its own number of time steps, the others one column per sample. That
    // number is set while the map is computed, so call this only afterwards.
    return type == TfSettings::MapChoiWilliams ? static_cast<std::size_t>(pm.m_nCwTimeSteps[0]) : n;
}

class ProcManFrameMap : public ::testing::TestWithParam<MapType> {};

// Showing a frame computes the map of the file's type into the file's map: a tone lies on
// the row of its frequency all along the frame, the grid describes the map, and the map
// window is set up and drawn. (125 kHz: on 5 kHz wavelet lines the ridge of a tone stays on
// its own line up to there.)
TEST_P(ProcManFrameMap, ToneFramePeaksOnTheRowOfItsFrequency)
{
    const MapType t = GetParam();
    const double tone = 125.0;
    const std::uint32_t n = 4096;
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(n, 2000, tone, kRate)}};
    OpenFile file(fx, *pm, 0);
    // Must be set before the frame is shown: with the type left at 0, ProcessFrame succeeds but
    // computes no map.
    pm->m_nMapType[0] = t.type;

    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    const TfMap& map = pm->m_pMap[0];
    ASSERT_FALSE(map.Empty());
    EXPECT_EQ(map.Rows(), static_cast<std::size_t>(pm->m_nMapLines[0]));
    const double step = pm->m_dMapFreqStep[0];
    const std::size_t columns = Columns(*pm, t.type, n);
    // Looks at quarter points inside the frame and not at its first column; with 4096 columns
    // these are 1024, 2048 and 3072.
    for (std::size_t column = columns / 4; column < columns; column += columns / 4) {
        const std::size_t row = PeakRow(map, column);
        // Half a step is the furthest a frequency can lie from its nearest row, so a peak one row
        // off fails for a tone that falls on a row, as 125 kHz does at steps of 5 and 15.625.
        EXPECT_NEAR((static_cast<double>(row) + t.rowOffset) * step, tone, step / 2) << "column " << column;
    }
    EXPECT_EQ(pm->m_fMapMax[0], LargestCell(map));
    EXPECT_GT(pm->m_fMapMax[0], 0.0f);
    // The whole list is compared, so the order counts as well: the axes are set up before the
    // redraw, and each happens once.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Axes:0", "Redraw:0"}));
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateFrame);
}

INSTANTIATE_TEST_SUITE_P(Types, ProcManFrameMap, ::testing::Values(kWavelet, kChoiWilliams, kWigner), TypeName);

// One manager computes the three types in turn. Wigner and Choi-Williams share m_nTfLines and
// m_dTfFreqStep, so the later call overwrites the earlier grid and each group of checks has to
// follow its own computation.
TEST(ProcManMaps, TheGridOfEachTypeIsKeptInTheFileMembers)
{
    auto pm = std::make_unique<CProcMan>();
    const auto x = tftest::Tone(4096, 2000, 250, kRate);

    CalcTyped(*pm, TfSettings::MapWavelet, x);
    EXPECT_EQ(pm->m_nWaveletLines, 100); // 500 kHz in lines of 5 kHz
    EXPECT_EQ(pm->m_pMap[0].Rows(), 100u);

    CalcTyped(*pm, TfSettings::MapWigner, x);
    EXPECT_EQ(pm->m_nTfLines[0], 64);    // frames of 1024 samples and more: 2^6 at "Bad"
    // The 64 lines cover half the sampling rate: 1000 / 64 = 15.625 kHz each.
    EXPECT_DOUBLE_EQ(pm->m_dTfFreqStep[0], 2000.0 / 64 / 2);

    CalcTyped(*pm, TfSettings::MapChoiWilliams, x);
    ChoiWilliamsGrid grid;
    // The expected grid comes from the grid function itself, given the manager's own settings; an
    // empty text means that the settings were accepted.
    ASSERT_EQ(ChoiWilliamsMap::SetChoiWilliamsSteps(4096, kRate, pm->Settings(), grid), "");
    EXPECT_EQ(pm->m_nTfLines[0], grid.lines);
    EXPECT_DOUBLE_EQ(pm->m_dTfFreqStep[0], grid.freqStep);
    EXPECT_EQ(pm->m_nCwTimeSteps[0], grid.timeSteps);
    EXPECT_EQ(pm->m_nCwTimeSteps[1], 0);
    EXPECT_EQ(pm->m_nTfLines[1], 0); // the other file's grid is its own
}

// Two separate reasons for having no map. First the type is none while the window exists, so the
// axes are set and the window is cleared; then the type is Wigner but the window is missing, and
// no view is called at all. ProcessFrame succeeds both times.
TEST(ProcManMaps, MapTypeNoneOrNoMapWindowComputesNothing)
{
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(2048, 2000, 250, kRate)}};
    OpenFile file(fx, *pm, 0);

    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    EXPECT_TRUE(pm->m_pMap[0].Empty());
    EXPECT_EQ(pm->m_nMapLines[0], 100); // type 0 describes the wavelet grid
    EXPECT_EQ(pm->m_dMapFreqStep[0], 5.0);
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Axes:0", "Clear:0"}));

    views.calls.clear();
    // Only now does a type that would give a map meet a missing window, so the empty map below can
    // only be due to the window.
    views.windows[0] = false;
    pm->m_nMapType[0] = TfSettings::MapWigner;
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    EXPECT_TRUE(pm->m_pMap[0].Empty());
    EXPECT_TRUE(views.calls.empty());
}

// Showing a frame while the file still holds an average (the caller has not reset the
// state) maps the frame into the file's own map; the status bar shows the map's progress.
TEST(ProcManMaps, FrameShownInTheAveragedStateGoesIntoTheFilesMap)
{
    auto pm = std::make_unique<CProcMan>();
    pmtest::RecordingStatusBar bar;
    pm->m_pStatusProgress = &bar;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(2048, 2000, 250, kRate)}};
    OpenFile file(fx, *pm, 0);
    pm->m_nMapType[0] = TfSettings::MapWigner;
    pm->m_nState[0] = CProcMan::StateAveraged;

    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    EXPECT_EQ(pm->m_pMap[0].Rows(), 64u);
    // 250 / 15.625 = 16, and Wigner rows start at frequency 0, so the tone sits exactly on row 16.
    EXPECT_EQ(PeakRow(pm->m_pMap[0], 1024), 16u);
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateFrame);
    ASSERT_EQ(bar.begins.size(), 1u);
    EXPECT_EQ(bar.begins[0].first, TfProgress::TextWigner);
    // One progress step for each of the frame's 2048 samples, between a single begin and a single
    // end.
    EXPECT_EQ(bar.steps, 2048);
    EXPECT_EQ(bar.ends, 1);
}

// The file's state and whether the caller passes a buffer are the input; intoBatch is the expected
// outcome.
struct DestinationCase {
    int state;
    bool batchGiven;
    bool intoBatch;
};

class ProcManMapDestination : public ::testing::TestWithParam<DestinationCase> {};

// Only an averaged file with a caller's buffer computes into that buffer; the file's own
// map is then left alone. Every other call replaces the file's map.
TEST_P(ProcManMapDestination, StateAndBufferChooseWhereTheMapGoes)
{
    const DestinationCase c = GetParam();
    auto pm = std::make_unique<CProcMan>();
    pm->m_nState[0] = c.state;
    // A one-row map with a marker cell stands in for an earlier result. A new Wigner map of this
    // frame has 64 rows, so one row still holding 7 proves that the file's map was not touched.
    pm->m_pMap[0].Reset(1);
    pm->m_pMap[0].Row(0)[0] = 7.0f;
    TfMap batch;
    const auto x = tftest::Tone(2048, 3000, 250, kRate);

    const float max = pm->CalcWignerMap(x.data(), 2048, kRate, 0, c.batchGiven ? &batch : nullptr);
    const TfMap& into = c.intoBatch ? batch : pm->m_pMap[0];
    ASSERT_EQ(into.Rows(), static_cast<std::size_t>(pm->m_nTfLines[0]));
    EXPECT_EQ(max, LargestCell(into));
    EXPECT_NEAR(PeakRow(into, 1024) * pm->m_dTfFreqStep[0], 250.0, pm->m_dTfFreqStep[0] / 2);
    if (c.intoBatch) {
        EXPECT_EQ(pm->m_pMap[0].Rows(), 1u);
        EXPECT_EQ(pm->m_pMap[0].Row(0)[0], 7.0f);
    } else {
        // Holds both when no buffer was passed and when one was passed but the state ruled it out.
        EXPECT_TRUE(batch.Empty());
    }
}

// The last case differs from CalcMap, which keeps the map of a file in the spectrum state:
// CalcWignerMap called directly computes even there.
INSTANTIATE_TEST_SUITE_P(States, ProcManMapDestination,
                         ::testing::Values(DestinationCase{CProcMan::StateAveraged, true, true},
                                           DestinationCase{CProcMan::StateAveraged, false, false},
                                           DestinationCase{CProcMan::StateFrame, true, false},
                                           DestinationCase{CProcMan::StateEmpty, true, false},
                                           DestinationCase{CProcMan::StateSpectrum, true, false}));

// A map type with a change that makes its settings unusable. A plain function pointer is enough
// because the lambdas below capture nothing.
struct RefusalCase {
    MapType map;
    void (*spoil)(TfSettings&);
};

class ProcManMapRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A setting the map cannot work with is refused with its text; the previous map and its
// grid stay as they were and the call returns 0.
TEST_P(ProcManMapRefusal, LeavesThePreviousMapAndShowsWhy)
{
    const RefusalCase c = GetParam();
    auto pm = std::make_unique<CProcMan>();
    TfSettings settings;
    // The manager works through this pointer: the change made later to the local settings takes
    // effect without a second SetTfSettings.
    pm->SetTfSettings(&settings);
    plat::ScriptedPrompt prompt;
    pm->m_pPrompt = &prompt;
    const auto x = tftest::Tone(2048, 2000, 250, kRate);
    // The first computation has to succeed, or there would be no earlier map and grid for the
    // refusal to preserve.
    ASSERT_GT(CalcTyped(*pm, c.map.type, x), 0.0f);
    const std::size_t rows = pm->m_pMap[0].Rows();
    const double sum = CellSum(pm->m_pMap[0]);
    const auto waveletLines = pm->m_nWaveletLines;
    const auto tfLines = pm->m_nTfLines[0];
    const auto tfStep = pm->m_dTfFreqStep[0];
    const auto cwColumns = pm->m_nCwTimeSteps[0];
    ASSERT_EQ(prompt.count(), 0u);

    c.spoil(settings);
    EXPECT_EQ(CalcTyped(*pm, c.map.type, x), 0.0f);
    ASSERT_EQ(prompt.count(), 1u);
    // The text shown must be the one the settings give for this map type, and the next check makes
    // sure that two empty texts cannot pass as equal.
    EXPECT_EQ(prompt.questions()[0].text, settings.Refusal(c.map.type));
    EXPECT_FALSE(prompt.questions()[0].text.empty());
    EXPECT_EQ(pm->m_pMap[0].Rows(), rows);
    EXPECT_EQ(CellSum(pm->m_pMap[0]), sum);
    EXPECT_EQ(pm->m_nWaveletLines, waveletLines);
    EXPECT_EQ(pm->m_nTfLines[0], tfLines);
    EXPECT_EQ(pm->m_dTfFreqStep[0], tfStep);
    EXPECT_EQ(pm->m_nCwTimeSteps[0], cwColumns);
}

std::string RefusalName(const ::testing::TestParamInfo<RefusalCase>& info)
{
    // The type's name alone is unique here because each type has just one refusal case.
    return info.param.map.name;
}

// Each change hits a setting that belongs to the type under test: a zero resolution for wavelet
// and Choi-Williams, the value 5 for Wigner.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProcManMapRefusal,
    ::testing::Values(RefusalCase{kWavelet, [](TfSettings& s) { s.FreqResolution = 0; }},
                      RefusalCase{kChoiWilliams, [](TfSettings& s) { s.TimeResolution_CW = 0; }},
                      RefusalCase{kWigner, [](TfSettings& s) { s.FreqResolution_W = 5; }}),
    RefusalName);

// The map the same function computes for one frame's raw samples.
TfMap DirectMap(int type, const std::vector<std::int16_t>& x, const TfSettings& settings)
{
    // Goes past the manager to the map classes, so the samples are taken exactly as given, with no
    // mean removed. This is the independent reference for the averaging tests.
    TfMap map;
    const auto n = static_cast<std::uint32_t>(x.size());
    if (type == TfSettings::MapWavelet)
        WaveletMap::CalcWaveletMap(x.data(), n, kRate, settings, map);
    else if (type == TfSettings::MapChoiWilliams)
        ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, kRate, settings, map);
    else
        WignerMap::CalcWignerMap(x.data(), n, kRate, settings, map);
    return map;
}

class ProcManMapAverage : public ::testing::TestWithParam<MapType> {};

// Averaging with maps gives the mean of the selected frames' maps, cell by cell, and its
// largest cell as the maximum.
TEST_P(ProcManMapAverage, MapIsTheMeanOfTheSelectedFramesMaps)
{
    const MapType t = GetParam();
    const std::uint32_t n = 2048;
    auto pm = std::make_unique<CProcMan>();
    TfSettings settings;
    settings.TimeResolution_CW = 8; // fewer Choi-Williams columns keep the test short
    pm->SetTfSettings(&settings);
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    const auto a = tftest::Tone(n, 2000, 150, kRate);
    const auto b = tftest::Tone(n, 1500, 300, kRate);
    // The middle frame is left unmarked and has the largest amplitude and a frequency of its own,
    // so if it were averaged in by mistake the mean would be clearly off.
    fx.frames = {{0, kRate, a}, {0, kRate, tftest::Tone(n, 3000, 500, kRate)}, {0, kRate, b}};
    OpenFile file(fx, *pm, 0);
    pm->m_pFrameMarks[0] = {1, 0, 1};
    pm->m_nMapType[0] = t.type;
    pm->m_nState[0] = CProcMan::StateAveraged;
    pm->m_bRemoveDC[0] = 0; // the tones as recorded, as the direct maps below take them

    // The 3 and the 2 match the three frames of the file and the two that are marked.
    ASSERT_TRUE(pm->LoadAveragedSDO(&file.file(), 0, 3, 2, true));
    const TfMap mapA = DirectMap(t.type, a, settings);
    const TfMap mapB = DirectMap(t.type, b, settings);
    const TfMap& mean = pm->m_pMap[0];
    ASSERT_EQ(mean.Rows(), mapA.Rows());
    EXPECT_EQ(static_cast<std::size_t>(pm->m_nMapLines[0]), mean.Rows());
    // The tolerance is tied to the largest cell, not to the cell compared, because cells near zero
    // would leave a relative tolerance no room for float rounding.
    const float tolerance = 1e-5f * std::max(LargestCell(mapA), LargestCell(mapB));
    const std::size_t columns = Columns(*pm, t.type, n);
    // Every third row and fifth column are enough to show a wrong mean and keep the test quick.
    for (std::size_t r = 0; r < mean.Rows(); r += 3)
        for (std::size_t col = 0; col < columns; col += 5)
            ASSERT_NEAR(mean.Row(r)[col], 0.5f * (mapA.Row(r)[col] + mapB.Row(r)[col]), tolerance)
                << "row " << r << " column " << col;
    EXPECT_EQ(pm->m_fMapMax[0], LargestCell(mean));
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateAveraged);
    // The views are called once for the finished mean, not once per averaged frame.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Axes:0", "Redraw:0"}));
}

INSTANTIATE_TEST_SUITE_P(Types, ProcManMapAverage, ::testing::Values(kWavelet, kChoiWilliams, kWigner), TypeName);

// Frames of different lengths: the mean map is as wide as the longest frame's, and where
// only that frame has columns they hold its share of the mean.
TEST(ProcManMapAverage, FramesOfDifferentLengthsAverageOverTheWidestMap)
{
    auto pm = std::make_unique<CProcMan>();
    TfSettings settings;
    pm->SetTfSettings(&settings);
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    const auto a = tftest::Tone(3000, 2000, 150, kRate);
    const auto b = tftest::Tone(1500, 1500, 300, kRate);
    // The short frame comes first, so the mean has to grow from 1500 to 3000 columns when the
    // second map is added.
    fx.frames = {{0, kRate, b}, {0, kRate, a}};
    OpenFile file(fx, *pm, 0);
    pm->m_pFrameMarks[0] = {1, 1};
    pm->m_nMapType[0] = TfSettings::MapWigner;
    pm->m_nState[0] = CProcMan::StateAveraged;

    ASSERT_TRUE(pm->LoadAveragedSDO(&file.file(), 0, 2, 2, true));
    const TfMap mapA = DirectMap(TfSettings::MapWigner, a, settings);
    const TfMap mapB = DirectMap(TfSettings::MapWigner, b, settings);
    const TfMap& mean = pm->m_pMap[0];
    ASSERT_EQ(mean.Rows(), mapA.Rows());
    ASSERT_EQ(mean.Columns(), 3000u);
    const float tolerance = 1e-5f * LargestCell(mapA);
    for (std::size_t r = 0; r < mean.Rows(); r += 3) {
        for (std::size_t col = 0; col < 3000; col += 7) {
            // Past column 1500 the short frame counts as 0 but the divisor stays 2: a cell of 8 in
            // the long frame's map gives a mean of 4 there, not 8.
            const float fromB = col < 1500 ? mapB.Row(r)[col] : 0.0f;
            ASSERT_NEAR(mean.Row(r)[col], 0.5f * (mapA.Row(r)[col] + fromB), tolerance)
                << "row " << r << " column " << col;
        }
    }
    EXPECT_EQ(pm->m_fMapMax[0], LargestCell(mean));
}

// Stopping a map through the status-bar progress is not an error: no message, no map.
TEST(ProcManCalcMap, CancelledMapShowsNoMessage)
{
    class Cancelling : public pmtest::RecordingStatusBar {
    public:
        // Asks to stop once three steps are counted. The exact count of 3 checked below shows that
        // the computation asks after each step and takes no further one.
        bool Cancelled() override { return steps >= 3; }
    };
    auto pm = std::make_unique<CProcMan>();
    plat::ScriptedPrompt prompt;
    pm->m_pPrompt = &prompt;
    Cancelling bar;
    pm->m_pStatusProgress = &bar;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(2048, 2000, 250, kRate)}};
    OpenFile file(fx, *pm, 0);
    pm->m_nMapType[0] = TfSettings::MapWavelet;

    // The frame itself is still shown, so the call succeeds although its map was stopped; the
    // progress is also ended properly, once.
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    EXPECT_EQ(bar.steps, 3);
    EXPECT_EQ(bar.ends, 1);
    EXPECT_EQ(pm->m_pMap[0].Cells(), 0u);
    EXPECT_EQ(pm->m_fMapMax[0], 0.0f);
    EXPECT_EQ(prompt.count(), 0u);
}

// Averaging with maps fails in two ways: without a map type it only sets an error code, and with a
// refused setting it also shows one message. Either way the frame shown before must survive.
TEST(ProcManMapAverage, WithoutMapTypeOrWithARefusedSettingNothingIsAveraged)
{
    auto pm = std::make_unique<CProcMan>();
    TfSettings settings;
    pm->SetTfSettings(&settings);
    plat::ScriptedPrompt prompt;
    pm->m_pPrompt = &prompt;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(1024, 2000, 150, kRate)}, {0, kRate, tftest::Tone(1024, 2000, 300, kRate)}};
    OpenFile file(fx, *pm, 0);
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    // Taken after the frame is shown and before either failing call, to prove later that the
    // samples on display were not replaced by a partial average.
    const std::int16_t shown = pm->m_pSamples[0][1];
    pm->m_pFrameMarks[0] = {1, 1};

    EXPECT_FALSE(pm->LoadAveragedSDO(&file.file(), 0, 2, 2, true));
    EXPECT_EQ(pm->lastError(), OscError::AveragingMemFailed);
    EXPECT_EQ(prompt.count(), 0u);

    pm->m_nMapType[0] = TfSettings::MapWavelet;
    settings.FreqResolution = 0;
    EXPECT_FALSE(pm->LoadAveragedSDO(&file.file(), 0, 2, 2, true));
    EXPECT_EQ(prompt.count(), 1u);
    EXPECT_EQ(pm->m_pSamples[0][1], shown);
    EXPECT_EQ(pm->m_nState[0], CProcMan::StateFrame);
}

// The last argument of CalcMap restricts the call to one map type. Wigner does not match the
// file's wavelet type, so nothing is computed or drawn, whereas -1 accepts whatever type the file
// has.
TEST(ProcManCalcMap, AnotherTypeThanTheFilesDoesNothing)
{
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(2048, 2000, 250, kRate)}};
    OpenFile file(fx, *pm, 0);
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    views.calls.clear();
    // Set only after the frame was shown, so the file has a wavelet type but no map yet, and a map
    // found later must come from CalcMap.
    pm->m_nMapType[0] = TfSettings::MapWavelet;

    pm->CalcMap(0, true, true, true, TfSettings::MapWigner);
    EXPECT_TRUE(pm->m_pMap[0].Empty());
    EXPECT_TRUE(views.calls.empty());

    // With the second flag false the map is computed and redrawn, but the axes are not set up
    // again.
    pm->CalcMap(0, true, false, true, -1);
    EXPECT_EQ(pm->m_pMap[0].Rows(), 100u);
    EXPECT_EQ(pm->m_fMapMax[0], LargestCell(pm->m_pMap[0]));
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Redraw:0"}));
}

// A loaded spectrum file keeps its map and the grid it was read with: recomputing after the
// settings changed draws it again on that grid.
TEST(ProcManCalcMap, SpectrumFileMapIsNotRecomputed)
{
    auto pm = std::make_unique<CProcMan>();
    const auto records = pmtest::Records(1, kRate, 2048);
    std::vector<TAG_OSC_FRAME_INFO> held = records;
    pm->SetFrames(0, held);
    pm->m_nState[0] = CProcMan::StateSpectrum;
    pm->m_nMapType[0] = TfSettings::MapWigner;
    // Builds by hand what a loaded spectrum file would hold: a Wigner grid of 64 lines, copied
    // into the map's own grid members, and a map with as many rows.
    ASSERT_EQ(pm->SetWignerSteps(0, 2048, kRate), "");
    pm->m_nMapLines[0] = pm->m_nTfLines[0];
    pm->m_dMapFreqStep[0] = pm->m_dTfFreqStep[0];
    pm->m_pMap[0].Reset(64);
    // The marker would be overwritten by any recomputation, so finding 3 afterwards shows that the
    // cells were kept.
    pm->m_pMap[0].Row(10)[5] = 3.0f;

    TfSettings finer;
    finer.FreqResolution_W = 2;
    pm->SetTfSettings(&finer);
    pm->CalcMap(0, true, true, true, -1);
    EXPECT_EQ(pm->m_pMap[0].Row(10)[5], 3.0f);
    EXPECT_EQ(pm->m_nMapLines[0], 64);
    // Still 2000 / 64 / 2, the step from before the settings were replaced; rows and step must
    // stay a pair, or the kept map would be drawn at wrong frequencies.
    EXPECT_DOUBLE_EQ(pm->m_dMapFreqStep[0], 15.625);
}

// After a change of settings the shown frame gets a new map without being read again by the test.
// The outline belongs to the old map's cells and has to go with it.
TEST(ProcManCalcMap, RecalcAllMapsRecomputesShownFramesAndDropsTheOutline)
{
    auto pm = std::make_unique<CProcMan>();
    TfSettings settings;
    pm->SetTfSettings(&settings);
    RecordingViews views;
    pm->m_pViews = &views;
    OscFixture fx;
    fx.frames = {{0, kRate, tftest::Tone(2048, 2000, 250, kRate)}};
    OpenFile file(fx, *pm, 0);
    pm->m_nMapType[0] = TfSettings::MapWavelet;
    ASSERT_TRUE(pm->ProcessFrame(&file.file(), 0));
    pm->AllocOutlineBuffers(0);
    ASSERT_TRUE(pm->m_Outliner[0].IsAllocated());
    views.calls.clear();

    // Lines of 10 kHz instead of 5 over the same 500 kHz give 50 rows, which tells the new map
    // from the old one with 100.
    settings.FreqResolution = 10;
    pm->RecalcAllMaps(-1);
    EXPECT_FALSE(pm->m_Outliner[0].IsAllocated());
    EXPECT_EQ(pm->m_pMap[0].Rows(), 50u);
    EXPECT_EQ(pm->m_nMapLines[0], 50);
    EXPECT_EQ(pm->m_dMapFreqStep[0], 10.0);
    // Unlike showing a frame, recomputing also notifies the spectrum view, after the map has been
    // redrawn.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Axes:0", "Redraw:0", "Spectrum:0"}));
}

} // namespace
