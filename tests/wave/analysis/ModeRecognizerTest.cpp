/*
 * Tests the search for plate thickness, distance and start time by drawing known arrival curves
 * into an empty map and asking for the three values back. Scene holds the map, frame and settings,
 * and GridValue yields the candidates that the search itself steps through, so results can be
 * compared exactly. The recogniser works on a calculator passed to it and changes that
 * calculator's thickness. The interactive search keeps earlier results when it finds nothing, is
 * refused or is stopped, whereas the batch search zeroes them when it is skipped or refused.
 * Further tests cover the search grid, progress and buffer limits.
 */
#include "wave/analysis/DispersionCalculator.h"
#include "wave/analysis/ModeRecognizer.h"

#include "common/RoundToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A Wigner map of a 2 MHz frame: 4096 samples over 2048 us (2 columns per us), 500 rows,
// one per 2 kHz curve entry.
struct Scene {
    static constexpr int kRows = 500;
    static constexpr int kPitch = 4096;

    std::vector<float> cells = std::vector<float>(static_cast<std::size_t>(kRows) * kPitch, 0.0f);
    LambMap map;
    LambFrame frame;
    LambSearchSettings settings;

    Scene()
    {
        // The view holds a bare pointer into cells, so cells must not be resized, and a copied
        // Scene would still draw into the buffer of the Scene it came from.
        map.view = {cells.data(), kRows, kPitch};
        map.maxValue = 1.0f;
        map.type = LambMap::kWigner;
        frame.rateKHz = 2000.0;
        frame.samples = 4096;
        frame.durationUs = 2048.0;
        settings.Dmin = 8.0;
        settings.Dmax = 12.0;
        settings.Dres = 5.0;
        // Distances are set in mm here but searched and returned in um, so 500 becomes 500000. The
        // thickness and distance resolutions are percentages, while the start-time resolution is a
        // fixed step in us.
        settings.Lmin = 500;
        settings.Lmax = 800;
        settings.Lres = 5.0;
        settings.T0min = -100;
        settings.T0max = 100;
        settings.T0res = 1;
    }

    double ColumnsPerUs() const
    {
        // A Choi-Williams column spans timeResolutionCW us, so a resolution of 2 gives 0.5 columns
        // per us. The other maps have one column per sample: 4096 / 2048 = 2.
        return map.type == LambMap::kChoiWilliams ? 1.0 / map.timeResolutionCW
                                                  : frame.samples / frame.durationUs;
    }
    int Columns() const
    {
        return map.type == LambMap::kChoiWilliams ? map.cwColumns : frame.samples;
    }

    // Marks the arrival of mode curve `curve` (group velocities of 2 kHz entries) for
    // start time t0 (us), distance L (um), scaled from the curve's thickness by ratio.
    void Plant(const DispersionCalculator::Curve& curve, double ratio, double L, int t0)
    {
        // Entries are 2 kHz apart, so a quarter of the rate in kHz reaches half the sampling rate:
        // 500 entries for 2000 kHz, up to 1 MHz.
        const int entries = RoundToInt(0.25 * frame.rateKHz);
        for (int k = 0; k < entries; ++k) {
            // Lamb velocities depend on frequency times thickness, so a thinner plate reads the
            // thicker plate's curve at a lower entry. For 8 mm on a 12 mm curve the ratio is 2/3,
            // and entry 300 takes its velocity from entry 200.
            const int index = RoundToInt(k * ratio);
            // A velocity of 0 or less marks an entry without a usable value; skipping it also
            // keeps the next division away from zero.
            if (index >= DispersionCalculator::kEntries || curve[static_cast<std::size_t>(index)] <= 0)
                continue;
            // One m/s equals one um/us, so um divided by the velocity gives us directly: 500000 /
            // 5434 = 92.01, cut to 92.
            const auto tau = static_cast<long>(L / curve[static_cast<std::size_t>(index)]);
            // With t0 = 20 and a travel time of 92 us, the arrival falls in column 112 * 2 = 224.
            // A negative t0 can place it before the map, which the range check below leaves out.
            const long col = RoundToInt(static_cast<double>(t0 + tau) * ColumnsPerUs());
            const int row = static_cast<int>(k * (kRows / (0.25 * frame.rateKHz)));
            if (col >= 0 && col < Columns())
                map.view.at(row, static_cast<int>(col)) = 1.0f;
        }
    }
};

