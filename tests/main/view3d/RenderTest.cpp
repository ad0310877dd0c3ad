#include "View3DFixture.h"

#include "common/CfgText.h"
#include "main/view3d/model/LabelLayout.h"

#include <QFontMetricsF>
#include <QRectF>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using namespace model_kind;

class RenderTest : public View3DFixture {
protected:
    std::set<std::string> LabelTexts() const
    {
        std::set<std::string> texts;
        for (const auto& label : view->LastRecord().labels)
            texts.insert(label.text);
        return texts;
    }
    const SceneRenderer::Label* FindLabel(const std::string& text) const
    {
        for (const auto& label : view->LastRecord().labels)
            if (label.text == text)
                return &label;
        return nullptr;
    }
    // A data box whose X and Y scales are hidden, so that only Z writes labels.
    C3DGraphWnd& DataBox()
    {
        C3DGraphWnd& v = Make(BOX, 0, {420, 420}, kGraphBack);
        v.ResetLocatedPoints(0);
        EXPECT_TRUE(v.CreateLinesDiff(1, 100));
        return v;
    }
    void SetRange(C3DAxis& axis, std::int32_t lo, std::int32_t hi, bool log, int divisions)
    {
        AxisState s = axis.State();
        s.autoRange = 0;
        s.minimum = lo;
        s.maximum = hi;
        s.log = log ? 1 : 0;
        s.divisions = divisions;
        ASSERT_EQ(axis.SetState(&s), 1);
    }
    // A mark over the part of the vessel that faces the viewer.
    ModelMark VesselMark(const std::string& name, std::uint32_t value) const
    {
        ModelMark mark;
        mark.outline = {{{2700, 1300, 0}, {3300, 1300, 0}, {3300, 1850, 0}, {2700, 1850, 0}}};
        mark.value = value;
        mark.levelOn = {1, 0, 1};
        mark.thresholds = {5, 8, 10};
        mark.colours = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        WriteCfgUtf8(name, mark.name, sizeof mark.name);
        return mark;
    }
};

// A vessel 6000 long with heads of developed radius 1100 round 1000 mm: the middle of its
// shell, a quarter round, faces the viewer.
constexpr std::int32_t kFront = 1571;

TEST_F(RenderTest, LitSensorKeepsTheProportionsOfItsColour)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    v.ResetLocatedPoints(1);
    const std::vector<TAG_LOC_SENSOR> sensors{{2, 0, 3000, kFront, RGB(150, 80, 40)}};
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(6000, 0, 1000, 1, sensors.data(), nullptr, 25, origin, 0, 0, 1100, 1100, 0));
    const QImage image = Grab();
    Keep(image, "vessel-sensor");
    const QColor pixel = image.pixelColor(ClientPoint(v.Sensors()[0].position));
    const auto p = Proportions(pixel);
    EXPECT_NEAR(p[1], 80.0 / 150, 0.04) << pixel.name().toStdString();
    EXPECT_NEAR(p[2], 40.0 / 150, 0.04) << pixel.name().toStdString();
    // Facing the light it is lit well beyond the ambient fifth.
    EXPECT_GT(pixel.red(), 120);
    // Its channel's name stands beside it: the sensor faces the viewer, so the name's own
    // place (at 1.06 times its position) falls on the sensor; the name moves to the right of
    // the mark, level with its middle.
    const auto* label = FindLabel("Ch3");
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->written);
    const QPoint at = ClientPoint(v.Sensors()[0].position * 1.06);
    const QPoint centre = ClientPoint(v.Sensors()[0].position);
    EXPECT_NEAR(at.x(), centre.x(), 2) << "the name's own place is on the sensor";
    EXPECT_NEAR(label->markX, centre.x(), 1);
    EXPECT_NEAR(label->markY, centre.y(), 1);
    EXPECT_NEAR(label->x, centre.x() + label->markRadius + LabelLayout::kGap, 1);
    const QFontMetricsF metrics(v.font());
    EXPECT_NEAR(label->y - metrics.ascent() + (metrics.ascent() + metrics.descent()) / 2, centre.y(), 1);
}

