// The sphere's gore picture as the operator meets it: the layout of a group without zones,
// the markers and their hit test, a belt sensor slid along its arc by a drag or by Apply, the
// poles that stay, a point given another channel, the zone editor and the bound region's
// question on OK; and the dialog reached from the set-up's Details.
#include "SetupRig.h"

#include "main/locsetup/CVesselPlotDlg.h"
#include "main/locsetup/CZoneListDlg.h"

#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"
#include "DetailsThroughSetup.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// Repeats every four channels and stays within a byte for channels from 0 up. Channel 4 gives
// (120, 200, 240) and channel 5 gives (160, 200, 210), so neighbours can be told apart.
COLORREF Colour(std::int32_t channel)
{
    return RGB(120 + 40 * (channel % 4), 200, 240 - 30 * (channel % 4));
}

// Two poles (channels 1 and 2), then 2 belts of 6 sensors, and the places the gore points
// take (as the channel selection leaves them).
SphereDetails Sphere()
{
    SphereDetails d;
    d.beltMode = true;
    d.sensorCount = 14;
    d.beltCount = 2;
    d.widthMm = 2000;
    d.velocityMs = 3000;
    d.typeScale = 5000;
    d.sensorImageSize = 10;
    for (std::int32_t c = 0; c < 14; ++c)
        d.sensors.push_back({c, c == 0 ? 6 : c == 1 ? 7 : 0, 0, 0, Colour(c)});
    // The 14 sensors are followed by 22 blank entries, which the dialog fills with the further
    // points of the gores.
    d.sensors.resize(36, TAG_LOC_SENSOR{0, 0, 0, 0, 0});
    return d;
}

// Opens the dialog at a fixed size over a prepared sphere and reaches it through mouse, lists and
// buttons. The dialog belongs to this struct and the environment it uses to the SetupRig base, so
// the dialog is destroyed first.
struct GoreDialog : testing::Test, SetupRig {
    std::unique_ptr<CVesselPlotDlg> dialog;

    // Scripts outlive a test unless cleared, and a leftover one would act on a dialog of the next
    // test.
    ~GoreDialog() override { DialogRunner::clearScripts(); }

    // May be called repeatedly in one test; each call replaces the dialog, so earlier edits are
    // gone and references from Point() no longer hold.
    CVesselPlotDlg& Open(const SphereDetails& d = Sphere())
    {
        dialog = std::make_unique<CVesselPlotDlg>(env, d);
        dialog->resize(1100, 700);
        dialog->initDialog();
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return *dialog;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QAbstractButton>(id), Qt::LeftButton); }
    const TAG_LOC_SENSOR& Point(std::size_t i) const { return dialog->Points().at(i); }
    // The centre of a point's marker in the picture.
    QPoint Centre(std::size_t i) const
    {
        // The marker's square covers 5 to 15 across and 20 to 30 down from the plot offset, which
        // puts its centre at 10, 25.
        const GdiPoint p = dialog->PlotOffsets(Point(i));
        return {p.x + 10, p.y + 25};
    }
    QWidget* Plot() const { return dialog->Picture(); }
    void Select(std::size_t point)
    {
        // Searches by the point index stored with each entry, so the order of the list's rows does
        // not matter.
        QComboBox* points = dialog->item<QComboBox>(CVesselPlotDlg::IDC_POINTS);
        Choose(points, points->findData(int(point)));
    }
    // The channel pair of every side of every triangle, a point read as its channel.
    std::map<std::pair<std::int32_t, std::int32_t>, int> SideCounts() const
    {
        // Ordering each pair makes a side the same in both directions, and reading points as
        // channels joins a sensor with its images. The seam between two gores therefore counts as
        // one side of the closed surface.
        std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
        for (const TAG_LOC_TRIANGLE& t : dialog->Details().cells.triangles)
            for (int i = 0; i < 3; ++i) {
                const std::int32_t a = Point(std::size_t(t.sensor[i])).channel;
                const std::int32_t b = Point(std::size_t(t.sensor[(i + 1) % 3])).channel;
                ++sides[{std::min(a, b), std::max(a, b)}];
            }
        return sides;
    }
};

