// The planar scheme's details dialog as the operator meets it: sensors placed from a
// reference, by the wall's rows, from a file and by dragging; the zones built, browsed,
// picked from the zone list and reshaped by a dragged corner; the bound region's question on
// OK; and the plot's geometry.
#include "SetupRig.h"

#include "main/locsetup/CPlaneSchemeDlg.h"
#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/PlaneDetailsEditor.h"
#include "main/locsetup/ZoneBuildProgressWindow.h"

#include "common/ui/CLoadProgressDlg.h"

#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"
#include "DetailsThroughSetup.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <tuple>

namespace {

using Corners = std::vector<std::array<std::int32_t, 3>>;

// Light colours, one for each channel, so that the zones they fill leave the plot readable.
COLORREF Colour(std::size_t i)
{
    // The remainder makes the colours repeat after four: indexes 0 and 4 both give RGB(120, 200,
    // 240), and index 3 gives RGB(240, 200, 150).
    return RGB(120 + 40 * (i % 4), 200, 240 - 30 * (i % 4));
}

// Holds the dialog under test and shortcuts to its controls. The environment comes from a base
// class, so it is still alive when the dialog member is destroyed. Tests read results through
// Details() and Zones(), which means they see the dialog's working state even before OK.
struct PlaneDialog : testing::Test, SetupRig {
    std::unique_ptr<CPlaneSchemeDlg> dialog;
    TempDir dir;

    // Scripts belong to DialogRunner rather than to the fixture, so one left behind could answer a
    // dialog in a later test.
    ~PlaneDialog() override { DialogRunner::clearScripts(); }

    // Each point becomes a sensor of kind 0 whose channel equals its index, so tests can use the
    // two interchangeably until something reorders the sensors. The type scale acts as the region
    // bound in millimetres; 100000 is far above the 1118 mm diagonal of the default rectangle, so
    // OK has no reason to ask about it.
    static PlaneDetails Plane(const std::vector<std::pair<std::int32_t, std::int32_t>>& points, std::int32_t l = 1000,
                              std::int32_t h = 500)
    {
        PlaneDetails d;
        d.schemeType = 1;
        d.extent1Mm = l;
        d.extent2Mm = h;
        d.velocityMs = 3000;
        d.typeScale = 100000;
        d.sensorImageSize = 10;
        for (std::size_t i = 0; i < points.size(); ++i)
            d.sensors.push_back({std::int32_t(i), 0, points[i].first, points[i].second, Colour(i)});
        d.sensorCount = std::uint32_t(points.size());
        return d;
    }
    CPlaneSchemeDlg& Open(const PlaneDetails& d)
    {
        dialog = std::make_unique<CPlaneSchemeDlg>(env, d);
        dialog->initDialog();
        dialog->show();
        return *dialog;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QAbstractButton>(id), Qt::LeftButton); }
    QLineEdit* Edit(int id) { return dialog->item<QLineEdit>(id); }
    QComboBox* Combo(int id) { return dialog->item<QComboBox>(id); }
    TAG_LOC_SENSOR Sensor(std::size_t i) const { return dialog->Details().sensors.at(i); }
    // Returns sensor indexes, not channels. The two differ once sensors are reordered or a channel
    // has copies.
    Corners Triangles() const
    {
        Corners zones;
        for (const TAG_LOC_TRIANGLE& t : dialog->Zones().Triangles())
            zones.push_back({t.sensor[0], t.sensor[1], t.sensor[2]});
        return zones;
    }
};

TEST_F(PlaneDialog, AWallGetsItsTwoRowsWithTheSeamCopies)
{
    // The sensors all start at (0, 0), so the expected positions can come only from the dialog's
    // own layout. Six sensors leave five steps along the wall: 3750 / 5 = 750 mm, alternating
    // between the lower row at 0 and the upper row at 1000.
    PlaneDetails d = Plane({}, 3750, 1000);
    d.schemeType = 9;
    for (std::int32_t channel = 0; channel < 4; ++channel)
        d.sensors.push_back({channel, 0, 0, 0, Colour(std::size_t(channel))});
    // The copies of channels 0 and 1 have kind 1 and continue the same rows. Four channels at 750
    // mm make a turn of 3000 mm, so channel 0 appears again at x = 3000 and channel 1 at 3750.
    d.sensors.push_back({0, 1, 0, 0, Colour(0)});
    d.sensors.push_back({1, 1, 0, 0, Colour(1)});
    Open(d);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{0, 0},       {750, 1000}, {1500, 0},
                                                                      {2250, 1000}, {3000, 0},   {3750, 1000}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Sensor(i).x, expected[i].first) << i;
        EXPECT_EQ(Sensor(i).y, expected[i].second) << i;
    }
    EXPECT_TRUE(Edit(CPlaneSchemeDlg::IDC_LOWER_SHIFT)->isEnabled()) << "a wall's rows shift";
    RenderPng(*dialog, "plane-scheme-wall");

    // A row shift that would take a row off the wall is refused and undone with the Apply.
    Type(Edit(CPlaneSchemeDlg::IDC_UPPER_SHIFT), "10");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Sensor(1).y, 1000);
    Type(Edit(CPlaneSchemeDlg::IDC_UPPER_SHIFT), "-100");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(Sensor(1).y, 900);
    EXPECT_EQ(Sensor(0).y, 0);
}