// The i-th value of a geometric search sequence, built as the search builds it.
double GridValue(double first, double stepPercent, int i)
{
    // Repeated multiplication is deliberate: a power function could differ in the last bits, and
    // the tests compare these values with EXPECT_EQ. From 8 mm at 5 % the values run 8, 8.4, 8.82,
    // 9.261.
    double v = first;
    for (int n = 0; n < i; ++n)
        v = v * (100.0 + stepPercent) * 0.01;
    return v;
}

DispersionCalculator SteelAt(double d)
{
    DispersionCalculator calc;
    calc.Settings().d = d;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(calc.Recalculate());
    return calc;
}

struct Planted {
    // Both steps count from 0 into the geometric sequences of GridValue; t0 is in us and may be
    // negative.
    int thicknessStep;
    int distanceStep;
    int t0;
};

class RecordingProgress : public RecognitionProgress {
public:
    void Begin(int range) override { ranges.push_back(range); }
    void SetPos(int position) override { positions.push_back(position); }
    bool StopRequested() override
    {
        ++polls;
        // The first stopAfter polls let the search go on and the next one stops it; a negative
        // value never stops it.
        return stopAfter >= 0 && polls > stopAfter;
    }
    std::vector<int> ranges;
    std::vector<int> positions;
    int polls = 0;
    int stopAfter = -1;
};

TEST(ModeRecognizer, PlantedArrivalCurvesGiveTheirTripleBack)
{
    // The cases include both ends of the grid. Steps run to 8 for thickness (8 * 1.05^8 = 11.82,
    // within 12) and to 9 for distance (about 776 mm, within 800).
    const Planted cases[] = {{3, 2, 20}, {0, 5, -50}, {7, 0, 60}, {8, 9, 0}};
    const auto reference = SteelAt(12.0);  // the curves the search takes: those of Dmax
    for (const auto& p : cases) {
        for (bool batch : {false, true}) {
            Scene scene;
            const double d = GridValue(8.0, 5.0, p.thicknessStep);
            const double L = GridValue(500000.0, 5.0, p.distanceStep);
            // Curve (0, 0) is A0 and curve (1, 0) is S0; both are drawn for the same triple, so
            // only that combination collects the arrivals of both modes in full.
            scene.Plant(reference.GetModeCurve(0, 0), d / 12.0, L, p.t0);
            scene.Plant(reference.GetModeCurve(1, 0), d / 12.0, L, p.t0);

            DispersionCalculator calc;  // 2 mm: the search sets 12 mm itself
            ModeRecognizer recognizer(calc);
            LambRecognition result;
            const auto outcome = batch
                ? recognizer.RecognizeModesBatch(scene.settings, scene.map, scene.frame, result, nullptr)
                : recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr);
            ASSERT_EQ(outcome, ModeRecognizer::Outcome::Done) << recognizer.LastError();
            EXPECT_EQ(result.m_dRecogThickness, d) << "step " << p.thicknessStep;
            EXPECT_EQ(result.m_dRecogDistance, L) << "step " << p.distanceStep;
            EXPECT_EQ(result.m_nRecogT0, p.t0);
            // Interactive: the dispersion curves now belong to the recognised thickness;
            // the batch leaves them at the largest thickness.
            EXPECT_EQ(calc.Settings().d, batch ? 12.0 : d);
        }
    }
}

TEST(ModeRecognizer, PlantedA0AloneIsFoundWithOnlyTheA0Switch)
{
    Scene scene;
    const auto reference = SteelAt(12.0);
    const double d = GridValue(8.0, 5.0, 5);
    const double L = GridValue(500000.0, 5.0, 4);
    // S0 is left out of the map, and its switch is turned off below so that the search scores A0
    // alone.
    scene.Plant(reference.GetModeCurve(0, 0), d / 12.0, L, -30);
    scene.settings.useS0 = false;
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    EXPECT_EQ(result.m_dRecogThickness, d);
    EXPECT_EQ(result.m_dRecogDistance, L);
    EXPECT_EQ(result.m_nRecogT0, -30);
}

