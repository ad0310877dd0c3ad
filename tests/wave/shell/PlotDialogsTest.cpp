/*
 * Drives the scale, graph and dispersion curve dialogs from code: values are put into the items by
 * id, handlers are called or OK is pressed, and questions are answered by a scripted prompt.
 * Results are read back from the scale, plot, process manager or profile as well as from the
 * dialog, so a value that stays in its edit field is noticed. The plot dialogs work on a frame
 * with two open files, which lets the tests see how far a change spreads. Most dispersion tests
 * need no frame and share one in-memory profile and prompt within a test. A dialog has to be
 * initialized or created before its items are used.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"
#include "platform/MemoryProfileStore.h"
#include "wave/shell/base/AcceleratingSpin.h"
#include "wave/shell/base/ColourPicker.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/CSpectrumViewWnd.h"
#include "wave/shell/datawnd/CWaveletWnd.h"
#include "wave/shell/datawnd/DataWindowSet.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisSetupDlg.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/CWaveGraphParamDlg.h"
#include "wave/shell/dialogs/CDAxis.h"
#include "wave/shell/dialogs/CDispertionCurveDlg.h"
#include "wave/shell/FrameCommands.h"
#include "wave/analysis/KembraStrings.h"
#include "SaveRendering.h"

namespace {

// Two files open, so that every kind of data window exists.
struct Opened : ShellFixture {
    // The target slot is set before each file is opened, so the files land in slots 0 and 1.
    // Failures are only recorded with EXPECT, because the fatal ASSERT macros return from the
    // function and cannot be used in a constructor.
    Opened()
    {
        frame->show();
        for (int s = 0; s < 2; ++s) {
            frame->SetTargetSlot(s);
            EXPECT_TRUE(frame->DataFileOpen(WriteOsc("f" + std::to_string(s) + ".osc", 3)));
        }
        set = frame->DataWindows();
    }
    DataWindowSet* set = nullptr;
};

void Type(DialogBase& d, int id, const std::string& text)
{
    d.setItemText(id, text);
}

// Typed limits are display values, and the scale stores them divided by its units factor: with
// 0.5, -100 and 100 become -200 and 200. The stored state keeps both forms.
TEST(CWaveAxisSetupDlgTest, MicrovoltScaleTurnsTheDisplayRangeIntoUnitsAndKeepsItForLaterFrames)
{
    Opened f;
    COscWnd* osc = f.set->Osc(0);
    CWaveAxisWnd* y = osc->YScale();
    WaveAxisState s = y->GetState();
    s.units = WaveAxisState::UnitsMicrovolts;
    // The state is a copy, so the new units take effect only once it is applied. This comes before
    // the dialog is made, which then opens with microvolts checked.
    ASSERT_TRUE(y->ApplyState(&s, false));
    ASSERT_DOUBLE_EQ(y->UnitsFactor(), 0.5);
    EXPECT_EQ(osc->CaptionText(), "1. Shared Digital Oscilloscope:  mkV/Time,mks");
    CWaveAxisSetupDlg dlg(kembraStrings(), &f.prompt, y);
    dlg.SetAxisKind(1);
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_FALSE(dlg.item(CWaveAxisSetupDlg::IDC_UNITS)->isHidden());
    EXPECT_TRUE(dlg.isItemChecked(CWaveAxisSetupDlg::IDC_MKV));
    // Automatic ranging is switched off first, so that the typed limits are the ones that count.
    dlg.checkItem(CWaveAxisSetupDlg::IDC_AUTO, false);
    Type(dlg, CWaveAxisSetupDlg::IDC_MIN, "-100");
    Type(dlg, CWaveAxisSetupDlg::IDC_MAX, "100");
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    EXPECT_EQ(y->GetState().minimum, -200);
    EXPECT_EQ(y->GetState().maximum, 200);
    EXPECT_FLOAT_EQ(y->GetState().displayMinimum, -100.0f);
    EXPECT_FLOAT_EQ(y->GetState().displayMaximum, 100.0f);
    // Moving to the next frame brings new data, and a range set by hand must survive it.
    f.frame->OnCommand(FrameCommands::Next1);
    EXPECT_EQ(y->GetState().minimum, -200);
    EXPECT_EQ(y->GetState().maximum, 200);
}

// A range of 0 to 5 holds five whole units, too few for 7 divisions. The dialog asks on each OK:
// No returns 0 and changes nothing that closes it, Yes accepts the range with the divisions cut to
// 5.
TEST(CWaveAxisSetupDlgTest, TooManyDivisionsAsksAndYesTakesTheRange)
{
    Opened f;
    CWaveAxisWnd* x = f.set->Spectrum(0)->XScale();
    CWaveAxisSetupDlg dlg(kembraStrings(), &f.prompt, x);
    // A factor of 1 makes typed numbers equal to stored units, so the limits can be compared
    // without conversion.
    x->SetUnitsFactor(1.0, 0);
    ASSERT_TRUE(dlg.initDialog());
    dlg.checkItem(CWaveAxisSetupDlg::IDC_AUTO, false);
    Type(dlg, CWaveAxisSetupDlg::IDC_MIN, "0");
    Type(dlg, CWaveAxisSetupDlg::IDC_MAX, "5");
    Type(dlg, CWaveAxisSetupDlg::IDC_MARKS, "7");
    // Answers are queued before OK is pressed, because the question is asked and answered inside
    // that call.
    f.prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(DialogRunner::pressOk(dlg), 0) << "No keeps the dialog open";
    f.prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    const auto questions = f.prompt.questions();
    // One question for each press of OK. The check is fatal since back() on an empty list would be
    // undefined.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions.back().text, "Error 5");
    EXPECT_EQ(x->GetState().divisions, 5u);
    EXPECT_EQ(x->GetState().maximum, 5);
    EXPECT_EQ(dlg.itemText(CWaveAxisSetupDlg::IDC_MARKS), "5");
}

// Ten units do not split into 4 whole steps, so the division count rises to 5, giving steps of 2.
// The range then goes to the signal and map windows of the same file only.
TEST(CWaveAxisSetupDlgTest, RangeToAllGrowsTheDivisionsAndReachesTheMapOfTheFile)
{
    Opened f;
    CWaveAxisWnd* x = f.set->Osc(0)->XScale();
    x->SetUnitsFactor(1.0, 0);
    CWaveAxisSetupDlg dlg(kembraStrings(), &f.prompt, x);
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_TRUE(dlg.item(CWaveAxisSetupDlg::IDC_RANGE_TO_ALL)->isEnabled());
    EXPECT_TRUE(dlg.item(CWaveAxisSetupDlg::IDC_UNITS)->isHidden()) << "a time scale has no units box";
    dlg.checkItem(CWaveAxisSetupDlg::IDC_AUTO, false);
    Type(dlg, CWaveAxisSetupDlg::IDC_MIN, "0");
    Type(dlg, CWaveAxisSetupDlg::IDC_MAX, "10");
    Type(dlg, CWaveAxisSetupDlg::IDC_MARKS, "4");
    // Called without pressing OK: the button applies the range to the other windows by itself and
    // also corrects the field.
    dlg.OnRangeToAll();
    EXPECT_EQ(dlg.itemText(CWaveAxisSetupDlg::IDC_MARKS), "5");
    // The two window types differ, so both are cast to their common base to form one list.
    for (CMyWnd* w : {static_cast<CMyWnd*>(f.set->Osc(0)), static_cast<CMyWnd*>(f.set->Map(0))}) {
        EXPECT_EQ(w->XScale()->GetState().minimum, 0);
        EXPECT_EQ(w->XScale()->GetState().maximum, 10);
        EXPECT_EQ(w->XScale()->GetState().divisions, 5u);
    }
    EXPECT_NE(f.set->Osc(1)->XScale()->GetState().maximum, 10) << "the other file keeps its range";
}

TEST(CWaveAxisSetupDlgTest, RangeToAllOnlyForTheTimeScalesOfSignalsAndMaps)
{
    Opened f;
    // Each scale is paired with whether the button should be enabled. Both true entries are
    // horizontal scales, one of a signal and one of a map. Vertical scales and those of the
    // spectrum and correlation windows are all false.
    const std::pair<CWaveAxisWnd*, bool> cases[] = {
        {f.set->Osc(0)->XScale(), true},       {f.set->Map(1)->XScale(), true},
        {f.set->Osc(0)->YScale(), false},      {f.set->Map(0)->YScale(), false},
        {f.set->Spectrum(0)->XScale(), false}, {f.set->Spectrum(0)->YScale(), false},
        {f.set->Correl(0)->XScale(), false},   {f.set->Correl(1)->YScale(), false}};
    for (const auto& [scale, enabled] : cases) {
        ASSERT_NE(scale, nullptr);
        CWaveAxisSetupDlg dlg(kembraStrings(), &f.prompt, scale);
        ASSERT_TRUE(dlg.initDialog());
        EXPECT_EQ(dlg.item(CWaveAxisSetupDlg::IDC_RANGE_TO_ALL)->isEnabled(), enabled)
            << scale->GetParentWnd()->CaptionText() << (scale->IsX() ? " X" : " Y");
    }
}

TEST(CWaveAxisSetupDlgTest, TextColourEqualToTheBackgroundShowsErrorAndStays)
{
    Opened f;
    CWaveAxisWnd* x = f.set->Osc(0)->XScale();
    CWaveAxisSetupDlg dlg(kembraStrings(), &f.prompt, x);
    ASSERT_TRUE(dlg.initDialog());
    const COLORREF back = x->GetState().background;
    // Stands in for the colour chooser: it writes the background colour into the argument and
    // returns true, as if the user had confirmed it.
    ColourPicker::SetScript([back](COLORREF& c) {
        c = back;
        return true;
    });
    dlg.OnTextColor();
    // The script is set through the class and not on the dialog, so it is removed here to keep it
    // from answering in later tests.
    ColourPicker::SetScript({});
    ASSERT_EQ(f.prompt.count(), 1u);
    EXPECT_EQ(f.prompt.questions().front().text, "Error");
    // The message is a notice, not an undo: the chosen colour stays in the dialog's state even
    // though it equals the background.
    EXPECT_EQ(dlg.State().text, back);
    dlg.grab().save(RenderPath("kembraplot-axis-dialog.png"));
}

TEST(CWaveGraphParamDlgTest, EnvelopeControlsAndWidthRules)
{
    Opened f;
    CPlotWnd* plot = f.set->Osc(0)->Plot();
    CWaveGraphParamDlg dlg(kembraStrings(), &f.prompt, plot);
    // Must be set before initDialog(), which is where the envelope controls are prepared.
    dlg.m_bEnvelopeAvailable = true;
    ASSERT_TRUE(dlg.initDialog());
    dlg.checkItem(CWaveGraphParamDlg::IDC_SHOW, true);
    // The box is set from code and its handler is then called directly, the same pairing that the
    // Fit box below uses.
    dlg.OnShow();
    EXPECT_TRUE(plot->m_bShowEnvelope);
    dlg.checkItem(CWaveGraphParamDlg::IDC_FIT, true);
    dlg.OnFit();
    EXPECT_TRUE(dlg.item(CWaveGraphParamDlg::IDC_WIDTH)->isEnabled());
    // A width ends up odd and between 3 and 65535: the sign is dropped, 0 rises to 3, the even 10
    // goes up to 11, and 100000 is cut to the upper limit.
    const std::pair<const char*, const char*> widths[] = {{"0", "3"}, {"3", "3"}, {"10", "11"}, {"100000", "65535"}, {"-7", "7"}};
    for (const auto& [typed, shown] : widths) {
        dlg.setItemText(CWaveGraphParamDlg::IDC_WIDTH, typed);
        dlg.OnWidthEdited();
        EXPECT_EQ(dlg.itemText(CWaveGraphParamDlg::IDC_WIDTH), shown) << typed;
    }
    // The last width entered is 7 while the process manager holds 3, so the stored parameter is
    // not the width itself and the two must not be compared directly.
    EXPECT_EQ(f.frame->ProcMan().m_EnvelopeSmoothParams[0][0], 3);
    EXPECT_EQ(f.frame->ProcMan().m_nEnvelopeSmooth[0], 1);
    // Five steps down are more than the way from 7 to 3 needs, even at one unit a step, so the
    // lower limit is certain to be met.
    for (int i = 0; i < 5; ++i)
        dlg.OnSpin(-1);
    EXPECT_EQ(dlg.itemText(CWaveGraphParamDlg::IDC_WIDTH), "3") << "the spin stops at 3";
    dlg.checkItem(CWaveGraphParamDlg::IDC_SHOW, false);
    dlg.OnShow();
    EXPECT_FALSE(dlg.item(CWaveGraphParamDlg::IDC_FIT)->isEnabled());
    EXPECT_FALSE(dlg.item(CWaveGraphParamDlg::IDC_WIDTH)->isEnabled());
    EXPECT_FALSE(plot->m_bShowEnvelope);
    // The spin's step is a static function that grows with its argument, so it can be checked at
    // chosen points without waiting for a held button.
    EXPECT_EQ(AcceleratingSpin::StepAfter(0.0), 1);
    EXPECT_EQ(AcceleratingSpin::StepAfter(7.5), 10);
    EXPECT_EQ(AcceleratingSpin::StepAfter(30.0), 100000);
    dlg.grab().save(RenderPath("kembraplot-graph-dialog.png"));
}

// A map draws its own colours, so its dialog hides the envelope and locks the background. The
// second half applies a signal plot's background to all plots: the spectrum of the other file
// takes it, the map does not.
TEST(CWaveGraphParamDlgTest, MapPlotsHideTheEnvelopeAndKeepTheirBackground)
{
    Opened f;
    CPlotWnd* map = f.set->Map(0)->Plot();
    CWaveGraphParamDlg dlg(kembraStrings(), &f.prompt, map);
    dlg.m_bColorsEnabled = false;
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_TRUE(dlg.item(CWaveGraphParamDlg::IDC_SHOW)->isHidden());
    EXPECT_FALSE(dlg.item(CWaveGraphParamDlg::IDC_BACK_COLOR)->isEnabled());
    CPlotWnd* osc = f.set->Osc(0)->Plot();
    CWaveGraphParamDlg other(kembraStrings(), &f.prompt, osc);
    ASSERT_TRUE(other.initDialog());
    // The colour is written straight into the member, which bypasses the chooser. OnApplyToAll()
    // then spreads it without OK being pressed.
    other.m_crBack = RGB(10, 20, 30);
    other.OnApplyToAll(true);
    EXPECT_EQ(f.set->Spectrum(1)->Plot()->BkColor(), RGB(10, 20, 30));
    EXPECT_NE(map->BkColor(), RGB(10, 20, 30));
}

// The dialogs receive pointers to both members. GoogleTest builds a new fixture for each test, so
// stored settings pass between dialogs of one test but not between tests.
struct DispersionDialog : ::testing::Test {
    plat::MemoryProfileStore profile;
    plat::ScriptedPrompt prompt{plat::IDOK};
};

// The lists follow the typed numbers, and a substance is selected only when both velocities match:
// 6260 with 3080 gives Aluminium, while 3081 leaves index -1, which is no selection in a
// QComboBox. The next pair shows that a cleared selection recovers.
TEST_F(DispersionDialog, TypedVelocitiesSelectTheirSubstanceAndLiquid)
{
    CDispertionCurveDlg dlg(kembraStrings(), &prompt, &profile);
    ASSERT_TRUE(dlg.Create());
    auto* substance = dlg.item<QComboBox>(CDispertionCurveDlg::IDC_SUBSTANCE);
    auto* liquid = dlg.item<QComboBox>(CDispertionCurveDlg::IDC_LIQUID);
    auto* cl = dlg.item<QLineEdit>(CDispertionCurveDlg::IDC_CL);
    auto* ct = dlg.item<QLineEdit>(CDispertionCurveDlg::IDC_CT);
    auto* vl = dlg.item<QLineEdit>(CDispertionCurveDlg::IDC_VLIQUID);
    // keyClicks() adds to the existing text, so the field is emptied first. The keys arrive one by
    // one, so the dialog also passes through partial values such as 6 and 62.
    cl->clear();
    QTest::keyClicks(cl, "6260");
    ct->clear();
    QTest::keyClicks(ct, "3080");
    EXPECT_EQ(substance->currentText(), "Aluminium");
    ct->clear();
    QTest::keyClicks(ct, "3081");
    EXPECT_EQ(substance->currentIndex(), -1);
    cl->clear();
    QTest::keyClicks(cl, "5900");
    ct->clear();
    QTest::keyClicks(ct, "3260");
    EXPECT_EQ(substance->currentText(), "Steel carbon");
    vl->clear();
    QTest::keyClicks(vl, "1350");
    EXPECT_EQ(liquid->currentText(), "Diesel oil");
    vl->clear();
    QTest::keyClicks(vl, "1250");
    EXPECT_EQ(liquid->currentText(), "Acids");
    dlg.show();
    QApplication::processEvents();
    dlg.grab().save(RenderPath("kembraplot-dispersion.png"));
}

// Draws into a recording canvas and inspects the primitives instead of pixels. With all curves
// off, two dotted lines remain. One antisymmetric or symmetric name is not needed to read the
// result: a single box adds more than a hundred segments.
TEST_F(DispersionDialog, WithEveryShowBoxClearOnlyTheDottedLinesAppear)
{
    CDispertionCurveDlg dlg(kembraStrings(), &prompt, &profile);
    ASSERT_TRUE(dlg.Create());
    for (std::size_t j = 0; j < 10; ++j) {
        dlg.checkItem(CDispertionCurveDlg::IDC_SHOW_A[j], false);
        dlg.checkItem(CDispertionCurveDlg::IDC_SHOW_S[j], false);
    }
    dlg.checkItem(CDispertionCurveDlg::IDC_SHOW_LIQUID, false);
    // The boxes were changed from code, so the handler is run once afterwards to carry all their
    // states over before drawing.
    dlg.OnShowClicked();
    RecordingCanvas rec;
    dlg.DrawCurves(rec, 400, 300);
    const auto lines = rec.primitives(GdiCanvas::Shape::Line);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines)
        EXPECT_EQ(l.pen.style, PS_DOT);
    dlg.checkItem(CDispertionCurveDlg::IDC_SHOW_A[0], true);
    dlg.OnShowClicked();
    // The canvas collects across calls. Without clearing, the lines of the first drawing would be
    // counted again.
    rec.clear();
    dlg.DrawCurves(rec, 400, 300);
    EXPECT_GT(rec.primitives(GdiCanvas::Shape::Line).size(), 100u);
    EXPECT_EQ(dlg.HorizontalAxis()->high(), 1000);
    EXPECT_EQ(dlg.VerticalAxis()->high(), dlg.Calculator().GetMaxVelocity());
}

// The inner block ends the first dialog's life, so the second can only know the values through the
// profile. Thickness field and check box travel in one binary value whose size is fixed at 280
// bytes.
TEST_F(DispersionDialog, SettingsSurviveARestart)
{
    {
        CDispertionCurveDlg dlg(kembraStrings(), &prompt, &profile);
        ASSERT_TRUE(dlg.Create());
        dlg.setItemText(CDispertionCurveDlg::IDC_D, "7.5");
        dlg.checkItem(CDispertionCurveDlg::IDC_SHOW_S[2], true);
        dlg.OnRecalculate();
    }
    const auto stored = profile.getBinary("Settings", "DispData");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), 280u);
    CDispertionCurveDlg again(kembraStrings(), &prompt, &profile);
    ASSERT_TRUE(again.Create());
    EXPECT_DOUBLE_EQ(again.Calculator().Settings().d, 7.5);
    EXPECT_EQ(again.Calculator().Settings().showS[2], 1);
    EXPECT_TRUE(again.isItemChecked(CDispertionCurveDlg::IDC_SHOW_S[2]));
    // A shorter stored value overwrites only its own length of the defaults.
    std::vector<std::uint8_t> shortValue(8, 0);
    const double cl = 7000.0;
    // Eight bytes are exactly one double, and it comes back as cL, so cL has to stay the first
    // field of the stored layout. d lies beyond those bytes and keeps its default.
    std::memcpy(shortValue.data(), &cl, 8);
    profile.setBinary("Settings", "DispData", shortValue);
    CDispertionCurveDlg third(kembraStrings(), &prompt, &profile);
    ASSERT_TRUE(third.Create());
    EXPECT_DOUBLE_EQ(third.Calculator().Settings().cL, 7000.0);
    EXPECT_DOUBLE_EQ(third.Calculator().Settings().d, DefaultDispersionSettings().d);
}

// The dialog as the Dispersion curves command shows it, made larger: the plot takes its whole
// column down to the frequency axis, which stays as thick as its labels.
TEST(DispersionDialogTest, PlotFillsItsColumnAtEverySize)
{
    ShellFixture f;
    f.frame->show();
    f.frame->OnCommand(FrameCommands::DispersionCurves);
    CDispertionCurveDlg* dlg = f.frame->DispersionDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isVisible());
    // Two enlarged sizes and the smallest allowed one, so the layout is checked both when growing
    // and when shrinking.
    for (const QSize size : {QSize(900, 600), QSize(1200, 900), dlg->minimumSizeHint()}) {
        dlg->resize(size);
        // Lets the layout finish, since the geometry read next would otherwise still belong to the
        // previous size.
        QApplication::processEvents();
        const QRect plot = dlg->PlotArea()->geometry();
        const QRect axisX = dlg->HorizontalAxis()->geometry();
        const QRect axisY = dlg->VerticalAxis()->geometry();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. A plot from row
        // 10 with height 100 ends at 109, and an axis that touches it starts at 110.
        EXPECT_EQ(axisX.top(), plot.bottom() + 1) << size.width();
        // The thickness is one text line plus 8 pixels, whatever the dialog's height, so extra
        // room goes to the plot.
        EXPECT_EQ(axisX.height(), dlg->HorizontalAxis()->fontMetrics().height() + 8) << size.width();
        EXPECT_EQ(axisY.top(), plot.top());
        EXPECT_EQ(axisY.bottom(), plot.bottom());
        // The column spans the dialog's height but for its margins.
        EXPECT_GE(plot.height() + axisX.height(), dlg->height() - 40) << size.width();
    }
    // A set size for the saved picture, because the loop ends at the minimum size.
    dlg->resize(1000, 700);
    QApplication::processEvents();
    dlg->grab().save(RenderPath("kembra-dispersion-dialog.png"));
}

TEST_F(DispersionDialog, MouseReadOutsInsideThePlotOnly)
{
    CDispertionCurveDlg dlg(kembraStrings(), &prompt, &profile);
    ASSERT_TRUE(dlg.Create());
    dlg.resize(900, 600);
    dlg.show();
    QApplication::processEvents();
    QWidget* plot = dlg.PlotArea();
    // The last pixel, not the one after it, stands for the ends of the scales: the right edge
    // reads 1000 and the bottom edge 0.
    dlg.ShowReadout(QPoint(plot->width() - 1, plot->height() - 1));
    EXPECT_EQ(dlg.itemText(CDispertionCurveDlg::IDC_F), "1000");
    EXPECT_EQ(dlg.itemText(CDispertionCurveDlg::IDC_V), "0");
    // Only x is outside here, and that is enough to empty both fields, so no old reading stays
    // behind.
    dlg.ShowReadout(QPoint(-5, 10));
    EXPECT_EQ(dlg.itemText(CDispertionCurveDlg::IDC_F), "");
    EXPECT_EQ(dlg.itemText(CDispertionCurveDlg::IDC_V), "");
}

} // namespace

namespace {

TEST(CWaveGraphParamDlgTest, PropertiesOfThePlotApplyTheChosenColoursAndGridAfterOk)
{
    Opened f;
    CPlotWnd* plot = f.set->Spectrum(0)->Plot();
    // The script is registered before the command because the properties dialog runs inside
    // OnCommand(). It finds the dialog by class name, fills it in and presses OK in the user's
    // place.
    DialogRunner::ScopedScript script("CWaveGraphParamDlg", [](QDialog& d) {
        auto& dlg = static_cast<CWaveGraphParamDlg&>(d);
        EXPECT_TRUE(dlg.item(CWaveGraphParamDlg::IDC_SHOW)->isHidden()) << "no envelope on a spectrum";
        dlg.m_crBack = RGB(1, 2, 3);
        dlg.m_crLine = RGB(200, 0, 0);
        dlg.checkItem(CWaveGraphParamDlg::IDC_GRID_X, false);
        dlg.checkItem(CWaveGraphParamDlg::IDC_GRID_Y, true);
        return DialogRunner::pressOk(d);
    });
    plot->OnCommand(CPlotWnd::ID_PROPERTIES);
    EXPECT_EQ(plot->BkColor(), RGB(1, 2, 3));
    EXPECT_EQ(plot->LineColor(), RGB(200, 0, 0));
    EXPECT_FALSE(plot->GridX());
    EXPECT_TRUE(plot->GridY());
    // Looks at the drawn image as well as the accessors, so a colour that is stored but never
    // painted is noticed. The pixel is taken near the top at half width.
    const QImage image = plot->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() / 2, 2), qRgb(1, 2, 3));
}

// Goes through the scale's own menu command and follows the range from the dialog to the scale,
// the plot and the labels. Three divisions of 0 to 300 give four labels, since both ends are
// marked.
TEST(CWaveAxisSetupDlgTest, PropertiesFromTheScaleMenuSetTheRange)
{
    Opened f;
    CWaveAxisWnd* y = f.set->Spectrum(0)->YScale();
    DialogRunner::ScopedScript script("CWaveAxisSetupDlg", [](QDialog& d) {
        auto& dlg = static_cast<CWaveAxisSetupDlg&>(d);
        dlg.checkItem(CWaveAxisSetupDlg::IDC_AUTO, false);
        dlg.setItemText(CWaveAxisSetupDlg::IDC_MIN, "0");
        dlg.setItemText(CWaveAxisSetupDlg::IDC_MAX, "300");
        dlg.setItemText(CWaveAxisSetupDlg::IDC_MARKS, "3");
        return DialogRunner::pressOk(d);
    });
    y->OnCommand(CWaveAxisWnd::ID_PROPERTIES);
    EXPECT_FALSE(y->AutoRange());
    EXPECT_EQ(y->GetState().maximum, 300);
    EXPECT_EQ(f.set->Spectrum(0)->Plot()->Range().top, 300);
    std::vector<std::string> labels;
    for (const auto& t : y->Ticks())
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "100", "200", "300"}));
    // Hide and show from the menu of the other scale.
    y->OnCommand(CWaveAxisWnd::ID_HIDE);
    EXPECT_TRUE(y->isHidden());
    // A hidden scale cannot be clicked to open its own menu, so the horizontal scale carries the
    // command that brings it back.
    f.set->Spectrum(0)->XScale()->OnCommand(CWaveAxisWnd::ID_SHOW_OTHER);
    EXPECT_FALSE(y->isHidden());
}

} // namespace
