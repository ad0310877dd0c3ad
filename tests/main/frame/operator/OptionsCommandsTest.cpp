// The "&Options" commands as the operator meets them: each opens its dialog (a shown window
// of its class), Cancel keeps the kernel's configuration, OK with one value changed stores it;
// while a calibration runs the settings pages open nothing; the general settings' changes
// reach the windows and the channel panel.
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/settings/channels/CCalibrSetupMod.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/COSCSetupMod.h"
#include "kernel/settings/channels/CParSetupMod.h"
#include "kernel/settings/channels/CTimeSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "kernel/settings/system/CGenSetupDlg.h"
#include "kernel/settings/system/CMainSetupDlg.h"
#include "kernel/settings/system/CProfileDlg.h"
#include "kernel/settings/system/CServSetup.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameOptions.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/bars/CChannelColorBox.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CViewBar.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/location/CLocalMan.h"
#include "LinearSchemeFiles.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QImage>
#include <QTreeWidget>

namespace {

// The reference leads into the kernel's own configuration, so each call reads what the kernel
// holds at that moment. Module 0 has to exist by then, hence the fixtures prepare a measurement
// first. The table below turns the field into text at once, so a value taken before a dialog can't
// change along with the configuration.
const TAG_CHANNEL_CFG& FirstChannel(CKernel& kernel)
{
    return kernel.GetHardPtr()->GetModule(0)->Cur();
}

// One page of the channel settings: the command, its page, one change of the operator's, and
// the setting it changes as the kernel holds it.
struct PageCase {
    // Serves as the test's name suffix and as part of the picture's file name, so it has to be
    // unique in the table and hold only characters that GoogleTest accepts in a name.
    const char* name;
    int command;
    // The index the sheet must report as its active page when the command has opened it.
    int page;
    // Works on the open sheet and leaves it open: RunPage presses OK or Cancel afterwards. The
    // row's lambdas capture nothing, which is what lets them convert to plain function pointers.
    void (*change)(CGenChanSetupMod& sheet);
    // Text, so that numbers, flags and names are compared by the same test body.
    std::string (*setting)(CKernel& kernel);
};

// Each change has to move its setting away from whatever the kernel holds at the start, because
// the OK half of the test only asks for a different value. The setting read back must belong to
// the same channel or parameter that the change edits.
const PageCase kPages[] = {
    {"Channels", main_cmd::ChannelsParams, 0,
     [](CGenChanSetupMod& sheet) {
         // The first row is clicked before the edit so that the change is aimed at the channel
         // FirstChannel reads back.
         ClickRow(sheet.MainPage(), 0);
         QTest::mouseClick(sheet.MainPage()->ThresholdSpin()->UpButton(), Qt::LeftButton);
     },
     [](CKernel& kernel) { return std::to_string(FirstChannel(kernel).threshold); }},
    {"Oscilloscope", main_cmd::OscParams, 1,
     [](CGenChanSetupMod& sheet) {
         ClickRow(sheet.Page(1), 0);
         // A click toggles the box, so the value differs from the one before whichever state it
         // starts in.
         sheet.Page(1)->item<QCheckBox>(COSCSetupMod::IDC_PRETRIGGER_ON)->click();
     },
     [](CKernel& kernel) { return std::to_string(FirstChannel(kernel).osc[0].preTriggerOff); }},
    {"TimeDefinition", main_cmd::TimeDefinition, 2,
     [](CGenChanSetupMod& sheet) {
         ClickRow(sheet.Page(2), 0);
         auto* sceto = sheet.Page(2)->item<QLineEdit>(CTimeSetupMod::IDC_SCETO);
         sceto->setFocus();
         // With the old text selected the typed digits replace it; without this they would be
         // inserted into it, and the field would hold a mix of both.
         sceto->selectAll();
         QTest::keyClicks(sceto, "123");
         // Moving the focus away ends the edit as an operator would: a QLineEdit reports
         // editingFinished when it loses the focus, not after each key.
         sheet.Page(2)->item<QWidget>(ChannelPageBase::IDC_SELECT_ALL)->setFocus();
     },
     [](CKernel& kernel) { return std::to_string(FirstChannel(kernel).sceto); }},
    {"Calibrators", main_cmd::CalibratorsParams, 3,
     [](CGenChanSetupMod& sheet) {
         ClickRow(sheet.Page(3), 0);
         static_cast<CCalibrSetupMod*>(sheet.Page(3))->Spin()->step(1);
     },
     [](CKernel& kernel) { return std::to_string(FirstChannel(kernel).calibr.amplitude); }},
    {"Parameters", main_cmd::ParametersSettings, 4,
     [](CGenChanSetupMod& sheet) {
         // Selecting an entry from code does not raise activated in Qt, so the signal is emitted
         // directly, as if the operator had picked entry 1. The same index is read back from
         // paramNames below.
         emit sheet.Page(4)->item<QComboBox>(CParSetupMod::IDC_PARAMETER)->activated(1);
         auto* name = sheet.Page(4)->item<QLineEdit>(CParSetupMod::IDC_NAME);
         name->selectAll();
         QTest::keyClicks(name, "Load");
     },
     [](CKernel& kernel) {
         // The copy is kept in a local because the name is read out of its storage on the next
         // line.
         const SystemSettings system = kernel.GetHardPtr()->SystemCopy();
         return plat::toUtf8(ReadCfgText(system.paramNames[1], sizeof system.paramNames[1]));
     }},
};

// The settings need the modules' channels, which the kernel has once a measurement is prepared.
class OptionsCommandsTest : public OperatorTest, public ::testing::WithParamInterface<PageCase> {
protected:
    // A fatal assertion inside a helper returns from that helper only. The wrapping macro makes
    // SetUp stop as well, so the measurement is not prepared on a program that failed to start.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4101));
        ASSERT_NO_FATAL_FAILURE(Prepared());
    }