TEST(ModeRecognizer, ArrivalsOfThePlantedThicknessOwnCurvesAreFound)
{
    // Planted with the curves calculated for the plate itself, not scaled from the largest
    // thickness: the search's frequency-thickness scaling must land on the same plate.
    Scene scene;
    const double d = GridValue(8.0, 5.0, 4);
    const double L = GridValue(500000.0, 5.0, 3);
    const auto plate = SteelAt(d);
    // The ratio is 1 because these curves already belong to the plate; the search still reads its
    // own from the 12 mm curves.
    scene.Plant(plate.GetModeCurve(0, 0), 1.0, L, 10);
    scene.Plant(plate.GetModeCurve(1, 0), 1.0, L, 10);
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    EXPECT_EQ(result.m_dRecogThickness, d);
    // The tolerance of 5.1 % is just wider than one distance step of 5 %, so a neighbouring
    // distance is accepted but not one two steps away. The thickness must still match exactly.
    EXPECT_NEAR(result.m_dRecogDistance, L, L * 0.051);
    EXPECT_NEAR(result.m_nRecogT0, 10, 5);
}

TEST(ModeRecognizer, ChoiWilliamsColumnsOfTwoMicrosecondsStillSeparateStartTimes)
{
    // 0.5 columns per us with 1 us steps: each start time's column is its own, so the
    // planted triple comes back (to the resolution of one column).
    Scene scene;
    // The map type, resolution and column count must be set before Plant, which computes its
    // columns from them.
    scene.map.type = LambMap::kChoiWilliams;
    scene.map.timeResolutionCW = 2;
    scene.map.cwColumns = 2048;
    const auto reference = SteelAt(12.0);
    const double d = GridValue(8.0, 5.0, 2);
    const double L = GridValue(500000.0, 5.0, 6);
    scene.Plant(reference.GetModeCurve(0, 0), d / 12.0, L, 40);
    scene.Plant(reference.GetModeCurve(1, 0), d / 12.0, L, 40);
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    EXPECT_EQ(result.m_dRecogThickness, d);
    EXPECT_EQ(result.m_dRecogDistance, L);
    EXPECT_NEAR(result.m_nRecogT0, 40, 1);
}

TEST(ModeRecognizer, EqualScoresGoToTheSmallestThicknessDistanceAndStartTime)
{
    // Every cell strong, every arrival on the map and no start time before an arrival's
    // own travel time: all combinations score the same.
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    scene.settings.T0min = 0;
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    // A positive score shows that the tie is between combinations that found arrivals, not the
    // outcome of a search that scored nothing.
    EXPECT_GT(recognizer.LastBestScore(), 0);
    EXPECT_EQ(result.m_dRecogThickness, 8.0);
    EXPECT_EQ(result.m_dRecogDistance, 500000.0);
    EXPECT_EQ(result.m_nRecogT0, 0);
}

TEST(ModeRecognizer, StartTimesBeforeTheFastestArrivalScoreLess)
{
    // At 500 mm S0 (5434 m/s) takes 92 us: start times before -92 us cannot have produced
    // it, so on an all-strong map the first start time with S0 arrivals wins.
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    // Entry 1 is the 2 kHz velocity, read after the search, when calc holds the curves of the
    // recognised thickness. The travel time is cut to whole us before the sign is applied, as in
    // 92.01 to -92.
    EXPECT_EQ(result.m_nRecogT0, -static_cast<int>(500000 / calc.GetModeCurve(1, 0)[1]));
}

TEST(ModeRecognizer, AnEmptyMapKeepsThePreviousResults)
{
    Scene scene;
    scene.map.maxValue = 1.0f;  // every cell 0 lies below 5 % of 1
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    // The distance and thickness lie outside the search ranges, so no candidate could have written
    // them.
    LambRecognition result{1234.0, 5.5, 77};
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    // Finding nothing is not an error: the outcome is Done, and only the best score of 0 tells
    // that the results are old.
    EXPECT_EQ(recognizer.LastBestScore(), 0);
    EXPECT_EQ(result.m_dRecogDistance, 1234.0);
    EXPECT_EQ(result.m_dRecogThickness, 5.5);
    EXPECT_EQ(result.m_nRecogT0, 77);
}

