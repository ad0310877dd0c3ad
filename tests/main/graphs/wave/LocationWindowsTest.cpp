/*
 * Exercises the location map, the S-H diagram, the locally-dynamic criterion and the location plot
 * against fake kernels. The map is driven by direct calls: its geometry is put in first, then
 * SetupLayout works out the sizes that the checks read back. The two diagram windows get
 * QUERYSTART from another thread and then one message per cycle or group, taking their figures
 * from the shared fake diagram kernel. The plot is restarted directly and fed through AddValues.
 */
#include "WaveFixture.h"

#include "common/RoundToInt.h"

#include "main/graphs/CLocDynWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CLocPlotWnd.h"
#include "main/graphs/CSHDiagramWnd.h"

#include <memory>

namespace {

class LocationWindowsTest : public WaveFixture {
protected:
    // The geometry is in place before the window is shown, but nothing is laid out yet: each test
    // calls SetupLayout itself and checks its result.
    std::unique_ptr<CLocMapWnd> MakeMap(CLocMapWnd::Geometry geometry)
    {
        auto w = std::make_unique<CLocMapWnd>(env);
        EXPECT_TRUE(w->Create("Location"));
        w->Scheme() = std::move(geometry);
        Show(*w);
        return w;
    }
    static SensorRecord Sensor(std::int32_t number, std::int32_t x, std::int32_t y)
    {
        return SensorRecord{number, 0, x, y, RGB(255, 0, 0)};
    }
    FakeDiagramKernel diagram;
    FakeLoadLine loadLine;
};

// The bottom is minus half the laid height in every row, so the scheme is centred on zero. For the
// sphere, a height of 100 gives 628 by 314, which is 2 pi x 100 by pi x 100.
TEST_F(LocationWindowsTest, UnrolledSchemesLayOutTheirCircumference)
{
    const struct {
        const char* name;
        std::int32_t type, width, height, index;
        std::int32_t laidWidth, laidHeight, bottom;
    } cases[] = {
        {"cylinder", CLocMapWnd::kCylinder, 1000, 100, 0, 1008, 630, -315},
        {"sphere", CLocMapWnd::kSphere, 0, 100, 0, 628, 314, -157},
        {"bottom", CLocMapWnd::kBottom, 300, 200, 0, 1000, 1000, -500},
    };
    for (const auto& c : cases) {
        CLocMapWnd::Geometry g;
        g.schemeType = c.type;
        g.width = c.width;
        g.height = c.height;
        g.dimension1 = 4;
        g.sensors = {Sensor(0, 10, 10)};
        auto w = MakeMap(g);
        ASSERT_TRUE(w->SetupLayout(true, 0, 1, false, c.index)) << c.name;
        EXPECT_EQ(w->Scheme().width, c.laidWidth) << c.name;
        EXPECT_EQ(w->Scheme().height, c.laidHeight) << c.name;
        EXPECT_EQ(w->Bottom(), c.bottom) << c.name;
    }
}

// 500 bars are asked for on a length of 200, so the count is cut to 200 and the factor is 1.0.
TEST_F(LocationWindowsTest, LinearSchemeGetsNoMoreBarsThanItsLengthAndRefusesWithoutSensors)
{
    CLocMapWnd::Geometry g;
    g.schemeType = CLocMapWnd::kLinear;
    g.width = 200;
    g.barCount = 500;
    g.sensors = {Sensor(0, 0, 0), Sensor(1, 200, 0)};
    auto w = MakeMap(g);
    ASSERT_TRUE(w->SetupLayout(true, 0, 1, false, 0));
    EXPECT_EQ(w->Scheme().barCount, 200u);
    EXPECT_DOUBLE_EQ(w->BarFactor(), 1.0);
    EXPECT_EQ(w->Graph()->Model().Location().Bars().Bars().size(), 200u);

    w->AddLocatedPoint(150, 0, 42, 0, nullptr, nullptr, nullptr);
    // 900 lies beyond the scheme's length of 200; drawing must cope with such a point.
    w->AddLocatedPoint(900, 0, 42, 0, nullptr, nullptr, nullptr);
    Render(*w, "locmap-linear");

    w->Scheme().sensors.clear();
    EXPECT_FALSE(w->SetupLayout(true, 0, 1, false, 0));
}

// The smallest mark possible, a state byte handed out by reference. The tests compare marks by
// address only.
struct Area : IGraphArea {
    std::uint8_t state = 0x0F;
    std::uint8_t& StateByte() override { return state; }
};

TEST_F(LocationWindowsTest, MarksComeAndGoAndAMissingOneChangesNothing)
{
    CLocMapWnd::Geometry g;
    g.schemeType = CLocMapWnd::kPicture;
    g.width = 1000;
    g.height = 500;
    g.marginOrColour = static_cast<std::int32_t>(RGB(10, 20, 30));
    auto w = MakeMap(g);
    ASSERT_TRUE(w->SetupLayout(true, 0, 1, false, 0));
    EXPECT_FALSE(w->XAxis()->IsShown()) << "a picture shows no scales";
    // The marks are declared after the window and so are destroyed before it; by then the model no
    // longer holds any of them.
    Area a, b, other;
    w->AddMark(&a);
    w->AddMark(&b);
    w->RemoveMark(&other);
    EXPECT_EQ(w->Graph()->Model().Areas().Count(), 2u);
    w->RemoveMark(&a);
    EXPECT_EQ(w->Graph()->Model().Areas().Count(), 1u);
    // A null mark stands for all that are left: b goes although it is not named.
    w->RemoveMark(nullptr);
    EXPECT_EQ(w->Graph()->Model().Areas().Count(), 0u);
}

// Event counts add up over the cycles and both channels: 40 + 40 is 80, then 560 + 560 more make
// 1200. The number of energies asked for follows that running total, not the events of the latest
// cycle.
TEST_F(LocationWindowsTest, SHDiagramAsksTheNewestEnergiesByTheEventsSoFar)
{
    auto w = std::make_unique<CSHDiagramWnd>(env, diagram);
    ASSERT_TRUE(w->Create(graphsTestStrings().get(CSHDiagramWnd::kTitleId)));
    EXPECT_EQ(w->TitleText(), "S-H Diagram");
    w->InitGraph();
    Show(*w);
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, QUERYSTART, 0), 1);
    const struct {
        std::uint32_t events;
        std::uint64_t total;
        std::uint32_t k;
    } steps[] = {{40, 80, 16}, {560, 1200, 200}};
    diagram.energy = {2.0, 2.0};
    for (const auto& s : steps) {
        diagram.events = {s.events, s.events};
        ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, 0, 0), 1);
        EXPECT_EQ(w->Events(), s.total);
        EXPECT_EQ(diagram.skAsked.back(), s.k);
    }
    EXPECT_DOUBLE_EQ(w->MeanEnergy(), 2.0);
    const GraphSeries& series = w->Graph()->Model().Series()[0];
    ASSERT_GE(series.points.size(), 2u);
    // Index = Sk / mean energy / 0.01, S = 10 log10(1000).
    EXPECT_DOUBLE_EQ(series.points[0].x, 2500);
    EXPECT_DOUBLE_EQ(series.points[0].y, 30);
    Render(*w, "sh-diagram");
}