// The box is lit as the models are: its sensor shows its colour, not a fifth of it.
TEST_F(RenderTest, BoxIsLitAndShowsItsSensorInItsColour)
{
    C3DGraphWnd& v = Make(BOX, 1, {420, 420});
    v.ResetLocatedPoints(1);
    const std::vector<TAG_LOC_SENSOR3D> sensors{{0, 0, 500, 500, 500, RGB(150, 90, 30)}};
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(1000, 1000, 1000, 1, nullptr, sensors.data(), 10, origin, 0, 0, 0, 0, RGB(32, 32, 32)));
    EXPECT_EQ(v.ModelColour(), 0x242424u);
    const QImage image = Grab();
    Keep(image, "picture-box-sensor");
    const QColor pixel = image.pixelColor(ClientPoint({500, 500, 500}));
    const auto p = Proportions(pixel);
    EXPECT_NEAR(p[1], 90.0 / 150, 0.04) << pixel.name().toStdString();
    EXPECT_NEAR(p[2], 30.0 / 150, 0.04) << pixel.name().toStdString();
    EXPECT_GT(pixel.red(), 120) << "lit well beyond the ambient fifth: " << pixel.name().toStdString();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(32, 32, 32));
}

TEST_F(RenderTest, LogarithmicScaleLabelsOnlyItsDecades)
{
    C3DGraphWnd& v = DataBox();
    axes[0]->ToggleScale();
    axes[1]->ToggleScale();
    axes[2]->AllowLogScale(true);
    SetRange(*axes[2], 5, 2000, true, 6);
    Keep(Grab(), "data-box-log-z");
    EXPECT_EQ(LabelTexts(), (std::set<std::string>{"10", "100", "1000", "Z"}));
    // The decades lie where the log scale puts them along Z.
    const auto* ten = FindLabel("10"), *thousand = FindLabel("1000");
    ASSERT_TRUE(ten && thousand);
    const double k = -0.005 * v.View().modelSize;
    const LogCoefficients log = axes[2]->Log();
    const auto at = [&](double value) {
        const double z = (std::log10(value) * log.a + log.b - 5) * 319.0 / 1995;
        return ClientPoint({k, k, z + k});
    };
    EXPECT_NEAR(ten->y, at(10).y(), 2);
    EXPECT_NEAR(thousand->y, at(1000).y(), 2);
}

TEST_F(RenderTest, MillionsAreLabelledWithAPowerOfTen)
{
    DataBox();
    axes[1]->ToggleScale();
    axes[2]->ToggleScale();
    SetRange(*axes[0], 0, 2500000, false, 1);
    Grab();
    EXPECT_EQ(LabelTexts(), (std::set<std::string>{"0", "2.E6", "X"}));
}

TEST_F(RenderTest, MarkTakesTheColourOfItsHighestPassedLevel)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    const ModelMark mark = VesselMark("Tank %u", 20);
    v.AddMark(&mark);
    const QImage image = Grab();
    Keep(image, "vessel-mark");
    const auto* label = FindLabel("Tank 20");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->colour, RGB(0, 0, 255));
    const QColor pixel = image.pixelColor(ClientPoint(v.Geometry().Map(3000, 1575)));
    EXPECT_GT(pixel.blue(), 100);
    EXPECT_LT(pixel.red(), 20);
    EXPECT_LT(pixel.green(), 20);
    // Below every threshold the mark has the model's colour.
    ModelMark quiet = VesselMark("quiet", 1);
    v.RemoveMark(nullptr);
    v.AddMark(&quiet);
    Grab();
    ASSERT_TRUE(FindLabel("quiet"));
    EXPECT_EQ(FindLabel("quiet")->colour, RGB(144, 144, 144));
}

TEST_F(RenderTest, MarkNamesAreNeverFormats)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    const ModelMark tank = VesselMark("Tank %u", 7);
    const ModelMark hostile = VesselMark("%s%n", 7);
    const ModelMark percent = VesselMark("%u%% of %d and %u", 7);
    v.AddMark(&tank);
    v.AddMark(&hostile);
    v.AddMark(&percent);
    Grab();
    EXPECT_TRUE(FindLabel("Tank 7"));
    EXPECT_TRUE(FindLabel("%s%n"));
    // One value: the first field takes it, later ones stand as written.
    EXPECT_TRUE(FindLabel("7% of %d and %u"));
    v.RemoveMark(&hostile);
    Grab();
    EXPECT_FALSE(FindLabel("%s%n"));
}