TEST(ModeRecognizer, StartTimesAndDistancesAroundTheLocatedEvent)
{
    Scene scene;
    scene.settings.useT0 = false;
    scene.settings.useL = false;
    // A located distance is searched 100 mm to either side, so 600 mm gives 500000 to 700000 um.
    scene.frame.aeDistance = 600.0f;
    // Start times span 10 % of the located time to either side, rounded to whole us: 25 gives 22.5
    // to 27.5, hence 23 to 28, and -7 gives -7.7 to -6.3, hence -8 to -6.
    const struct { int ae; long t0min, t0max; } cases[] = {
        {-50, -55, -45}, {100, 90, 110}, {0, 0, 0}, {-7, -8, -6}, {25, 23, 28},
    };
    for (const auto& c : cases) {
        scene.frame.aeTime = c.ae;
        LambSearchGrid grid;
        ASSERT_EQ(ModeRecognizer::BuildGrid(scene.settings, scene.map, scene.frame, grid), "");
        EXPECT_EQ(grid.t0min, c.t0min) << c.ae;
        EXPECT_EQ(grid.t0max, c.t0max) << c.ae;
        // The count is one less than an inclusive range would have: 90 to 110 in steps of 1 gives
        // 20 start times. For a located time of 0 the range is empty and the count is 0.
        EXPECT_EQ(grid.nT0, c.t0max - c.t0min);
    }
    LambSearchGrid grid;
    ASSERT_EQ(ModeRecognizer::BuildGrid(scene.settings, scene.map, scene.frame, grid), "");
    EXPECT_EQ(grid.lmin, 500000.0);
    EXPECT_EQ(grid.lmax, 700000.0);
    // ln(700/500)/ln(1.05) = 6.9: seven distances.
    EXPECT_EQ(grid.nL, 7);
    // ln(12/8)/ln(1.05) = 8.3: nine thicknesses.
    EXPECT_EQ(grid.nD, 9);
    EXPECT_EQ(grid.kmax, 500);
    EXPECT_EQ(grid.entries, 500.0);
    EXPECT_EQ(grid.rowsPerEntry, 1.0);
    EXPECT_EQ(grid.columnsPerUs, 2.0);
}

TEST(ModeRecognizer, WaveletMapsAndFrequencyRangesSetTheEntries)
{
    Scene scene;
    scene.map.type = LambMap::kWavelet;
    // For a wavelet map the top frequency sets the entries: 500 kHz in 2 kHz steps gives 250, so
    // each entry spans two of the 500 rows.
    scene.map.maxSpectrum = 500;
    scene.settings.useF = true;
    // The limits are halved to entries and cut, not rounded: 101 / 2 = 50.5 becomes 50 and 399 / 2
    // = 199.5 becomes 199.
    scene.settings.Fmin = 101;
    scene.settings.Fmax = 399;
    LambSearchGrid grid;
    ASSERT_EQ(ModeRecognizer::BuildGrid(scene.settings, scene.map, scene.frame, grid), "");
    EXPECT_EQ(grid.entries, 250.0);
    EXPECT_EQ(grid.rowsPerEntry, 2.0);
    EXPECT_EQ(grid.kmin, 50);
    EXPECT_EQ(grid.kmax, 199);
}

