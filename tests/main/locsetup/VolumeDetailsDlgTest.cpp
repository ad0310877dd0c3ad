// The details dialogs of the unrolled vessels as the operator meets them: the cylinder's and
// the cone's automatic layout shown on the picture, sensors placed by typed offsets and by
// dragging, a belt's ring rotated by its first channel, the bound region's question on OK, and
// the cylinder taken from Select through Details to the saved file and the running group.
#include "SetupRig.h"

#include "LocManagerRig.h"

#include "main/locsetup/C3DSelectChanDlg.h"
#include "main/locsetup/COriginShiftDlg.h"
#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/CConeVolumeDlg.h"
#include "main/locsetup/CCylinderVolumeDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/location/CLocCalc.h"

#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

using Dialog = CVolumeDetailsDlg;

// The colour depends on channel % 4, so channels four apart share one, and the components stay
// within 0 … 255. Channel 5 has remainder 1 and gets RGB(160, 200, 210).
COLORREF Colour(std::int32_t channel)
{
    return RGB(120 + 40 * (channel % 4), 200, 240 - 30 * (channel % 4));
}

// A vessel group's fields as the set-up hands them to its details dialog.
VolumeDetails Vessel(std::int32_t type, const std::vector<std::int32_t>& kinds)
{
    // The sensors go in at 0, 0 and the dialog lays them out when it opens. The default shell is
    // 3000 mm long and 1000 mm across, so half its circumference is 1571 mm, the figure behind
    // most Y values expected of the cylinder.
    VolumeDetails d;
    d.schemeType = type;
    d.lengthMm = 3000;
    d.widthMm = 1000;
    d.beltCount = 3;
    d.velocityMs = 3000;
    // This is the bound that OK compares with the required one. 100000 is far above what these
    // shells need, so a test meets the question when it types a smaller value itself.
    d.typeScale = 100000;
    d.sensorImageSize = 10;
    // 1 builds triangles and 0 quadrangles; the dialog keeps the two sorts in separate lists.
    d.cellKind = 1;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        d.sensors.push_back({std::int32_t(i), kinds[i], 0, 0, Colour(std::int32_t(i))});
    // Counts the real sensors. The wrap points the dialog appends to its point list are not part
    // of it.
    d.sensorCount = std::uint32_t(kinds.size());
    return d;
}

// Kind 0 marks a sensor on the shell itself; the covers' sensors carry other kinds, as in the test
// with covers.
std::vector<std::int32_t> Shell(int n)
{
    return std::vector<std::int32_t>(std::size_t(n), 0);
}

// Holds one details dialog at a time, built on the rig's environment. As a member of the derived
// class the dialog is destroyed before the SetupRig base whose environment it was given; keep that
// order when moving members.
struct VolumeDialog : testing::Test, SetupRig {
    std::unique_ptr<CVolumeDetailsDlg> dialog;

    // Scripts are registered with DialogRunner, outside this object, so one left over could answer
    // a dialog of the next test.
    ~VolumeDialog() override { DialogRunner::clearScripts(); }

    // Builds the dialog, hands it to the fixture and returns it as its own type. The reference is
    // good until the next Open replaces the dialog. The picture gets its fixed size before
    // initDialog and show, because the tests convert between millimetres and pixels and need the
    // same scale on any desktop.
    template <typename T>
    T& Open(const VolumeDetails& d)
    {
        auto* made = new T(env, d);
        dialog.reset(made);
        dialog->Picture()->setFixedSize(655, 355);
        dialog->initDialog();
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        QCoreApplication::processEvents();
        return *made;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QAbstractButton>(id), Qt::LeftButton); }
    QLineEdit* Edit(int id) { return dialog->item<QLineEdit>(id); }
    QComboBox* Combo(int id) { return dialog->item<QComboBox>(id); }
    // The list holds the sensors first, then the wrap points in belt order: with 12 sensors on
    // three belts, 12, 13 and 14 are the wraps. The at() turns a wrong index into a test failure
    // instead of a stray read.
    const TAG_LOC_SENSOR& Point(std::size_t i) const { return dialog->Points().at(i); }
    // Chooses the point list's entry of this point (a sensor, or N + belt).
    void ChoosePoint(int point)
    {
        // Entries are found by their data, not their row: 0 … N - 1 for sensors, N + belt for
        // belts. With 12 sensors, 14 is the third belt.
        QComboBox* points = Combo(Dialog::IDC_POINTS);
        Choose(points, points->findData(point));
    }
    // The pixel at which a point's marker is centred, used to aim mouse events.
    QPoint Marker(const TAG_LOC_SENSOR& p) const
    {
        const GdiPoint c = dialog->CentreOf(p.x, p.y);
        return {c.x, c.y};
    }
};

