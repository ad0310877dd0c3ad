#include "wave/analysis/CProcMan.h"
#include "wave/analysis/StatusBarRecognitionProgress.h"
#include "platform/ScriptedPrompt.h"
#include "common/RoundToInt.h"

#include "ProcManTestSupport.h"
#include "TfTestSignals.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

using pmtest::RecordingStatusBar;
using pmtest::RecordingViews;

// A 2 MHz frame of 4096 samples over 2048 µs (2 columns per µs) and a Wigner-type map of
// 500 rows, one per 2 kHz curve entry.
constexpr std::uint32_t kRate = 2000;
constexpr std::uint32_t kSamples = 4096;
constexpr int kRows = 500;

LambSearchSettings SearchSettings()
{
    LambSearchSettings s;
    s.Dmin = 8.0;
    s.Dmax = 12.0;
    s.Dres = 5.0;
    s.Lmin = 500;
    s.Lmax = 800;
    s.Lres = 5.0;
    s.T0min = -100;
    s.T0max = 100;
    s.T0res = 1;
    return s;
}

// The i-th value of a geometric search sequence, built as the search builds it.
double GridValue(double first, double stepPercent, int i)
{
    double v = first;
    for (int n = 0; n < i; ++n)
        v = v * (100.0 + stepPercent) * 0.01;
    return v;
}

DispersionCalculator SteelAt(double d)
{
    DispersionCalculator calc;
    calc.Settings().d = d;
    EXPECT_TRUE(calc.Recalculate());
    return calc;
}

// Marks the arrival of a mode curve (group velocities of 2 kHz entries, for the largest
// thickness) scaled to thickness ratio, for distance L (µm) and start time t0 (µs).
void Plant(TfMap& map, const DispersionCalculator::Curve& curve, double ratio, double L, int t0)
{
    const double columnsPerUs = static_cast<double>(kSamples) / (kSamples * 1000 / kRate);
    const int entries = RoundToInt(0.25 * kRate);
    for (int k = 0; k < entries; ++k) {
        const int index = RoundToInt(k * ratio);
        if (index >= DispersionCalculator::kEntries || curve[static_cast<std::size_t>(index)] <= 0)
            continue;
        const auto tau = static_cast<long>(L / curve[static_cast<std::size_t>(index)]);
        const long column = RoundToInt(static_cast<double>(t0 + tau) * columnsPerUs);
        const auto row = static_cast<std::size_t>(k * (kRows / (0.25 * kRate)));
        if (column >= 0 && column < static_cast<long>(kSamples))
            map.Row(row)[column] = 1.0f;
    }
}

struct Planted {
    double d;   // mm
    double L;   // µm
    int t0;     // µs
};

// A map holding the A0 and S0 arrivals of a triple that lies on the search grid.
Planted PlantTriple(TfMap& map, int thicknessStep, int distanceStep, int t0)
{
    static const DispersionCalculator reference = SteelAt(12.0);
    const Planted p{GridValue(8.0, 5.0, thicknessStep), GridValue(500000.0, 5.0, distanceStep), t0};
    map.Reset(kRows);
    Plant(map, reference.GetModeCurve(0, 0), p.d / 12.0, p.L, p.t0);
    Plant(map, reference.GetModeCurve(1, 0), p.d / 12.0, p.L, p.t0);
    return p;
}

class RecordingRecognitionProgress : public RecognitionProgress {
public:
    explicit RecordingRecognitionProgress(bool* deleted, bool stop = false) : deleted_(deleted), stop_(stop) {}
    ~RecordingRecognitionProgress() override { *deleted_ = true; }
    void Begin(int range) override { ranges.push_back(range); }
    void SetPos(int position) override { positions.push_back(position); }
    bool StopRequested() override { return stop_; }
    std::vector<int> ranges;
    std::vector<int> positions;

private:
    bool* deleted_;
    bool stop_;
};