// Up to 15 events all of them count, then the number stays at 15 until a fifth of the events is
// more: 80 / 5 is 16. From 1000 events on it stays at 200.
TEST_F(LocationWindowsTest, SHDiagramTableOfTheNewestEnergyCount)
{
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{0, 0}, {15, 15}, {16, 15}, {75, 15}, {76, 15},
                                                             {80, 16}, {1000, 200}, {1001, 200}, {1200, 200}};
    for (const auto& [n, k] : cases)
        EXPECT_EQ(CSHDiagramWnd::SkCount(n), k) << n;
}

TEST_F(LocationWindowsTest, LocallyDynamicCriterionIsZeroUntilALoadPointFallsInAnInterval)
{
    auto w = std::make_unique<CLocDynWnd>(env, diagram, loadLine);
    ASSERT_TRUE(w->Create(graphsTestStrings().get(CLocDynWnd::kTitleId)));
    EXPECT_EQ(w->TitleText(), "Locally-dynamic criterion power n");
    w->InitGraph();
    Show(*w);
    diagram.params = {100, 1, 60, 0};
    loadLine.points = {{2, 50}, {3, 50}};
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, QUERYSTART, 0), 1);
    EXPECT_DOUBLE_EQ(w->IntervalLength(), 1.0);
    diagram.events = {3, 2};
    // The cycles stand for t = 0, 1, 2 and 3 with five events each. The first two come before any
    // load point and give 0, but their events are still counted as new at t = 2, hence 15.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, 0, 0), 1);
    const GraphLine& line = w->Graph()->Model().Lines().at(0);
    ASSERT_EQ(line.numValues, 4u);
    EXPECT_EQ(line.values[0], 0);
    EXPECT_EQ(line.values[1], 0);
    // At t = 2: 15 events, 15 new, load step 50: 50 x 10 / 50 x 15 / 15.
    EXPECT_EQ(line.values[2], 10);
    // At t = 3 the same load: the last step stands, 5 new of 20.
    EXPECT_EQ(line.values[3], RoundToInt(50 * 10 / 50.0 * 5 / 20.0));
    Render(*w, "locdyn");
}

// The group of 62 is answered with 1 like any other but adds nothing. The group of 61 that follows
// is taken whole, so the refused one leaves no trace.
TEST_F(LocationWindowsTest, LocallyDynamicCriterionIgnoresABulkLargerThanItsBuffer)
{
    kernel.replayHistory = true;
    auto w = std::make_unique<CLocDynWnd>(env, diagram, loadLine);
    ASSERT_TRUE(w->Create("Locally-dynamic criterion power n"));
    w->InitGraph();
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, QUERYSTART, 0), 1);
    diagram.events.assign(62 * 2, 1);
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, 0, 62), 1);
    EXPECT_EQ(w->Graph()->Model().Lines().at(0).numValues, 0u);
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, 0, 61), 1);
    EXPECT_EQ(w->Graph()->Model().Lines().at(0).numValues, 61u);
}

TEST_F(LocationWindowsTest, LocationPlotTakesTheEngineValuesNotTheKernelCycles)
{
    auto w = std::make_unique<CLocPlotWnd>(env, diagram);
    ASSERT_TRUE(w->Create("Location plot"));
    Show(*w);
    EXPECT_TRUE(w->IsTimeWindow());
    EXPECT_EQ(w->Restart(), 1);
    EXPECT_EQ(w->LineCount(), 2u);
    const std::int32_t values[] = {5, 7};
    // One value for each of the two lines. The kernel cycle sent afterwards is answered, yet the
    // count stays at 1 and the value at 7.
    w->AddValues(values);
    diagram.events = {9, 9};
    ASSERT_EQ(SendFromThread(w->MessageTarget(), WM_QUERYDATA, 0, 0), 1);
    ASSERT_EQ(w->Graph()->Model().Lines().size(), 2u);
    EXPECT_EQ(w->Graph()->Model().Lines()[1].numValues, 1u);
    EXPECT_EQ(w->Graph()->Model().Lines()[1].values[0], 7);
}

} // namespace