    // Runs the command with the change made, then OK or Cancel; whether the sheet showed on
    // the page.
    bool RunPage(const PageCase& c, bool ok)
    {
        // Stays -1 if the sheet never shows, so the page check after the run fails too instead of
        // passing on a leftover value.
        int page = -1;
        // The last lambda runs the command that opens the sheet, the one before it works on the
        // sheet while it is shown. That one must end by closing the sheet.
        const bool shown = WhileShown(
            "CGenChanSetupMod",
            [&](QWidget& window) {
                auto& sheet = static_cast<CGenChanSetupMod&>(window);
                // Read before the change is made, so it is the page the command itself opened.
                page = sheet.ActivePage();
                c.change(sheet);
                if (ok)
                    QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
                else
                    QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
            },
            [&] { Trigger(c.command); });
        // An EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_EQ(page, c.page);
        return shown;
    }
};

// Both halves make the same change from the same starting value. For the pre-trigger box, starting
// at 0: Cancel must leave 0, then OK must give something else. Had Cancel stored the toggle, the
// first comparison would fail, and the second click would toggle it back.
TEST_P(OptionsCommandsTest, CancelKeepsTheSettingAndOkStoresTheChange)
{
    const PageCase& c = GetParam();
    CKernel& kernel = program->Kernel();
    const std::string before = c.setting(kernel);
    ASSERT_TRUE(RunPage(c, false));
    EXPECT_EQ(c.setting(kernel), before) << "Cancel";
    ASSERT_TRUE(RunPage(c, true));
    EXPECT_NE(c.setting(kernel), before) << "OK";
}

