// The linear scheme's details dialog as the operator meets it: placing sensors by shift,
// Arrange, import and dragging, the histogram scale's forms and checks, the order OK stores,
// the picture's geometry, and the options, filter and origin dialogs it opens.
#include "SetupRig.h"

#include "main/locsetup/CLinearSchemeDlg.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/COriginShiftDlg.h"
#include "main/locsetup/LinearDetailsEditor.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include "Utf16Text.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct LinearDialog : testing::Test, SetupRig {
    std::unique_ptr<CLinearSchemeDlg> dialog;
    TempDir dir;

    // Scripts outlive the fixture unless cleared, and would answer the dialogs of a later test.
    ~LinearDialog() override { DialogRunner::clearScripts(); }

    // Sensor i gets channel i and a colour of its own, 0x0000FF00 + i, by which a drawn dot can be
    // told from the others. Positions are in mm along a line of `length`, and the image size of 10
    // is the diameter of a dot in pixels.
    static LinearDetails Line(const std::vector<std::int32_t>& xs, std::int32_t length = 1000)
    {
        LinearDetails d;
        d.lengthMm = length;
        d.velocityMs = 5000;
        d.sensorImageSize = 10;
        d.shownScale = 50;
        for (std::size_t i = 0; i < xs.size(); ++i)
            d.sensors.push_back({std::int32_t(i), 0, xs[i], 0, 0x0000FF00u + std::uint32_t(i)});
        d.sensorCount = std::uint32_t(xs.size());
        return d;
    }
    // May be called again within a test: the new dialog replaces the previous one, so pointers to
    // the old one's controls must not be used afterwards.
    CLinearSchemeDlg& Open(const LinearDetails& d)
    {
        dialog = std::make_unique<CLinearSchemeDlg>(env, d);
        dialog->initDialog();
        dialog->show();
        return *dialog;
    }
    void Click(int id) { QTest::mouseClick(dialog->item<QPushButton>(id), Qt::LeftButton); }
    QLineEdit* Edit(int id) { return dialog->item<QLineEdit>(id); }
    QComboBox* Combo(int id) { return dialog->item<QComboBox>(id); }
    // Read from the dialog's details in their present order, which is the order given to Line()
    // until OK sorts them.
    std::vector<std::int32_t> Xs() const
    {
        std::vector<std::int32_t> xs;
        for (const TAG_LOC_SENSOR& s : dialog->Details().sensors)
            xs.push_back(s.x);
        return xs;
    }
};

TEST_F(LinearDialog, ArrangeSpreadsTheSensorsAndFillsTheGaps)
{
    // Four sensors at the same place are spread over the whole line, ends included. The gap is
    // 1000 / 3 and positions are cut to whole mm, hence 666 and not 667.
    Open(Line({0, 0, 0, 0}));
    Click(CLinearSchemeDlg::IDC_ARRANGE);
    EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 333, 666, 1000}));

    // The sensors at 0 and 400 stay. Of the three still to be placed, one goes halfway between
    // them at 200, one halfway between 400 and the line's end at 700, and the last to the end
    // itself.
    Open(Line({0, 400, 0, 0, 0}));
    Click(CLinearSchemeDlg::IDC_ARRANGE);
    EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 400, 200, 700, 1000}));
}

