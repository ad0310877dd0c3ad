// The longitude/latitude sphere dialog as the operator meets it: a group without zones laid
// out on the cube's net with the zones of its sensors, a sensor placed by longitude and
// latitude (refused off the sphere), dragged with its copy following; and the dialog reached
// from the set-up's Details.
#include "SetupRig.h"

#include "main/locsetup/CLonLatVesselDlg.h"

#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "DetailsThroughSetup.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <map>

namespace {

COLORREF Colour(std::int32_t channel)
{
    return RGB(120 + 40 * (channel % 4), 200, 240 - 30 * (channel % 4));
}

// Eight sensors on the cube's corners and the six copies the channel selection appends:
// sensors 0 and 1 on the net's right edge, 4 and 6 round the bottom face, 5 and 7 round the top.
SphereDetails Cube()
{
    SphereDetails d;
    d.sensorCount = 8;
    d.widthMm = 3000;
    d.velocityMs = 3000;
    d.typeScale = 100000;
    d.cellKind = 1;
    for (std::int32_t c = 0; c < 8; ++c)
        d.sensors.push_back({c, 0, 0, 0, Colour(c)});
    const std::pair<std::int32_t, std::int32_t> copies[] = {{0, 1}, {1, 1}, {4, 7}, {6, 7}, {5, 6}, {7, 6}};
    for (const auto& [channel, kind] : copies)
        d.sensors.push_back({channel, kind, 0, 0, Colour(channel)});
    d.extraSensors = 6;
    return d;
}

struct LonLatDialog : testing::Test, SetupRig {
    std::unique_ptr<CLonLatVesselDlg> dialog;

    ~LonLatDialog() override { DialogRunner::clearScripts(); }

    CLonLatVesselDlg& Open(const SphereDetails& d = Cube())
    {
        dialog = std::make_unique<CLonLatVesselDlg>(env, d);
        dialog->resize(1100, 760);
        dialog->initDialog();
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return *dialog;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QAbstractButton>(id), Qt::LeftButton); }
    const TAG_LOC_SENSOR& Point(std::size_t i) const { return dialog->Points().at(i); }
    void Select(std::size_t point)
    {
        QComboBox* points = dialog->item<QComboBox>(CLonLatVesselDlg::IDC_POINTS);
        Choose(points, points->findData(int(point)));
    }
};

TEST_F(LonLatDialog, EightCornersAreLaidOutOnTheNetWithTwoTrianglesAFace)
{
    Open();
    EXPECT_EQ(dialog->itemText(CLonLatVesselDlg::IDC_COORD_X_LABEL), "Longitude(X)[mm]");
    const std::int32_t a = 1178, b = 2356;
    for (std::int32_t q = 0; q < 4; ++q)
        for (std::int32_t r = 0; r < 2; ++r) {
            EXPECT_EQ(Point(std::size_t(2 * q + r)).x, q * b) << q << r;
            EXPECT_EQ(Point(std::size_t(2 * q + r)).y, r * b - a) << q << r;
        }
    EXPECT_EQ(Point(8).x, 9425) << "sensor 0 again on the net's right edge";
    ASSERT_EQ(dialog->ZoneCount(), 12u);
    // Points read as their channels, the twelve triangles close the cube: each of its 18
    // sides lies in two of them.
    std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
    for (const TAG_LOC_TRIANGLE& t : dialog->Details().cells.triangles)
        for (int i = 0; i < 3; ++i) {
            const std::int32_t u = t.channel[i], v = t.channel[(i + 1) % 3];
            ++sides[{std::min(u, v), std::max(u, v)}];
        }
    EXPECT_EQ(sides.size(), 18u);
    for (const auto& [side, count] : sides)
        EXPECT_EQ(count, 2) << side.first << "-" << side.second;
    EXPECT_FALSE(dialog->item(CLonLatVesselDlg::IDC_ORIGIN_SHIFT)->isEnabled());
    RenderPng(*dialog, "lonlat-vessel");
    Click(CLonLatVesselDlg::IDC_EDIT_ZONES);
    EXPECT_FALSE(dialog->item(CLonLatVesselDlg::IDC_NEW_ZONES)->isEnabled()) << "no New zones on the cube net";
    RenderPng(*dialog, "lonlat-vessel-zones");
}

