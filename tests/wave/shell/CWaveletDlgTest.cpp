/*
 * Checks the settings sheet against a processing manager prepared by hand. A fixture gives the
 * sheet pointers to its own settings and manager, plus callbacks that record what the sheet asks
 * of its owner. Tests edit fields, click boxes or run a scripted dialog, then compare three places
 * that must agree: the stored settings, the manager's state and what the page displays. State
 * written directly into the manager or the settings reaches the controls through RefreshPages, so
 * tests call it before they rely on a control.
 */
#include "wave/shell/settings/CWaveletDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/KembraStrings.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/settings/CCrosSectSetupDlg.h"
#include "wave/shell/settings/CPage1.h"
#include "wave/shell/settings/CPage2.h"
#include "wave/shell/settings/CPage5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include "SaveRendering.h"

namespace {

// A sheet over a processing manager whose OSC-1 shows one frame at the given rate (kHz).
struct SheetFixture {
    // The frame is filled in and handed to the manager before the sheet is built, so the sheet
    // starts with a frame in OSC-1. The default rate of 2000 kHz means 0.5 µs per sample.
    explicit SheetFixture(std::uint32_t rateKHz = 2000)
    {
        records.resize(1);
        records[0].wave.rateKHz = rateKHz;
        records[0].wave.samples = 1000;
        pm.m_pPrompt = &prompt;
        pm.SetFrames(0, records);
        // State and map type are written straight into the manager; no map is computed here. Tests
        // that start a recognition therefore meet a frame marked as wavelet but with nothing to
        // search.
        pm.m_nState[0] = CProcMan::StateFrame;
        pm.m_nMapType[0] = TfSettings::MapWavelet;
        pm.m_RecogSettings = settings.recognition;
        pm.SetTfSettings(&settings.tf);
        WaveletSheetContext c;
        c.settings = &settings;
        c.procMan = &pm;
        // The callbacks capture this, so the fixture must stay at one address while the sheet
        // lives; copying or moving it would leave them pointing at the old object.
        c.showFrame = [this](int f) { shown.push_back(f); };
        c.autoRecognizingView = [this] { return autoView; };
        // Both flags change together here. A test that sets only autoView puts the view on without
        // the manager's own auto-recognize flag.
        c.setAutoRecognizingView = [this](bool on) {
            autoView = on;
            pm.m_bAutoRecognize[0] = on ? 1 : 0;
        };
        c.resetAxes = [this] { ++resets; };
        sheet = std::make_unique<CWaveletDlg>(kembraStrings(), &prompt, c);
    }

    CWaveletFilePage& Osc1() const { return sheet->FilePage(0); }
    const CWaveletFilePage::Ids& Ids1() const { return Osc1().ControlIds(); }

    // What the operator types into a field before the focus leaves it.
    static void Type(DialogBase& page, int id, const std::string& text)
    {
        // A failed ASSERT in this helper returns from the helper only; the calling test runs on
        // with the failure recorded.
        auto* edit = page.item<QLineEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromStdString(text));
        // QLineEdit::setText clears the modified flag, so the flag must be set after the text for
        // the edit to look typed. editingFinished is then emitted by hand, because no real focus
        // change happens.
        edit->setModified(true);
        emit edit->editingFinished();
    }

    static void Click(DialogBase& page, int id)
    {
        // click() toggles the box and emits its signals as a mouse click would, and does nothing
        // on a disabled box. The result depends on the state before it, so a second click undoes
        // the first.
        auto* box = page.item<QCheckBox>(id);
        ASSERT_NE(box, nullptr) << id;
        box->click();
    }

    // Members are destroyed in reverse order: the sheet, declared last, goes first, while the
    // prompt, settings and manager it points to still exist. Keep it last.
    plat::ScriptedPrompt prompt;
    KembraSettings settings;
    CProcMan pm;
    std::vector<TAG_OSC_FRAME_INFO> records;
    std::vector<int> shown;
    bool autoView = false;
    int resets = 0;
    std::unique_ptr<CWaveletDlg> sheet;
};