TEST_F(LinearDialog, ApplyPlacesFromTheChosenReferenceAndRefusesOutsideTheLine)
{
    Open(Line({100, 200, 300}));
    QComboBox* reference = Combo(CLinearSchemeDlg::IDC_REFERENCE);
    // With three sensors the origin is entry 0, the channels start at entry 1 and the right side
    // is the last, entry 5.
    ASSERT_EQ(reference->count(), 6);
    EXPECT_EQ(reference->itemText(0).toStdString(), "Origin coord.");
    EXPECT_EQ(reference->itemText(1).toStdString(), "1 channel");
    EXPECT_EQ(reference->itemText(5).toStdString(), "Right side");
    // Auto is set before the first Apply, as it decides what happens after the sensor is placed.
    dialog->item<QCheckBox>(CLinearSchemeDlg::IDC_AUTO)->setChecked(true);
    Choose(reference, 5);
    // The shift is the sensor's position less the reference's: 100 - 1000 = -900.
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SHIFT)->text().toStdString(), "-900");
    Type(Edit(CLinearSchemeDlg::IDC_SHIFT), "-200");
    Click(CLinearSchemeDlg::IDC_APPLY);
    // Measured from the right side, 1000 - 200 = 800.
    EXPECT_EQ(Xs()[0], 800);
    // Auto: the next sensor is current, measured from the one just placed.
    EXPECT_EQ(Combo(CLinearSchemeDlg::IDC_CHANNELS)->currentIndex(), 1);
    EXPECT_EQ(reference->currentIndex(), 1);
    // Sensor 1 at 200, seen from sensor 0 at its new place: 200 - 800 = -600.
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SHIFT)->text().toStdString(), "-600");
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_CHANNEL_TEXT)->text().toStdString(), "2");

    Type(Edit(CLinearSchemeDlg::IDC_SHIFT), "300"); // 800 + 300 lies beyond L
    Click(CLinearSchemeDlg::IDC_APPLY);
    EXPECT_EQ(LastMessage(), "Input Error");
    // A refused shift moves nothing.
    EXPECT_EQ(Xs()[1], 200);
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SHIFT)->text().toStdString(), "-600") << "the old shift is shown again";
}

TEST_F(LinearDialog, ImportMovesTheNamedSensorsFromNarrowAndWideFiles)
{
    // Channels are written counting from 1, so 5 and 5(2) name the two sensors of channel 4. The
    // rows "0" and "header" match no sensor and are passed over without ending the import.
    const std::string text = "Channel | X\r\n5|1500\r\n5(2)|1500\r\n0|700\r\nheader|900\r\n";
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before the import reads them. Binary mode keeps the line ends as written.
        std::ofstream(dir / "narrow.txt", std::ios::binary) << text;
        const std::string wide = Utf16String(text);
        // Written with its length, since the wide text contains zero bytes at which a plain string
        // would end.
        std::ofstream(dir / "wide.txt", std::ios::binary).write(wide.data(), std::streamsize(wide.size()));
    }
    for (const char* name : {"narrow.txt", "wide.txt"}) {
        // The line is 2000 mm long so that the imported 1500 lies on it.
        LinearDetails d = Line({0, 100, 200, 300}, 2000);
        d.sensors.push_back({4, 2, 400, 0, 0});
        d.sensors.push_back({4, 0, 500, 0, 0});
        Open(d);
        host.files.push_back(dir / name);
        Click(CLinearSchemeDlg::IDC_IMPORT);
        EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 100, 200, 300, 1500, 1500})) << name;
        EXPECT_EQ(host.prompts.back().filter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    }
}

TEST_F(LinearDialog, TheScaleChangesItsFormAndOkChecksIt)
{
    // Scale 200 in the first form divides the line into 200 parts. The other forms show the same
    // division as the length of a part, 10000 / 200 = 50 mm, and as a percentage of the line, 50 /
    // 10000 = 0.5 %.
    LinearDetails d = Line({0, 1000}, 10000);
    d.shownScale = 200;
    Open(d);
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SCALE)->text().toStdString(), "200");
    Choose(Combo(CLinearSchemeDlg::IDC_SCALE_MODE), 2);
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SCALE)->text().toStdString(), "50.000");
    Choose(Combo(CLinearSchemeDlg::IDC_SCALE_MODE), 1);
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SCALE)->text().toStdString(), "0.500");
    for (const char* refused : {"0", "150"}) {
        Type(Edit(CLinearSchemeDlg::IDC_SCALE), refused);
        EXPECT_NE(DialogRunner::pressOk(*dialog), plat::IDOK) << refused;
        EXPECT_EQ(LastMessage(), "Value should be more than 0 and less than 100");
        // After a refusal the dialog stays open with the offending text selected, ready to be
        // typed over.
        EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SCALE)->selectedText().toStdString(), refused);
    }
    Choose(Combo(CLinearSchemeDlg::IDC_SCALE_MODE), 2);
    // In this form the limit is the line's length, here 10000 mm, instead of 100 %.
    Type(Edit(CLinearSchemeDlg::IDC_SCALE), "10001");
    EXPECT_NE(DialogRunner::pressOk(*dialog), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Value should be more than 0 and less 10000");
    Type(Edit(CLinearSchemeDlg::IDC_SCALE), "40");
    EXPECT_EQ(DialogRunner::pressOk(*dialog), plat::IDOK);
    // The form is stored along with the number as typed: 40 stays 40 and is not converted back to
    // a number of parts.
    EXPECT_EQ(dialog->Details().scaleMode, 2);
    EXPECT_FLOAT_EQ(dialog->Details().shownScale, 40.0f);
}