TEST(ModeRecognizer, AeTimeZeroScoresNothingInteractivelyAndZeroesTheBatch)
{
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    scene.settings.useT0 = false;
    // Ten percent of 0 leaves no start time to try, so even an all-strong map yields no score.
    scene.frame.aeTime = 0;
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result{1234.0, 5.5, 77};
    EXPECT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    EXPECT_EQ(result.m_dRecogDistance, 1234.0);
    EXPECT_EQ(result.m_nRecogT0, 77);
    EXPECT_EQ(recognizer.RecognizeModesBatch(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Skipped);
    EXPECT_EQ(result.m_dRecogDistance, 0.0);
    EXPECT_EQ(result.m_dRecogThickness, 0.0);
    EXPECT_EQ(result.m_nRecogT0, 0);

    // Without a located distance the batch gives zeros too.
    scene.settings.useT0 = true;
    // Start times come from the settings again, so the missing distance alone must cause the skip.
    scene.settings.useL = false;
    scene.frame.aeDistance = -916.8f;
    // The previous call left zeros, so the results are filled again; otherwise the check for zero
    // would prove nothing.
    result = {1234.0, 5.5, 77};
    EXPECT_EQ(recognizer.RecognizeModesBatch(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Skipped);
    EXPECT_EQ(result.m_dRecogDistance, 0.0);
}

TEST(ModeRecognizer, RefusesSearchesThatWouldNeverEndOrDivideByZero)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each changes
        // only the Scene it is handed.
        void (*change)(Scene&);
    };
    // A geometric sequence that starts at 0 or grows by 0 % never reaches its maximum, and a
    // negative step moves away from it. NaN needs its own case since every ordered comparison with
    // it is false, so a test for "0 or less" would let it pass. A located distance of 100 mm fails
    // because the search would start 100 mm below it, at 0.
    const Case cases[] = {
        {"minimum thickness 0", [](Scene& s) { s.settings.Dmin = 0.0; }},
        {"negative minimum thickness", [](Scene& s) { s.settings.Dmin = -1.0; }},
        {"thickness step 0 %", [](Scene& s) { s.settings.Dres = 0.0; }},
        {"negative thickness step", [](Scene& s) { s.settings.Dres = -50.0; }},
        {"thickness step not a number", [](Scene& s) { s.settings.Dres = std::numeric_limits<double>::quiet_NaN(); }},
        {"distance step 0 %", [](Scene& s) { s.settings.Lres = 0.0; }},
        {"minimum distance 0", [](Scene& s) { s.settings.Lmin = 0; }},
        {"negative minimum distance", [](Scene& s) { s.settings.Lmin = -10; }},
        {"located distance of 100 mm", [](Scene& s) { s.settings.useL = false; s.frame.aeDistance = 100.0f; }},
        {"start-time step 0", [](Scene& s) { s.settings.T0res = 0; }},
        {"negative start-time step", [](Scene& s) { s.settings.T0res = -1; }},
        {"Choi-Williams time resolution 0",
         [](Scene& s) { s.map.type = LambMap::kChoiWilliams; s.map.cwColumns = 100; s.map.timeResolutionCW = 0; }},
        {"Choi-Williams map without columns",
         [](Scene& s) { s.map.type = LambMap::kChoiWilliams; s.map.cwColumns = 0; }},
        {"reversed thicknesses", [](Scene& s) { s.settings.Dmin = 20.0; }},
        {"reversed distances", [](Scene& s) { s.settings.Lmax = 100; }},
        {"reversed start times", [](Scene& s) { s.settings.T0min = 200; }},
        {"no duration", [](Scene& s) { s.frame.durationUs = 0.0; }},
        {"no sampling rate", [](Scene& s) { s.frame.rateKHz = 0.0; }},
        {"no samples", [](Scene& s) { s.frame.samples = 0; }},
        {"wavelet map without a top", [](Scene& s) { s.map.type = LambMap::kWavelet; s.map.maxSpectrum = 0; }},
        {"no map", [](Scene& s) { s.map.view.cells = nullptr; }},
        {"both modes off", [](Scene& s) { s.settings.useA0 = false; s.settings.useS0 = false; }},
        {"grid too large", [](Scene& s) { s.settings.Dres = 0.0001; s.settings.Lres = 0.0001; }},
        {"thickness too large for the curves", [](Scene& s) { s.settings.Dmax = 1e7; s.settings.Dres = 1000.0; }},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh valid Scene, so the one change made to it is what causes
        // the refusal.
        Scene scene;
        c.change(scene);
        DispersionCalculator calc;
        ModeRecognizer recognizer(calc);
        LambRecognition result{1234.0, 5.5, 77};
        EXPECT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
                  ModeRecognizer::Outcome::Refused) << c.what;
        EXPECT_FALSE(recognizer.LastError().empty()) << c.what;
        EXPECT_EQ(result.m_dRecogDistance, 1234.0) << c.what;
        EXPECT_EQ(result.m_nRecogT0, 77) << c.what;
        // The batch call must come second: it zeroes the same result object whose kept values were
        // just checked.
        EXPECT_EQ(recognizer.RecognizeModesBatch(scene.settings, scene.map, scene.frame, result, nullptr),
                  ModeRecognizer::Outcome::Refused) << c.what;
        EXPECT_EQ(result.m_dRecogThickness, 0.0) << c.what;
    }
}

