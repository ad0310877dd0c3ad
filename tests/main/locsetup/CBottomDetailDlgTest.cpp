// The tank bottom's details dialog as the operator meets it: the sensors stood evenly round
// the wall when the group has no zones, placed by arc and height from a reference, turned the
// other way round, the centre sensor edited as x and y, Auto stepping through the sensors; and
// the dialog reached from the set-up's Details.
#include "SetupRig.h"

#include "main/locsetup/CBottomDetailDlg.h"

#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "DetailsThroughSetup.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The colours repeat after four channels: channel 1 gives (160, 200, 210), and channel 4 has the
// colour of channel 0.
COLORREF Colour(std::int32_t channel)
{
    return RGB(120 + 40 * (channel % 4), 200, 240 - 30 * (channel % 4));
}

// A bottom of diameter 10 m with a wall band of 300 mm; kinds 0 on the wall, 6 the centre.
PlaneDetails Bottom(const std::vector<std::int32_t>& kinds)
{
    // Sensors on the wall lie between radius 5000, the edge of the bottom, and 5300, the top of
    // the band folded outwards. The type scale of 20000 is well above the 10600 across both wall
    // bands, so OK has no reason to ask about the bound region. Positions start at 0 and no zones
    // are given, which leaves the placing to the dialog.
    PlaneDetails d;
    d.schemeType = LOC_BOTTOM;
    d.extent1Mm = 300;
    d.extent2Mm = 10000;
    d.velocityMs = 3000;
    d.typeScale = 20000;
    d.cellKind = 1;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        d.sensors.push_back({std::int32_t(i), kinds[i], 0, 0, Colour(std::int32_t(i))});
    d.sensorCount = std::uint32_t(kinds.size());
    return d;
}

struct BottomDialog : testing::Test, SetupRig {
    std::unique_ptr<CBottomDetailDlg> dialog;

    // The scripts are kept by DialogRunner itself rather than by the fixture, so any left over
    // would answer dialogs of the next test.
    ~BottomDialog() override { DialogRunner::clearScripts(); }

    CBottomDetailDlg& Open(const PlaneDetails& d)
    {
        dialog = std::make_unique<CBottomDetailDlg>(env, d);
        // A fixed size, set before the dialog is initialised and shown, gives the plot the same
        // room in each test.
        dialog->resize(1100, 800);
        dialog->initDialog();
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return *dialog;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QAbstractButton>(id), Qt::LeftButton); }
    // at() throws on a missing sensor, so a wrong index ends the test instead of reading past the
    // list.
    const TAG_LOC_SENSOR& Sensor(std::size_t i) const { return dialog->Sensors().at(i); }
    QComboBox* Combo(int id) const { return dialog->item<QComboBox>(id); }
    std::string Text(int id) const { return dialog->itemText(id); }
};