// ---- The cylinder ----

TEST_F(VolumeDialog, ACylindersShellSensorsGoRoundThreeBeltsWithTheirWrapPoints)
{
    CCylinderVolumeDlg& drum = Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    EXPECT_EQ(drum.windowTitle().toStdString(), "Cylinder volume details setup dialog");
    // The belts sit in the middle of three equal sections of 1000 mm: 500, 1500 and 2500.
    EXPECT_EQ(dialog->Belts(), (std::vector<std::int32_t>{500, 1500, 2500}));
    // Twelve sensors and one wrap point for each of the three belts.
    ASSERT_EQ(dialog->Points().size(), 15u);
    // The four sensors of a ring are 785 mm apart, a quarter of the 3142 mm circumference in whole
    // millimetres. The first ring starts at the upper edge, 1571, and steps down to 786, 1 and
    // -784. The middle ring starts half a step (392) lower, at 1179, so that its sensors face the
    // gaps of its neighbour.
    const std::vector<std::int32_t> first{1571, 786, 1, -784}, middle{1179, 394, -391, -1176};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Point(i).x, 500);
        EXPECT_EQ(Point(i).y, first[i]) << i;
        EXPECT_EQ(Point(4 + i).x, 1500);
        EXPECT_EQ(Point(4 + i).y, middle[i]) << i;
    }
    // A wrap point repeats the ring's first sensor one circumference further down: 1571 - 2 * 1571
    // = -1571, and for the middle ring 1179 - 2 * 1571 = -1963.
    EXPECT_EQ(Point(12).y, -1571);
    EXPECT_EQ(Point(13).y, -1963);
    // Each of the two gaps lies between belts of five points, wrap included, and takes 5 + 5 - 2 =
    // 8 triangles.
    EXPECT_EQ(dialog->ZoneCount(), 16u);
    EXPECT_EQ(Edit(Dialog::IDC_ZONE_COUNT)->text().toStdString(), "16");
    // The diagonal of the shell's length and half its circumference: the root of 3000² + 1571² is
    // 3386.
    EXPECT_EQ(dialog->GetOptionsLength(), 3386);
    EXPECT_EQ(Edit(Dialog::IDC_BOUND)->text().toStdString(), std::to_string(dialog->GetRequiredBound()));
    EXPECT_EQ(Combo(Dialog::IDC_POINTS)->count(), 12 + 3);
    EXPECT_EQ(Combo(Dialog::IDC_POINTS)->itemText(12).toStdString(), "belt 1");
    EXPECT_EQ(Combo(Dialog::IDC_REFERENCE)->itemText(1).toStdString(), "1 channel");
    // The first sensor, 500 mm from the shell's start (the origin of the fields).
    EXPECT_EQ(Edit(Dialog::IDC_ENTRY_X)->text().toStdString(), "500");
    EXPECT_EQ(Edit(Dialog::IDC_ENTRY_Y)->text().toStdString(), "1571");
    Click(Dialog::IDC_EDIT_ZONES);
    RenderPng(*dialog, "volume-cylinder-zones");
}