TEST_F(LinearDialog, OkStoresTheSensorsAlongTheLineThroughTheEditor)
{
    LinearDetailsEditor editor(env);
    LinearDetails d = Line({900, 100, 500});
    // Edit runs the dialog and returns only when it closes, so the script that presses OK has to
    // be registered beforehand.
    DialogRunner::ScopedScript script("CLinearSchemeDlg", [](QDialog& shown) { return DialogRunner::pressOk(shown); });
    ASSERT_TRUE(editor.Edit(d));
    ASSERT_EQ(d.sensors.size(), 3u);
    // The sensors come back sorted by position, from 900, 100, 500 to 100, 500, 900.
    EXPECT_EQ(d.sensors[0].x, 100);
    EXPECT_EQ(d.sensors[1].x, 500);
    EXPECT_EQ(d.sensors[2].x, 900);
    // The channel travels with its sensor: the one at 100 was second, so channel 1 now comes
    // first.
    EXPECT_EQ(d.sensors[0].channel, 1);

    // The script above is still in scope for the same dialog; the newer one answers.
    DialogRunner::ScopedScript cancel("CLinearSchemeDlg", [](QDialog& shown) { return DialogRunner::pressCancel(shown); });
    LinearDetails kept = Line({900, 100, 500});
    EXPECT_FALSE(editor.Edit(kept));
    // After Cancel the caller's details keep their unsorted order.
    EXPECT_EQ(kept.sensors[0].x, 900);
}

TEST_F(LinearDialog, ThePictureDrawsEachSensorAsADotOfItsColourOnTheScale)
{
    Open(Line({250, 1000}));
    RecordingCanvas dc;
    // At a width of 1055 the 1000 mm line takes 1000 pixels and starts at pixel 10, so a position
    // in mm plus 10 is its column: 250 gives 260.
    dialog->DrawScheme(dc, 1055, 60);
    std::vector<GdiCanvas::Primitive> dots = dc.primitives(GdiCanvas::Shape::Ellipse);
    ASSERT_EQ(dots.size(), 2u);
    // Drawn from the last sensor to the first: the first dot is on top.
    EXPECT_EQ(dots[1].points, (std::vector<GdiPoint>{{255, 30}, {265, 40}})) << "centred at (260, 35)";
    EXPECT_EQ(dots[1].brush.color, 0x0000FF00u);
    EXPECT_EQ(dots[0].points, (std::vector<GdiPoint>{{1005, 30}, {1015, 40}}));
    std::vector<std::string> labels;
    for (const GdiCanvas::Primitive& t : dc.primitives(GdiCanvas::Shape::Text))
        labels.push_back(t.text);
    // The scale's marks come first, at each quarter of the line but its end, then the channel
    // numbers counted from 1, in the same last to first order as the dots.
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "250", "500", "750", "2", "1"}));
}

TEST_F(LinearDialog, DraggingADotMovesItsSensor)
{
    Open(Line({250, 1000}));
    CanvasWidget* picture = dialog->Picture();
    // The same width as in the drawing test, so one pixel is one mm. The events are processed so
    // that the new size has taken effect before positions are looked up.
    picture->setFixedWidth(1055);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->SensorAt(260, 35), 0);
    // A dot reaches 5 pixels from its centre, so 10 pixels to the side hits nothing, which is -1.
    EXPECT_EQ(dialog->SensorAt(270, 35), -1);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(260, 35));
    QTest::mouseMove(picture, QPoint(510, 35));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(510, 35));
    // Column 510 less the margin of 10 is 500 mm.
    EXPECT_EQ(Xs()[0], 500);
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SHOWN_X)->text().toStdString(), "500");
    RenderPng(*dialog, "linear-scheme");
}

