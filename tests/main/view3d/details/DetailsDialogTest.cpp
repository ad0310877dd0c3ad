// The 3-D details dialog as the operator meets it: coordinates typed and applied, the region
// bound asked on OK, an import file, the automatic layouts, the turning preview, and the
// dialog reached from the location set-up's Details button.
#include "LocSetupFakes.h"
#include "SaveRendering.h"
#include "TempDir.h"

#include "common/ui/DialogRunner.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/view3d/details/C3DDetailsDlg.h"
#include "main/view3d/details/Details3DEditor.h"
#include "main/view3d/details/Details3DPreview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Takes channel, coordinates and kind in an order handy for the tests; the record itself holds the
// kind right after the channel.
TAG_LOC_SENSOR3D Sensor(std::int32_t channel, std::int32_t x = 0, std::int32_t y = 0, std::int32_t z = 0,
                        std::int32_t kind = 0)
{
    // The colour is a COLORREF with one full byte that moves with the channel: channel 0 gives
    // 0x0000FF (red), 1 gives 0x00FF00, 2 gives 0xFF0000, and 3 is red again. The strong colours
    // are what lets the sphere test find sensors by saturation.
    return {channel, kind, x, y, z, std::uint32_t(0x0000FF << (8 * (channel % 3)))};
}

// A 1000 mm cube of kind 5. The bound goes into typeScale, which the dialog reads as the region
// bound, or as the background colour when a test sets variant 7.
Details3D Volume(std::vector<TAG_LOC_SENSOR3D> sensors, std::int32_t bound)
{
    Details3D d;
    d.kind = 5;
    d.lengthMm = d.widthMm = d.heightMm = 1000;
    d.typeScale = bound;
    d.velocityMs = 3000;
    d.sensorImageSize = 10;
    // The count is taken before the vector is moved from on the next line; the other way round it
    // would be read from a moved-from vector.
    d.sensorCount = std::uint32_t(sensors.size());
    d.sensors = std::move(sensors);
    return d;
}

// A sphere of kind 3 with its radius in all three extents. The sensors get distinct channels but
// stay at 0, 0, 0, which the dialog takes as not placed yet, so opening it lays them out.
Details3D Sphere(std::size_t count, std::int32_t radius = 1000)
{
    Details3D d;
    d.kind = 3;
    d.lengthMm = d.widthMm = d.heightMm = radius;
    d.velocityMs = 3000;
    d.sensorImageSize = 10;
    for (std::size_t i = 0; i < count; ++i)
        d.sensors.push_back(Sensor(std::int32_t(i)));
    d.sensorCount = std::uint32_t(count);
    return d;
}

// The dialog as the screen shows it: a grab of the dialog keeps the preview's model but not the
// names drawn over it, so the preview's own picture goes on top.
void SaveDialog(C3DDetailsDlg& dialog, const std::string& name)
{
    QImage image = dialog.grab().toImage();
    QPainter painter(&image);
    Details3DPreview* preview = dialog.Preview();
    // The preview's top left corner is mapped into the dialog's coordinates, so that its picture
    // covers exactly the place it has in the grab.
    painter.drawImage(preview->mapTo(&dialog, QPoint(0, 0)), preview->grabFramebuffer());
    // The painter has to let go of the image before the image is saved.
    painter.end();
    image.save(RenderPath(QString::fromStdString(name + ".png")));
}