TEST_F(VolumeDialog, CoversLengthenTheCylinderAndThePictureShowsItsWholeLengthIn600Pixels)
{
    // Kind 3 is the centre of the left cover. The four zeros in the middle are the shell's own
    // sensors.
    VolumeDetails d = Vessel(LOC_CYLINDER, {3, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2, 4});
    d.endCap1On = d.endCap2On = 1;
    d.endCap1HeightMm = d.endCap2HeightMm = 500;
    d.beltCount = 3;
    CCylinderVolumeDlg& drum = Open<CCylinderVolumeDlg>(d);
    // A cover 500 mm high on a radius of 500 mm unrolls to a disk of radius √(500² + 500²) = 707.
    // Two disks, each 1414 across, add 4 * 707 to the shell, so Lt is 5828.
    EXPECT_EQ(drum.Layout().Lt(), 3000 + 4 * 707);
    // Here the length comes to the shell plus two disk radii, 3000 + 2 * 707, and no longer to the
    // diagonal.
    EXPECT_EQ(dialog->GetOptionsLength(), 4414);
    // The recording canvas keeps the shapes as drawn, so their coordinates can be checked exactly
    // rather than read off pixels. The size passed is that of the fixture's picture.
    RecordingCanvas dc;
    dialog->DrawPicture(dc, 655, 355);
    const auto disks = dc.primitives(GdiCanvas::Shape::Ellipse);
    ASSERT_GE(disks.size(), 2u);
    EXPECT_EQ(disks[0].points.front().x, 10) << "the left cover's outer edge";
    EXPECT_EQ(disks[1].points.back().x, 610) << "the right cover's outer edge, Lt later";
    RenderPng(*dialog, "volume-cylinder-covers");

    // The left cover's centre dragged far past its disk stays on its rim, towards the pointer.
    const TAG_LOC_SENSOR centre = Point(0);
    ASSERT_EQ(centre.kind, 3);
    EXPECT_EQ(centre.x, 707);
    const QPoint from = Marker(centre);
    // 200 pixels up is far more than the disk's radius at this scale, so the pointer ends outside
    // the cover.
    const QPoint to = from + QPoint(60, -200);
    QTest::mousePress(dialog->Picture(), Qt::LeftButton, {}, from);
    QTest::mouseMove(dialog->Picture(), to);
    QTest::mouseRelease(dialog->Picture(), Qt::LeftButton, {}, to);
    const TAG_LOC_SENSOR moved = Point(0);
    // The disk's centre is at 707, 0, so the distance from it is measured after taking 707 off X.
    // Coordinates are whole millimetres, hence the small allowance below the rim.
    const double dx = moved.x - 707.0, dy = moved.y;
    EXPECT_LE(std::hypot(dx, dy), 707.0);
    EXPECT_GT(std::hypot(dx, dy), 700.0);
    // Pixels are turned back into millimetres before the angles are compared. Screen Y grows
    // downwards, so the 200 pixels upwards count as positive here.
    const double px = 60 / dialog->PictureTransform().xScale, py = 200 / dialog->PictureTransform().yScale;
    EXPECT_NEAR(std::atan2(dy, dx), std::atan2(py, px), 0.02) << "in the pointer's direction";
    EXPECT_EQ(Combo(Dialog::IDC_POINTS)->currentData().toInt(), 0);

    // Typed onto the rim (the fields' origin is the shell's start, the disk's edge) it is
    // accepted; a millimetre beyond, refused.
    EXPECT_EQ(dialog->Details().surface.originShiftXMm, 1414);
    ChoosePoint(0);
    Type(Edit(Dialog::IDC_COORD_X), "0");
    Type(Edit(Dialog::IDC_COORD_Y), "0");
    // Apply reports a refusal through the prompt, so an unchanged count shows that the point on
    // the rim was taken without a message. Its place is 0 + 1414, exactly 707 from the centre at
    // 707.
    const std::size_t asked = prompt.count();
    Click(Dialog::IDC_APPLY);
    EXPECT_EQ(prompt.count(), asked);
    EXPECT_EQ(Point(0).x, 1414);
    EXPECT_EQ(Point(0).y, 0);
    // 1 + 1414 = 1415 lies 708 from the centre, one more than the radius.
    Type(Edit(Dialog::IDC_COORD_X), "1");
    Click(Dialog::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Point(0).x, 1414);
}

TEST_F(VolumeDialog, ApplyMovesASensorWithItsWrapPointAndABeltWithItsRing)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    // Sensor 5 (second of the middle ring) 100 mm along and 6 mm round from sensor 1.
    ChoosePoint(4);
    // Entry 0 of the reference list is the origin and entry 1 is the first sensor, at 500, 1571.
    // The typed values are offsets from it: 500 + 100 = 600 and 1571 - 6 = 1565.
    Choose(Combo(Dialog::IDC_REFERENCE), 1);
    Type(Edit(Dialog::IDC_COORD_X), "100");
    Type(Edit(Dialog::IDC_COORD_Y), "-6");
    Click(Dialog::IDC_APPLY);
    EXPECT_EQ(Point(4).x, 600);
    EXPECT_EQ(Point(4).y, 1565);
    EXPECT_EQ(Point(13).x, 600) << "its ring's wrap point follows";
    EXPECT_EQ(Point(13).y, 1565 - 2 * 1571);
    // Off the shell: refused, nothing moves.
    Type(Edit(Dialog::IDC_COORD_Y), "10");
    Click(Dialog::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Point(4).y, 1565);

    // The third belt moved to 2400 mm from the origin.
    ChoosePoint(12 + 2);
    EXPECT_EQ(dialog->itemText(Dialog::IDC_CHANNEL_TEXT), "belt 3");
    EXPECT_EQ(dialog->itemText(Dialog::IDC_CHANNEL_LABEL), "First channel in belt:");
    EXPECT_FALSE(Edit(Dialog::IDC_COORD_Y)->isVisible()) << "a belt has only its position along";
    Choose(Combo(Dialog::IDC_REFERENCE), 0);
    Type(Edit(Dialog::IDC_COORD_X), "2400");
    Click(Dialog::IDC_APPLY);
    for (std::size_t i = 8; i < 12; ++i)
        EXPECT_EQ(Point(i).x, 2400) << i;
    EXPECT_EQ(Point(14).x, 2400);
    EXPECT_EQ(dialog->Belts()[2], 2400);
}

