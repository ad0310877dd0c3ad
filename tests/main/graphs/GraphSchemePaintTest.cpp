#include "GraphViewFixture.h"

#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"

#include <algorithm>
#include "SaveRendering.h"

namespace {

using Shape = GdiCanvas::Shape;
using Primitive = GdiCanvas::Primitive;

class GraphSchemePaintTest : public GraphViewFixture {
protected:
    void SetUp() override { MakeFrame({0, 1000, 1000, 0}, 800, 600); }
    std::vector<Primitive> Record()
    {
        RecordingCanvas canvas;
        Graph().Paint(canvas, false);
        return canvas.primitives();
    }
    static std::vector<Primitive> Only(const std::vector<Primitive>& all, Shape shape)
    {
        std::vector<Primitive> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const Primitive& p) { return p.shape == shape; });
        return out;
    }
    // A 1000 x 1000 scheme with its origin at 0 and the sensors given.
    void Prepare(std::int32_t kind, std::vector<SensorRecord> sensors)
    {
        GraphModel& m = Graph().Model();
        m.SetGraphType(kind, 0);
        LocationLayout::Input in;
        in.width = 1000;
        in.height = 1000;
        in.sensors = std::move(sensors);
        in.sensorImageSize = 24;
        ASSERT_TRUE(m.Location().PreparePixel(in));
        FixRange(0, 1000, 0, 1000);
    }
    std::vector<std::string> Texts(const std::vector<Primitive>& all)
    {
        std::vector<std::string> out;
        for (const auto& p : Only(all, Shape::Text))
            out.push_back(p.text);
        return out;
    }
    // Lines in the cell-grid colour.
    std::vector<Primitive> CellLines(const std::vector<Primitive>& all)
    {
        std::vector<Primitive> out;
        for (const auto& p : Only(all, Shape::Line))
            if (p.pen.color == RGB(0, 128, 128))
                out.push_back(p);
        return out;
    }
};

TEST_F(GraphSchemePaintTest, SensorsAreFilledEllipsesWithTheirChannelBeside)
{
    Prepare(graph_kind::PLANE, {{0, 2, 300, 400, RGB(10, 20, 30)}, {1, 0, 2000, 400, RGB(1, 1, 1)}});
    const auto all = Record();
    const auto ellipses = Only(all, Shape::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);  // the second lies outside the X range
    EXPECT_EQ(ellipses[0].brush.color, RGB(10, 20, 30));
    const GdiPoint c{Graph().ToLogicalX(300.0), Graph().ToLogicalY(400.0)};
    const GdiPoint a = ellipses[0].points[0], b = ellipses[0].points[1];
    EXPECT_EQ((a.x + b.x) / 2, c.x);
    EXPECT_EQ((a.y + b.y) / 2, c.y);
    const auto texts = Texts(all);
    // The plane scheme appends the sensor's second value.
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Ch1(2)"), texts.end());
    for (const auto& p : Only(all, Shape::Text)) {
        if (p.text == "Ch1(2)") {
            EXPECT_GT(p.points[0].x, c.x);
        }
    }
    GraphImage().save(RenderPath("graphfinish-sensors.png"));
}

TEST_F(GraphSchemePaintTest, ASensorNearTheRightEdgeHasItsLabelOnItsLeft)
{
    Prepare(graph_kind::SPHERE, {{4, 7, 995, 500, RGB(0, 0, 255)}});
    const auto all = Record();
    const int cx = Graph().ToLogicalX(995.0);
    bool found = false;
    for (const auto& p : Only(all, Shape::Text)) {
        if (p.text == "Ch5") {  // no second value on the sphere
            found = true;
            EXPECT_LT(p.points[0].x, cx);
            EXPECT_TRUE(p.textAlign & TA_RIGHT);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(GraphSchemePaintTest, TheLinearSchemeJoinsItsSensorsAcrossTheRange)
{
    Prepare(graph_kind::LINEAR, {{0, 0, -100, 0, 0}, {1, 0, 500, 0, 0}, {2, 0, 900, 0, 0}});
    const auto lines = Only(Record(), Shape::Polyline);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].points.front().x, Graph().ToLogicalX(0.0));
    EXPECT_EQ(lines[0].points.back().x, Graph().ToLogicalX(900.0));
}

TEST_F(GraphSchemePaintTest, TheBottomSchemeIsTwoCirclesRoundTheOriginUnderEverythingElse)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::BOTTOM, 0);
    LocationLayout::Input in;
    in.width = 1000;
    in.height = 1000;
    in.left = -500;
    in.bottom = -500;
    in.diameter = 400;
    in.secondDimension = 150;
    in.sensors = {{0, 0, 0, 0, RGB(0, 0, 255)}};
    ASSERT_TRUE(m.Location().PreparePixel(in));
    FixRange(-500, 500, -500, 500);
    const auto all = Record();
    const auto ellipses = Only(all, Shape::Ellipse);
    ASSERT_EQ(ellipses.size(), 3u);
    // The outline comes first; the sensor after it.
    EXPECT_EQ(all.front().shape, Shape::Ellipse);
    const struct {
        double r;
    } radii[] = {{400}, {150}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& e = ellipses[i];
        EXPECT_EQ(e.brush.color, RGB(224, 224, 224));
        EXPECT_EQ(e.pen, (GdiPen{PS_SOLID, 2, RGB(0, 0, 0)}));
        EXPECT_EQ(e.points[0], (GdiPoint{Graph().ToLogicalX(-radii[i].r), Graph().ToLogicalY(radii[i].r)}));
        EXPECT_EQ(e.points[1], (GdiPoint{Graph().ToLogicalX(radii[i].r), Graph().ToLogicalY(-radii[i].r)}));
    }
    EXPECT_EQ(ellipses[2].brush.color, RGB(0, 0, 255));
    GraphImage().save(RenderPath("graphfinish-bottom.png"));
}