TEST_F(GoreDialog, AGroupWithoutZonesIsLaidOutOnTheGoresAndClosesTheSphere)
{
    Open();
    ASSERT_EQ(dialog->Points().size(), 36u);
    EXPECT_EQ(dialog->ZoneCount(), 24u);
    // For a radius of 1000 the quarter meridian q is 1570.8 and each of the six gores is s =
    // 1047.2 wide at the equator. The sine of a is 0.6, so the arc radius rp is 1570.8 / 0.6 =
    // 2617.99.
    const double q = std::numbers::pi * 1000 / 2, s = 4 * q / 6, a = 2 * std::atan(2.0 / 6), rp = q / std::sin(a);
    EXPECT_NEAR(rp, 2617.99, 0.005);
    // At height 557 the left arc of gore 0 lies at 2617.99 - sqrt(2617.99² - 557²), about 60; each
    // further gore adds 1047.2.
    const std::int32_t xs[6] = {60, 1107, 2154, 3202, 4249, 5296};
    for (std::size_t i = 2; i < 14; ++i) {
        // Points 2 to 7 are the upper belt and 8 to 13 the lower, one sensor to a gore, so k is
        // the gore of point i.
        const std::size_t k = (i - 2) % 6;
        const TAG_LOC_SENSOR& p = Point(i);
        EXPECT_EQ(p.x, xs[k]) << i;
        EXPECT_EQ(p.y, i < 8 ? 557 : -557) << i;
        // On the left arc of gore k: centre (k·s + R', 0), radius R'.
        EXPECT_NEAR(std::hypot(p.x - (k * s + rp), double(p.y)), rp, 0.5) << i;
    }
    EXPECT_EQ(Point(0).y, std::lround(q));
    EXPECT_EQ(Point(1).y, -std::lround(q));
    // Every side of the closed surface belongs to two triangles.
    const auto sides = SideCounts();
    // Fits a closed sphere by Euler's formula: 14 sensors - 36 sides + 24 zones = 2.
    EXPECT_EQ(sides.size(), 36u);
    for (const auto& [side, count] : sides)
        EXPECT_EQ(count, 2) << side.first << "-" << side.second;
    EXPECT_EQ(dialog->Details().typeScale, std::int32_t(dialog->MaxCellSpan())) << "the bound region fits the zones";
    EXPECT_EQ(dialog->windowTitle().toStdString(), "3D-Sphere details setup dialog");
    RenderPng(*dialog, "vessel-plot-gores");
    Click(CVesselPlotDlg::IDC_EDIT_ZONES);
    RenderPng(*dialog, "vessel-plot-zones");
}