TEST_F(RenderTest, EveryModelDrawsItsShellSensorsAndEvents)
{
    host.cluster.cellWidth = host.cluster.cellHeight = host.cluster.cellDepth = 250;
    const std::vector<TAG_LOC_SENSOR> ring{{0, 0, 1000, 1200, RGB(255, 255, 0)},
                                           {1, 0, 3000, 1571, RGB(0, 255, 255)},
                                           {2, 0, 5000, 1900, RGB(255, 0, 255)}};
    struct Case {
        const char* name;
        int kind, flag;
        std::uint32_t L, W, H, g, h;
        std::int32_t yMin;
    } cases[] = {
        {"vessel", VESSEL, 0, 6000, 0, 1000, 1300, 1100, 0},
        {"vessel-laid", VESSEL, 1, 6000, 0, 1000, 1300, 1100, 0},
        {"cone", CONE, 0, 4000, 0, 1000, 1200, 600, 0},
        {"sphere", SPHERE, 0, 6283, 0, 1000, 8, 0, -1571},
        {"bottom", BOTTOM, 1, 3000, 0, 1500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        C3DGraphWnd& v = Make(c.kind, c.flag, {480, 380});
        v.ResetLocatedPoints(1);
        // A laid vessel or cone takes its axial coordinate from -y.
        const bool laid = c.flag != 0 && c.kind != BOTTOM;
        const auto scheme = [laid](std::int32_t a, std::int32_t round) {
            return laid ? std::pair{round, -a} : std::pair{a, round};
        };
        std::vector<TAG_LOC_SENSOR> sensors = ring;
        for (TAG_LOC_SENSOR& s : sensors)
            std::tie(s.x, s.y) = scheme(s.x, s.y);
        std::int32_t origin[2] = {};
        ASSERT_TRUE(v.PreparePixel(c.L, c.W, c.H, std::uint32_t(sensors.size()), sensors.data(), nullptr, 15, origin,
                                   c.yMin, 0, c.g, c.h, 0))
            << c.name;
        for (int i = 0; i < 300; ++i) {
            const auto [x, y] = scheme(900 + (i * 37) % 1200, 1100 + (i * 53) % 900);
            v.AddSchemePoint(x, y, true);
        }
        for (int i = 0; i < 40; ++i) {
            const auto [x, y] = scheme(1000, 1500);
            v.AddSchemePoint(x, y, true);
        }
        const QImage image = Grab();
        Keep(image, std::string("model-") + c.name);
        EXPECT_GT(v.LastRecord().primitives, 3) << c.name;
        EXPECT_GT(v.LastRecord().points, 0) << c.name;
        EXPECT_TRUE(FindLabel("Ch2")) << c.name;
        // The shell covers the middle of the view; the background is left round it.
        EXPECT_NE(image.pixelColor(v.View().GlWidth() / 2, v.View().GlHeight() / 2), QColor(70, 70, 70)) << c.name;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(70, 70, 70)) << c.name;
    }
}

TEST_F(RenderTest, VolumeBoxShowsScalesInLengthUnitsAndItsCounter)
{
    dialogHost.unitKind = 3; // metres
    host.cluster.cellWidth = host.cluster.cellHeight = host.cluster.cellDepth = 500;
    C3DGraphWnd& v = Make(BOX, 0, {460, 460}, kGraphBack);
    for (int i = 0; i < 3; ++i) {
        axes[i]->SetLengthAxis(true);
        axes[i]->SetAutoRange(false);
    }
    v.ResetLocatedPoints(1);
    const std::vector<TAG_LOC_SENSOR3D> sensors{{0, 0, 0, 0, 0, RGB(255, 0, 0)}, {1, 0, 2000, 1000, 500, RGB(0, 255, 0)}};
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(2000, 1000, 500, 2, nullptr, sensors.data(), 10, origin, 0, 0, 0, 0, 0));
    for (int i = 0; i < 50; ++i)
        v.AddVolumePoint(100 + i * 30, 200 + i * 10, 100 + i * 5);
    v.SetCellGrid(true);
    Keep(Grab(), "volume-box");
    // 2000 mm read in metres; 50 events counted.
    EXPECT_TRUE(FindLabel("2.000"));
    EXPECT_TRUE(FindLabel("50"));
    v.SetClearAllowed(true);
    ASSERT_TRUE(v.ClearPoints());
    v.AddVolumePoint(100, 100, 100);
    Grab();
    EXPECT_TRUE(FindLabel("1(51)"));
}

} // namespace