// Holds one dialog at a time over the location set-up's fakes. A test opens it with Open, works it
// through its controls by item number, and reads the outcome from Details() and from the questions
// the fake prompt recorded. Answers, files and colours have to be queued in the fakes before the
// click that needs them, because the click runs the whole handler before it returns.
class DetailsDialogTest : public ::testing::Test {
protected:
    C3DDetailsDlg& Open(const Details3D& d)
    {
        // A test may open several dialogs in turn: the new one is built before the old one is
        // destroyed, and references taken from the old one are then dead. The fakes are shared, so
        // their prompt count runs on from dialog to dialog.
        dialog = std::make_unique<C3DDetailsDlg>(fakes.env, d);
        EXPECT_TRUE(dialog->initDialog());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 10000));
        dialog->RotationTimer()->stop(); // the tests turn it tick by tick
        return *dialog;
    }
    void Type(int id, const std::string& text)
    {
        auto* edit = dialog->item<QLineEdit>(id);
        // With the old text selected, the first key typed replaces it; otherwise the new digits
        // would be added to the coordinate already shown.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QPushButton>(id), Qt::LeftButton); }
    // Selecting the index that is already current emits no change signal, so this loads a sensor's
    // coordinates into the fields just when the choice really changes.
    void Choose(int index) { dialog->item<QComboBox>(C3DDetailsDlg::IDC_CHANNEL)->setCurrentIndex(index); }
    // Types all three coordinates and applies them to the sensor chosen in the channel list, which
    // after Open is the first one.
    void ApplyAt(const std::string& x, const std::string& y, const std::string& z)
    {
        Type(C3DDetailsDlg::IDC_X, x);
        Type(C3DDetailsDlg::IDC_Y, y);
        Type(C3DDetailsDlg::IDC_Z, z);
        Click(C3DDetailsDlg::IDC_APPLY);
    }
    // Reads the dialog's own details, not the ones a test passed in; a wrong index throws instead
    // of reading past the end.
    const TAG_LOC_SENSOR3D& Stored(std::size_t i) const { return dialog->Details().sensors.at(i); }

    // Declared ahead of the dialog because members are destroyed in reverse order: the dialog goes
    // first, while the environment it was given still exists.
    LocSetupFakes fakes;
    TempDir dir;
    std::unique_ptr<C3DDetailsDlg> dialog;
};

// Follows both answers to the bound question in one dialog: Cancel leaves it open with nothing
// decided, and a second OK asks again, where Yes raises the bound and closes it.
TEST_F(DetailsDialogTest, ABoundShorterThanTheSensorsSpanIsAskedAboutOnOk)
{
    // Sensors 0 and 1 sit at opposite corners of the cube, 1000 * sqrt(3) = 1732.05 mm apart. That
    // is the largest distance in the scheme, and the bound of 1500 falls short of it.
    const Details3D d = Volume({Sensor(0, 0, 0, 0), Sensor(1, 1000, 1000, 1000), Sensor(2, 500, 0, 0),
                                Sensor(3, 0, 500, 0)},
                               1500);
    Open(d);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Three-Dimensional details setup dialog");
    fakes.prompt.queueAnswer(plat::IDCANCEL);
    Click(plat::IDOK);
    ASSERT_EQ(fakes.prompt.count(), 1u);
    EXPECT_EQ(fakes.prompt.questions()[0].text,
              "Selected region bound, equals 1500 [mm], not enough for installed location scheme!\n"
              "Need to increase region bound up to 1732 [mm].\nDo it? ");
    EXPECT_EQ(fakes.prompt.questions()[0].caption, "Input Error");
    EXPECT_TRUE(dialog->isVisible()) << "Cancel keeps the dialog open";
    fakes.prompt.queueAnswer(plat::IDYES);
    Click(plat::IDOK);
    EXPECT_EQ(dialog->result(), plat::IDOK);
    // The raised bound is the 1732 the question named, in whole millimetres.
    EXPECT_EQ(dialog->Details().typeScale, 1732);
}

// A refused entry must leave the stored sensor as it was and bring its old values back into the
// fields. The first half tries a negative height in a volume, the second the limits of a sphere's
// surface coordinates.
TEST_F(DetailsDialogTest, CoordinatesOutsideTheSchemeAreRefused)
{
    Open(Volume({Sensor(0), Sensor(1, 10, 20, 30), Sensor(2), Sensor(3)}, 2000));
    Choose(1);
    EXPECT_EQ(dialog->itemText(C3DDetailsDlg::IDC_Z), "30");
    // x and y lie well inside the 1000 mm cube, so z is the one value that can cause the refusal.
    ApplyAt("5", "6", "-1");
    ASSERT_EQ(fakes.prompt.count(), 1u);
    EXPECT_EQ(fakes.prompt.questions()[0].text, "Input Error");
    EXPECT_EQ(Stored(1).z, 30);
    EXPECT_EQ(dialog->itemText(C3DDetailsDlg::IDC_Z), "30") << "the stored coordinates are shown again";

    // On a sphere of radius 1000: longitudes to 2 pi R, latitudes to pi R / 2.
    Open(Sphere(4));
    struct Case {
        const char *x, *y;
        bool taken;
    };
    // Each pair straddles a limit: 2 * pi * 1000 = 6283.19 takes 6283 and refuses 6284, and pi *
    // 1000 / 2 = 1570.80 takes 1570 and refuses 1571. The last case shows that the latitude limit
    // holds to the south as well.
    for (const Case c : {Case{"6284", "0", false}, Case{"6283", "0", true}, Case{"0", "1571", false},
                         Case{"0", "1570", true}, Case{"0", "-1571", false}}) {
        // The prompt counts over the whole test, including the question from the volume above, so
        // a case is judged by whether the count grew during its own Apply.
        const std::size_t asked = fakes.prompt.count();
        ApplyAt(c.x, c.y, "0");
        EXPECT_EQ(fakes.prompt.count() == asked, c.taken) << c.x << " " << c.y;
        if (c.taken) {
            EXPECT_EQ(Stored(0).x, std::stoi(c.x));
            EXPECT_EQ(Stored(0).y, std::stoi(c.y));
        }
    }
}