TEST(CWaveletDlgTest, ThresholdIsClampedAndANewOneDropsTheShownFilteredSignal)
{
    SheetFixture s;
    EXPECT_EQ(s.sheet->windowTitle().toStdString(), "Spectrogram settings");
    ASSERT_EQ(s.sheet->Tabs()->count(), 3);
    EXPECT_EQ(s.sheet->Tabs()->tabText(0).toStdString(), "Common");
    EXPECT_EQ(s.sheet->Tabs()->tabText(2).toStdString(), "OSC-2");
    const int threshold = s.Ids1().threshold;
    SheetFixture::Type(s.Osc1(), threshold, "150");
    EXPECT_EQ(s.pm.m_FilterPage[0].m_nFilterPercent, 100);
    EXPECT_EQ(s.Osc1().itemText(threshold), "100");
    // A filtered signal on show goes when the threshold changes, and the raw frame comes back.
    s.pm.m_FilterPage[0].m_bShowFiltered = true;
    s.sheet->RefreshPages();
    ASSERT_TRUE(s.Osc1().isItemChecked(s.Ids1().filtered));
    // Emptied so that the later check counts only the frames requested by the next edit.
    s.shown.clear();
    // -5 is stored as 0, which differs from the stored 100, so this counts as a new threshold and
    // drops the filtered signal.
    SheetFixture::Type(s.Osc1(), threshold, "-5");
    EXPECT_EQ(s.pm.m_FilterPage[0].m_nFilterPercent, 0);
    EXPECT_EQ(s.Osc1().itemText(threshold), "0");
    EXPECT_FALSE(s.pm.m_FilterPage[0].m_bShowFiltered);
    EXPECT_FALSE(s.Osc1().isItemChecked(s.Ids1().filtered));
    EXPECT_EQ(s.shown, std::vector<int>{0});
    // Text that is no number is refused with the standard message and the stored value shown.
    SheetFixture::Type(s.Osc1(), threshold, "abc");
    // Exactly one message in the whole test also shows that 150 and -5 were clamped silently.
    ASSERT_EQ(s.prompt.count(), 1u);
    EXPECT_EQ(s.prompt.questions()[0].text, "Please enter an integer.");
    EXPECT_EQ(s.Osc1().itemText(threshold), "0");
}

TEST(CWaveletDlgTest, ColourFactorSpinStepsByAHundredthAndStopsAtZero)
{
    SheetFixture s;
    const int id = s.Ids1().colorWT;
    EXPECT_FLOAT_EQ(s.settings.colorFactor[0], 0.85f);
    EXPECT_EQ(s.Osc1().itemText(id), "0.85");
    // One step up adds 0.01: 0.85 becomes 0.86, in the setting and in the field.
    s.Osc1().FieldSpun(id, 1);
    EXPECT_FLOAT_EQ(s.settings.colorFactor[0], 0.86f);
    EXPECT_EQ(s.Osc1().itemText(id), "0.86");
    SheetFixture::Type(s.Osc1(), id, "0");
    // A step down from 0 would give -0.01; the factor stays at 0. The typed -3 below meets the
    // same lower limit by the other route.
    s.Osc1().FieldSpun(id, -1);
    EXPECT_FLOAT_EQ(s.settings.colorFactor[0], 0.0f);
    SheetFixture::Type(s.Osc1(), id, "-3");
    EXPECT_FLOAT_EQ(s.settings.colorFactor[0], 0.0f);
}