TEST_F(PlaneDialog, ApplyPlacesFromACornerUpToTheRectanglesEdge)
{
    Open(Plane({{100, 100}, {200, 200}, {300, 300}}));
    QComboBox* reference = Combo(CPlaneSchemeDlg::IDC_REFERENCE);
    // Channels are listed one-based, after one leading entry, so index 1 is channel 0. Entry 6 is
    // the corner (1000, 500), from which the offsets -100 and -50 lead to (900, 450).
    ASSERT_EQ(reference->count(), 8);
    EXPECT_EQ(reference->itemText(1).toStdString(), "1 channel");
    EXPECT_EQ(reference->itemText(6).toStdString(), "RightTopCorn.");
    Choose(reference, 6);
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_X), "-100");
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_Y), "-50");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(Sensor(0).x, 900);
    EXPECT_EQ(Sensor(0).y, 450);
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_X), "0");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(Sensor(0).x, 1000) << "x = L lies on the rectangle";
    // The count is taken before the refused Apply to prove that exactly one message appears. An
    // offset of 1 from the right edge means x = 1001, just outside the inclusive limit of 1000.
    const std::size_t asked = prompt.count();
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_X), "1");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(LastMessage(), "Input Error");
    EXPECT_EQ(Sensor(0).x, 1000);
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_SHIFT_X)->text().toStdString(), "0") << "the old offset is shown again";
}

TEST_F(PlaneDialog, ANewOriginMovesTheFilterBounds)
{
    PlaneDetails d = Plane({{100, 100}, {200, 200}, {300, 300}});
    d.common.filter.xMin = 40;
    d.common.filter.yMax = 300;
    Open(d);
    // The script has to be in place before the click, because the click opens the shift dialog and
    // expects an answer from it.
    DialogRunner::ScopedScript shift("COriginShiftDlg", [](QDialog& shown) {
        Type(static_cast<DialogBase&>(shown).item<QLineEdit>(1311), "100");
        return DialogRunner::pressOk(shown);
    });
    Click(CPlaneSchemeDlg::IDC_ORIGIN_SHIFT);
    const PlaneDetails out = dialog->Details();
    EXPECT_EQ(out.surface.originShiftXMm, 100);
    // Bounds are kept relative to the origin: 40 - 100 = -60. The unset upper bound is filled from
    // the length, 1000 - 100 = 900. Sensor 0 stays where it is at x = 100, so its distance from
    // the new origin reads 0.
    EXPECT_EQ(out.common.filter.xMin, -60);
    EXPECT_EQ(out.common.filter.xMax, 900) << "unset: L from the new origin";
    EXPECT_EQ(out.common.filter.yMax, 300) << "no step along Y";
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_FROM_ORIGIN_X)->text().toStdString(), "0");
}

TEST_F(PlaneDialog, ImportAddressesASeamCopyByItsKind)
{
    PlaneDetails d = Plane({{0, 0}, {0, 0}, {0, 0}}, 3000, 1000);
    // Two sensors share channel 4 and differ only in kind, so an import that matched by channel
    // alone would move the wrong one or both.
    d.sensors[0].channel = 4;
    d.sensors[1].channel = 4;
    d.sensors[1].kind = 1;
    d.sensors[2].channel = 6;
    Open(d);
    // File numbers are one-based, with the kind in brackets: "5(1)" is channel 4 of kind 1, and a
    // plain "7" is channel 6 of kind 0. The header and the row without a sensor must move nothing.
    // Binary mode keeps the line ends as written, and the temporary stream is closed at the end of
    // the statement, before the import reads the file.
    std::ofstream(dir / "xy.txt", std::ios::binary) << "Sensor|X|Y\r\n5(1)|1200|300\r\n|7|7\r\n7|10|20\r\n";
    host.files.push_back(dir / "xy.txt");
    Click(CPlaneSchemeDlg::IDC_IMPORT);
    EXPECT_EQ(Sensor(0).x, 0) << "the kind-0 sensor of the channel stays";
    EXPECT_EQ(Sensor(1).x, 1200);
    EXPECT_EQ(Sensor(1).y, 300);
    EXPECT_EQ(Sensor(2).x, 10);
    EXPECT_EQ(Sensor(2).y, 20);
}