// Lines are matched to sensors by the channel number as the operator sees it, one more than the
// channel field, with the point kind in brackets when there is one. So 5 reaches Sensor(4) and
// 5(2) reaches the same channel with kind 2. Sensor(5) would be 6, which no line names, and keeps
// its 50.
TEST_F(DetailsDialogTest, ImportMovesTheSensorsItsLinesName)
{
    const auto file = dir / "sensors.txt";
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before the import reads it.
    std::ofstream(file) << "Channel|X|Y|Z\n5|100|200|300\n5(2)|7|8|9\n0|1|2|3\n";
    Open(Volume({Sensor(0, 1, 1, 1), Sensor(4), Sensor(4, 0, 0, 0, 2), Sensor(5, 50, 50, 50)}, 2000));
    // The path the fake host hands back when the Import button asks for a file.
    fakes.host.files.push_back(file);
    Click(C3DDetailsDlg::IDC_IMPORT);
    EXPECT_EQ(fakes.host.prompts.at(0).filter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    EXPECT_EQ((std::array{Stored(1).x, Stored(1).y, Stored(1).z}), (std::array{100, 200, 300}));
    EXPECT_EQ((std::array{Stored(2).x, Stored(2).y, Stored(2).z}), (std::array{7, 8, 9}));
    EXPECT_EQ((std::array{Stored(0).x, Stored(0).y, Stored(0).z}), (std::array{1, 1, 1})) << "channel field 0";
    EXPECT_EQ(Stored(3).x, 50);
}

TEST_F(DetailsDialogTest, ASphereWithoutCoordinatesIsLaidOutAndItsMaximumVelocitySet)
{
    C3DDetailsDlg& d = Open(Sphere(10));
    EXPECT_EQ(d.windowTitle().toStdString(), "3D-Sphere details setup dialog");
    EXPECT_EQ(d.itemText(C3DDetailsDlg::IDC_BOUND), "3600");
    // Sensors 8 and 9 on the equator at 45 and 135 degrees of longitude.
    EXPECT_EQ(Stored(8).x, 785);
    // Longitude is stored as arc length on the radius of 1000: pi / 4 gives 785.4 and 3 * pi / 4
    // gives 2356.2.
    EXPECT_EQ(Stored(9).x, 2356);
    EXPECT_EQ(Stored(8).y, 0);
    EXPECT_EQ(Stored(9).y, 0);
    EXPECT_EQ(Stored(1).y, 615) << "the cube's corners at asin(1/sqrt 3) of latitude";
    QImage picture = d.Preview()->grabFramebuffer();
    SaveDialog(d, "details_sphere");
    // A sensor on the side that faces the viewer is drawn in its channel's colour.
    int coloured = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        // The sensor's stored arc lengths are turned into a place in the model and then into a
        // pixel, so the check follows the same projection as the drawing.
        const QPoint p = d.Preview()->Projected(d.Preview()->SensorPlace(Stored(i)));
        if (!picture.rect().contains(p))
            continue;
        const QColor c = picture.pixelColor(p);
        // Black background and grey lines have little or no saturation; a pixel that passes has a
        // real hue, as the sensors' pure red, green and blue do.
        coloured += c != QColor(0, 0, 0) && c.red() + c.green() + c.blue() > 0 && c.saturation() > 100 ? 1 : 0;
    }
    // Sensors on the far side may be hidden by the sphere, so a few of the ten are enough.
    EXPECT_GE(coloured, 3);
    d.onOK();
    EXPECT_EQ(d.Details().typeScale, 3600);
}