TEST_F(VolumeDialog, ABeltsFirstChannelChosenSwapsTheTwoPointsEverywhere)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    // Taken as a copy, so the number of zones can be compared after the swap.
    const std::vector<TAG_LOC_TRIANGLE> before = dialog->Details().cells.triangles;
    ChoosePoint(12); // belt 1: channels 1 … 4, its first the wrap point's, 1
    QComboBox* ring = Combo(Dialog::IDC_CHANNEL_COMBO);
    ASSERT_TRUE(ring->isVisible());
    ASSERT_EQ(ring->count(), 4);
    EXPECT_EQ(ring->currentText().toStdString(), "1");
    // The list's data are channels counted from 0, while its texts count from 1. Choosing 2 gives
    // the ring's first sensor channel 2, and the sensor that had it takes channel 0, so no channel
    // occurs twice among the sensors.
    Choose(ring, ring->findData(2));
    EXPECT_EQ(Point(0).channel, 2);
    EXPECT_EQ(Point(2).channel, 0);
    EXPECT_EQ(Point(12).channel, 2) << "the wrap point too";
    const std::vector<TAG_LOC_TRIANGLE> after = dialog->Details().cells.triangles;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t z = 0; z < after.size(); ++z)
        for (int c = 0; c < 3; ++c) {
            // A triangle stores its corners both as point indexes and as channels, with the
            // channels in ascending order. The swap must therefore refresh the channels and sort
            // the corners again, or the two arrays would no longer match.
            const std::int32_t point = after[z].sensor[c];
            EXPECT_EQ(after[z].channel[c], Point(std::size_t(point)).channel) << z;
            EXPECT_TRUE(c == 0 || after[z].channel[c - 1] < after[z].channel[c]) << "sorted again";
        }
    // Choosing the channel it already has changes nothing.
    Choose(ring, ring->findData(2));
    EXPECT_EQ(Point(0).channel, 2);
}

TEST_F(VolumeDialog, AMarkersRightAndBottomEdgesMiss)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    const TAG_LOC_SENSOR& p = Point(0);
    const QPoint c = Marker(p);
    // With a marker size of 10 the hit area runs from 5 pixels before the centre to 4 after it:
    // the left and top edges belong to it, the right and bottom ones do not.
    EXPECT_TRUE(dialog->SensorToPlot(p, c.x() - 5, c.y() - 5));
    EXPECT_TRUE(dialog->SensorToPlot(p, c.x() + 4, c.y() + 4));
    EXPECT_FALSE(dialog->SensorToPlot(p, c.x() + 5, c.y()));
    EXPECT_FALSE(dialog->SensorToPlot(p, c.x(), c.y() + 5));
    EXPECT_FALSE(dialog->SensorToPlot(p, c.x() - 6, c.y()));
}

TEST_F(VolumeDialog, OkBelowTheRequiredBoundAsks)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    const std::uint32_t required = dialog->GetRequiredBound();
    // Makes sure that the 100 typed next really is below the requirement; otherwise no question
    // would come and the queued answers would be left over.
    ASSERT_GT(required, 100u);
    Type(Edit(Dialog::IDC_BOUND), "100");
    prompt.queueAnswer(plat::IDCANCEL);
    EXPECT_NE(DialogRunner::pressOk(*dialog), plat::IDOK) << "Cancel stays";
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");
    EXPECT_NE(LastMessage().find("not enough for installed location scheme"), std::string::npos);
    prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(dialog->Details().typeScale, 100) << "No keeps the bound";
    // An accepted dialog is closed, so it is shown again before the next OK. The bound of 100 kept
    // by No is still too low, which brings the question back.
    dialog->show();
    prompt.queueAnswer(plat::IDYES);
    const std::size_t asked = prompt.count();
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(dialog->Details().typeScale, std::int32_t(required)) << "Yes raises it";
    // Equal to the requirement: no question.
    dialog->show();
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(prompt.count(), asked + 1);
}

