/*
 * Exercises the statistical criterion from two sides: the settings dialog alone, then the whole
 * main frame with a replayed recording. The dialog tests hand a settings object to SetSettings,
 * work the controls from a script while DialogRunner::run holds the dialog, and read the same
 * object once it has closed. The frame tests write a small .qrd file, open the criterion window
 * through the menu command, load the file and then look at samples, plotted series, prompts and
 * the result file. The window is opened before the load, so it already exists when the replayed
 * hits arrive.
 */
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCriteria.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/criteria/CEntropyWnd.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/PostFiles.h"
#include "tests/main/post/ui/Render.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class StatCriterionDlgTest : public DialogTest {};

// One session goes from the opening state through a change of parameter, a refused OK and an
// accepted one. The settings are compared after run returns, which shows that the accepted values
// reach the caller's object.
TEST_F(StatCriterionDlgTest, TheDefaultsTheSpinsAndTheLimitsOfTheXParameter)
{
    StatCriterionSettings settings;
    settings.overlap = 30;
    // A non-zero flag makes the clearing visible: SetSettings itself resets it, before the dialog
    // is run.
    settings.changed = 1;
    CStatCriterionDlg dialog(sorvikStrings(), &prompt);
    dialog.SetSettings(settings);
    EXPECT_EQ(settings.changed, 0) << "cleared by every opening";
    DialogRunner::ScopedScript script("CStatCriterionDlg", [&](QDialog& d) {
        Show(d);
        auto& x = *dialog.item<CKeyComboBox>(CStatCriterionDlg::IDC_X_PARAM);
        EXPECT_EQ(x.currentText().toStdString(), "Amplitude, [dB]");
        EXPECT_FALSE(dialog.isItemChecked(CStatCriterionDlg::IDC_AUTO));
        EXPECT_EQ(dialog.itemText(CStatCriterionDlg::IDC_MIN), " 3.800e+01");
        EXPECT_EQ(dialog.itemText(CStatCriterionDlg::IDC_MAX), " 1.020e+02");
        EXPECT_TRUE(dialog.item(CStatCriterionDlg::IDC_MIN)->isEnabled());
        // The overlap of 30 hits is shown as a share of the sample: 30 of 64 is 46.875, rounded to
        // 46.9.
        EXPECT_EQ(dialog.itemText(CStatCriterionDlg::IDC_OVERLAP_PERCENT), "46.9 % ");
        EXPECT_EQ(dialog.item<QListWidget>(CStatCriterionDlg::IDC_CHANNELS)->count(), 0)
            << "no data file read, no acquisition";
        EXPECT_FALSE(dialog.item(CStatCriterionDlg::IDC_BY_TIME)->isEnabled());
        RenderForLooking(dialog, dir, "stat-criterion-defaults");

        // Key 13 is the duration. Choosing it swaps in that parameter's own range state: automatic
        // limits on, 0 to 100 shown as whole numbers, and the limit fields disabled.
        x.setCurrentIndex(x.FindKey(13));
        EXPECT_TRUE(dialog.isItemChecked(CStatCriterionDlg::IDC_AUTO));
        EXPECT_EQ(dialog.itemText(CStatCriterionDlg::IDC_MIN), "      0");
        EXPECT_EQ(dialog.itemText(CStatCriterionDlg::IDC_MAX), "    100");
        EXPECT_FALSE(dialog.item(CStatCriterionDlg::IDC_MIN)->isEnabled());

        // Twenty hits a sample: the overlap falls below it, the intervals to it.
        dialog.Spin(CStatCriterionDlg::IDC_HITS).setValue(20);
        EXPECT_EQ(dialog.Spin(CStatCriterionDlg::IDC_OVERLAP).value(), 19);
        EXPECT_EQ(dialog.Spin(CStatCriterionDlg::IDC_INTERVALS).value(), 20);

        // Max equal to Min of a whole-number parameter: the joined maximum message.
        dialog.item<QCheckBox>(CStatCriterionDlg::IDC_AUTO)->click();
        dialog.setItemText(CStatCriterionDlg::IDC_MAX, "0");
        // Counting the prompts beforehand proves that the refused OK asks exactly one question.
        const std::size_t asked = prompt.count();
        EXPECT_EQ(DialogRunner::pressOk(d), 0) << "stays open";
        EXPECT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(prompt.questions().back().text, "Number must be non-negative  whole and > Min");
        EXPECT_EQ(prompt.questions().back().caption, "Setup of maximum counting out a criterion");
        dialog.setItemText(CStatCriterionDlg::IDC_MAX, "500");
        // With 500 above Min the second OK is accepted, and its result becomes what run returns.
        return DialogRunner::pressOk(d);
    });
    ASSERT_EQ(DialogRunner::run(dialog), plat::IDOK);
    EXPECT_EQ(settings.hitsPerSample, 20u);
    EXPECT_EQ(settings.overlap, 19u);
    EXPECT_EQ(settings.intervals, 20u);
    EXPECT_EQ(settings.xKey, 13);
    // Slot 2 of the range arrays belongs to key 13, so the edited limit is found here and not
    // under the key itself.
    EXPECT_EQ(settings.autoRange[2], 0);
    EXPECT_FLOAT_EQ(settings.rangeMax[2], 500);
    EXPECT_NE(settings.changed, 0);
}