TEST_F(GoreDialog, AMarkerIsHitInsideItsSquareButNotOnItsRightOrBottomEdge)
{
    Open();
    const GdiPoint o = dialog->PlotOffsets(Point(4));
    // Hits run from 5 to 14 across and 20 to 29 down; 15 and 30 already lie outside, so the square
    // is ten pixels each way.
    EXPECT_TRUE(dialog->SensorToPlot(4, o.x + 5, o.y + 20));
    EXPECT_TRUE(dialog->SensorToPlot(4, o.x + 14, o.y + 29));
    EXPECT_FALSE(dialog->SensorToPlot(4, o.x + 15, o.y + 25));
    EXPECT_FALSE(dialog->SensorToPlot(4, o.x + 10, o.y + 30));
    EXPECT_FALSE(dialog->SensorToPlot(4, o.x + 4, o.y + 25));

    // The marker in the sensor's colour, its name at its top left.
    RecordingCanvas dc;
    dialog->DrawSensor(dc, 4, 0);
    const auto ellipses = dc.primitives(GdiCanvas::Shape::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The ellipse is given by its top left and bottom right corners, the latter on the edge that
    // the hit test leaves out.
    EXPECT_EQ(ellipses[0].points[0].x, o.x + 5);
    EXPECT_EQ(ellipses[0].points[1].y, o.y + 30);
    EXPECT_EQ(ellipses[0].brush.color, Colour(4));
    EXPECT_EQ(dc.primitives(GdiCanvas::Shape::Text).at(0).text, "5");
}

TEST_F(GoreDialog, ADraggedSensorSlidesAlongItsArcAndItsImageFollowsButAPoleStays)
{
    Open();
    // A copy is needed here: Point() refers into the dialog's own list, and comparing that with
    // itself would prove nothing.
    const TAG_LOC_SENSOR pole = Point(0);
    QTest::mousePress(Plot(), Qt::LeftButton, {}, Centre(0));
    QTest::mouseMove(Plot(), Centre(0) + QPoint(40, 80));
    QTest::mouseRelease(Plot(), Qt::LeftButton, {}, Centre(0) + QPoint(40, 80));
    EXPECT_EQ(Point(0).x, pole.x);
    EXPECT_EQ(Point(0).y, pole.y) << "a pole cannot be dragged";

    // Sensor 4 (gore 2) dragged down by 60 pixels.
    const QPoint from = Centre(4);
    QTest::mousePress(Plot(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Plot(), from + QPoint(0, 60));
    QTest::mouseRelease(Plot(), Qt::LeftButton, {}, from + QPoint(0, 60));
    const TAG_LOC_SENSOR& p = Point(4);
    // Heights grow upwards while pixels grow downwards, so dragging down lowers y. The bound is
    // loose because the step per pixel depends on the scale of the picture.
    EXPECT_LT(p.y, 557 - 100);
    const double q = std::numbers::pi * 500, s = 4 * q / 6, rp = q / std::sin(2 * std::atan(2.0 / 6));
    EXPECT_NEAR(std::hypot(p.x - (2 * s + rp), double(p.y)), rp, 0.5) << "still on its gore's left arc";
    // Its image on the right arc of gore 1, at the same height.
    const auto image = std::find_if(dialog->Points().begin() + 14 + 10, dialog->Points().end(),
                                     [](const TAG_LOC_SENSOR& e) { return e.channel == 4; });
    // The search starts at index 24, past the sensors themselves, so it cannot find point 4, which
    // has the same channel.
    ASSERT_NE(image, dialog->Points().end());
    EXPECT_EQ(image->y, p.y);
    // The right arc of gore 1 meets the equator at 2s, where gore 2 begins, so its centre lies rp
    // to the left of that.
    EXPECT_NEAR(std::hypot(image->x - (2 * s - rp), double(image->y)), rp, 0.5);
    // The drag also selects the point and fills in its fields; the channel text counts from one,
    // hence "5" for channel 4.
    EXPECT_EQ(dialog->item<QComboBox>(CVesselPlotDlg::IDC_POINTS)->currentData().toInt(), 4);
    EXPECT_EQ(dialog->itemText(CVesselPlotDlg::IDC_CHANNEL_TEXT), "5");
    EXPECT_EQ(dialog->itemText(CVesselPlotDlg::IDC_COORD_Y), std::to_string(p.y));
}

TEST_F(GoreDialog, ApplyMovesWithinThePolesAndRefusesBeyondThem)
{
    Open();
    Select(0);
    EXPECT_FALSE(dialog->item(CVesselPlotDlg::IDC_APPLY)->isEnabled()) << "a pole has no height to type";
    EXPECT_FALSE(dialog->item(CVesselPlotDlg::IDC_COORD_Y)->isEnabled());
    // Point 9 is in the lower belt on gore 1, since (9 - 2) % 6 = 1, and starts at height -557.
    Select(9);
    ASSERT_TRUE(dialog->item(CVesselPlotDlg::IDC_APPLY)->isEnabled());
    // The poles stand at ±1571 (a quarter meridian of 1570.8 mm, rounded).
    Type(dialog->item<QLineEdit>(CVesselPlotDlg::IDC_COORD_Y), "1572");
    Click(CVesselPlotDlg::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Point(9).y, -557) << "beyond the pole's height nothing moves";
    EXPECT_EQ(dialog->itemText(CVesselPlotDlg::IDC_COORD_Y), "-557");
    // The pole's own height is still accepted; only going past it is refused.
    Type(dialog->item<QLineEdit>(CVesselPlotDlg::IDC_COORD_Y), "-1571");
    Click(CVesselPlotDlg::IDC_APPLY);
    EXPECT_EQ(Point(9).y, -1571);
    // A sensor may cross the equator: its belt does not limit the move, only the poles do.
    Type(dialog->item<QLineEdit>(CVesselPlotDlg::IDC_COORD_Y), "1200");
    Click(CVesselPlotDlg::IDC_APPLY);
    EXPECT_EQ(Point(9).y, 1200);
    const double q = std::numbers::pi * 500, s = 4 * q / 6, rp = q / std::sin(2 * std::atan(2.0 / 6));
    EXPECT_NEAR(std::hypot(Point(9).x - (1 * s + rp), 1200.0), rp, 0.5) << "on gore 1's left arc";
}

TEST_F(GoreDialog, AChannelChosenForAPointSwapsItWithThePointThatHadItInEveryZone)
{
    Open();
    Select(3); // channel 4
    QComboBox* channel = dialog->item<QComboBox>(CVesselPlotDlg::IDC_CHANNEL_COMBO);
    ASSERT_TRUE(channel->isVisible());
    // Copies of the points and zones, taken before the choice changes them in the dialog.
    const auto before = dialog->Points();
    const auto zonesBefore = dialog->Details().cells.triangles;
    Choose(channel, channel->findData(10));
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::int32_t was = before[i].channel;
        // Runs over all 36 points, so images must change channel together with their sensors.
        EXPECT_EQ(Point(i).channel, was == 3 ? 10 : was == 10 ? 3 : was) << i;
    }
    // The colour is not taken over from the point that gave up the channel: that one had
    // Colour(10), which is (200, 200, 180).
    EXPECT_EQ(Point(3).colour, 0x10000u + 10) << "the colour of its new channel";
    const auto zones = dialog->Details().cells.triangles;
    ASSERT_EQ(zones.size(), zonesBefore.size());
    for (const TAG_LOC_TRIANGLE& t : zones) {
        // Corners are kept in ascending order of channel, so the swap can reorder them. Each
        // corner is therefore checked against its own point and not against its place in the old
        // zone.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.channel[c], Point(std::size_t(t.sensor[c])).channel) << "each corner keeps its channel";
        EXPECT_LE(t.channel[0], t.channel[1]);
        EXPECT_LE(t.channel[1], t.channel[2]);
    }
    EXPECT_EQ(dialog->item<QComboBox>(CVesselPlotDlg::IDC_POINTS)->currentText().toStdString(), "11");
}

TEST_F(GoreDialog, TheZoneEditorBrowsesDeletesAndRebuildsTheGores)
{
    Open();
    EXPECT_FALSE(dialog->item(CVesselPlotDlg::IDC_NEW_ZONES)->isEnabled());
    Click(CVesselPlotDlg::IDC_EDIT_ZONES);
    EXPECT_TRUE(dialog->item(CVesselPlotDlg::IDC_NEW_ZONES)->isEnabled());
    EXPECT_FALSE(dialog->item(CVesselPlotDlg::IDC_TRIANGULAR)->isEnabled()) << "a sphere's zone form is fixed";
    // The top pole, the first sensor of the first belt and the image of the second.
    EXPECT_EQ(dialog->itemText(CVesselPlotDlg::IDC_ZONE_TEXT), "1|3|4(1)");
    Click(CVesselPlotDlg::IDC_PREV_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 23) << "before the first comes the last";
    Click(CVesselPlotDlg::IDC_NEXT_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 0);
    Click(CVesselPlotDlg::IDC_DELETE_ZONE);
    EXPECT_EQ(dialog->ZoneCount(), 23u);
    EXPECT_EQ(dialog->itemText(CVesselPlotDlg::IDC_ZONE_COUNT), "23");
    Click(CVesselPlotDlg::IDC_NEW_ZONES);
    EXPECT_EQ(dialog->ZoneCount(), 24u) << "each gore from its bottom tip to its top tip";
    EXPECT_EQ(SideCounts().size(), 36u);

    // "+" offers every other triple of points; the operator adds the first.
    DialogRunner::ScopedScript list("CZoneListDlg", [](QDialog& d) {
        auto& zones = static_cast<CZoneListDlg&>(d).m_zones;
        // 36 points form 36 * 35 * 34 / 6 = 7140 triples; without the 24 zones already in use,
        // 7116 are on offer.
        EXPECT_EQ(zones.availableTriangles.size(), 36u * 35 * 34 / 6 - 24);
        zones.MoveOne(false, 0);
        return DialogRunner::pressOk(d);
    });
    Click(CVesselPlotDlg::IDC_ADD_ZONES);
    EXPECT_EQ(dialog->ZoneCount(), 25u);
}

TEST_F(GoreDialog, OkBelowTheWidestZoneAsksToRaiseTheBoundRegion)
{
    struct Case {
        int answer;
        bool closes;
        bool raised;
    };
    // Yes closes and raises the bound to the widest span, No closes with the typed 1000, and
    // Cancel keeps the dialog open, though the 1000 is already in its details. Opening afresh
    // gives each case an unedited layout.
    for (const Case c : {Case{plat::IDYES, true, true}, Case{plat::IDNO, true, false}, Case{plat::IDCANCEL, false, false}}) {
        Open();
        const std::uint32_t span = dialog->MaxCellSpan();
        // Without this the typed 1000 might already fit, and no question would come.
        ASSERT_GT(span, 1000u);
        Type(dialog->item<QLineEdit>(CVesselPlotDlg::IDC_BOUND), "1000");
        prompt.queueAnswer(c.answer);
        const std::size_t asked = prompt.count();
        EXPECT_EQ(DialogRunner::pressOk(*dialog) == plat::IDOK, c.closes) << c.answer;
        EXPECT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(prompt.questions().back().caption, "Input Error");
        EXPECT_EQ(dialog->Details().typeScale, c.raised ? std::int32_t(span) : 1000) << c.answer;
    }
    // The layout has set the bound to the widest zone, so an untouched dialog passes OK silently.
    Open();
    const std::size_t asked = prompt.count();
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(prompt.count(), asked) << "a bound region that fits asks nothing";
}

// The operator's way: Location > Edit, the sphere group, Details, then OK in both dialogs.
TEST(VesselPlotSetup, DetailsOfABeltedSphereOpensTheGoresAndKeepsTheLayout)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.Name = "Ball";
    g.WidthMm = 2000;
    g.CellKind = 1;
    g.SensorCount = 14;
    g.BeltCount = 2;
    g.VelocityMs = 3000;
    for (const TAG_LOC_SENSOR& s : Sphere().sensors)
        g.Sensors.push_back(s);
    const DetailsRun run = EditThroughDetails(g, "CVesselPlotDlg");
    // Counts how often the details dialog ran, so a script that was never reached cannot pass
    // unnoticed.
    EXPECT_EQ(run.shown, 1);
    ASSERT_EQ(run.group.Sensors.size(), 36u);
    // The same place as when the dialog is opened directly, now read from the group the set-up
    // holds after OK.
    EXPECT_EQ(run.group.Sensors[2].x, 60);
    EXPECT_EQ(run.group.Sensors[2].y, 557);
    EXPECT_EQ(run.group.Triangles.size(), 24u);
    EXPECT_EQ(run.group.CellCount, 24u);
}

} // namespace