// The headings of the page's channel list read whole at the sheet's first size: no heading is
// cut to fit its column.
TEST_P(OptionsCommandsTest, EveryColumnHeadingShowsWhole)
{
    const PageCase& c = GetParam();
    std::vector<std::string> cut;
    // Counts the headings looked at, so that a page whose list is missing can't pass merely
    // because nothing was found cut.
    int columns = 0;
    ASSERT_TRUE(WhileShown(
        "CGenChanSetupMod",
        [&](QWidget& window) {
            auto& sheet = static_cast<CGenChanSetupMod&>(window);
            // A page may have no channel list, in which case List() gives null and there is
            // nothing to measure.
            if (ChannelList* list = sheet.Page(c.page)->List()) {
                QHeaderView* header = list->header();
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                const QFontMetrics metrics(header->font());
                for (int column = 0; column < header->count(); ++column, ++columns) {
                    const QString heading = list->headerItem()->text(column);
                    // The text needs its own width plus the style's margin on both sides. A
                    // heading 60 pixels wide with a margin of 4 needs 68: a column of 68 passes,
                    // one of 67 is noted as cut.
                    if (metrics.horizontalAdvance(heading) + 2 * margin > header->sectionSize(column))
                        cut.push_back(heading.toStdString());
                }
            }
            // Saved before Cancel, while the sheet is still shown, and also when a heading is cut,
            // so the picture can be looked at after a failure.
            SaveRendering(sheet, RenderPath(QString("operator-settings-%1.png").arg(c.name)));
            QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
        },
        [&] { Trigger(c.command); }));
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    // Page 4, the parameters page, is the one exempt from having a channel list.
    if (c.page != 4) {
        EXPECT_GT(columns, 0) << "the page has its channel list";
    }
}

// Runs both parameterised tests for each row of the table, with the row's name at the end, as in
// EveryColumnHeadingShowsWhole/Oscilloscope.
INSTANTIATE_TEST_SUITE_P(Pages, OptionsCommandsTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// The same preparation as for the page tests, for tests that take no row of the table.
class OptionsTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4201));
        ASSERT_NO_FATAL_FAILURE(Prepared());
    }
};

TEST_F(OptionsTest, WhileACalibrationRunsTheSettingsPagesOpenNothing)
{
    // A board system has an additional page in place of the calibrators'.
    const std::uint32_t type = program->Kernel().GetSystemType();
    // System types 2 to 5 count as board systems here; on these the calibrators' command is
    // disabled from the start.
    const bool boards = type >= 2 && type <= 5;
    EXPECT_EQ(Enabled(main_cmd::CalibratorsParams), !boards);
    // No calibration is started: the hook the options ask is replaced by one that answers yes.
    host->Options()->calibrating = [] { return true; };
    for (int command : {main_cmd::ChannelsParams, main_cmd::OscParams, main_cmd::TimeDefinition, main_cmd::ParametersSettings}) {
        // Triggering a disabled QAction does nothing, so without this check a disabled command
        // would pass the next line for the wrong reason.
        ASSERT_TRUE(Enabled(command)) << "enabled while calibrating, yet without effect";
        EXPECT_FALSE(WhileShown("CGenChanSetupMod", [](QWidget&) {}, [&] { Menu().Action(command)->trigger(); }))
            << command;
    }
    EXPECT_FALSE(Enabled(main_cmd::CalibratorsParams));
    EXPECT_FALSE(Enabled(main_cmd::ProfilesSettings));
    // With the hook emptied, no calibration counts as running and the profiles' command comes
    // back.
    host->Options()->calibrating = {};
    EXPECT_TRUE(Enabled(main_cmd::ProfilesSettings));
}