TEST_F(PlaneDialog, ThePlotMapsMillimetresToPixelsAndHitsTheSensorsSquare)
{
    Open(Plane({{200, 100}, {1000, 500}, {0, 0}}));
    CanvasWidget* plot = dialog->Plot();
    // The widget gets the same size as the recorded drawing, so mouse positions and drawn
    // positions share one mapping. At 555 x 305 it is half a pixel per millimetre from (10, 275),
    // with Y upwards: (200, 100) mm falls on (10 + 100, 275 - 50) = (110, 225).
    plot->setFixedSize(555, 305);
    QCoreApplication::processEvents();
    RecordingCanvas dc;
    dialog->DrawPlot(dc, 555, 305);
    const std::vector<GdiCanvas::Primitive> dots = dc.primitives(GdiCanvas::Shape::Ellipse);
    ASSERT_EQ(dots.size(), 3u);
    // Sensors are drawn last first, so sensor 0 is the third dot.
    EXPECT_EQ(dots[2].points, (std::vector<GdiPoint>{{105, 220}, {115, 230}})) << "centred at (110, 225)";
    EXPECT_EQ(dots[2].brush.color, Colour(0));
    EXPECT_EQ(dots[1].points, (std::vector<GdiPoint>{{505, 20}, {515, 30}}));
    // The hit square is half-open: x from 105 to 114 and y from 220 to 229 belong to the sensor,
    // while 115 and 230 do not.
    for (auto [x, y, hit] : std::vector<std::tuple<int, int, int>>{
             {105, 220, 0}, {114, 229, 0}, {104, 225, -1}, {115, 225, -1}, {110, 219, -1}, {110, 230, -1}})
        EXPECT_EQ(dialog->SensorAt(x, y), hit) << x << "," << y;

    // Dragged to the plot's middle: (500, 250) mm.
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(110, 225));
    // The mapping runs backwards here: (260 - 10) / 0.5 = 500 and (275 - 150) / 0.5 = 250.
    QTest::mouseMove(plot, QPoint(260, 150));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(260, 150));
    EXPECT_EQ(Sensor(0).x, 500);
    EXPECT_EQ(Sensor(0).y, 250);
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_FROM_ORIGIN_Y)->text().toStdString(), "250");
}

TEST_F(PlaneDialog, NewZonesOnASquareAndTheZoneListFromPlus)
{
    PlaneDetails d = Plane({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, 10);
    // The group arrives with a zone that building would not produce, which shows that entering the
    // zone view keeps existing zones and that only New zones replaces them.
    d.cells.triangles = {{{0, 1, 2}, {0, 1, 2}}};
    d.cells.cellCount = 1;
    Open(d);
    Click(CPlaneSchemeDlg::IDC_EDIT_ZONES);
    EXPECT_EQ(Triangles(), (Corners{{0, 1, 2}})) << "the group's own zone";
    Click(CPlaneSchemeDlg::IDC_NEW_ZONES);
    EXPECT_EQ(Triangles(), (Corners{{0, 1, 3}, {1, 2, 3}}));
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_ZONE_COUNT)->text().toStdString(), "2");
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_ZONE_TEXT)->text().toStdString(), "1|2|4");
    EXPECT_FALSE(Edit(CPlaneSchemeDlg::IDC_SHIFT_X)->isEnabled()) << "the zone view locks the coordinates";
    // Browsing wraps at both ends: back from zone 0 goes to the last, zone 1, and forward from
    // there returns to 0.
    Click(CPlaneSchemeDlg::IDC_PREV_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 1);
    Click(CPlaneSchemeDlg::IDC_NEXT_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 0);

    // "+": the current zones presented, the other candidates available; one more is taken.
    std::size_t presented = 0, available = 0;
    DialogRunner::ScopedScript list("CZoneListDlg", [&](QDialog& shown) {
        auto& zones = static_cast<CZoneListDlg&>(shown);
        presented = zones.m_zones.PresentedCount();
        available = zones.m_zones.AvailableCount();
        zones.item<QListWidget>(CZoneListDlg::IDC_AVAILABLE)->setCurrentRow(0);
        zones.OnAddOne();
        return DialogRunner::pressOk(shown);
    });
    Click(CPlaneSchemeDlg::IDC_ADD_ZONES);
    // Four sensors allow four different triangles. Two are already zones, which leaves two
    // available; taking one brings the total to three.
    EXPECT_EQ(presented, 2u);
    EXPECT_EQ(available, 2u);
    EXPECT_EQ(dialog->Zones().ZoneCount(), 3u);

    // The rectangular form rebuilds at once: one zone of all four corners.
    Click(CPlaneSchemeDlg::IDC_RECTANGULAR);
    ASSERT_EQ(dialog->Zones().Quadrangles().size(), 1u);
    EXPECT_EQ(dialog->Zones().Quadrangles()[0].extra, -1);
    EXPECT_EQ(dialog->CurrentZone(), 0);
    RenderPng(*dialog, "plane-scheme-zones");
}

