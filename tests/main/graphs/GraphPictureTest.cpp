/*
 * Shows metafile pictures in the graph window and checks where, and whether, they appear. A test
 * fixes the graph type and ranges, writes a small picture file, places it through the graph
 * settings and paints. The polygon inside the picture serves as its trace: its recorded corners
 * tell the placement, and its absence tells that nothing was drawn. Image tests read pixels as
 * well, to see that a repaint follows changes of file and range.
 */
#include "GraphViewFixture.h"

#include "TempDir.h"
#include "TestMetafiles.h"

#include "common/ui/RecordingCanvas.h"

#include <cstring>
#include <fstream>
#include "SaveRendering.h"

namespace {

using Shape = GdiCanvas::Shape;

// A 100 x 100 picture with a red square from 20 to 60 each way.
std::string RedSquare()
{
    // The pen and brush are created under the numbers 1 and 2 and then selected by those numbers,
    // so both must exist before the polygon that uses them.
    return TestEmf(100, 100)
        .createPen(1, 5, 0, 0)
        .createBrush(2, RGB(255, 0, 0))
        .select(1)
        .select(2)
        .polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}})
        .bytes();
}

class GraphPictureTest : public GraphViewFixture {
protected:
    TempDir dir;

    void SetUp() override { MakeFrame(); }
    std::string WritePicture(const std::string& name, const std::string& bytes)
    {
        const auto path = dir / name;
        // Binary mode keeps the bytes as they are, and an existing file of that name is replaced.
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    void Show(const std::string& path, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom, bool keep = false)
    {
        // Starts from zeroed settings, which also ends the path with a zero byte: strncpy below
        // fills at most all but the last byte.
        GraphSettings s{};
        s.pictureShown = 1;
        s.left = left;
        s.top = top;
        s.right = right;
        s.bottom = bottom;
        s.keepProportions = keep ? 1 : 0;
        std::strncpy(s.pictureFile, path.c_str(), sizeof s.pictureFile - 1);
        Graph().Model().SetGraphSettings(s);
    }
    // Paints once and returns the corners of the first polygon, or an empty list if none was
    // drawn.
    std::vector<GdiPoint> PolygonDrawn()
    {
        RecordingCanvas canvas;
        Graph().Paint(canvas, false);
        for (const auto& p : canvas.primitives())
            if (p.shape == Shape::Polygon)
                return p.points;
        return {};
    }
    // Allows one logical unit either way, for the rounding when the picture is scaled.
    void ExpectNear(GdiPoint got, double x, double y)
    {
        EXPECT_NEAR(got.x, Graph().ToLogicalX(x), 1) << "x " << x;
        EXPECT_NEAR(got.y, Graph().ToLogicalY(y), 1) << "y " << y;
    }
};

TEST_F(GraphPictureTest, ThePictureIsStretchedOverItsPlacementInDataUnits)
{
    Graph().Model().SetGraphType(graph_kind::TIME, 0);
    FixRange(0, 1000, 0, 100);
    Show(WritePicture("plan.emf", RedSquare()), 100, 80, 600, 20);
    const auto polygon = PolygonDrawn();
    ASSERT_EQ(polygon.size(), 4u);
    // 20..60 of the picture's 100 across 100..600 is 200..400; down from 80 to 20 is 68..44.
    ExpectNear(polygon[0], 200, 68);
    // Corners 0 and 2 are opposite each other, so the two checks fix both position and size.
    ExpectNear(polygon[2], 400, 44);

    const QImage image = GraphImage();
    image.save(RenderPath("graphfinish-picture.png"));
    // (300, 56) is the middle of the square. (300, 75) is still within the picture's placement, 80
    // down to 20, but above the square's top at 68.
    const GdiPoint inside = Graph().canvas().LPtoDP({Graph().ToLogicalX(300.0), Graph().ToLogicalY(56.0)});
    const GdiPoint outside = Graph().canvas().LPtoDP({Graph().ToLogicalX(300.0), Graph().ToLogicalY(75.0)});
    EXPECT_EQ(image.pixelColor(inside.x, inside.y), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(outside.x, outside.y), QColor(255, 0, 0));
}

TEST_F(GraphPictureTest, KeptProportionsGiveTheHeightFromTheWidth)
{
    Graph().Model().SetGraphType(graph_kind::TIME, 0);
    FixRange(0, 1000, 0, 1000);
    // A square picture 500 wide from the top at 900 reaches down to 400, whatever bottom says.
    Show(WritePicture("plan.emf", RedSquare()), 100, 900, 600, 0, true);
    const auto polygon = PolygonDrawn();
    ASSERT_EQ(polygon.size(), 4u);
    // The height equals the width of 500, so the square's top is 900 - 0.2 x 500 = 800 and its
    // bottom 900 - 0.6 x 500 = 600.
    ExpectNear(polygon[0], 200, 800);
    ExpectNear(polygon[2], 400, 600);
}

TEST_F(GraphPictureTest, NothingIsDrawnForAHiddenMissingOrBrokenPicture)
{
    Graph().Model().SetGraphType(graph_kind::TIME, 0);
    FixRange(0, 1000, 0, 100);
    const std::string good = WritePicture("plan.emf", RedSquare());
    struct Case {
        std::string path;
        bool shown;
    };
    // Four ways to get no picture: a good file that is switched off, a path with no file, ten
    // characters that are no metafile, and a directory.
    for (const Case& c : {Case{good, false}, Case{(dir / "missing.emf").string(), true},
                          Case{WritePicture("short.wmf", "0123456789"), true}, Case{dir.path().string(), true}}) {
        Show(c.path, 100, 80, 600, 20);
        // Show turns the picture on each time, so the hidden case switches it off again and leaves
        // path and placement alone.
        if (!c.shown) {
            GraphSettings s = Graph().Model().GetGraphSettings();
            s.pictureShown = 0;
            Graph().Model().SetGraphSettings(s);
        }
        EXPECT_TRUE(PolygonDrawn().empty()) << c.path;
    }
}

TEST_F(GraphPictureTest, AChangedFileIsReadAgain)
{
    Graph().Model().SetGraphType(graph_kind::TIME, 0);
    FixRange(0, 1000, 0, 100);
    const std::string path = WritePicture("plan.emf", TestEmf(100, 100).bytes());
    Show(path, 100, 80, 600, 20);
    // The first file is a valid picture with nothing in it, so no polygon is the right result
    // here.
    EXPECT_TRUE(PolygonDrawn().empty());
    // Only the file changes; the settings are not set again, so the painting itself has to notice
    // the new content.
    WritePicture("plan.emf", RedSquare());
    EXPECT_EQ(PolygonDrawn().size(), 4u);
}

// The window's image keeps the drawn picture between repaints; a new file or a new range
// draws it again.
TEST_F(GraphPictureTest, TheWindowsImageFollowsTheFileAndTheRange)
{
    Graph().Model().SetGraphType(graph_kind::TIME, 0);
    FixRange(0, 1000, 0, 100);
    const std::string path = WritePicture("plan.emf", RedSquare());
    Show(path, 100, 80, 600, 20);
    // Converts with the range in force at the call, so the same data position is looked up at its
    // new pixel after the range changes.
    const auto colourAt = [this](const QImage& image, double x, double y) {
        const GdiPoint p = Graph().canvas().LPtoDP({Graph().ToLogicalX(x), Graph().ToLogicalY(y)});
        return image.pixelColor(p.x, p.y);
    };
    // Red from 200 to 400 across, 68 down to 44.
    EXPECT_EQ(colourAt(GraphImage(), 300, 56), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(GraphImage(), 300, 56), QColor(255, 0, 0)) << "a repaint keeps it";

    FixRange(0, 2000, 0, 100);
    const QImage wider = GraphImage();
    // An image kept from the old range would fail both checks: the pixel for 300 used to show 150,
    // left of the square, and the one for 420 used to show 210, inside it.
    EXPECT_EQ(colourAt(wider, 300, 56), QColor(255, 0, 0));
    EXPECT_NE(colourAt(wider, 420, 56), QColor(255, 0, 0));

    // The extra small triangle makes this file longer than the red one, so the two differ in size
    // even if both writes get the same file time.
    WritePicture("plan.emf", TestEmf(100, 100)
                                 .createPen(1, 5, 0, 0)
                                 .createBrush(2, RGB(0, 0, 255))
                                 .select(1)
                                 .select(2)
                                 .polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}})
                                 .polygon({{0, 0}, {1, 0}, {1, 1}})
                                 .bytes());
    EXPECT_EQ(colourAt(GraphImage(), 300, 56), QColor(0, 0, 255)) << "the file was read again";
}

TEST_F(GraphPictureTest, TheLinearLocationKindDrawsThePictureOverItsBars)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::LINEAR, 0);
    FixRange(0, 1000, 0, 100);
    Show(WritePicture("plan.emf", RedSquare()), 100, 80, 600, 20);
    RecordingCanvas canvas;
    Graph().Paint(canvas, false);
    // Counts polygons instead of taking the first one, so a picture painted twice would fail too.
    std::size_t polygons = 0;
    for (const auto& p : canvas.primitives())
        polygons += p.shape == Shape::Polygon;
    EXPECT_EQ(polygons, 1u);
}

} // namespace
