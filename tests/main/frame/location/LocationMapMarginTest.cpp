// A plane group's map in the operator's main window: its sensors on the plate's edges are drawn
// whole, the map keeping a margin round the plate.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"

#include <QImage>
#include <QRect>
#include <QTest>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Writes a scheme file holding one plate, starts the program with it and measures the map it
// draws. The axis limits must reach past the plate on every side; those same limits then turn each
// sensor's millimetres into a pixel of the grabbed graph, round which red pixels are gathered. The
// graph must be exposed before it is grabbed.
constexpr std::uint32_t kChannels = 4;
// A COLORREF keeps red in its lowest byte, so this is pure red, not blue.
constexpr COLORREF kRed = 0x0000FF;

class LocationMapMarginTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4646)); }
};

TEST_F(LocationMapMarginTest, SensorsOnThePlatesEdgesAreDrawnWhole)
{
    TAG_LOC_GROUP plane;
    plane.Valid = 1;
    plane.SchemeType = LOC_PLANE;
    plane.Name = "Deck";
    plane.LengthMm = 1000;
    plane.WidthMm = 500;
    plane.TypeScale = 10000;
    plane.VelocityMs = 3000;
    plane.CellKind = 1;
    plane.Sensors = {{0, 0, 0, 0, kRed}, {1, 0, 1000, 0, kRed}, {2, 0, 1000, 500, kRed}, {3, 0, 0, 500, kRed}};
    plane.SensorCount = 4;
    // The sensors run round the corners, so two triangles sharing the diagonal 0-2 cover the
    // plate.
    plane.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    plane.CellCount = 2;
    const fs::path lfg = dir / "deck.lfg";
    loc_test::WriteLfg(lfg, {plane}, kChannels);
    CMainApp program(ProgramOptions({lfg}));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    FrameLocation& location = *dynamic_cast<MainFrameHost&>(*program.Frame()).Location();
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    CLocMapWnd* map = location.GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    CGraphWnd* graph = map->Graph();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage image = graph->grab().toImage();
    map->grab().save(RenderPath("location-plane-margin.png"));

    const AxisState x = map->XAxis()->GetState(false), y = map->YAxis()->GetState(false);
    EXPECT_LT(x.minimum, 0);
    EXPECT_GT(x.maximum, 1000);
    EXPECT_LT(y.minimum, 0);
    EXPECT_GT(y.maximum, 500);
    // Each sensor's mark, a red dot, lies whole on the map: its red pixels near the sensor's
    // place span as much across as up and down, and stay off the map's edges.
    for (const TAG_LOC_SENSOR& s : plane.Sensors) {
        const int px = int((s.x - x.minimum) / double(x.maximum - x.minimum) * graph->width());
        // Rows count downwards while Y grows upwards, hence the distance from the maximum: with
        // limits -100 to 600 and 350 rows, y = 500 falls on row 50.
        const int py = int((y.maximum - s.y) / double(y.maximum - y.minimum) * graph->height());
        // Starts null; uniting it with each red pixel grows it to their bounding box.
        QRect red;
        for (int v = py - 6; v <= py + 6; ++v)
            for (int u = px - 6; u <= px + 6; ++u) {
                if (!image.rect().contains(u, v))
                    continue;
                const QColor c = image.pixelColor(u, v);
                if (c.red() > 160 && c.green() < 96 && c.blue() < 96)
                    red |= QRect(u, v, 1, 1);
            }
        ASSERT_FALSE(red.isEmpty()) << "sensor " << s.channel + 1 << " near " << px << ", " << py;
        EXPECT_LE(std::abs(red.width() - red.height()), 1)
            << "sensor " << s.channel + 1 << ": " << red.width() << " x " << red.height();
        // A dot cut equally on both sides of a corner would still measure square, so one touching
        // the outermost pixels fails too. QRect's right() and bottom() are the last pixels inside
        // it.
        EXPECT_TRUE(red.left() > 0 && red.top() > 0 && red.right() < image.width() - 1 &&
                    red.bottom() < image.height() - 1)
            << "sensor " << s.channel + 1 << " at the map's edge";
    }
}

} // namespace