// A manager showing frame 0 of file f with a Wigner map.
struct Scene {
    explicit Scene(int f) : file(f), records(pmtest::Records(2, kRate, kSamples))
    {
        pm->m_pViews = &views;
        pm->m_pPrompt = &prompt;
        pm->SetFrames(f, records);
        pm->m_nState[f] = CProcMan::StateFrame;
        pm->m_nMapType[f] = TfSettings::MapWigner;
        pm->m_nMapLines[f] = kRows;
        pm->m_fMapMax[f] = 1.0f;
        pm->m_RecogSettings[f] = SearchSettings();
        pm->m_BatchRecogSettings = SearchSettings();
    }

    int file;
    std::unique_ptr<CProcMan> pm = std::make_unique<CProcMan>();
    std::vector<TAG_OSC_FRAME_INFO> records;
    RecordingViews views;
    plat::ScriptedPrompt prompt;
};

// The search for the shown frame finds the planted triple on the file's map, shows the
// overlay, leaves the curves at the recognised thickness and deletes its progress dialog.
TEST(ProcManRecognition, PlantedMapGivesItsTripleBack)
{
    for (int f : {0, 1}) {
        Scene scene(f);
        CProcMan& pm = *scene.pm;
        const Planted p = PlantTriple(pm.m_pMap[f], 3, 2, 20);
        bool deleted = false;
        auto progress = std::make_unique<RecordingRecognitionProgress>(&deleted);
        const RecordingRecognitionProgress* shown = progress.get();
        pm.m_pRecogProgress = std::move(progress);
        EXPECT_EQ(shown->ranges.size(), 0u);

        ASSERT_EQ(pm.RecognizeModes(f), ModeRecognizer::Outcome::Done) << scene.prompt.count();
        EXPECT_EQ(pm.m_Recog[f].m_dRecogThickness, p.d);
        EXPECT_EQ(pm.m_Recog[f].m_dRecogDistance, p.L);
        EXPECT_EQ(pm.m_Recog[f].m_nRecogT0, p.t0);
        EXPECT_EQ(pm.m_bOverlayShown[f], 1);
        EXPECT_EQ(pm.m_bOverlayShown[1 - f], 0);
        EXPECT_EQ(pm.Dispersion().Settings().d, p.d);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(pm.m_pRecogProgress, nullptr);
        EXPECT_EQ(scene.views.calls, (std::vector<std::string>{"Invalidate:" + std::to_string(f)}));
        EXPECT_EQ(scene.prompt.count(), 0u);
    }
}