TEST_F(LonLatDialog, ApplyPlacesByLongitudeAndLatitudeWithinTheSphereOnly)
{
    Open();
    Select(3);
    EXPECT_EQ(dialog->itemText(CLonLatVesselDlg::IDC_COORD_X), "2356") << "the corner of the second face";
    // The pole of the top face: longitude 0, latitude 2356.
    Type(dialog->item<QLineEdit>(CLonLatVesselDlg::IDC_COORD_X), "0");
    Type(dialog->item<QLineEdit>(CLonLatVesselDlg::IDC_COORD_Y), "2356");
    Click(CLonLatVesselDlg::IDC_APPLY);
    EXPECT_EQ(Point(3).x, 1178);
    EXPECT_EQ(Point(3).y, 2356);
    Type(dialog->item<QLineEdit>(CLonLatVesselDlg::IDC_COORD_X), "1000");
    Type(dialog->item<QLineEdit>(CLonLatVesselDlg::IDC_COORD_Y), "414");
    Click(CLonLatVesselDlg::IDC_APPLY);
    EXPECT_EQ(Point(3).x, 1000);
    EXPECT_EQ(Point(3).y, 500);
    Type(dialog->item<QLineEdit>(CLonLatVesselDlg::IDC_COORD_Y), "2357");
    Click(CLonLatVesselDlg::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Point(3).y, 500) << "off the sphere nothing moves";
    EXPECT_EQ(dialog->itemText(CLonLatVesselDlg::IDC_COORD_Y), "414");
}

TEST_F(LonLatDialog, ADraggedSensorTakesItsCopyAlong)
{
    Open();
    // Sensor 0 at the band's lower left corner; its copy on the net's right edge.
    const GdiPoint from = dialog->PixelOf(Point(0).x, Point(0).y);
    QWidget* plot = dialog->Picture();
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(from.x, from.y));
    QTest::mouseMove(plot, QPoint(from.x + 40, from.y - 20));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(from.x + 40, from.y - 20));
    EXPECT_GT(Point(0).x, 0);
    EXPECT_GT(Point(0).y, -1178);
    EXPECT_EQ(Point(8).x, Point(0).x + 4 * 2356) << "the copy one turn further round";
    EXPECT_EQ(Point(8).y, Point(0).y);
    const CubeNet::LonLat at = dialog->Net().ToLonLat(Point(0).x, Point(0).y);
    EXPECT_EQ(dialog->itemText(CLonLatVesselDlg::IDC_COORD_X), std::to_string(at.longitude));
    EXPECT_EQ(dialog->itemText(CLonLatVesselDlg::IDC_COORD_Y), std::to_string(at.latitude));
}

// The operator's way: Location > Edit, the sphere group in longitude and latitude, Details.
TEST(LonLatSetup, DetailsOfASphereInLongitudeAndLatitudeOpensTheCubeNet)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.Name = "Ball";
    g.WidthMm = 3000;
    g.CellKind = 1;
    g.Orientation = 1;
    g.SensorCount = 8;
    g.ExtraSensors = 6;
    g.VelocityMs = 3000;
    g.TypeScale = 100000;
    g.Sensors = Cube().sensors;
    const DetailsRun run = EditThroughDetails(g, "CLonLatVesselDlg");
    EXPECT_EQ(run.shown, 1);
    ASSERT_EQ(run.group.Sensors.size(), 14u);
    EXPECT_EQ(run.group.Sensors[1].y, 2356 - 1178);
    EXPECT_EQ(run.group.Triangles.size(), 12u);
}

} // namespace