TEST_F(PlaneDialog, ACornerDroppedOnAnotherSensorReshapesTheZone)
{
    PlaneDetails d = Plane({{0, 0}, {1000, 0}, {0, 500}, {1000, 500}});
    d.cells.triangles = {{{0, 1, 2}, {0, 1, 2}}};
    d.cells.cellCount = 1;
    Open(d);
    CanvasWidget* plot = dialog->Plot();
    plot->setFixedSize(555, 305);
    QCoreApplication::processEvents();
    Click(CPlaneSchemeDlg::IDC_EDIT_ZONES);
    ASSERT_EQ(Triangles(), (Corners{{0, 1, 2}}));
    // Sensor 0 at (0, 0) mm is at (10, 275); sensor 3 at (1000, 500) mm at (510, 25).
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(10, 275));
    // The plot is drawn while the button is still down, since the white outline is wanted in
    // mid-drag. Its last polyline must start at the mouse position instead of at sensor 0.
    QTest::mouseMove(plot, QPoint(300, 100));
    RecordingCanvas dc;
    dialog->DrawPlot(dc, 555, 305);
    const std::vector<GdiCanvas::Primitive> outline = dc.primitives(GdiCanvas::Shape::Polyline);
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.back().pen.color, RGB(255, 255, 255));
    EXPECT_EQ(outline.back().points.front(), (GdiPoint{300, 100})) << "the corner follows the mouse";
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(510, 25));
    // Replacing sensor 0 by 3 gives 3, 1, 2, which is stored in ascending order. The channels must
    // be rearranged together with the sensor indexes, hence the check of the third channel.
    EXPECT_EQ(Triangles(), (Corners{{1, 2, 3}})) << "re-sorted by channel";
    EXPECT_EQ(dialog->Zones().Triangles()[0].channel[2], 3);

    // Dropped on nothing, the zone stays.
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(510, 25));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(300, 150));
    EXPECT_EQ(Triangles(), (Corners{{1, 2, 3}}));
}