TEST(CWaveletDlgTest, StartTimeStepIsAtLeastOneSamplePeriodAndAtMostTheRange)
{
    // The sample period in µs is 1000 / rate in kHz: 500 kHz gives 2, so a typed 1 is raised to 2,
    // while 2000 kHz gives 0.5, so 1 stays.
    struct Case {
        std::uint32_t rateKHz;
        const char* typed;
        std::int32_t step;
    } cases[] = {
        {500, "1", 2},       // one sample period at 500 kHz
        {2000, "1", 1},      // shorter than a microsecond: the typed step stays
        {0, "1", 1},         // a rate of 0 is 5000 kHz, never a division by zero
        {500, "5000", 3000}, // cut to the distance of the range (-2000 .. 1000)
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no step or range carries over from the previous one.
        SheetFixture s(c.rateKHz);
        SheetFixture::Type(s.Osc1(), s.Ids1().t0Res, c.typed);
        EXPECT_EQ(s.pm.m_RecogSettings[0].T0res, c.step) << c.rateKHz << " " << c.typed;
        EXPECT_EQ(s.settings.recognition[0].T0res, c.step);
    }
    // A range narrower than a sample period wins over the period.
    SheetFixture s(500);
    // The range becomes 0..1, a width of 1 µs, while the period at 500 kHz is 2 µs. The upper
    // limit is applied last, so the step ends at 1.
    SheetFixture::Type(s.Osc1(), s.Ids1().t0Min, "0");
    SheetFixture::Type(s.Osc1(), s.Ids1().t0Max, "1");
    EXPECT_EQ(s.pm.m_RecogSettings[0].T0res, 1);
    // The end of the range has its own ceiling: 20000 is stored as 9000.
    SheetFixture::Type(s.Osc1(), s.Ids1().t0Max, "20000");
    EXPECT_EQ(s.pm.m_RecogSettings[0].T0max, 9000);
}

TEST(CWaveletDlgTest, AutoRecognizingWithA0AndS0OffWarnsAndStaysOff)
{
    SheetFixture s;
    // Both modes start switched on, so one click each turns them off.
    SheetFixture::Click(s.Osc1(), s.Ids1().useA0);
    SheetFixture::Click(s.Osc1(), s.Ids1().useS0);
    EXPECT_FALSE(s.pm.m_RecogSettings[0].useA0);
    EXPECT_FALSE(s.pm.m_RecogSettings[0].useS0);
    SheetFixture::Click(s.Osc1(), s.Ids1().autoRecognize);
    ASSERT_EQ(s.prompt.count(), 1u);
    EXPECT_EQ(s.prompt.questions()[0].text, "Warning! A0 and S0 mods are disabled");
    // The click itself ticked the box; the refusal has to untick it again, or the page would
    // disagree with the manager's flag.
    EXPECT_FALSE(s.Osc1().isItemChecked(s.Ids1().autoRecognize));
    EXPECT_EQ(s.pm.m_bAutoRecognize[0], 0);
}

TEST(CWaveletDlgTest, AutoRecognizingOnClearsTheOtherOverlaysOfTheFileBeforeItRuns)
{
    SheetFixture s;
    s.pm.m_bOverlayShown[0] = 1;
    s.pm.m_bIrregularView[0] = 1;
    s.autoView = true;
    s.sheet->RefreshPages();
    ASSERT_TRUE(s.sheet->Common().isItemChecked(CPage5::IDC_SHOW1));
    SheetFixture::Click(s.Osc1(), s.Ids1().autoRecognize);
    EXPECT_FALSE(s.autoView);
    EXPECT_EQ(s.pm.m_bIrregularView[0], 0);
    EXPECT_FALSE(s.Osc1().isItemChecked(s.Ids1().view));
    EXPECT_FALSE(s.sheet->Common().isItemChecked(CPage5::IDC_SHOW1));
    // The frame has no map to search: the run is refused with its reason and draws nothing.
    EXPECT_EQ(s.pm.m_bOverlayShown[0], 0);
    // Other messages may come before the refusal, so only the last one is compared.
    ASSERT_GE(s.prompt.count(), 1u);
    EXPECT_EQ(s.prompt.questions().back().text, "There is no map to search.");
    EXPECT_EQ(s.pm.m_pRecogProgress, nullptr);
}