// Follows the state of the "all" box as channels are ticked one by one, then checks that a
// cancelled dialog leaves the stored choice alone.
TEST_F(StatCriterionDlgTest, CheckingEveryChannelChecksAllAndStoresAllChannels)
{
    StatCriterionSettings settings;
    settings.channelSel = {0, 1, 0};
    settings.selectedCount = 1;
    CStatCriterionDlg dialog(sorvikStrings(), &prompt);
    dialog.SetSettings(settings);
    DialogRunner::ScopedScript script("CStatCriterionDlg", [&](QDialog& d) {
        Show(d);
        // State 2 means some channels are ticked and 1 means all are. This is the reverse of
        // Qt::CheckState, where 1 is partial and 2 is checked.
        EXPECT_EQ(dialog.AllState(), 2);
        dialog.SetChannelChecked(0, true);
        EXPECT_EQ(dialog.AllState(), 2);
        dialog.SetChannelChecked(2, true);
        EXPECT_EQ(dialog.AllState(), 1);
        // A full selection is counted as -1 and not as 3; the same value is stored in
        // selectedCount on OK.
        EXPECT_EQ(dialog.CheckedCount(), -1);
        dialog.SetChannelChecked(1, false);
        EXPECT_EQ(dialog.AllState(), 2);
        dialog.SetChannelChecked(1, true);
        return DialogRunner::pressOk(d);
    });
    ASSERT_EQ(DialogRunner::run(dialog), plat::IDOK);
    EXPECT_EQ(settings.selectedCount, -1);
    EXPECT_EQ(settings.channelSel, (std::vector<int>{1, 1, 1}));
    EXPECT_NE(settings.changed, 0);

    // Cancel changes nothing but the changed flag.
    StatCriterionSettings before = settings;
    CStatCriterionDlg again(sorvikStrings(), &prompt);
    // The flag is non-zero from the OK above. Opening clears it, and Cancel must not set it again
    // although a spin box was changed.
    again.SetSettings(settings);
    DialogRunner::ScopedScript cancel("CStatCriterionDlg", [&](QDialog& d) {
        again.Spin(CStatCriterionDlg::IDC_HITS).setValue(100);
        return DialogRunner::pressCancel(d);
    });
    EXPECT_EQ(DialogRunner::run(again), plat::IDCANCEL);
    EXPECT_EQ(settings.hitsPerSample, before.hitsPerSample);
    EXPECT_EQ(settings.changed, 0);
}

class FrameEntropyTest : public ProgramTest {
protected:
    // The base set-up runs before WriteConfiguration, and both are done before a test body starts
    // the main frame.
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteConfiguration();
    }
};