TEST(ModeRecognizer, BothModesFillTheProgressToHalfWithA0)
{
    Scene scene;
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    RecordingProgress progress;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, &progress),
              ModeRecognizer::Outcome::Done);
    ASSERT_EQ(progress.ranges, std::vector<int>{100});
    // Nine thicknesses per mode: (100 (i + 1)) / 18, then (900 + 100 (i + 1)) / 18.
    std::vector<int> expected;
    // Integer division gives 5, 11, 16 and so on, and a position equal to the last one is not
    // reported again. With 18 steps over 100 all positions differ, so index 8 is the last
    // thickness of A0: 900 / 18 = 50.
    int last = 0;
    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < 9; ++i) {
            const int p = (100 * m * 9 + 100 * (i + 1)) / 18;
            if (p != last)
                expected.push_back(p);
            last = p;
        }
    }
    EXPECT_EQ(progress.positions, expected);
    EXPECT_EQ(expected[8], 50);
    EXPECT_EQ(expected.back(), 100);

    RecordingProgress batch;
    ASSERT_EQ(recognizer.RecognizeModesBatch(scene.settings, scene.map, scene.frame, result, &batch),
              ModeRecognizer::Outcome::Done);
    // The batch reports plain steps instead of percentages: two modes times nine thicknesses make
    // 18.
    EXPECT_EQ(batch.ranges, std::vector<int>{18});
    ASSERT_EQ(batch.positions.size(), 18u);
    EXPECT_EQ(batch.positions.back(), 18);
    EXPECT_EQ(batch.polls, 0);  // the batch cannot be stopped
}

TEST(ModeRecognizer, AStoppedSearchKeepsTheResultsButHasSetTheLargestThickness)
{
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result{1234.0, 5.5, 77};
    RecordingProgress progress;
    progress.stopAfter = 3;
    EXPECT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, &progress),
              ModeRecognizer::Outcome::Cancelled);
    // Three polls pass, the fourth stops the search, and no further poll follows.
    EXPECT_EQ(progress.polls, 4);
    EXPECT_EQ(result.m_dRecogDistance, 1234.0);
    EXPECT_EQ(result.m_dRecogThickness, 5.5);
    EXPECT_EQ(result.m_nRecogT0, 77);
    // The curves of the largest thickness are loaded before the scan, and stopping does not put
    // the earlier thickness back.
    EXPECT_EQ(calc.Settings().d, 12.0);
}

TEST(ModeRecognizer, ThicknessChangesGoThroughTheInstalledSetter)
{
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    std::vector<double> asked;
    // An installed setter has to do the whole job itself: store the thickness, recalculate the
    // curves and return whether that worked.
    recognizer.SetThicknessSetter([&](double d) {
        asked.push_back(d);
        calc.Settings().d = d;
        return calc.Recalculate();
    });
    LambRecognition result;
    ASSERT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
    // The first call loads the curves of Dmax for the scan, and the second leaves the calculator
    // at the recognised thickness.
    EXPECT_EQ(asked, (std::vector<double>{12.0, 8.0}));
}

TEST(ModeRecognizer, FastFramesAndNarrowMapsStayInsideTheirBuffers)
{
    // 4 MHz with all frequencies: curve indexes beyond 499 are skipped. A Choi-Williams map
    // of few columns: arrivals past its last column are not scored.
    Scene scene;
    std::fill(scene.cells.begin(), scene.cells.end(), 1.0f);
    // A rate of 4000 kHz asks for 1000 entries. At 30 mm against 31 mm the scaling barely lowers
    // the index, so entry 999 would read curve index 967, far past the end of the curve.
    scene.frame.rateKHz = 4000.0;
    scene.settings.Dmin = 30.0;
    scene.settings.Dmax = 31.0;
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    LambRecognition result;
    EXPECT_EQ(recognizer.RecognizeModes(scene.settings, scene.map, scene.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);

    Scene narrow;
    std::fill(narrow.cells.begin(), narrow.cells.end(), 1.0f);
    narrow.map.type = LambMap::kChoiWilliams;
    narrow.map.timeResolutionCW = 3;
    // 300 columns of 3 us cover 900 us, less than half of the 2048 us frame, so slow arrivals fall
    // past the last column.
    narrow.map.cwColumns = 300;
    // Rows now start 300 cells apart, so a column index of 300 or more would address a cell of the
    // next row.
    narrow.map.view.pitch = 300;  // a tighter buffer than the frame's sample count
    EXPECT_EQ(recognizer.RecognizeModes(narrow.settings, narrow.map, narrow.frame, result, nullptr),
              ModeRecognizer::Outcome::Done);
}

}  // namespace