TEST_F(OptionsTest, ProfilesCancelKeepsThemAndAnAddedOneReachesTheProfileBox)
{
    CKernel& kernel = program->Kernel();
    std::vector<std::u16string> before;
    kernel.GetHardPtr()->H_GetProfileNames(before);
    const auto* box = frame->findChild<CProfileBox*>();
    ASSERT_NE(box, nullptr);
    // Taken before the dialog is run, as the count to compare with once a profile has been added.
    const int items = box->count();
    // Cancel and OK go through the same steps, so the button that closes the dialog is the only
    // difference between the two runs.
    const auto run = [&](bool ok) {
        return WhileShown(
            "CProfileDlg",
            [&](QWidget& window) {
                auto& dialog = static_cast<CProfileDlg&>(window);
                dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
                dialog.OnAdd();
                if (ok)
                    DialogRunner::pressOk(dialog);
                else
                    DialogRunner::pressCancel(dialog);
            },
            [&] { Trigger(main_cmd::ProfilesSettings); });
    };
    ASSERT_TRUE(run(false));
    std::vector<std::u16string> names;
    kernel.GetHardPtr()->H_GetProfileNames(names);
    EXPECT_EQ(names, before);
    ASSERT_TRUE(run(true));
    kernel.GetHardPtr()->H_GetProfileNames(names);
    EXPECT_EQ(names.size(), before.size() + 1);
    // A box that starts empty is expected to end with two entries, not one: max(0, 1) + 1 = 2.
    // With three entries at the start it ends with four.
    EXPECT_EQ(box->count(), std::max(items, 1) + 1) << "the profile box is filled again";
}

// A channel given the calibrator on its settings page: while the measurement runs, the sign
// on its colour box in the channel panel blinks with the program's one-second clock.
TEST_F(OptionsTest, TheCalibratorsSignBlinksWhileTheMeasurementRuns)
{
    CKernel& kernel = program->Kernel();
    ASSERT_TRUE(WhileShown(
        "CGenChanSetupMod",
        [](QWidget& window) {
            auto& sheet = static_cast<CGenChanSetupMod&>(window);
            ClickRow(sheet.Page(3), 0);
            auto* on = sheet.Page(3)->item<QCheckBox>(CCalibrSetupMod::IDC_ON);
            // Clicked only when not yet checked, since a click on a checked box would switch the
            // calibrator off.
            if (on->checkState() != Qt::Checked)
                on->click();
            QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
        },
        [&] { Trigger(main_cmd::CalibratorsParams); }));
    // Without the calibrator stored in the kernel, a sign that never blinks would say nothing
    // about the panel.
    ASSERT_NE(kernel.H_IsChannelCalibrated(0), 0);
    CChannelColorBox* box = frame->findChild<CChannelPanelView*>()->ColorBox(0);
    ASSERT_NE(box, nullptr);
    // Draws the box anew at each call, so that two moments can be compared pixel by pixel.
    const auto drawn = [box] { return box->grab().toImage(); };

    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    // May catch the sign in either phase. The test therefore waits for any different picture and
    // then for this one again, with 5 seconds each, several ticks of the clock.
    const QImage first = drawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn() != first; }, 5000)) << "the sign changes";
    const QImage second = drawn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn() == first; }, 5000)) << "and changes back";
    SaveRendering(*box, RenderPath("operator-calibrator-sign.png"));
    EXPECT_NE(second, first);
}

// The profiles dialog at its first size: the current profile's line at the top, the list
// right below it, with no empty band between them.
TEST_F(OptionsTest, TheProfilesDialogShowsItsListBelowTheCurrentProfileWithoutAGap)
{
    // Filled while the dialog is open and checked after it has closed, when its widgets can no
    // longer be relied on.
    QRect label, list;
    QSize labelNeeds;
    int spacing = 0;
    ASSERT_TRUE(WhileShown(
        "CProfileDlg",
        [&](QWidget& window) {
            auto& dialog = static_cast<CProfileDlg&>(window);
            label = dialog.item<QWidget>(26054)->geometry();
            labelNeeds = dialog.item<QWidget>(26054)->sizeHint();
            list = dialog.List()->geometry();
            // The largest gap allowed above the label and between label and list. With a spacing
            // of 6 and a top margin of 9 it is 15: a label ending at 24 lets the list start at 39
            // at the latest.
            spacing = dialog.layout()->spacing() + dialog.layout()->contentsMargins().top();
            SaveRendering(dialog, RenderPath("operator-profiles.png"));
            DialogRunner::pressCancel(dialog);
        },
        [&] { Trigger(main_cmd::ProfilesSettings); }));
    // A line higher than its text would show the text in the middle of an empty band.
    EXPECT_LE(label.height(), labelNeeds.height()) << "the current profile's line takes its text's height";
    EXPECT_LE(label.top(), spacing) << "nothing above the current profile";
    EXPECT_LE(list.top() - label.bottom(), spacing) << "the list follows the current profile";
}