TEST_F(VolumeDialog, ZonesAreBrowsedDeletedAndBuiltAgain)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    EXPECT_FALSE(dialog->item(Dialog::IDC_NEXT_ZONE)->isEnabled());
    Click(Dialog::IDC_EDIT_ZONES);
    EXPECT_TRUE(dialog->item(Dialog::IDC_NEXT_ZONE)->isEnabled());
    // Placing sensors is switched off while zones are edited, so tests that use Apply must be out
    // of this mode.
    EXPECT_FALSE(dialog->item(Dialog::IDC_APPLY)->isEnabled());
    const std::string zone = dialog->itemText(Dialog::IDC_ZONE_TEXT);
    // Three corners are separated by two bars.
    EXPECT_EQ(std::count(zone.begin(), zone.end(), '|'), 2) << zone;
    Click(Dialog::IDC_PREV_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 15) << "from the first to the last";
    Click(Dialog::IDC_NEXT_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 0);
    Click(Dialog::IDC_DELETE_ZONE);
    EXPECT_EQ(dialog->ZoneCount(), 15u);
    // Zone 0 was deleted, and the selection goes to the last of the remaining 15, index 14.
    EXPECT_EQ(dialog->CurrentZone(), 14);
    // The rectangular form builds quadrangles over the development.
    QTest::mouseClick(dialog->item<QAbstractButton>(Dialog::IDC_RECTANGULAR), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(dialog->Details().cellKind, 0);
    EXPECT_GT(dialog->ZoneCount(), 0u);
    EXPECT_TRUE(dialog->Details().cells.triangles.empty());
    EXPECT_EQ(dialog->Details().cells.quadrangles.size(), dialog->ZoneCount());
    RenderPng(*dialog, "volume-cylinder-quadrangles");
}

TEST_F(VolumeDialog, ImportAndANewOriginMoveSensorsAndTheFilterBounds)
{
    TempDir dir;
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    // Binary mode writes the line ends as they stand here. The file counts sensors from 1, so its
    // line for sensor 1 moves point 0.
    std::ofstream(dir / "xy.txt", std::ios::binary) << "Sensor|X|Y\r\n1|700|100\r\n";
    // The queued path answers the file choice that the import button asks for, so it must be there
    // before the click.
    host.files.push_back(dir / "xy.txt");
    Click(Dialog::IDC_IMPORT);
    EXPECT_EQ(Point(0).x, 700);
    EXPECT_EQ(Point(0).y, 100);

    // Unset filter bounds: the lower X by the origin's step, the others from the development
    // (Lt 3000 long, 10.5 R = 5250 round it, 3.5 R above the axis).
    DialogRunner::ScopedScript shift("COriginShiftDlg", [](QDialog& shown) {
        auto& origin = static_cast<DialogBase&>(shown);
        Type(origin.item<QLineEdit>(COriginShiftDlg::IDC_X), "100");
        Type(origin.item<QLineEdit>(COriginShiftDlg::IDC_Y), "50");
        return DialogRunner::pressOk(shown);
    });
    Click(Dialog::IDC_ORIGIN_SHIFT);
    const VolumeDetails out = dialog->Details();
    EXPECT_EQ(out.surface.originShiftXMm, 100);
    EXPECT_EQ(out.surface.originShiftYMm, 50);
    // Bounds are measured from the new origin at 100, 50. In X they are 0 - 100 and 3000 - 100. In
    // Y the upper one is 3.5 * 500 - 50 = 1700 and the lower one 5250 less, -3550.
    EXPECT_EQ(out.common.filter.xMin, -100);
    EXPECT_EQ(out.common.filter.xMax, 2900);
    EXPECT_EQ(out.common.filter.yMax, 1700);
    EXPECT_EQ(out.common.filter.yMin, -3550);
    EXPECT_EQ(Edit(Dialog::IDC_ENTRY_X)->text().toStdString(), "600") << "700 from the new origin";
}

TEST_F(VolumeDialog, PlusAddsAZoneFromTheCandidatesOfTheZoneList)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    Click(Dialog::IDC_EDIT_ZONES);
    std::size_t offered = 0, presented = 0;
    // The script has to be registered before the click, as it works the list while that click is
    // still being handled. The counts are taken before OnAddOne changes them.
    DialogRunner::ScopedScript list("CZoneListDlg", [&](QDialog& d) {
        auto& zones = static_cast<CZoneListDlg&>(d);
        presented = zones.m_zones.PresentedCount();
        offered = zones.m_zones.AvailableCount();
        zones.OnAddOne();
        return DialogRunner::pressOk(zones);
    });
    Click(Dialog::IDC_ADD_ZONES);
    EXPECT_EQ(presented, 16u);
    EXPECT_GT(offered, 0u);
    EXPECT_EQ(dialog->ZoneCount(), 17u);
    EXPECT_EQ(dialog->itemText(Dialog::IDC_ZONE_COUNT), "17");
}