TEST_F(LinearDialog, AdvancedHandsTheOptionsAndTakesThemBackOnlyAfterOk)
{
    LinearDetails d = Line({0, 1000});
    d.common.window.attenuationDbM = 1.5;
    // The options dialog uses its own values for these: processing 1 appears as pack filtering
    // switched on, and an averaged flag of 0 as aggregate 1. The flag has to be 0 again after the
    // way back.
    d.common.window.packParams.processing = 1;
    d.common.window.ampWindowAveraged = 0;
    d.common.pictures = {{"Photo", 3}};
    d.timeReference = 1;
    Open(d);
    LocOptions given;
    DialogRunner::ScopedScript options("CLocOptionsDlg", [&](QDialog& shown) {
        auto& o = static_cast<CLocOptionsDlg&>(shown);
        // Copied before anything is typed, so `given` holds what the dialog was handed.
        given = o.Options();
        Type(o.item<QLineEdit>(LocOptionsRules::IDC_ATTENUATION), "2.5");
        return DialogRunner::pressOk(shown);
    });
    Click(CLinearSchemeDlg::IDC_ADVANCED);
    EXPECT_EQ(given.packFilteringOn, 1);
    EXPECT_EQ(given.ampAggregate, 1);
    EXPECT_EQ(given.timeReference, 1);
    EXPECT_EQ(given.pack.objectSizeMm, 1000u) << "an unset object size starts at L";
    EXPECT_EQ(given.packDistance, 1000);
    EXPECT_EQ(given.pictureGroupNames, (std::vector<std::string>{"Photo"}));
    EXPECT_DOUBLE_EQ(dialog->Details().common.window.attenuationDbM, 2.5);
    EXPECT_EQ(dialog->Details().common.window.ampWindowAveraged, 0);

    // Types a value and then cancels; the 2.5 accepted before must survive.
    DialogRunner::ScopedScript cancel("CLocOptionsDlg", [&](QDialog& shown) {
        Type(static_cast<CLocOptionsDlg&>(shown).item<QLineEdit>(LocOptionsRules::IDC_ATTENUATION), "9");
        return DialogRunner::pressCancel(shown);
    });
    Click(CLinearSchemeDlg::IDC_ADVANCED);
    EXPECT_DOUBLE_EQ(dialog->Details().common.window.attenuationDbM, 2.5);
}

TEST_F(LinearDialog, ANewOriginMovesTheFilterBoundsAndTheShownPositions)
{
    LinearDetails d = Line({300, 1000});
    // Only the lower bound is set, so the upper one has to be filled in from the line's length
    // when the origin moves.
    d.common.filter.xMin = 50;
    Open(d);
    DialogRunner::ScopedScript shift("COriginShiftDlg", [](QDialog& shown) {
        Type(static_cast<COriginShiftDlg&>(shown).item<QLineEdit>(COriginShiftDlg::IDC_X), "100");
        return DialogRunner::pressOk(shown);
    });
    Click(CLinearSchemeDlg::IDC_ORIGIN_SHIFT);
    EXPECT_EQ(dialog->Details().originShiftXMm, 100);
    // Bounds are kept relative to the origin: 50 - 100 = -50, and the unset upper one becomes 1000
    // - 100 = 900.
    EXPECT_EQ(dialog->Details().common.filter.xMin, -50);
    EXPECT_EQ(dialog->Details().common.filter.xMax, 900) << "an unset upper bound runs to L";
    // The shown position is relative as well, 300 - 100 = 200, while the stored one still counts
    // from the start of the line.
    EXPECT_EQ(Edit(CLinearSchemeDlg::IDC_SHOWN_X)->text().toStdString(), "200");
    EXPECT_EQ(Xs()[0], 300) << "the sensors stay";

    // The filter starts from the whole line and counts as edited only after its OK.
    LocFilterOptions shown;
    DialogRunner::ScopedScript filter("CLocFilterDlg", [&](QDialog& f) {
        // Taken before Cancel, so `shown` is what the filter dialog started with.
        shown = static_cast<CLocFilterDlg&>(f).m_options;
        return DialogRunner::pressCancel(f);
    });
    Click(CLinearSchemeDlg::IDC_FILTER);
    EXPECT_EQ(shown.xMax, 900);
    EXPECT_FALSE(dialog->Details().common.filterEdited);
}

} // namespace
