// The location model window: the layout it makes of each scheme, the located events it takes,
// the group's display actions, and a volume drawn with its event.
#include "View3DFixture.h"

#include "main/location/ILocGroupSink.h"
#include "main/view3d/C3DLocModelWnd.h"

#include <QMdiArea>

namespace {

// Each test lays out one or more windows through MakeModel. A further call replaces the area and
// with it the earlier window, so a reference from before is no longer valid.
class LocModelWindowTest : public View3DFixture {
protected:
    // The window has to exist and be shown before it is laid out. SetupLayout reads the dimensions
    // from Params and writes derived ones back there, which is what the tests look at. At the end
    // view is set to the new window's graph, so pictures are taken from this window.
    C3DLocModelWnd& MakeModel(std::int32_t schemeType, const C3DLocModelWnd::Layout& layout)
    {
        area = std::make_unique<QMdiArea>();
        area->resize(560, 480);
        model = new C3DLocModelWnd(env);
        EXPECT_TRUE(model->Create("1. Tank - 3D Model", schemeType, 0));
        area->addSubWindow(model);
        model->setGeometry(0, 0, 520, 440);
        model->show();
        area->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get(), 10000));
        model->Params() = layout;
        // Assigning the layout replaces the whole structure, so the scheme type is set after it
        // and not before.
        model->Params().schemeType = schemeType;
        EXPECT_TRUE(model->SetupLayout());
        view = model->Graph();
        return *model;
    }

    // A layout for the surface schemes with a single sensor. What L, W, H, g and h stand for
    // depends on the scheme, and those not passed are zero.
    static C3DLocModelWnd::Layout Surface(std::int32_t L, std::int32_t W, std::int32_t H, std::int32_t g = 0,
                                          std::int32_t h = 0)
    {
        C3DLocModelWnd::Layout p;
        p.L = L, p.W = W, p.H = H, p.g = g, p.h = h;
        p.sensorImageSize = 10;
        p.sensors = {{0, 0, 100, 0, RGB(255, 0, 0)}};
        p.sensorCount = 1;
        return p;
    }

    static C3DLocModelWnd::Layout Volume(std::int32_t L, std::int32_t W, std::int32_t H)
    {
        C3DLocModelWnd::Layout p;
        p.L = L, p.W = W, p.H = H;
        p.sensorImageSize = 10;
        // The two sensors sit at opposite corners, the origin and (L, W, H), so they span the
        // whole volume.
        p.sensors3D = {{0, 0, 0, 0, 0, RGB(255, 0, 0)}, {1, 0, L, W, H, RGB(0, 255, 0)}};
        p.sensorCount = 2;
        return p;
    }

    std::unique_ptr<QMdiArea> area;
    C3DLocModelWnd* model = nullptr; // the area's
};

TEST_F(LocModelWindowTest, EachSchemeIsLaidOutWithItsDimensionsAndAxes)
{
    {
        C3DLocModelWnd& m = MakeModel(LOC_CYLINDER, Surface(5000, 0, 1000, 300, 200));
        // L goes in as 5000 and is replaced by the length of the whole unrolled surface.
        EXPECT_EQ(m.Params().L, 6000) << "the shell and both heads";
        EXPECT_EQ(m.Params().schemeXMin, 0);
    }
    {
        C3DLocModelWnd& m = MakeModel(LOC_BOTTOM, Surface(10, 0, 1500));
        EXPECT_EQ(m.Params().schemeYMin, -1500);
        // The bottom is centred on the origin, so H = 1500 gives both length axes a fixed range
        // from -1500 to 1500. The third axis is no length here and ranges automatically from 0 to
        // 10.
        for (int i : {0, 1}) {
            EXPECT_EQ(m.Axis(i)->State().minimum, -1500) << i;
            EXPECT_EQ(m.Axis(i)->State().maximum, 1500) << i;
            EXPECT_TRUE(m.Axis(i)->ShowsLengths()) << i;
            EXPECT_EQ(m.Axis(i)->State().autoRange, 0) << i;
        }
        EXPECT_EQ(m.Axis(2)->State().minimum, 0);
        EXPECT_EQ(m.Axis(2)->State().maximum, 10);
        EXPECT_FALSE(m.Axis(2)->ShowsLengths());
        EXPECT_EQ(m.Axis(2)->State().autoRange, 1);
        EXPECT_EQ(m.Axis(2)->ValueKind(), 6) << "the set-up dialog shows no range fields";
    }
    {
        C3DLocModelWnd& m = MakeModel(LOC_SPHERE, Surface(0, 8, 1000, 8));
        // With H = 1000 as the radius, the circumference 2 * pi * 1000 rounds to 6283, and the
        // lower edge lies a quarter of it below zero, at -1571.
        EXPECT_EQ(m.Params().L, 6283);
        EXPECT_EQ(m.Params().schemeYMin, -1571);
        EXPECT_EQ(m.Params().W, 4);
    }
    {
        // A volume uses its dimensions directly: each axis starts at 0 and ends at L, W or H, and
        // all three show lengths.
        C3DLocModelWnd& m = MakeModel(LOC_3DIM, Volume(2000, 1000, 500));
        const std::int32_t maxima[3] = {2000, 1000, 500};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.Axis(i)->State().minimum, 0) << i;
            EXPECT_EQ(m.Axis(i)->State().maximum, maxima[i]) << i;
            EXPECT_TRUE(m.Axis(i)->ShowsLengths()) << i;
        }
        EXPECT_TRUE(m.Is3DWindow());
        EXPECT_TRUE(m.ClearAllowed());
    }
}