TEST(ProcManRecognition, StoppingTheSearchSwitchesAutomaticRecognitionOff)
{
    Scene scene(0);
    CProcMan& pm = *scene.pm;
    PlantTriple(pm.m_pMap[0], 3, 2, 20);
    pm.m_bAutoRecognize[0] = 1;
    pm.m_Recog[0] = {1.0, 2.0, 3};
    bool deleted = false;
    pm.m_pRecogProgress = std::make_unique<RecordingRecognitionProgress>(&deleted, true);

    EXPECT_EQ(pm.RecognizeModes(0), ModeRecognizer::Outcome::Cancelled);
    EXPECT_EQ(pm.m_bAutoRecognize[0], 0);
    EXPECT_EQ(pm.m_Recog[0].m_dRecogDistance, 1.0);
    EXPECT_EQ(pm.m_Recog[0].m_dRecogThickness, 2.0);
    EXPECT_EQ(pm.m_Recog[0].m_nRecogT0, 3);
    EXPECT_EQ(pm.m_bOverlayShown[0], 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(pm.m_pRecogProgress, nullptr);
}

struct RefusedCase {
    const char* name;
    void (*spoil)(CProcMan&);
    const char* message; // empty: any text
};

class ProcManRecognitionRefusal : public ::testing::TestWithParam<RefusedCase> {};

// A search that cannot run says why and changes nothing.
TEST_P(ProcManRecognitionRefusal, ShowsWhyAndKeepsTheResults)
{
    const RefusedCase c = GetParam();
    Scene scene(0);
    CProcMan& pm = *scene.pm;
    PlantTriple(pm.m_pMap[0], 3, 2, 20);
    pm.m_Recog[0] = {1.0, 2.0, 3};
    c.spoil(pm);

    EXPECT_EQ(pm.RecognizeModes(0), ModeRecognizer::Outcome::Refused);
    ASSERT_EQ(scene.prompt.count(), 1u);
    if (*c.message) {
        EXPECT_EQ(scene.prompt.questions()[0].text, c.message);
    }
    EXPECT_EQ(pm.m_Recog[0].m_dRecogDistance, 1.0);
    EXPECT_EQ(pm.m_bOverlayShown[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcManRecognitionRefusal,
    ::testing::Values(
        RefusedCase{"NoMode",
                    [](CProcMan& pm) { pm.m_RecogSettings[0].useA0 = pm.m_RecogSettings[0].useS0 = false; },
                    "Warning! A0 and S0 mods are disabled"},
        RefusedCase{"NoMapType", [](CProcMan& pm) { pm.m_nMapType[0] = TfSettings::MapNone; }, ""},
        RefusedCase{"ZeroThickness", [](CProcMan& pm) { pm.m_RecogSettings[0].Dmin = 0.0; }, ""},
        RefusedCase{"ZeroStartTimeStep", [](CProcMan& pm) { pm.m_RecogSettings[0].T0res = 0; }, ""}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The batch searches frame k on the batch map with the batch settings and the status bar;
// the shown map, the overlay and the dispersion curves' thickness stay as the search left
// them (the largest thickness).
TEST(ProcManRecognitionBatch, PlantedBatchMapGivesItsTripleBack)
{
    Scene scene(1);
    CProcMan& pm = *scene.pm;
    RecordingStatusBar bar;
    pm.m_pStatusProgress = &bar;
    pm.m_RecogSettings[1].useA0 = pm.m_RecogSettings[1].useS0 = false; // the page's switches play no part
    pm.m_pMap[1].Reset(1);
    const Planted p = PlantTriple(pm.m_BatchMap[1], 7, 0, 60);
    pm.m_fBatchMapMax[1] = 1.0f;

    ASSERT_EQ(pm.RecognizeModesBatch(1, 1), ModeRecognizer::Outcome::Done);
    EXPECT_EQ(pm.m_Recog[1].m_dRecogThickness, p.d);
    EXPECT_EQ(pm.m_Recog[1].m_dRecogDistance, p.L);
    EXPECT_EQ(pm.m_Recog[1].m_nRecogT0, p.t0);
    EXPECT_EQ(pm.m_bOverlayShown[1], 0);
    EXPECT_EQ(pm.Dispersion().Settings().d, 12.0);
    EXPECT_EQ(pm.m_pMap[1].Rows(), 1u);
    // nD = trunc(ln(12/8) / ln 1.05) + 1 = 9 thickness steps for each of the two modes.
    ASSERT_EQ(bar.begins.size(), 1u);
    EXPECT_EQ(bar.begins[0], (std::pair<std::uint32_t, std::int32_t>{StatusBarRecognitionProgress::TextRecognizing, 18}));
    EXPECT_EQ(bar.steps, 18);
    EXPECT_EQ(bar.ends, 1);
    EXPECT_EQ(scene.prompt.count(), 0u);
}

TEST(ProcManRecognitionBatch, FrameOutOfRangeOrWithoutItsLocationGivesZeros)
{
    Scene scene(0);
    CProcMan& pm = *scene.pm;
    RecordingStatusBar bar;
    pm.m_pStatusProgress = &bar;
    PlantTriple(pm.m_BatchMap[0], 3, 2, 20);
    pm.m_fBatchMapMax[0] = 1.0f;

    pm.m_Recog[0] = {1.0, 2.0, 3};
    EXPECT_EQ(pm.RecognizeModesBatch(0, 2), ModeRecognizer::Outcome::Refused);
    EXPECT_EQ(pm.m_Recog[0].m_dRecogDistance, 0.0);

    pm.m_Recog[0] = {1.0, 2.0, 3};
    pm.m_BatchRecogSettings.useT0 = false; // around the located time, which frame 1 lacks
    EXPECT_EQ(pm.RecognizeModesBatch(0, 1), ModeRecognizer::Outcome::Skipped);
    EXPECT_EQ(pm.m_Recog[0].m_dRecogThickness, 0.0);
    EXPECT_EQ(pm.m_Recog[0].m_nRecogT0, 0);
    EXPECT_TRUE(bar.begins.empty());
    EXPECT_EQ(scene.prompt.count(), 0u);
}

// The batch map is the Wigner map of the given samples with the shown frame's grid; it is
// kept apart from the shown map and its grid.
TEST(ProcManRecognitionBatch, PrepareBatchMapsComputesTheWignerMapOfTheSamples)
{
    Scene scene(0);
    CProcMan& pm = *scene.pm;
    pm.m_pMap[0].Reset(1);
    pm.m_pMap[0].Row(0)[0] = 7.0f;
    pm.m_nTfLines[0] = 3;
    pm.m_fMapMax[0] = 7.0f;
    const auto tone = tftest::Tone(kSamples, 3000, 250, kRate);

    EXPECT_EQ(pm.PrepareBatchMaps(0, TfSettings::MapWavelet, tone), "");
    EXPECT_TRUE(pm.m_BatchMap[0].Empty());

    ASSERT_EQ(pm.PrepareBatchMaps(0, TfSettings::MapWigner, tone), "");
    const TfMap& batch = pm.m_BatchMap[0];
    ASSERT_EQ(batch.Rows(), 64u);
    EXPECT_EQ(tftest::PeakRow(batch, kSamples / 2), 16u); // 250 kHz in rows of 15.625 kHz
    EXPECT_GT(pm.m_fBatchMapMax[0], 0.0f);
    EXPECT_EQ(pm.m_pMap[0].Row(0)[0], 7.0f);
    EXPECT_EQ(pm.m_fMapMax[0], 7.0f);
    EXPECT_EQ(pm.m_nTfLines[0], 3);

    // Fewer samples than the frame holds: only those are mapped.
    const std::vector<std::int16_t> shorter(tone.begin(), tone.begin() + 1000);
    ASSERT_EQ(pm.PrepareBatchMaps(0, TfSettings::MapWigner, shorter), "");
    EXPECT_EQ(pm.m_BatchMap[0].Columns(), 1000u);

    // A refused map leaves no map of an earlier frame to be searched.
    TfSettings settings;
    settings.FreqResolution_W = 5;
    pm.SetTfSettings(&settings);
    EXPECT_NE(pm.PrepareBatchMaps(0, TfSettings::MapWigner, tone), "");
    EXPECT_TRUE(pm.m_BatchMap[0].Empty());
    EXPECT_EQ(pm.m_fBatchMapMax[0], 0.0f);
    pm.m_Recog[0] = {1.0, 2.0, 3};
    EXPECT_EQ(pm.RecognizeModesBatch(0, 0), ModeRecognizer::Outcome::Refused);
    EXPECT_EQ(pm.m_Recog[0].m_dRecogDistance, 0.0);
    EXPECT_EQ(scene.prompt.count(), 0u);
}

// The irregular-thickness view: overlay curves for the second thickness, main curves for
// the first, and the maps repainted.
TEST(ProcManDispersion, UpdateDispOverlayCalculatesBothThicknesses)
{
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    pm->m_dIrregularD1[1] = 10.0;
    pm->m_dIrregularD2[1] = 12.0;

    ASSERT_TRUE(pm->UpdateDispOverlay(1));
    EXPECT_EQ(pm->m_bOverlayShown[1], 1);
    EXPECT_EQ(pm->m_bOverlayShown[0], 0);
    const DispersionCalculator at10 = SteelAt(10.0), at12 = SteelAt(12.0);
    EXPECT_EQ(pm->Dispersion().Settings().d, 10.0);
    EXPECT_EQ(pm->Dispersion().GetModeCurve(0, 0), at10.GetModeCurve(0, 0));
    EXPECT_EQ(pm->Dispersion().GetOverlayCurve(0, 0), at12.GetModeCurve(0, 0));
    EXPECT_EQ(pm->Dispersion().GetOverlayCurve(1, 0), at12.GetModeCurve(1, 0));
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Invalidate:0", "Invalidate:1"}));

    // The same first thickness only repaints the file's map; without the second point the
    // overlay stays as it was.
    views.calls.clear();
    pm->m_bIrregularPoint2[1] = 0;
    pm->m_dIrregularD2[1] = 14.0;
    ASSERT_TRUE(pm->UpdateDispOverlay(1));
    EXPECT_EQ(pm->Dispersion().GetOverlayCurve(0, 0), at12.GetModeCurve(0, 0));
    EXPECT_EQ(views.calls, (std::vector<std::string>{"Invalidate:1"}));
}

TEST(ProcManDispersion, AttachedCalculatorAndSetterAreUsedAndRefusalsShown)
{
    auto pm = std::make_unique<CProcMan>();
    plat::ScriptedPrompt prompt;
    pm->m_pPrompt = &prompt;
    DispersionCalculator dialog;
    std::vector<double> asked;
    pm->AttachDispersion(&dialog, [&](double d) {
        asked.push_back(d);
        dialog.Settings().d = d;
        return dialog.Recalculate();
    });
    pm->m_bIrregularPoint2[0] = 0;
    pm->m_dIrregularD1[0] = 4.0;

    ASSERT_TRUE(pm->UpdateDispOverlay(0));
    EXPECT_EQ(asked, (std::vector<double>{4.0}));
    EXPECT_EQ(&pm->Dispersion(), &dialog);
    EXPECT_EQ(dialog.Settings().d, 4.0);

    // A thickness the calculator refuses is reported; the overlay is still asked for.
    pm->AttachDispersion(&dialog);
    pm->m_dIrregularD1[0] = 0.0;
    EXPECT_FALSE(pm->UpdateDispOverlay(0));
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, dialog.LastError());
    EXPECT_EQ(dialog.Settings().d, 4.0);
}

// Stored marker times are taken as they are; otherwise the first marker is the trigger
// and the second follows it by the A0 arrival at the top frequency after the plate wave.
TEST(ProcManDispersion, MapMarkersFromTheFrameOrTheCurves)
{
    auto pm = std::make_unique<CProcMan>();
    RecordingViews views;
    pm->m_pViews = &views;
    std::vector<TAG_OSC_FRAME_INFO> records = pmtest::Records(2, kRate, kSamples);
    records[0].wave.preTrigger = 200;
    records[1].wave.marker1Us = 300;
    records[1].wave.marker2Us = 900;
    pm->SetFrames(0, records);

    pm->SetMapMarkers(0); // no curves calculated yet: the markers coincide
    EXPECT_EQ(pm->m_nMarkerTime1, 100);
    EXPECT_EQ(pm->m_nMarkerTime2, 100);

    ASSERT_TRUE(pm->Dispersion().Recalculate());
    pm->SetMapMarkers(0);
    const double a = pm->Dispersion().GetA0VelocityAtMaxSpectrum(500);
    const double b = pm->Dispersion().GetPlateVelocity();
    ASSERT_GT(a, 0.0);
    ASSERT_GT(b, a);
    EXPECT_EQ(pm->m_nMarkerTime2, 100 + RoundToInt((1.0 / a - 1.0 / b) * 1e6));
    EXPECT_EQ(views.markers, (std::pair<std::int32_t, std::int32_t>{100, pm->m_nMarkerTime2}));

    pm->m_nCurFrame[0] = 1;
    pm->SetMapMarkers(0);
    EXPECT_EQ(views.markers, (std::pair<std::int32_t, std::int32_t>{300, 900}));
    EXPECT_EQ(pm->m_nMarkerTime1, 300);
    EXPECT_EQ(pm->m_nMarkerTime2, 900);
}

} // namespace