// One sensor with coordinates is enough to keep the layout away from the whole scheme: sensors 1
// to 3 stay at 0 although they were not placed. Once sensor 0 is cleared too, the same details are
// laid out on opening.
TEST_F(DetailsDialogTest, CylinderSensorsThatHaveCoordinatesAreNotLaidOutAgain)
{
    Details3D d;
    d.kind = 2;
    d.heightMm = d.widthMm = 1000;
    d.lengthMm = 4000;
    d.beltCount = 2;
    d.sensorImageSize = 10;
    d.sensors = {Sensor(0, 100, 200), Sensor(1), Sensor(2), Sensor(3)};
    d.sensorCount = 4;
    Open(d);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "3D-Volume details setup dialog");
    EXPECT_EQ(Stored(0).x, 100);
    EXPECT_EQ(Stored(1).x, 0);
    SaveDialog(*dialog, "details_cylinder_placed");
    // None placed yet: two belts of two round the shell, a quarter and three quarters along.
    d.sensors[0] = Sensor(0);
    Open(d);
    // The belts stand at 4000 / 4 = 1000 and 3 * 4000 / 4 = 3000, and the sensors fill one belt
    // before the next.
    EXPECT_EQ((std::array{Stored(0).x, Stored(1).x, Stored(2).x, Stored(3).x}), (std::array{1000, 1000, 3000, 3000}));
    // Half the circumference, pi * 1000 = 3141.59 rounded, so the two sensors of a belt stand
    // opposite each other.
    EXPECT_EQ(Stored(0).y, 3142);
    EXPECT_EQ(Stored(1).y, 0);
    SaveDialog(*dialog, "details_cylinder_laid_out");
}

TEST_F(DetailsDialogTest, ThePreviewTurnsADegreeATickAndTenAPageStep)
{
    C3DDetailsDlg& d = Open(Volume({Sensor(0, 0, 0, 0), Sensor(1, 1000, 0, 0), Sensor(2, 0, 1000, 0),
                                    Sensor(3, 500, 500, 1000)},
                                   2000));
    SaveDialog(d, "details_volume");
    const auto before = d.Preview()->Angles();
    // Angles are kept from 0 up to 360, so -70 reads as 290.
    EXPECT_DOUBLE_EQ(before[0], 290) << "the volume starts tilted by -70 degrees";
    EXPECT_TRUE(d.isItemChecked(C3DDetailsDlg::IDC_ROTATE));
    // Open has stopped the timer, so the ticks are made by hand and the angle after them is exact.
    d.OnTick();
    d.OnTick();
    EXPECT_DOUBLE_EQ(d.Preview()->Angles()[2], before[2] + 2) << "about Z";
    d.item<QScrollBar>(C3DDetailsDlg::IDC_VBAR)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_DOUBLE_EQ(d.Preview()->Angles()[0], 300) << "the vertical bar turns about X";
    // The bar has its own scale: it stands at 30 where the angle is 300.
    EXPECT_EQ(d.item<QScrollBar>(C3DDetailsDlg::IDC_VBAR)->value(), 30);
    d.item<QScrollBar>(C3DDetailsDlg::IDC_HBAR)->triggerAction(QAbstractSlider::SliderPageStepSub);
    // The added 360 and the remainder keep the expected angle in range when ten degrees back pass
    // zero: a start of 0 gives 2 - 10 = -8, which is 352.
    EXPECT_DOUBLE_EQ(d.Preview()->Angles()[2], std::fmod(before[2] + 2 - 10 + 360, 360));
    // The rotate button turns it by itself again, and stops it.
    Click(C3DDetailsDlg::IDC_ROTATE);
    // The button was checked from the start although Open had stopped the timer, so this first
    // click just clears it; the second starts the timer and the third stops it.
    EXPECT_FALSE(d.isItemChecked(C3DDetailsDlg::IDC_ROTATE));
    Click(C3DDetailsDlg::IDC_ROTATE);
    EXPECT_TRUE(d.RotationTimer()->isActive());
    Click(C3DDetailsDlg::IDC_ROTATE);
    EXPECT_FALSE(d.RotationTimer()->isActive());
}