// The engine's layouts name their dimensions per scheme; the window reads them as its own.
TEST_F(LocModelWindowTest, TheEnginesLayoutBecomesTheWindowsDimensions)
{
    LocModelLayout cylinder;
    cylinder.schemeType = LOC_CYLINDER;
    cylinder.length = 5000, cylinder.radius = 800, cylinder.cover1 = 300, cylinder.cover2 = 200;
    // The count is cut down to the number of records present, here from 5 to 1, so that a loop
    // over sensorCount stays inside the vector.
    cylinder.sensorCount = 5; // more than handed over
    cylinder.sensors = {{0, 0, 0, 0, 0}};
    const C3DLocModelWnd::Layout c = C3DLocModelWnd::LayoutOf(cylinder);
    EXPECT_EQ(c.L, 5000);
    // A cylinder has no field for its radius in the window's layout: it travels in H, and the two
    // covers in g and h. A volume's length, width and height go to L, W and H unchanged.
    EXPECT_EQ(c.H, 800);
    EXPECT_EQ(c.g, 300);
    EXPECT_EQ(c.h, 200);
    EXPECT_EQ(c.sensorCount, 1u) << "no count beyond the records";

    LocModelLayout volume;
    volume.schemeType = LOC_3DIM;
    volume.length = 2000, volume.width = 1500, volume.height = 1000;
    const C3DLocModelWnd::Layout v = C3DLocModelWnd::LayoutOf(volume);
    EXPECT_EQ((std::array{v.L, v.W, v.H}), (std::array{2000, 1500, 1000}));
    // A linear scheme has no 3-D model, which is reported as an empty optional and not as some
    // default kind.
    EXPECT_FALSE(C3DLocModelWnd::ModelKindOf(LOC_LINEAR, 0).has_value());
}

TEST_F(LocModelWindowTest, PointsTakeOnlyTheirSchemesCoordinates)
{
    C3DLocModelWnd& volume = MakeModel(LOC_3DIM, Volume(2000, 1000, 500));
    // The same place is added with both values of the last argument, and both events are kept.
    volume.AddPoint(100, 200, 300, 0);
    volume.AddPoint(100, 200, 300, 1);
    ASSERT_EQ(volume.Graph()->Events().Count(), 2u) << "the flag means nothing in a volume";
    EXPECT_EQ(volume.Graph()->Events().Positions()[0].z, 300.f);

    C3DLocModelWnd& vessel = MakeModel(LOC_CYLINDER, Surface(5000, 0, 1000));
    // Only the third coordinate differs, 999 against -5. Equal positions for both points prove
    // that it is dropped and not mixed into the place on the shell.
    vessel.AddPoint(1000, 200, 999, 1);
    vessel.AddPoint(1000, 200, -5, 1);
    ASSERT_EQ(vessel.Graph()->Events().SchemePoints().size(), 2u);
    EXPECT_EQ(vessel.Graph()->Events().Positions()[0].x, vessel.Graph()->Events().Positions()[1].x)
        << "a surface point has no third coordinate";
    EXPECT_EQ(vessel.Graph()->Events().Positions()[0].z, vessel.Graph()->Events().Positions()[1].z);
}

TEST_F(LocModelWindowTest, DisplayActionsClearRestoreAndTheModelFile)
{
    C3DLocModelWnd& m = MakeModel(LOC_3DIM, Volume(2000, 1000, 500));
    m.AddPoint(100, 200, 300, 1);
    // Setting 4 clears the picture and 5 brings it back with its event still counted. Setting 2 is
    // tried between them, while the view is cleared, because only then would an unwanted restore
    // be noticed.
    m.ApplySetting(4);
    EXPECT_TRUE(m.Graph()->Cleared());
    m.ApplySetting(2);
    EXPECT_TRUE(m.Graph()->Cleared()) << "2 does nothing";
    m.ApplySetting(5);
    EXPECT_FALSE(m.Graph()->Cleared());
    EXPECT_EQ(m.Graph()->Events().Count(), 1u);

    // The path starts with a known text to show that a call returning false leaves the caller's
    // value untouched.
    std::filesystem::path file = "kept";
    EXPECT_FALSE(m.GetModelFile(&file));
    EXPECT_EQ(file, "kept");
}

// A volume drawn with one event at (800, 600, 400): the event's place is no longer background.
TEST_F(LocModelWindowTest, AVolumeShowsItsEventWhereItLies)
{
    host.cluster.cellWidth = host.cluster.cellHeight = host.cluster.cellDepth = 100;
    C3DLocModelWnd& m = MakeModel(LOC_3DIM, Volume(2000, 1500, 1000));
    // Taken before the event is added, so that any difference at its place comes from the event
    // and not from the box or the sensors.
    const QImage before = Grab();
    m.AddPoint(800, 600, 400, 1);
    m.RedrawIfChanged();
    const QImage after = Grab();
    Keep(after, "loc-model-volume");
    Keep(m.grab().toImage(), "loc-model-volume-window");
    const QPoint at = ClientPoint({800, 600, 400});
    bool changed = false;
    // Nine pixels around the projected place are compared, since rounding to whole pixels can put
    // the drawn event one pixel off.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            changed = changed || after.pixel(at + QPoint(dx, dy)) != before.pixel(at + QPoint(dx, dy));
    EXPECT_TRUE(changed) << "nothing drawn at " << at.x() << ", " << at.y();
}

} // namespace