TEST_F(BottomDialog, AGroupWithoutZonesStandsOnTheWallAndDirectionChangeTurnsTheOrderRound)
{
    Open(Bottom({0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Bottom details setup dialog");
    std::vector<std::pair<std::int32_t, std::int32_t>> placed;
    for (std::size_t i = 0; i < 5; ++i) {
        // Five sensors stand 72° apart, starting on the x axis, at 5000 + 300 from the centre.
        // Sensor 1 comes to (1638, 5041).
        const double angle = i * 2 * std::numbers::pi / 5;
        EXPECT_EQ(Sensor(i).x, std::lround(std::cos(angle) * 5300)) << i;
        EXPECT_EQ(Sensor(i).y, std::lround(std::sin(angle) * 5300)) << i;
        placed.emplace_back(Sensor(i).x, Sensor(i).y);
    }
    // Choosing 3 out of 5 gives 10.
    EXPECT_EQ(dialog->Zones().ZoneCount(), 10u) << "every three of five sensors";
    RenderPng(*dialog, "bottom-details");

    Click(CBottomDetailDlg::IDC_DIRECTION);
    // Sensor i takes the place that sensor (5 - i) % 5 had: 0 keeps its own, 1 goes to that of 4.
    const std::size_t from[5] = {0, 4, 3, 2, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Sensor(i).x, placed[from[i]].first) << i;
        EXPECT_EQ(Sensor(i).y, placed[from[i]].second) << i;
        EXPECT_EQ(Sensor(i).channel, std::int32_t(i)) << "channels stay";
    }
}

TEST_F(BottomDialog, TheCentreSensorShowsXAndYAndStaysOnApply)
{
    // The third sensor has kind 6, so it is put at the centre and the other four share the wall.
    Open(Bottom({0, 0, 6, 0, 0}));
    EXPECT_EQ(Sensor(2).x, 0);
    EXPECT_EQ(Sensor(2).y, 0);
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_COORD_X_LABEL), "Arc distance [mm]");
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ENTRY_Y_LABEL), "H [mm]:");
    EXPECT_TRUE(Combo(CBottomDetailDlg::IDC_REFERENCE)->isEnabled());
    EXPECT_EQ(Combo(CBottomDetailDlg::IDC_REFERENCE)->count(), 2 + 4) << "the clock positions and the wall sensors";

    // The labels belong to the current point: choosing the centre sensor replaces arc and height
    // by plain coordinates and disables the reference, which has no meaning for it.
    Choose(Combo(CBottomDetailDlg::IDC_POINTS), 2);
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_COORD_X_LABEL), "Coordinate X [mm]");
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_COORD_Y_LABEL), "Coordinate Y [mm]");
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ENTRY_X_LABEL), "X [mm]:");
    EXPECT_FALSE(Combo(CBottomDetailDlg::IDC_REFERENCE)->isEnabled());
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ENTRY_X), "0");
    // The 700 is typed so that Apply would have a real move to make.
    Type(dialog->item<QLineEdit>(CBottomDetailDlg::IDC_COORD_X), "700");
    Click(CBottomDetailDlg::IDC_APPLY);
    EXPECT_EQ(Sensor(2).x, 0) << "the centre sensor is not moved by Apply";
    EXPECT_EQ(Sensor(2).y, 0);
}

TEST_F(BottomDialog, ApplyPlacesByArcAndHeightFromAReferenceAndAutoStepsRound)
{
    Open(Bottom({0, 0, 0, 0, 0}));
    QComboBox* points = Combo(CBottomDetailDlg::IDC_POINTS);
    QComboBox* reference = Combo(CBottomDetailDlg::IDC_REFERENCE);
    // Sensor 2 at 12 o'clock, 100 mm up the wall.
    Choose(points, 2);
    Choose(reference, 0);
    EXPECT_EQ(reference->currentText().toStdString(), "Bottom,12-hour");
    Type(dialog->item<QLineEdit>(CBottomDetailDlg::IDC_COORD_X), "0");
    Type(dialog->item<QLineEdit>(CBottomDetailDlg::IDC_COORD_Y), "100");
    Click(CBottomDetailDlg::IDC_APPLY);
    // An arc of 0 from 12 o'clock keeps x at 0, and 100 mm of height adds to the radius: 5000 +
    // 100 = 5100.
    EXPECT_EQ(Sensor(2).x, 0);
    EXPECT_EQ(Sensor(2).y, 5100);
    // The arc is shown from the x axis, a quarter turn away, and along the edge of the bottom:
    // 5000 × π / 2 = 7854. On the sensor's own radius of 5100 it would be 8011.
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ENTRY_X), "7854") << "L of 12 o'clock on R 5000";
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ENTRY_Y), "100");

    // Auto: from the last sensor back to the first, measured from 12 o'clock.
    QTest::mouseClick(dialog->item<QAbstractButton>(CBottomDetailDlg::IDC_AUTO), Qt::LeftButton, {}, QPoint(8, 8));
    // Index 4 is the last of the five, so the step after Apply has to wrap round to 0.
    Choose(points, 4);
    Click(CBottomDetailDlg::IDC_APPLY);
    EXPECT_EQ(points->currentIndex(), 0);
    EXPECT_EQ(reference->currentIndex(), 0);
    EXPECT_EQ(reference->currentText().toStdString(), "Bottom,12-hour");
    // The next one is measured from the sensor just placed.
    Click(CBottomDetailDlg::IDC_APPLY);
    // The reference names the channel counting from 1, so "1 channel" is sensor 0.
    EXPECT_EQ(points->currentIndex(), 1);
    EXPECT_EQ(reference->currentText().toStdString(), "1 channel");
}