// The developed vessels' outlines, laid out as the location map lays them out: a horizontal
// cylinder of L 3000, R 500 with a left head developed to a disc of radius 300 (cells) or a
// strip 300 long (belts), and a vertical one; a cone of L 2000 with half circumferences 1571
// and 785; a sphere of four gores.
struct OutlineCase {
    std::int32_t kind, subKind;
    std::int32_t left, bottom, width, height, d1, d2;
};

class SchemeOutlineTest : public GraphSchemePaintTest {
protected:
    std::vector<Primitive> Outline(const OutlineCase& c)
    {
        GraphModel& m = Graph().Model();
        m.SetGraphType(c.kind, c.subKind);
        LocationLayout::Input in;
        in.left = c.left;
        in.bottom = c.bottom;
        in.width = c.width;
        in.height = c.height;
        in.diameter = c.d1;
        in.secondDimension = c.d2;
        EXPECT_TRUE(m.Location().PreparePixel(in));
        FixRange(c.left, c.left + c.width, c.bottom, c.bottom + c.height);
        std::vector<Primitive> out;
        for (const Primitive& p : Record())
            if (p.brush.color == RGB(224, 224, 224) && p.pen == (GdiPen{PS_SOLID, 2, RGB(0, 0, 0)}))
                out.push_back(p);
        return out;
    }
    GdiPoint L(double x, double y) { return {Graph().ToLogicalX(x), Graph().ToLogicalY(y)}; }
    // The colour a user sees at a data point.
    QRgb At(const QImage& image, double x, double y)
    {
        const GdiPoint d = Graph().canvas().LPtoDP(L(x, y));
        return image.pixel(d.x, d.y) & 0xFFFFFF;
    }
};

TEST_F(SchemeOutlineTest, CylinderShellWithItsHeadsAsDiscsOrStrips)
{
    const std::int32_t U = 1571; // ceil(pi * 500)
    // Cells: W = 3000 + 2 * 300; belts: W = 3000 + 300, left = -300.
    const auto discs = Outline({graph_kind::CYLINDER, 0, 0, -U, 3600, 2 * U, 300, 0});
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(discs[0].shape, Shape::Rectangle);
    EXPECT_EQ(discs[0].points[0], L(600, U));
    EXPECT_EQ(discs[0].points[1], L(3600, -U));
    EXPECT_EQ(discs[1].shape, Shape::Ellipse);
    EXPECT_EQ(discs[1].points[0], L(0, 300));
    EXPECT_EQ(discs[1].points[1], L(600, -300));
    const QImage image = GraphImage();
    image.save(RenderPath("graphloc-cylinder.png"));
    EXPECT_EQ(At(image, 2000, 1000), 0xE0E0E0u);  // on the shell
    EXPECT_EQ(At(image, 300, 0), 0xE0E0E0u);      // on the head's disc
    EXPECT_NE(At(image, 300, 1000), 0xE0E0E0u);   // beside the disc

    const auto strips = Outline({graph_kind::CYLINDER, 2 << 16, -300, -U, 3300, 2 * U, 300, 0});
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].points[0], L(0, U));
    EXPECT_EQ(strips[0].points[1], L(3000, -U));
    EXPECT_EQ(strips[1].shape, Shape::Rectangle);
    EXPECT_EQ(strips[1].points[0], L(-300, U));
    EXPECT_EQ(strips[1].points[1], L(0, -U));

    // Vertical, cells, both heads (200 and 100): the axis runs down from 0 to -3600.
    const auto upright = Outline({graph_kind::CYLINDER, 1, -U, -3600, 2 * U, 3600, 200, 100});
    ASSERT_EQ(upright.size(), 3u);
    EXPECT_EQ(upright[0].points[0], L(-U, -400));
    EXPECT_EQ(upright[0].points[1], L(U, -3400));
    EXPECT_EQ(upright[1].points[0], L(-200, 0));
    EXPECT_EQ(upright[1].points[1], L(200, -400));
    EXPECT_EQ(upright[2].points[0], L(-100, -3400));
    EXPECT_EQ(upright[2].points[1], L(100, -3600));
}