TEST_F(PlaneDialog, OkAsksToRaiseABoundRegionBelowTheWidestZone)
{
    PlaneDetails d = Plane({{0, 0}, {1000, 0}, {1000, 500}, {0, 500}});
    // However the rectangle is split, a triangle contains its diagonal, the square root of 1000² +
    // 500², about 1118 mm. A bound of 100 is therefore too small.
    d.typeScale = 100;
    Open(d);
    // Answers are queued before OK because the question is asked while OK is being handled. Cancel
    // leaves the dialog unaccepted, so the same dialog can be tried again with Yes.
    prompt.queueAnswer(plat::IDCANCEL);
    EXPECT_NE(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");
    EXPECT_EQ(LastMessage(), "Selected region bound, equals 100 [mm], not enough for installed location scheme!\n"
                             "Need to increase region bound up to 1118 [mm].\nDo it? ");
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    const PlaneDetails out = dialog->Details();
    EXPECT_EQ(out.typeScale, 1118);
    // No zones were supplied or edited here, so the two triangles come from OK itself.
    EXPECT_EQ(out.cells.cellCount, 2u);
    EXPECT_EQ(out.cellKind, 1);
}

TEST_F(PlaneDialog, APictureHasNoZonesAndChoosesItsBackground)
{
    PlaneDetailsEditor editor(env);
    PictureDetails picture;
    picture.lengthMm = 1000;
    picture.widthMm = 500;
    // For a picture the type scale carries the background colour instead of a region bound, and
    // the filter button is relabelled to choose it. The colour picked through the host must reach
    // the caller's structure after OK.
    picture.typeScale = int(RGB(10, 20, 30));
    picture.sensors = {{0, 0, 100, 100, 0}, {1, 0, 200, 200, 0}};
    picture.sensorCount = 2;
    host.colour = RGB(1, 2, 3);
    DialogRunner::ScopedScript script("CPlaneSchemeDlg", [](QDialog& shown) {
        auto& plane = static_cast<CPlaneSchemeDlg&>(shown);
        EXPECT_EQ(plane.itemText(CPlaneSchemeDlg::IDC_FILTER), "BackGround");
        EXPECT_FALSE(plane.item<QWidget>(CPlaneSchemeDlg::IDC_EDIT_ZONES)->isEnabled());
        EXPECT_FALSE(plane.item<QWidget>(CPlaneSchemeDlg::IDC_ADVANCED)->isEnabled());
        plane.OnFilter();
        return DialogRunner::pressOk(shown);
    });
    ASSERT_TRUE(editor.Edit(picture));
    EXPECT_EQ(picture.typeScale, int(RGB(1, 2, 3)));
    EXPECT_EQ(picture.sensors[1].x, 200);
}

TEST_F(PlaneDialog, AutoAdvanceWrapsToTheFirstEntryAndMeasuresFromTheSensorJustPlaced)
{
    Open(Plane({{100, 100}, {200, 200}, {300, 300}}));
    dialog->item<QCheckBox>(CPlaneSchemeDlg::IDC_AUTO)->setChecked(true);
    QComboBox* channels = Combo(CPlaneSchemeDlg::IDC_CHANNELS);
    // Starting on the last entry makes the advance wrap to index 0. The sensor just placed at x =
    // 400 becomes the reference, so sensor 0 at x = 100 shows the offset 100 - 400 = -300.
    Choose(channels, 2);
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_X), "400");
    Type(Edit(CPlaneSchemeDlg::IDC_SHIFT_Y), "50");
    Click(CPlaneSchemeDlg::IDC_APPLY);
    EXPECT_EQ(Sensor(2).x, 400);
    EXPECT_EQ(Sensor(2).y, 50);
    EXPECT_EQ(channels->currentIndex(), 0);
    EXPECT_EQ(Combo(CPlaneSchemeDlg::IDC_REFERENCE)->currentText().toStdString(), "3 channel");
    EXPECT_EQ(Edit(CPlaneSchemeDlg::IDC_SHIFT_X)->text().toStdString(), "-300") << "sensor 1 seen from sensor 3";
}

TEST_F(PlaneDialog, EditingZonesOfAGroupWithoutZonesSortsTheSensorsOutwardAndBuildsThem)
{
    Open(Plane({{1000, 500}, {0, 500}, {1000, 0}, {0, 0}}));
    Click(CPlaneSchemeDlg::IDC_EDIT_ZONES);
    std::vector<std::int32_t> order;
    for (const TAG_LOC_SENSOR& s : dialog->Details().sensors)
        order.push_back(s.channel);
    // Distances from (0, 0) are 0, 500, 1000 and about 1118 mm for channels 3, 1, 2 and 0. The
    // sensors themselves change places in the details, so an index taken before this step may name
    // another sensor afterwards.
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 2, 0})) << "(0, 500) is nearer the corner than (1000, 0)";
    EXPECT_EQ(dialog->Zones().ZoneCount(), 2u);
    EXPECT_TRUE(dialog->item<QPushButton>(CPlaneSchemeDlg::IDC_EDIT_ZONES)->isChecked());
    // Deleting both zones ends the editing.
    Click(CPlaneSchemeDlg::IDC_DELETE_ZONE);
    EXPECT_EQ(dialog->CurrentZone(), 0) << "zone 0 deleted: the last becomes current";
    Click(CPlaneSchemeDlg::IDC_DELETE_ZONE);
    EXPECT_EQ(dialog->Zones().ZoneCount(), 0u);
    EXPECT_FALSE(dialog->item<QPushButton>(CPlaneSchemeDlg::IDC_EDIT_ZONES)->isChecked());
    EXPECT_TRUE(Edit(CPlaneSchemeDlg::IDC_SHIFT_X)->isEnabled());
}