// Both buttons open dialogs of their own, which scripts answer in place of the operator. What each
// script saw on entry shows the limits and the distance the details dialog worked out from the
// vessel's sizes.
TEST_F(DetailsDialogTest, FilterStartsFromTheSchemesExtentsAndAdvancedFromItsLength)
{
    Details3D d;
    d.kind = 2;
    d.heightMm = d.widthMm = 1000;
    // Heads of different lengths, 300 and 200, so that swapping them would show in the limits;
    // together they make the 500 that enters the total length of 5000.
    d.cover1LengthMm = 300, d.cover2LengthMm = 200;
    d.lengthMm = 4000 + 2 * 500;
    d.beltCount = 2;
    d.sensors = {Sensor(0, 10), Sensor(1), Sensor(2), Sensor(3)};
    d.sensorCount = 4;
    Open(d);
    LocFilterOptions seen;
    DialogRunner::ScopedScript filter("CLocFilterDlg", [&seen](QDialog& f) {
        seen = static_cast<CLocFilterDlg&>(f).m_options;
        // One limit is changed before OK, so the filter comes back different from how it was
        // opened and is marked as edited.
        static_cast<CLocFilterDlg&>(f).m_options.zMax = 777;
        return DialogRunner::pressOk(f);
    });
    // No length can give -1, so a script that did not run fails the comparison below.
    std::int32_t distance = -1;
    DialogRunner::ScopedScript options("CLocOptionsDlg", [&distance](QDialog& o) {
        distance = static_cast<CLocOptionsDlg&>(o).Options().packDistance;
        return DialogRunner::pressCancel(o);
    });
    Click(C3DDetailsDlg::IDC_FILTER);
    Click(C3DDetailsDlg::IDC_ADVANCED);
    DialogRunner::clearScripts();
    // L - 2g - h along, half the circumference either way round.
    EXPECT_EQ((std::array{seen.xMin, seen.xMax, seen.yMin, seen.yMax, seen.zMax}),
              (std::array{-300, 4200, -3142, 3142, 1000}));
    // xMin is the first head's 300 below zero and xMax is 4000 + 200, 4500 from end to end; the
    // limits round the shell are pi * 1000 = 3142 to either side.
    EXPECT_TRUE(dialog->Details().common.filterEdited);
    EXPECT_EQ(distance, 4500) << "the vessel's length without its heads' shares";
}

// With variant 7 typeScale holds a colour and not a bound, so the velocity and bound controls are
// off and the filter button asks for a colour, starting from the present one.
TEST_F(DetailsDialogTest, APicturesModelChoosesItsBackgroundInsteadOfAFilter)
{
    Details3D d = Volume({Sensor(0, 0, 0, 0, 1), Sensor(1, 1000, 0, 0)}, 0x303030);
    d.variant = 7;
    Open(d);
    EXPECT_EQ(dialog->itemText(C3DDetailsDlg::IDC_FILTER), "BackGround");
    for (int id : {C3DDetailsDlg::IDC_ADVANCED, C3DDetailsDlg::IDC_VELOCITY, C3DDetailsDlg::IDC_BOUND})
        EXPECT_FALSE(dialog->item(id)->isEnabled()) << id;
    EXPECT_EQ(dialog->item<QComboBox>(C3DDetailsDlg::IDC_CHANNEL)->itemText(0), "1(1)") << "with the point kind";
    fakes.host.colour = 0x0000FF;
    Click(C3DDetailsDlg::IDC_FILTER);
    EXPECT_EQ(fakes.host.askedColours, std::vector<COLORREF>{0x303030});
    EXPECT_EQ(dialog->Preview()->GetScene().background, 0x0000FFu);
    Click(plat::IDOK);
    // Read as a bound, 0x0000FF would be 255 mm against sensors 1000 mm apart, so a bound check
    // would have asked here.
    EXPECT_EQ(fakes.prompt.count(), 0u) << "no bound to check";
    EXPECT_EQ(dialog->Details().typeScale, 0x0000FF);
}