TEST(CWaveletDlgTest, ShowOnOsc1SwitchesOffAutoRecognizingAndViewOfOsc1)
{
    SheetFixture s;
    s.pm.m_bAutoRecognize[0] = 1;
    s.pm.m_bIrregularView[0] = 1;
    s.autoView = true;
    // OSC-2 gets the same flag as a control: clearing must touch the clicked file's entry alone.
    s.pm.m_bIrregularView[1] = 1;
    s.sheet->RefreshPages();
    ASSERT_TRUE(s.Osc1().isItemChecked(s.Ids1().autoRecognize));
    ASSERT_TRUE(s.Osc1().isItemChecked(s.Ids1().view));
    SheetFixture::Click(s.sheet->Common(), CPage5::IDC_SHOW1);
    EXPECT_EQ(s.pm.m_bOverlayShown[0], 1);
    EXPECT_FALSE(s.Osc1().isItemChecked(s.Ids1().autoRecognize));
    EXPECT_FALSE(s.Osc1().isItemChecked(s.Ids1().view));
    EXPECT_EQ(s.pm.m_bAutoRecognize[0], 0);
    EXPECT_EQ(s.pm.m_bIrregularView[0], 0);
    EXPECT_FALSE(s.autoView);
    // OSC-2 keeps its own view.
    EXPECT_EQ(s.pm.m_bIrregularView[1], 1);
    // The irregular-thickness view of OSC-1 in turn clears "Show" (its own overlay is then
    // drawn through the rebuilt curves).
    SheetFixture::Click(s.Osc1(), s.Ids1().view);
    // The exclusion works in both directions: the view that "Show" has just cleared now clears
    // "Show".
    EXPECT_EQ(s.pm.m_bIrregularView[0], 1);
    EXPECT_FALSE(s.sheet->Common().isItemChecked(CPage5::IDC_SHOW1));
}

TEST(CWaveletDlgTest, CrossSectionOkWithoutChangesStillResetsTheAxes)
{
    SheetFixture s;
    // Settings keep the cross sections as raw bytes, one record after another, so the single
    // record is copied in bytewise. The braces zero the fields not set below.
    TAG_CROSS_SECTION one{};
    one.position = 120;
    one.color = 0x0000FF;
    s.settings.crossSections.assign(reinterpret_cast<const std::uint8_t*>(&one),
                                    reinterpret_cast<const std::uint8_t*>(&one) + sizeof one);
    const auto before = s.settings.crossSections;
    {
        // The script answers the dialog of this class name while the object is in scope, so it
        // must exist before OnCrossSections opens the dialog. The block ends it before the next
        // script is installed.
        DialogRunner::ScopedScript ok("CCrosSectSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        s.sheet->Common().OnCrossSections();
    }
    EXPECT_EQ(s.resets, 1);
    EXPECT_EQ(s.settings.crossSections, before);
    {
        DialogRunner::ScopedScript add("CCrosSectSetupDlg", [](QDialog& d) {
            static_cast<CCrosSectSetupDlg&>(d).OnAdd();
            return DialogRunner::pressOk(d);
        });
        s.sheet->Common().OnCrossSections();
    }
    // OK takes over the added record, giving two, and resets the axes a second time. Cancel below
    // must leave both numbers at 2, although its script adds a record too.
    EXPECT_EQ(s.resets, 2);
    EXPECT_EQ(s.settings.crossSectionCount(), 2u);
    {
        DialogRunner::ScopedScript cancel("CCrosSectSetupDlg", [](QDialog& d) {
            static_cast<CCrosSectSetupDlg&>(d).OnAdd();
            return DialogRunner::pressCancel(d);
        });
        s.sheet->Common().OnCrossSections();
    }
    EXPECT_EQ(s.resets, 2);
    EXPECT_EQ(s.settings.crossSectionCount(), 2u);
}

// Enter typed in the resolution field ends the edit and opens no other dialog.
TEST(CWaveletDlgTest, EnterInTheResolutionFieldOpensNoCrossSections)
{
    SheetFixture s;
    s.sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.sheet.get()));
    int opened = 0;
    // Return in a line edit of a Qt dialog can reach the default button. If that opened the cross
    // sections, the script would count it and close the dialog again.
    DialogRunner::ScopedScript count("CCrosSectSetupDlg", [&opened](QDialog& d) {
        ++opened;
        return DialogRunner::pressCancel(d);
    });
    auto* field = s.sheet->Common().item<QLineEdit>(CPage5::IDC_WT_RESOLUTION);
    ASSERT_TRUE(field->isVisible());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(opened, 0);
}