TEST_F(SchemeOutlineTest, ConeIsOneQuadrilateralFromOneEndToTheOther)
{
    const auto cone = Outline({graph_kind::CONE, 0, 0, -1571, 2000, 3142, 1571, 785});
    ASSERT_EQ(cone.size(), 1u);
    ASSERT_EQ(cone[0].shape, Shape::Polygon);
    const std::vector<GdiPoint> expected = {L(0, -1571), L(0, 1571), L(2000, 785), L(2000, -785)};
    EXPECT_EQ(cone[0].points, expected);
    const QImage image = GraphImage();
    image.save(RenderPath("graphloc-cone.png"));
    EXPECT_EQ(At(image, 1800, 700), 0xE0E0E0u);  // inside near the narrow end
    EXPECT_NE(At(image, 1800, 1000), 0xE0E0E0u); // beyond the narrow end's arc

    const auto upright = Outline({graph_kind::CONE, 1, -1571, -2000, 3142, 2000, 1571, 785});
    ASSERT_EQ(upright.size(), 1u);
    const std::vector<GdiPoint> turned = {L(-1571, 0), L(1571, 0), L(785, -2000), L(-785, -2000)};
    EXPECT_EQ(upright[0].points, turned);
}

TEST_F(SchemeOutlineTest, SphereGoresAreTwoChordsEachAndTheCubeNetARectangle)
{
    // R = 500: W = round(2 pi R) = 3142, bottom = round(-pi/2 R) = -785, four gores.
    const auto gores = Outline({graph_kind::SPHERE, 0, 0, -785, 3142, 1570, 4, 0});
    ASSERT_EQ(gores.size(), 8u);
    const double q = 785, w = 4 * q / 4;
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t side = 0; side < 2; ++side) {
            const auto& chord = gores[2 * k + side].points;
            // Each chord runs from pole to pole through the gore's widest point on the equator.
            const double centre = (double(k) + 0.5) * w;
            EXPECT_EQ(chord.front(), L(centre, -q));
            EXPECT_EQ(chord.back(), L(centre, q));
            const GdiPoint equator = chord[chord.size() / 2];
            EXPECT_EQ(equator, L(centre + (side == 0 ? w / 2 : -w / 2), 0));
        }
    const QImage image = GraphImage();
    image.save(RenderPath("graphloc-sphere.png"));
    EXPECT_EQ(At(image, 0.75 * w, 0), 0xE0E0E0u); // inside a gore, off its pole line
    EXPECT_NE(At(image, w, q * 0.9), 0xE0E0E0u);  // between two gores near a pole

    const auto cube = Outline({graph_kind::SPHERE, 1, 0, -785, 3142, 1570, 0, 0});
    ASSERT_EQ(cube.size(), 1u);
    EXPECT_EQ(cube[0].shape, Shape::Rectangle);
    EXPECT_EQ(cube[0].points[0], L(0, 785));
    EXPECT_EQ(cube[0].points[1], L(3142, -785));
}

TEST_F(GraphSchemePaintTest, TheCellGridFollowsTheCellSizesAndStaysInsideTheRanges)
{
    host.cluster.cellWidth = 100;
    host.cluster.cellHeight = 300;
    Prepare(graph_kind::PLANE, {{0, 0, 500, 500, 0}});
    Graph().SetClusterGrid(true, false);
    FixRange(0, 1000, 0, 1000);
    const auto lines = CellLines(Record());
    ASSERT_FALSE(lines.empty());
    std::vector<int> xs, ys;
    for (const auto& l : lines) {
        if (l.points[0].x == l.points[1].x)
            xs.push_back(l.points[0].x);
        else
            ys.push_back(l.points[0].y);
        for (const GdiPoint& p : l.points) {
            EXPECT_GE(p.x, Graph().ToLogicalX(0.0));
            EXPECT_LE(p.x, Graph().ToLogicalX(1000.0));
        }
    }
    // Columns one cell width apart, rows one cell height apart.
    ASSERT_GE(xs.size(), 2u);
    ASSERT_GE(ys.size(), 2u);
    EXPECT_NEAR(std::abs(xs[1] - xs[0]), std::abs(Graph().ToLogicalX(100.0) - Graph().ToLogicalX(0.0)), 1);
    EXPECT_NEAR(std::abs(ys[1] - ys[0]), std::abs(Graph().ToLogicalY(300.0) - Graph().ToLogicalY(0.0)), 1);

    Graph().SetClusterGrid(false, false);
    EXPECT_TRUE(CellLines(Record()).empty());
}