TEST_F(OptionsTest, ControllerParametersOpenAndCancelKeepsThem)
{
    CKernel& kernel = program->Kernel();
    // The settings are compared as whole byte blocks, so a change anywhere in them is noticed, not
    // just in the edited field.
    std::vector<std::uint8_t> before, after;
    kernel.GetServiceSettings(before);
    EXPECT_TRUE(WhileShown(
        "CServSetup",
        [](QWidget& window) {
            auto& dialog = static_cast<CServSetup&>(window);
            // With an empty list there is no row to edit, and the test is then only that the
            // dialog opens and that Cancel leaves the settings alone.
            if (dialog.List()->topLevelItemCount() > 0) {
                dialog.List()->topLevelItem(0)->setSelected(true);
                dialog.item<QLineEdit>(CServSetup::IDC_K2)->setText("12");
            }
            DialogRunner::pressCancel(dialog);
        },
        [&] { Trigger(main_cmd::ControllerParams); }));
    kernel.GetServiceSettings(after);
    EXPECT_EQ(after, before);
}

// A parametric input renamed on its settings page: the kernel says so, and the input's window
// takes the new name.
TEST_F(OptionsTest, ARenamedParametricInputRetitlesItsWindow)
{
    // The input's window is opened before the renaming, so the new name has to reach a window that
    // already exists.
    frame->ToggleGraphWindow(201, 1);
    CMyWnd* window = frame->FindWindowByType(201);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WhileShown(
        "CGenChanSetupMod",
        [](QWidget& shown) {
            auto& sheet = static_cast<CGenChanSetupMod&>(shown);
            sheet.SetActivePage(4);
            emit sheet.Page(4)->item<QComboBox>(CParSetupMod::IDC_PARAMETER)->activated(1);
            auto* name = sheet.Page(4)->item<QLineEdit>(CParSetupMod::IDC_NAME);
            name->selectAll();
            QTest::keyClicks(name, "Pressure");
            QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
        },
        [&] { Trigger(main_cmd::ParametersSettings); }));
    // The title is given up to two seconds to follow, with events processed meanwhile. Searching
    // backwards from position 0 tests for a prefix: a title that has "Pressure" further on does
    // not pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TitleText().rfind("Pressure", 0) == 0; }, 2000))
        << window->TitleText();
}