TEST(CWaveletDlgTest, ChoiWilliamsTimeStepAndResolutionsOfTheCommonPage)
{
    // A 500 kHz frame in OSC-1: the time step is at least 2 µs; a rate of 0 asks for nothing.
    for (const auto& [rate, step] : {std::pair{500u, 2u}, std::pair{0u, 1u}}) {
        SheetFixture s(rate);
        s.pm.m_nMapType[0] = TfSettings::MapNone;
        // Starting from 5 makes sure that the expected 2 or 1 comes from the edit and not from an
        // earlier value.
        s.settings.tf.TimeResolution_CW = 5;
        SheetFixture::Type(s.sheet->Common(), CPage5::IDC_CW_TIME, "1");
        EXPECT_EQ(s.settings.tf.TimeResolution_CW, step) << rate;
    }
    SheetFixture s;
    s.pm.m_nMapType[0] = TfSettings::MapNone;
    // 0 is raised to the lower limit of 5, and the field shows the corrected value.
    SheetFixture::Type(s.sheet->Common(), CPage5::IDC_WT_RESOLUTION, "0");
    EXPECT_EQ(s.settings.tf.FreqResolution, 5u);
    EXPECT_EQ(s.sheet->Common().itemText(CPage5::IDC_WT_RESOLUTION), "5");
    SheetFixture::Type(s.sheet->Common(), CPage5::IDC_WT_RESOLUTION, "10");
    EXPECT_EQ(s.settings.tf.FreqResolution, 10u);
    // The line count follows the resolution, 10 giving 50 lines, and must be the same in the
    // settings and the manager.
    EXPECT_EQ(s.settings.waveletLines, 50);
    EXPECT_EQ(s.pm.m_nWaveletLines, 50);
    SheetFixture::Type(s.sheet->Common(), CPage5::IDC_SIGMA, "0");
    EXPECT_EQ(s.settings.tf.Sigma, 1u);
    // The Wigner list shows the saved choice.
    s.settings.tf.FreqResolution_W = 3;
    s.sheet->RefreshPages();
    EXPECT_EQ(s.sheet->Common().item<QComboBox>(CPage5::IDC_WIGNER)->currentText().toStdString(), "Very good");
}

TEST(CWaveletDlgTest, RealWidgetsShowThePagesAndTheCloseBoxHides)
{
    SheetFixture s(500);
    s.sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.sheet.get()));
    s.sheet->UpdateControls();
    // A wavelet frame in OSC-1 opens its filtration; OSC-2 holds nothing.
    EXPECT_TRUE(s.Osc1().item(s.Ids1().threshold)->isEnabled());
    // OSC-2's page has its own control ids, so the id comes from CPage2 and not from Ids1.
    EXPECT_FALSE(s.sheet->FilePage(1).item(CPage2::kIds.threshold)->isEnabled());
    s.sheet->grab().save(RenderPath("kembradlg-sheet-common.png"));
    // Tab 0 is the common page, so OSC-1 is tab 1. A tab widget hides the pages that are not
    // current, so the visibility check below needs this switch.
    s.sheet->Tabs()->setCurrentIndex(1);
    QTest::qWait(20);
    // The spin arrow of the colour factor as a user presses it.
    auto* edit = s.Osc1().item<QLineEdit>(s.Ids1().colorWT);
    ASSERT_TRUE(edit->isVisible());
    s.sheet->grab().save(RenderPath("kembradlg-sheet-osc1.png"));
    s.sheet->close();
    // Closing only hides the sheet; the fixture still owns it, which is why it can be asked for
    // its visibility here.
    EXPECT_FALSE(s.sheet->isVisible());
}

} // namespace