// The progress window shown now, or null.
CLoadProgressDlg* ShownProgress()
{
    // Visibility is tested because a hidden window can still be among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<CLoadProgressDlg*>(w); p != nullptr && p->isVisible())
            return p;
    return nullptr;
}

TEST_F(PlaneDialog, ZoneBuildingShowsItsStepsInAProgressWindowOverTheDialog)
{
    QWidget owner;
    owner.show();
    ZoneBuildProgressWindow progress(sorvikStrings(), &owner);
    progress.Begin(IZoneBuildProgress::FillingCandidates, 4);
    CLoadProgressDlg* window = ShownProgress();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->itemText(CLoadProgressDlg::IDC_TEXT), "Filling list location zones (4) ...");
    EXPECT_FALSE(owner.isEnabled()) << "the dialog waits for the building";
    progress.Advance(50);
    EXPECT_EQ(window->PercentText(), "50%");
    progress.Begin(IZoneBuildProgress::TestingZones, 4);
    // The window is looked up again because the second step need not reuse the one shown for the
    // first.
    window = ShownProgress();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itemText(CLoadProgressDlg::IDC_TEXT), "Testing location zones ... please wait.");
    // End must both remove the window and enable the owner again; otherwise the dialog underneath
    // would stay locked.
    progress.End();
    EXPECT_EQ(ShownProgress(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
}

} // namespace

namespace {

// A 1000 × 1000 plate with a sensor at each corner, as the set-up holds it.
TAG_LOC_GROUP SquarePlate()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PLANE;
    g.Name = "Plate";
    g.LengthMm = 1000;
    g.WidthMm = 1000;
    g.VelocityMs = 3000;
    g.SensorImageSize = 10;
    // Sensors 0 and 1 span the lower edge and sensors 0 and 2 the left edge, which the test below
    // measures against each other.
    g.Sensors = {{0, 0, 0, 0, Colour(0)}, {1, 0, 1000, 0, Colour(1)}, {2, 0, 0, 1000, Colour(2)},
                 {3, 0, 1000, 1000, Colour(3)}};
    g.SensorCount = 4;
    return g;
}

// Opened from the set-up's Details, a square plate is drawn square, whatever the picture's
// shape, and its X scale is written to its end.
TEST(PlaneSetup, ASquarePlateIsDrawnSquareWithBothEndsOfItsScale)
{
    // Counts the sizes examined inside the callback. If the dialog never opened, the expectations
    // in there would not run, and only the final check for 3 would fail.
    int checked = 0;
    EditThroughDetails(SquarePlate(), "CPlaneSchemeDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CPlaneSchemeDlg&>(d);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        RenderPng(dialog, "plane-square-plate");
        CanvasWidget* plot = dialog.Plot();
        // Besides the actual size, one tall and one wide picture are drawn, so that a scale taken
        // separately for each axis would show up as unequal sides.
        for (const QSize size : {plot->size(), QSize(400, 600), QSize(700, 300)}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
            RecordingCanvas dc;
            dialog.DrawPlot(dc, size.width(), size.height());
            const std::vector<GdiCanvas::Primitive> dots = dc.primitives(GdiCanvas::Shape::Ellipse);
            ASSERT_EQ(dots.size(), 4u);
            // Drawn last first: sensor i is dot 3 − i; a dot's centre is the middle of its box.
            const auto centre = [&](std::size_t sensor) {
                const auto& p = dots[3 - sensor].points;
                return GdiPoint{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
            };
            // Pixel Y grows downwards, so the height is the lower sensor minus the upper one.
            const int across = centre(1).x - centre(0).x, up = centre(0).y - centre(2).y;
            EXPECT_GT(across, 100);
            EXPECT_EQ(across, up);
            EXPECT_LE(centre(1).x, size.width());
            EXPECT_LE(centre(0).y, size.height());
            int xEnds = 0;
            // Only text placed below the centre of sensor 0 counts, which keeps labels higher up
            // beside the plate from being taken for the ends of the X scale.
            for (const GdiCanvas::Primitive& t : dc.primitives(GdiCanvas::Shape::Text))
                if (t.points.at(0).y > centre(0).y && (t.text == "0" || t.text == "1000"))
                    ++xEnds;
            EXPECT_EQ(xEnds, 2) << "0 and 1000 under the plate";
            ++checked;
        }
    });
    EXPECT_EQ(checked, 3);
}

} // namespace