// The general settings: a new length unit retitles a window whose title names one, and a new
// channel numbering rebuilds the channel panel's labels.
TEST_F(OptionsTest, GeneralSettingsRetitleWindowsAndRebuildTheChannelPanel)
{
    CKernel& kernel = program->Kernel();
    frame->ToggleGraphWindow(6, 1);
    CMyWnd* window = frame->FindWindowByType(6);
    ASSERT_NE(window, nullptr);
    // A fixed title with a known unit, so that the exact text expected after the change can be
    // written down below.
    window->SetTitleText("Displacement, [mm] / Time, [s]");
    auto* panel = frame->findChild<CChannelPanelView*>();
    ASSERT_NE(panel, nullptr);
    // The panel's layout: its channel buttons stand in board groups only with two-part
    // numbers.
    const auto labels = [panel] {
        QStringList rows;
        for (QPushButton* button : panel->findChildren<QPushButton*>())
            rows << QString("%1@%2").arg(button->text()).arg(button->y());
        return rows.join('|');
    };
    const QString labelsBefore = labels();
    const std::uint32_t numberingBefore = kernel.GetHardPtr()->SystemCopy().numbering;

    // Cancel changes nothing.
    ASSERT_TRUE(WhileShown(
        "CMainSetupDlg",
        [](QWidget& window) {
            auto& sheet = static_cast<CMainSetupDlg&>(window);
            // The button after the millimetres' one, which selects the length unit the kernel is
            // expected to report as 1 after OK.
            sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_UNIT_MM + 1)->click();
            DialogRunner::pressCancel(sheet);
        },
        [&] { Trigger(main_cmd::GeneralSettings); }));
    EXPECT_EQ(window->TitleText(), "Displacement, [mm] / Time, [s]");

    ASSERT_TRUE(WhileShown(
        "CMainSetupDlg",
        [](QWidget& window) {
            auto& sheet = static_cast<CMainSetupDlg&>(window);
            sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_UNIT_MM + 1)->click();
            // Whichever of the two numberings is not selected gets the click, so the numbering
            // changes from either starting state.
            auto* dual = sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_DUAL);
            (dual->isChecked() ? sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_THROUGH) : dual)->click();
            SaveRendering(sheet, RenderPath("operator-general-settings.png"));
            DialogRunner::pressOk(sheet);
        },
        [&] { Trigger(main_cmd::GeneralSettings); }));
    EXPECT_EQ(kernel.GetHardPtr()->GetLengthUnit(), 1u);
    // Only the length unit in the title is replaced, while the name and the time unit stay. The
    // expected unit comes from the string table rather than being spelled out here.
    EXPECT_EQ(window->TitleText(), "Displacement, " + sorvikStrings().get(20429) + " / Time, [s]");
    EXPECT_NE(kernel.GetHardPtr()->SystemCopy().numbering, numberingBefore);
    EXPECT_NE(labels(), labelsBefore) << "the channel panel follows the numbering";
    SaveRendering(*frame, RenderPath("operator-after-general-settings.png"));
}

// A plate's map has shown events since it last marked the newest: a change of the channels'
// numbering redraws the location windows, and the map marks them.
TEST_F(OptionsTest, GeneralSettingsRedrawTheLocationWindows)
{
    const std::filesystem::path lfg = dir / "plate.lfg";
    // The location file is written into the test's own directory and holds a single plate group,
    // which is why one group is expected after opening it.
    loc_test::WriteLfg(lfg, {loc_test::PlateGroup()});
    FrameLocation& location = *host->Location();
    location.OpenLocFile(lfg, 0);
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    LocGroupWindows& windows = *location.GroupWindows(0);
    ASSERT_NE(windows.Map(), nullptr);
    // A reference to the map's own points, not a copy: the counts below are read through it both
    // before and after the dialog.
    const LocatedPoints& shown = windows.Map()->Graph()->Model().Location().Located();
    windows.AddLocatedPoint(ILocGroupSink::kMapWindow, 300, 200, 60, nullptr);
    windows.AddLocatedPoint(ILocGroupSink::kMapWindow, 500, 400, 62, nullptr);
    ASSERT_EQ(shown.Count(), 2u);
    // Nothing is marked yet, so the two marked points found after OK can only come from what the
    // dialog set off.
    EXPECT_EQ(shown.CountAtMark(), 0u);

    ASSERT_TRUE(WhileShown(
        "CMainSetupDlg",
        [](QWidget& window) {
            auto& sheet = static_cast<CMainSetupDlg&>(window);
            // Again the numbering not selected at present, because OK with the same numbering
            // would leave nothing to redraw for.
            auto* dual = sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_DUAL);
            (dual->isChecked() ? sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_THROUGH) : dual)->click();
            DialogRunner::pressOk(sheet);
        },
        [&] { Trigger(main_cmd::GeneralSettings); }));
    EXPECT_EQ(shown.CountAtMark(), 2u);
    EXPECT_TRUE(windows.Map()->isVisible());
}

} // namespace