TEST_F(VolumeDialog, ABeltIsDraggedFromWithinAPixelOfItsLine)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    CanvasWidget* picture = dialog->Picture();
    // The second belt's line, between sensors' markers.
    const int line = dialog->CentreOf(1500, 0).x;
    // -2500 lies below the ring's lowest point, its wrap at -1963, so the press meets the belt's
    // line and not a marker.
    const int y = dialog->CentreOf(1500, -2500).y;
    // The pointer moving over the picture, no button held.
    const auto hover = [&](int x) {
        // The event is built by hand to state that no button is down, and sendEvent delivers it at
        // once, so the cursor can be read straight afterwards.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), picture->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        return picture->cursor().shape();
    };
    EXPECT_NE(hover(line + 3), Qt::SizeHorCursor) << "three pixels off: no belt";
    EXPECT_EQ(hover(line - 1), Qt::SizeHorCursor);
    EXPECT_EQ(hover(line), Qt::SizeHorCursor);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(line, y));
    const int to = dialog->CentreOf(2000, 0).x;
    QTest::mouseMove(picture, QPoint(to, y));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(to, y));
    // A pixel covers several millimetres here, so the belt lands on the place its pixel maps back
    // to, not on exactly 2000. The ring and the wrap point are compared with that place.
    const std::int32_t at = dialog->FromPicture(to, y).x;
    EXPECT_NEAR(at, 2000, 5);
    EXPECT_EQ(dialog->Belts()[1], at);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(Point(i).x, at) << "the ring went with its belt";
    EXPECT_EQ(Point(13).x, at);
    EXPECT_EQ(dialog->itemText(Dialog::IDC_CHANNEL_TEXT), "belt 2");
}

TEST_F(VolumeDialog, AZonesCornerDroppedOnAnotherPointTakesIt)
{
    Open<CCylinderVolumeDlg>(Vessel(LOC_CYLINDER, Shell(12)));
    Click(Dialog::IDC_EDIT_ZONES);
    const TAG_LOC_TRIANGLE zone = dialog->Details().cells.triangles.at(0);
    // A corner dropped on empty shell, or on another corner of the zone, changes nothing.
    const auto drag = [&](std::int32_t from, QPoint to) {
        CanvasWidget* picture = dialog->Picture();
        QTest::mousePress(picture, Qt::LeftButton, {}, Marker(Point(std::size_t(from))));
        QTest::mouseMove(picture, to);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
        return dialog->Details().cells.triangles.at(0);
    };
    // Compares the corners by point index, not by channel: a wrap point has the channel of its
    // ring's first sensor and would look the same.
    const auto same = [](const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b) {
        return std::equal(std::begin(a.sensor), std::end(a.sensor), std::begin(b.sensor));
    };
    const std::int32_t corner = zone.sensor[0];
    EXPECT_TRUE(same(drag(corner, Marker(TAG_LOC_SENSOR{0, 0, 2000, -2500, 0})), zone));
    EXPECT_TRUE(same(drag(corner, Marker(Point(std::size_t(zone.sensor[1])))), zone));
    // Dropped on sensor 12 (index 11, on the third belt), the corner becomes it.
    ASSERT_EQ(std::count(std::begin(zone.sensor), std::end(zone.sensor), 11), 0);
    const TAG_LOC_TRIANGLE changed = drag(corner, Marker(Point(11)));
    EXPECT_EQ(std::count(std::begin(changed.sensor), std::end(changed.sensor), 11), 1);
    EXPECT_EQ(std::count(std::begin(changed.sensor), std::end(changed.sensor), corner), 0);
    EXPECT_TRUE(changed.channel[0] < changed.channel[1] && changed.channel[1] < changed.channel[2]);
}

TEST_F(VolumeDialog, AVerticalCylinderStandsWithItsPointsTurnedAQuarter)
{
    VolumeDetails d = Vessel(LOC_CYLINDER, Shell(12));
    d.orientation = 1;
    Open<CCylinderVolumeDlg>(d);
    // The quarter turn takes x, y to y, -x: the first sensor, 500, 1571 when lying, comes to 1571,
    // -500. Belt positions become negative for the same reason, and the origin of the fields moves
    // to the lower end, at -3000.
    EXPECT_EQ(Point(0).x, 1571);
    EXPECT_EQ(Point(0).y, -500);
    EXPECT_EQ(dialog->Belts(), (std::vector<std::int32_t>{-500, -1500, -2500}));
    EXPECT_EQ(dialog->Details().surface.originShiftYMm, -3000);
    RenderPng(*dialog, "volume-cylinder-vertical");
}

// ---- The cone ----