namespace {

// The pixels a written label covers, as the view writes it in its font.
QRectF LabelBox(const C3DGraphWnd& v, const SceneRenderer::Label& label)
{
    const QFontMetricsF metrics(v.font());
    return QRectF(label.x, label.y - metrics.ascent(), metrics.horizontalAdvance(QString::fromStdString(label.text)),
                  metrics.ascent() + metrics.descent());
}

class ReadingTest : public RenderTest {};

// A box with a sensor at its origin and one at the end of each axis: the axis letters stand
// clear of the sensors' names, however the box is turned.
TEST_F(ReadingTest, TheBoxsAxisLettersStandClearOfTheSensorsNames)
{
    C3DGraphWnd& v = Make(BOX, 0, {460, 460});
    v.ResetLocatedPoints(1);
    const std::vector<TAG_LOC_SENSOR3D> sensors{{0, 0, 0, 0, 0, RGB(255, 0, 0)},
                                                {1, 0, 2000, 0, 0, RGB(0, 255, 0)},
                                                {2, 0, 0, 1000, 0, RGB(0, 0, 255)},
                                                {3, 0, 0, 0, 800, RGB(255, 255, 0)}};
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(2000, 1000, 800, 4, nullptr, sensors.data(), 10, origin, 0, 0, 0, 0, 0));
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE(turn);
        if (turn != 0)
            v.Render(turn % 2 == 0 ? 0 : 20, 45, turn % 3 == 0 ? 30 : 0);
        const QImage image = Grab();
        if (turn == 0)
            Keep(image, "box-letters-and-names");
        std::vector<QRectF> names, letters;
        for (const SceneRenderer::Label& label : v.LastRecord().labels) {
            if (!label.written)
                continue;
            if (label.text.rfind("Ch", 0) == 0)
                names.push_back(LabelBox(v, label));
            else if (label.text == "X" || label.text == "Y" || label.text == "Z")
                letters.push_back(LabelBox(v, label));
        }
        EXPECT_EQ(letters.size(), 3u);
        for (const QRectF& letter : letters)
            for (const QRectF& name : names)
                EXPECT_FALSE(letter.intersects(name))
                    << "letter at " << letter.x() << "," << letter.y() << " name at " << name.x() << "," << name.y();
    }
}

// A vessel's sensors at the window's first size stand out among the located events: a sensor's
// sphere is several event points wide.
TEST_F(ReadingTest, AVesselsSensorsAreSeveralEventPointsWide)
{
    C3DGraphWnd& v = Make(VESSEL, 0, {400, 300});
    const COLORREF colour = RGB(255, 0, 255);
    PrepareVessel(v, {{0, 0, 3000, kFront, colour}});
    for (int i = 0; i < 200; ++i)
        v.AddSchemePoint(1000 + (i * 37) % 4000, 1100 + (i * 53) % 900, true);
    const QImage image = Grab();
    Keep(image, "vessel-sensor-among-events");
    // The sensor's sphere: how far its colour reaches from its centre along the row.
    const QPoint centre = ClientPoint(v.Sensors().at(0).position);
    const auto sensorColoured = [&](int x) {
        if (x < 0 || x >= image.width())
            return false;
        const QColor c = image.pixelColor(x, centre.y());
        return c.red() > 60 && c.blue() > 60 && c.green() < c.red() / 2;
    };
    int left = centre.x(), right = centre.x();
    while (sensorColoured(left - 1))
        --left;
    while (sensorColoured(right + 1))
        ++right;
    EXPECT_GE(right - left + 1, 8) << "the sensor is " << right - left + 1 << " pixels wide";
}

} // namespace