TEST_F(GraphSchemePaintTest, ClassGridOfSubKindTwoShowsTheClassesInRange)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 2);
    Graph().SetGrid(false, false, false);
    const struct {
        std::int32_t yMin, yMax;
        std::vector<std::string> labels;
        std::size_t lines;
    } cases[] = {
        {0, 100, {"1 class", "2 class", "3 class", "4 class"}, 2},
        {20, 50, {"3 class"}, 0},
        {0, 30, {"1 class", "2 class", "3 class"}, 1},
    };
    for (const auto& c : cases) {
        FixRange(0, 1000, c.yMin, c.yMax);
        const auto all = Record();
        std::vector<std::string> labels;
        for (const auto& t : Texts(all))
            if (t.find("class") != std::string::npos)
                labels.push_back(t);
        EXPECT_EQ(labels, c.labels) << c.yMin << ".." << c.yMax;
        std::size_t horizontal = 0;
        for (const auto& l : Only(all, Shape::Line))
            if (l.pen == Graph().GraphPen() && l.points[0].y == l.points[1].y &&
                (l.points[0].y == Graph().ToLogicalY(10.0) || l.points[0].y == Graph().ToLogicalY(60.0)))
                ++horizontal;
        EXPECT_EQ(horizontal, c.lines) << c.yMin << ".." << c.yMax;
    }
}

// Located points at one place are one block drawn over and over: a repaint draws each place
// once, in the order of its last point, so a map of a long run costs what its pixels hold and
// shows what drawing every point would. Two places 2 mm apart overlap, in cells of different
// colours: whichever came last lies on top.
TEST_F(GraphSchemePaintTest, EachPlaceOfLocatedPointsIsDrawnOnceWithTheLastPointOnTop)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(graph_kind::PLANE, {}));
    LocationModel& location = Graph().Model().Location();
    const COLORREF* palette = host.cluster.countPalette;
    // The located points' blocks in drawing order, one rectangle each.
    const auto blocks = [&] {
        std::vector<Primitive> out;
        for (const Primitive& p : Only(Record(), Shape::FillRect))
            if (std::find(palette, palette + 5, p.brush.color) != palette + 5)
                for (std::size_t i = 0; i + 1 < p.points.size(); i += 2) {
                    Primitive one = p;
                    one.points = {p.points[i], p.points[i + 1]};
                    out.push_back(one);
                }
        return out;
    };
    const GdiPoint a{Graph().ToLogicalX(399), Graph().ToLogicalY(500)};
    const GdiPoint b{Graph().ToLogicalX(401), Graph().ToLogicalY(500)};
    const auto centre = [](const Primitive& p) {
        return GdiPoint{(p.points[0].x + p.points[1].x) / 2, (p.points[0].y + p.points[1].y) / 2};
    };
    // Eleven points in the cell left of x = 400 (its count above the second threshold), one
    // right of it, then one more on the left.
    for (int i = 0; i < 10; ++i)
        location.AddMapPoint(399, 500, 0, 0, nullptr, nullptr, nullptr);
    location.AddMapPoint(401, 500, 0, 0, nullptr, nullptr, nullptr);
    location.AddMapPoint(399, 500, 0, 0, nullptr, nullptr, nullptr);
    std::vector<Primitive> drawn = blocks();
    ASSERT_EQ(drawn.size(), 2u) << "one block per place";
    EXPECT_EQ(centre(drawn[0]), b);
    EXPECT_EQ(centre(drawn[1]), a) << "the left place's last point came last";
    EXPECT_NE(drawn[0].brush.color, drawn[1].brush.color) << "cells of different levels";
    const QImage image = GraphImage();
    const GdiPoint between = Graph().canvas().LPtoDP({(a.x + b.x) / 2, a.y});
    EXPECT_EQ(image.pixel(between.x, between.y) & 0xFFFFFF, ImageCanvas::toQColor(drawn[1].brush.color).rgb() & 0xFFFFFF);

    // One more on the right puts it on top.
    location.AddMapPoint(401, 500, 0, 0, nullptr, nullptr, nullptr);
    drawn = blocks();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(centre(drawn[0]), a);
    EXPECT_EQ(centre(drawn[1]), b);
}

} // namespace