TEST_F(VolumeDialog, AConesBeltsLieOnTheirCirclesAroundTheApex)
{
    VolumeDetails d = Vessel(LOC_CONE, Shell(12));
    d.lengthMm = 1000;
    d.widthMm = 1000;
    d.heightMm = 2000;
    CConeVolumeDlg& cone = Open<CConeVolumeDlg>(d);
    EXPECT_EQ(cone.windowTitle().toStdString(), "Cone volume details setup dialog");
    ASSERT_EQ(dialog->Points().size(), 12u + 3u);
    EXPECT_EQ(dialog->Belts(), (std::vector<std::int32_t>{0, 500, 1000}));
    // The twelve sensors are shared out as 3, 4 and 5, close to the 2 : 3 : 4 of the
    // circumferences at the three belts.
    const std::vector<double> u{0, 0, 0, 500, 500, 500, 500, 1000, 1000, 1000, 1000, 1000};
    for (std::size_t i = 0; i < u.size(); ++i) {
        // The exact places are kept beside the whole millimetres of the points. The apex of the
        // development is 1000 mm left of the first belt, so a sensor u along the cone must lie
        // 1000 + u from it, a check that rounded values would fail at this tolerance.
        const double x = cone.ExactX()[i], y = cone.ExactY()[i];
        EXPECT_NEAR(std::hypot(x + 1000, y), 1000 + u[i], 1e-6) << i;
        EXPECT_EQ(Point(i).x, std::lround(x));
    }
    EXPECT_EQ(dialog->GetOptionsLength(), std::lround(std::sqrt(1000.0 * 1000 + std::pow(std::numbers::pi * 500, 2))));
    // a + b − 2 triangles between belts of a and b points, each belt closed by its wrap point.
    EXPECT_EQ(dialog->ZoneCount(), (4u + 5u - 2u) + (5u + 6u - 2u));
    // The button toggles: the first click shows the zones for the picture, the second returns to
    // the layout, where Apply works again.
    Click(Dialog::IDC_EDIT_ZONES);
    RenderPng(*dialog, "volume-cone");
    Click(Dialog::IDC_EDIT_ZONES);
    RenderPng(*dialog, "volume-cone-layout");

    // A sensor typed 100 mm along and 50 mm round from the origin lies there on the surface.
    ChoosePoint(0);
    Type(Edit(Dialog::IDC_COORD_X), "100");
    Type(Edit(Dialog::IDC_COORD_Y), "50");
    Click(Dialog::IDC_APPLY);
    // ConvertCoords overwrites both arguments. With false it goes from the flat picture back to
    // the distances along and round the cone, which must be the typed 100 and 50.
    double su = cone.ExactX()[0], sv = cone.ExactY()[0];
    cone.Development().ConvertCoords(su, sv, false);
    EXPECT_NEAR(su, 100, 1e-6);
    EXPECT_NEAR(sv, 50, 1e-6);
    EXPECT_EQ(Edit(Dialog::IDC_ENTRY_X)->text().toStdString(), "100");
    // Beyond the end circle: refused.
    Type(Edit(Dialog::IDC_COORD_X), "1001");
    Click(Dialog::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
}

TEST_F(VolumeDialog, AVerticalConeIsDrawnStandingAndItsBeltsMoveAlongY)
{
    VolumeDetails d = Vessel(LOC_CONE, Shell(9));
    d.lengthMm = 1000;
    // A width of 0 brings the cone to a point, so its first belt shrinks to the apex and holds a
    // single sensor.
    d.widthMm = 0;
    d.heightMm = 2000;
    d.orientation = 1;
    d.cellKind = 0;
    Open<CConeVolumeDlg>(d);
    EXPECT_EQ(dialog->Details().surface.originShiftYMm, -1000);
    // Belts of 1, 3 and 5 sensors; the apex's single sensor has no wrap point and no belt entry.
    EXPECT_EQ(dialog->Belts(), (std::vector<std::int32_t>{-500, -1000}));
    RenderPng(*dialog, "volume-cone-vertical");
    // Belt entries follow the nine sensors and leave out the apex, so 9 + 1 is the belt at -1000,
    // the second in Belts().
    ChoosePoint(9 + 1);
    EXPECT_FALSE(Edit(Dialog::IDC_COORD_X)->isVisible()) << "a vertical belt has only its Y";
    Type(Edit(Dialog::IDC_COORD_Y), "100");
    Click(Dialog::IDC_APPLY);
    // Typed values count from the origin at the lower end: -1000 + 100 = -900.
    EXPECT_EQ(dialog->Belts()[1], -900);
}

// ---- Through the set-up ----

TEST(VolumeDetailsThroughTheSetUp, ACylinderSelectedDetailedAndSavedReloadsAsTheRunningGroup)
{
    SetupRig rig;
    TempDir dir;
    plat::ScriptedPrompt managerPrompt;
    LocManagerRig manager(16, managerPrompt);
    TAG_LOC_GROUP drum;
    drum.Name = "Drum";
    drum.SchemeType = LOC_CYLINDER;
    drum.LengthMm = 3000;
    drum.WidthMm = 1000;
    drum.CellKind = 1;
    // Positions and belts are left unset, so the places checked below can come only from the
    // dialogs.
    for (std::int32_t channel = 0; channel < 12; ++channel)
        drum.Sensors.push_back({channel, 0, 0, 0, 0});
    drum.SensorCount = 12;
    ASSERT_NO_FATAL_FAILURE(manager.Open({drum}));

    LocSetupEditor editor(rig.env);
    const std::filesystem::path file = dir / "drum.lfg";
    VolumeDetails shown;
    // The three scripts nest: the set-up dialog's script opens the other two by its buttons. They
    // must be registered before EditLocalCfg and live until it returns.
    DialogRunner::ScopedScript select("C3DSelectChanDlg", [](QDialog& d) {
        auto& vessel = static_cast<C3DSelectChanDlg&>(d);
        Type(vessel.item<QLineEdit>(C3DSelectChanDlg::IDC_BELTS), "3");
        return DialogRunner::pressOk(vessel);
    });
    DialogRunner::ScopedScript details("CCylinderVolumeDlg", [&](QDialog& d) {
        auto& drumDialog = static_cast<CCylinderVolumeDlg&>(d);
        // Copied before OK, as the reference for both the running group and the saved file.
        shown = drumDialog.Details();
        return DialogRunner::pressOk(drumDialog);
    });
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        // The group has to be selected in the list first, since Select and Details work on the
        // selected one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_SELECT)->click();
        dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
        // Queued before Save, which asks for the file name.
        rig.host.files.push_back(file);
        dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_SAVE)->click();
        return DialogRunner::pressOk(dialog);
    });
    ASSERT_TRUE(manager.manager.EditLocalCfg(editor));
    ASSERT_EQ(shown.sensors.size(), 15u) << "the dialog ran on the selected channels and belts";
    EXPECT_EQ(shown.cells.triangles.size(), 16u);

    // The running group holds what the dialog gave back.
    ASSERT_NE(manager.manager.Group(0), nullptr);
    // The manager's own group is read here, not the editor's copy, so this shows that OK in the
    // set-up reached it.
    const TAG_LOC_GROUP& running = manager.manager.Group(0)->Settings();
    EXPECT_EQ(running.BeltCount, 3u);
    EXPECT_EQ(running.CellCount, 16u);
    ASSERT_EQ(running.Sensors.size(), 15u);
    for (std::size_t i = 0; i < running.Sensors.size(); ++i) {
        EXPECT_EQ(running.Sensors[i].x, shown.sensors[i].x) << i;
        EXPECT_EQ(running.Sensors[i].y, shown.sensors[i].y) << i;
    }
    EXPECT_EQ(running.Sensors[13].y, -1963);
    ASSERT_EQ(running.Triangles.size(), 16u);
    EXPECT_EQ(running.TypeScale, shown.typeScale);

    // The saved file reloads to the same sensors and cells.
    LocSetupModel model(sorvikStrings(), 1, 0, {}, ClusterMapSettings{});
    model.SetChannelCount(16);
    const LocSetupPrompt messages(sorvikStrings(), rig.prompt);
    LocConfigStore store(messages, rig.kernel, rig.host, nullptr);
    ASSERT_TRUE(store.Load(model, file.string())) << rig.LastMessage();
    ASSERT_EQ(model.GroupCount(), 1u);
    const TAG_LOC_GROUP& loaded = model.Group(0);
    // SensorCount is the 12 real sensors, while the list also carries the three wrap points, 15 in
    // all. Both must survive saving, because the triangles refer to wrap points by index.
    EXPECT_EQ(loaded.SensorCount, 12u);
    ASSERT_EQ(loaded.Sensors.size(), running.Sensors.size());
    for (std::size_t i = 0; i < loaded.Sensors.size(); ++i) {
        EXPECT_EQ(loaded.Sensors[i].channel, running.Sensors[i].channel) << i;
        EXPECT_EQ(loaded.Sensors[i].kind, running.Sensors[i].kind) << i;
        EXPECT_EQ(loaded.Sensors[i].x, running.Sensors[i].x) << i;
        EXPECT_EQ(loaded.Sensors[i].y, running.Sensors[i].y) << i;
    }
    ASSERT_EQ(loaded.Triangles.size(), running.Triangles.size());
    for (std::size_t z = 0; z < loaded.Triangles.size(); ++z)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(loaded.Triangles[z].sensor[c], running.Triangles[z].sensor[c]) << z;
            EXPECT_EQ(loaded.Triangles[z].channel[c], running.Triangles[z].channel[c]) << z;
        }
    EXPECT_EQ(loaded.CellCount, 16u);
}

} // namespace