// Three levels run nested: Edit opens the list dialog, its script clicks Details, and that click
// opens the details dialog, whose script finishes before the click returns. The new coordinate has
// to come back through both OKs into the configuration.
TEST_F(DetailsDialogTest, TheSetUpsDetailsButtonOpensItForAVolumeGroup)
{
    Details3DEditor editor(fakes.env);
    LocSetupEditor setup(fakes.env, LocDetailsEditors{.volume3D = &editor});
    LocConfiguration config;
    config.channels = 16;
    TAG_LOC_GROUP g{};
    g.Name = "Block";
    g.SchemeType = LOC_3DIM;
    g.LengthMm = g.WidthMm = g.HeightMm = 1000;
    // The sensors are at most 1000 * sqrt(2) = 1414 mm apart, so OK has no bound question to ask.
    g.TypeScale = 5000;
    g.VelocityMs = 3000;
    g.Sensors3D = {Sensor(0), Sensor(1, 1000), Sensor(2, 0, 1000), Sensor(3, 0, 0, 1000)};
    g.SensorCount = 4;
    config.records.push_back({g});
    bool opened = false;
    DialogRunner::ScopedScript details("C3DDetailsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<C3DDetailsDlg&>(d);
        opened = true;
        dialog.item<QComboBox>(C3DDetailsDlg::IDC_CHANNEL)->setCurrentIndex(3);
        dialog.setItemText(C3DDetailsDlg::IDC_Z, "900");
        dialog.OnApply();
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript list("CLinearLocSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* groups = dialog.GroupList();
        // The group has to be selected before Details is pressed. The view takes mouse events on
        // its viewport, in whose coordinates the row's rectangle is given.
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->topLevelItem(0)).center());
        QTest::mouseClick(dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS), Qt::LeftButton);
        return DialogRunner::pressOk(dialog);
    });
    ASSERT_TRUE(setup.Edit(config));
    DialogRunner::clearScripts();
    EXPECT_TRUE(opened);
    ASSERT_EQ(config.records.size(), 1u);
    EXPECT_EQ(config.records[0].group.Sensors3D.at(3).z, 900);
}

// The preview reads whole as the set-up's Details opens it: every name inside the picture, and
// no scale value under a name, at each turn of the model.
TEST_F(DetailsDialogTest, ThePreviewsNamesStandInsideItAndClearOfTheScaleValues)
{
    Details3DEditor editor(fakes.env);
    LocSetupEditor setup(fakes.env, LocDetailsEditors{.volume3D = &editor});
    LocConfiguration config;
    config.channels = 16;
    TAG_LOC_GROUP g{};
    g.Name = "Block";
    g.SchemeType = LOC_3DIM;
    g.LengthMm = g.WidthMm = g.HeightMm = 1000;
    g.TypeScale = 5000;
    g.VelocityMs = 3000;
    g.Sensors3D = {Sensor(0), Sensor(1, 1000), Sensor(2, 0, 1000), Sensor(3, 0, 0, 1000)};
    g.SensorCount = 4;
    config.records.push_back({g});
    int checked = 0;
    DialogRunner::ScopedScript details("C3DDetailsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<C3DDetailsDlg&>(d);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 10000));
        // Without this a tick between the drawing and the checks could turn the model, and the
        // recorded boxes would belong to another angle.
        dialog.RotationTimer()->stop();
        Details3DPreview* preview = dialog.Preview();
        // The opening angle and five turns of 60 degrees about Z, which take the model round to
        // 300 degrees.
        for (int turn = 0; turn < 6; ++turn) {
            SCOPED_TRACE(turn);
            if (turn != 0)
                preview->Turn(0, 0, 60);
            // Grabbed for the drawing alone: the boxes read below are those of the texts as
            // written at this angle.
            preview->grabFramebuffer();
            if (turn == 0)
                SaveDialog(dialog, "details3d-volume-names");
            const QRect inside = preview->rect();
            int names = 0;
            for (const Details3DPreview::WrittenText& t : preview->Written()) {
                // A text that belongs to an axis is a scale value; the others are the names to
                // check.
                if (t.axis >= 0)
                    continue;
                ++names;
                EXPECT_TRUE(inside.contains(t.box)) << t.text.toStdString() << " cut at the edge";
                for (const Details3DPreview::WrittenText& v : preview->Written())
                    if (v.axis >= 0)
                        EXPECT_FALSE(t.box.intersects(v.box)) << t.text.toStdString() << " over " << v.text.toStdString();
            }
            // One name for each of the four sensors; without the count, a preview that wrote no
            // names would pass the loop above.
            EXPECT_EQ(names, 4);
            ++checked;
        }
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript list("CLinearLocSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* groups = dialog.GroupList();
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->topLevelItem(0)).center());
        QTest::mouseClick(dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS), Qt::LeftButton);
        return DialogRunner::pressOk(dialog);
    });
    ASSERT_TRUE(setup.Edit(config));
    DialogRunner::clearScripts();
    // Shows that the script ran through all its turns, since its checks are skipped silently if
    // the dialog does not open.
    EXPECT_EQ(checked, 6);
}

} // namespace