TEST_F(BottomDialog, ADraggedSensorStaysOnTheWallBand)
{
    Open(Bottom({0, 0, 0, 0, 0}));
    QWidget* plot = dialog->Picture();
    const GdiPoint at = dialog->PixelOf(Sensor(0).x, Sensor(0).y);
    const GdiPoint centre = dialog->PixelOf(0, 0);
    // The drag ends 3 pixels below the centre, deep inside the bottom. Those 3 pixels still give a
    // direction from the centre, along which the sensor is held at the nearest radius the wall
    // allows, 5000.
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(at.x, at.y));
    QTest::mouseMove(plot, QPoint(centre.x, centre.y + 3));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(centre.x, centre.y + 3));
    const double r = std::hypot(double(Sensor(0).x), double(Sensor(0).y));
    EXPECT_NEAR(r, 5000, 1.0) << "held on the bottom circle";
    EXPECT_EQ(Combo(CBottomDetailDlg::IDC_POINTS)->currentIndex(), 0);
}

TEST_F(BottomDialog, NewZonesRingTheWallAndASingleZoneWantsTheWholeBottomAsBound)
{
    Open(Bottom({0, 0, 0, 0, 0, 0, 0, 0}));
    // Choosing 3 out of 8 gives 56.
    EXPECT_EQ(dialog->Zones().ZoneCount(), 56u) << "every three of eight sensors";
    Click(CBottomDetailDlg::IDC_EDIT_ZONES);
    EXPECT_TRUE(dialog->item(CBottomDetailDlg::IDC_NEW_ZONES)->isEnabled());
    EXPECT_FALSE(dialog->item(CBottomDetailDlg::IDC_APPLY)->isEnabled()) << "no placing while zones are edited";
    Click(CBottomDetailDlg::IDC_NEW_ZONES);
    // Round a ring of eight each sensor starts one run of three neighbours, and the last runs wrap
    // past sensor 8 back to 1, so there are 8 zones.
    ASSERT_EQ(dialog->Zones().ZoneCount(), 8u) << "one triangle of each three neighbours";
    EXPECT_EQ(Text(CBottomDetailDlg::IDC_ZONE_TEXT), "1|2|3") << "starting at the smallest channel";
    Click(CBottomDetailDlg::IDC_PREV_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 7) << "before the first comes the last";
    RenderPng(*dialog, "bottom-details-zones");
    // Stops at one zone, since the bound region is checked below for a group with a single zone.
    while (dialog->Zones().ZoneCount() > 1)
        Click(CBottomDetailDlg::IDC_DELETE_ZONE);
    EXPECT_TRUE(dialog->item(CBottomDetailDlg::IDC_DELETE_ZONE)->isEnabled());
    // One less than the 2 × 5300 = 10600 mm across the bottom with its wall band on both sides, so
    // the check just fails.
    Type(dialog->item<QLineEdit>(CBottomDetailDlg::IDC_BOUND), "10599");
    // Queued before OK is pressed, because the question comes up during that call. Answering No
    // still closes the dialog with OK.
    prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Selected region bound, equals 10599 [mm], not enough for installed location scheme!\n"
                             "Need to increase region bound up to 10600 [mm].\nDo it? ");
    EXPECT_EQ(dialog->Details().typeScale, 10599) << "No keeps the bound region";
    EXPECT_EQ(dialog->Details().cells.cellCount, 1u);
}

// The operator's way: Location > Edit, the bottom group, Details, OK.
TEST(BottomDetailsSetup, DetailsOfABottomOpensItsDialogAndKeepsTheArrangement)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_BOTTOM;
    g.Name = "Tank";
    // In a group the width is the bottom's diameter and the height its wall band, the values that
    // Bottom() sets as the second and first extent.
    g.WidthMm = 10000;
    g.HeightMm = 300;
    g.CellKind = 1;
    g.VelocityMs = 3000;
    g.TypeScale = 20000;
    // These sensors all stand at 0, so the positions checked below can only come from the dialog.
    for (const TAG_LOC_SENSOR& s : Bottom({0, 0, 0, 0, 0}).sensors)
        g.Sensors.push_back(s);
    g.SensorCount = 5;
    const DetailsRun run = EditThroughDetails(g, "CBottomDetailDlg");
    EXPECT_EQ(run.shown, 1);
    ASSERT_EQ(run.group.Sensors.size(), 5u);
    // Sensor 0 stands at angle 0 on the radius 5300, and the 10 zones of five sensors come back as
    // the group's triangles.
    EXPECT_EQ(run.group.Sensors[0].x, 5300);
    EXPECT_EQ(run.group.Sensors[0].y, 0);
    EXPECT_EQ(run.group.Triangles.size(), 10u);
}

} // namespace