// Covers the whole path: menu command, dialog, window, replay, plot and result file. With 48 hits
// in a channel and 16 in a sample there are 3 samples per channel, hence 6 samples, 6 rows and two
// series of 3 points.
TEST_F(FrameEntropyTest, TheMenuCommandOpensTheWindowAndAReplayedFileFillsALinePerChannel)
{
    using namespace post_files;
    TAG_MEAS_HEADER recorded{};
    recorded.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    recorded.averagingUs = 1000000; // what the header dialog accepts
    // 96 is the number of hits written below, 2 channels times 48.
    recorded.pulsesSum = 96;
    // The durations come from 5 + (i * 7 + ch * 13) % 90 and stay within 5 to 94, inside the
    // manual range. For i = 1 and ch = 1 that is 5 + 20 = 25. As 7 and 90 share no factor, the 48
    // durations of a channel all differ.
    QrdWriter qrd(2, recorded);
    // Two channels of 48 hits, durations spread over the manual range 0..100.
    for (std::uint32_t i = 0; i < 48; ++i)
        for (std::uint16_t ch = 0; ch < 2; ++ch)
            qrd.Add(Hit(1001 + i, ch * 1000, ch, 100, 5 + (i * 7 + ch * 13) % 90));
    const auto file = qrd.Save(home / "entropy.qrd");
    const auto result = home / "entropy.txt";
    // A failed ASSERT inside the lambda leaves only the lambda, so the checks after Run still
    // execute.
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_NE(host.Criteria(), nullptr);
        auto& menu = *frame.findChild<CMainMenu*>();
        menu.UpdateActions();
        EXPECT_FALSE(menu.Action(main_cmd::StatisticCriterion)->isChecked());
        bool shown = false;
        DialogRunner::ScopedScript script("CStatCriterionDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CStatCriterionDlg&>(d);
            shown = true;
            dialog.checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
            dialog.Spin(CStatCriterionDlg::IDC_HITS).setValue(16);
            auto& x = *dialog.item<CKeyComboBox>(CStatCriterionDlg::IDC_X_PARAM);
            x.setCurrentIndex(x.FindKey(13));
            // Key 13 starts with the automatic range on, so this click switches to the manual
            // limits 0 to 100.
            dialog.item<QCheckBox>(CStatCriterionDlg::IDC_AUTO)->click();
            auto& y = *dialog.item<CKeyComboBox>(CStatCriterionDlg::IDC_Y_PARAM);
            y.setCurrentIndex(y.FindKey(13));
            dialog.checkItem(CStatCriterionDlg::IDC_SAVE, true);
            dialog.setItemText(CStatCriterionDlg::IDC_FILE, result.string());
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(menu, main_cmd::StatisticCriterion);
        // Without this check a command that opened no dialog would show up only as a missing
        // window further down.
        ASSERT_TRUE(shown);
        CEntropyWnd* window = host.Criteria()->EntropyWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), "mode( Duration, [mcs] ) / X( Duration, [mcs] )");
        menu.UpdateActions();
        EXPECT_TRUE(menu.Action(main_cmd::StatisticCriterion)->isChecked()) << "the menu row shows the window";

        // Loading brings up the file header dialog. The script has to be in place before
        // LoadDataFile so that it gets its OK.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        ASSERT_EQ(app.Kernel().m_bDataLoaded.load(), 1);
        // The load goes on after LoadDataFile returns. The wait keeps the event loop running for
        // up to ten seconds, and the extra processEvents delivers what is still queued before the
        // samples are counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        EXPECT_EQ(window->Samples(), 6u) << "three samples of 16 in each channel";
        const auto& series = window->Graph()->Model().Series();
        ASSERT_EQ(series.size(), 2u);
        EXPECT_EQ(series[0].count, 3u);
        EXPECT_EQ(series[1].count, 3u);
        // Every point lies in the window's range: entropy below 1000, the mode below 1000 µs.
        for (const auto& line : series)
            for (std::uint32_t i = 0; i < line.count && i < line.points.size(); ++i) {
                // x is the entropy in thousandths, 0.75 becoming 750, so an evenly spread sample
                // may reach exactly 1000. That is why this upper bound is inclusive and the one
                // for y is not.
                EXPECT_GT(line.points[i].x, 0);
                EXPECT_LE(line.points[i].x, 1000);
                EXPECT_GT(line.points[i].y, 0);
                EXPECT_LT(line.points[i].y, 1000);
            }
        // The operator ticks both channels in the channel panel: the window shows them.
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            if (app.Kernel().H_IsShowedChannel(static_cast<int>(ch)) == 0)
                app.Kernel().H_ShowChannel(ch);
        // The new channel choice is announced here, and the events must run before the series
        // reports itself as shown.
        app.Kernel().D_UpdateShowChannel();
        QApplication::processEvents();
        EXPECT_EQ(window->Graph()->Model().Series()[0].shown, 1);
        RenderForLooking(*window, home, "entropy-window-of-a-replay");
    }), 0);
    // The file is read after Run has returned, and in binary mode, so that line ends and zero
    // bytes arrive unchanged.
    std::ifstream in(result, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Steps by one UTF-16 unit and looks for CR LF as four bytes. The explicit length 4 is needed
    // because the literal contains zero bytes. The header line ends in a line feed alone and is
    // not counted.
    std::size_t rows = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 2)
        rows += bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0 ? 1 : 0;
    EXPECT_EQ(rows, 6u) << "a row per sample in the result file";
}

// Ten hits cannot fill a sample of 16, and the rest at the end of the file is too short to be
// evaluated as well. The window stays open without samples and a message is shown.
TEST_F(FrameEntropyTest, AFileWithTooFewHitsForASampleSaysSoAndPlotsNothing)
{
    using namespace post_files;
    TAG_MEAS_HEADER recorded{};
    recorded.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    recorded.averagingUs = 1000000;
    recorded.pulsesSum = 10;
    QrdWriter qrd(1, recorded);
    for (std::uint32_t i = 0; i < 10; ++i)
        qrd.Add(Hit(1001 + i, 0, 0));
    const auto file = qrd.Save(home / "few.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        DialogRunner::ScopedScript script("CStatCriterionDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CStatCriterionDlg&>(d);
            dialog.checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
            dialog.Spin(CStatCriterionDlg::IDC_HITS).setValue(16);
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::StatisticCriterion);
        CEntropyWnd* window = host.Criteria()->EntropyWindow();
        ASSERT_NE(window, nullptr);
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        // Taken after the settings dialog has closed, so the comparison below sees only prompts
        // raised by the load.
        const std::size_t asked = prompt.count();
        host.LoadDataFile(file, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        ASSERT_GT(prompt.count(), asked);
        // The message is searched among all recorded questions, so other prompts may come before
        // or after it.
        bool said = false;
        for (const auto& question : prompt.questions())
            said = said || (question.text == "There are too few signals for calculation" && question.caption == "X criterion");
        EXPECT_TRUE(said);
        EXPECT_EQ(window->Samples(), 0u);
    }), 0);
}

} // namespace
