/*
 * Drives the windows manager dialog in two settings. The first runs the main frame and opens the
 * dialog from its menu, with scripts that tick rows, set the oscillogram count and press OK or
 * Cancel; the frame is then asked by type number which windows exist. The second builds the dialog
 * alone from a hand-made Frame of keys, modules and title functions, edits lines through the
 * controls and reads the result back with GetData and GetHistData. Scripts have to be registered
 * before the menu command that opens the dialog.
 */
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/CMyWnd.h"
#include "main/post/windows/CWindowsMan.h"
#include "main/post/windows/PostParams.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/ui/Render.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kMaxAmplitudeWindow = 20;
constexpr int kAveragedAmplitudeWindow = 4;

class WindowsManTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteConfiguration();
    }
    // Finds the row by window type, not by position, so the tests do not depend on the order of
    // the list.
    static void Tick(CWindowsMan& dialog, int list, int type, bool on)
    {
        const int row = dialog.RowOf(list, type);
        // This check does not stop the test, so the condition after it is needed: item() gives a
        // null pointer for a row of -1.
        EXPECT_GE(row, 0) << type;
        if (row >= 0)
            dialog.List(list).item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(WindowsManTest, WindowsManagerOpensTickedWindowsAndClosesUntickedOnes)
{
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        auto& menu = *frame.findChild<CMainMenu*>();
        // Remembered rather than assumed, since the test wants this window left as it was, whether
        // open or closed.
        const bool averagedOpen = frame.FindWindowByType(kAveragedAmplitudeWindow) != nullptr;
        // Counts the runs of the script. If the dialog did not open, the checks inside the script
        // would be skipped without a failure.
        int runs = 0;
        DialogRunner::ScopedScript open("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            ++runs;
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Windows manager");
            const int row = dialog.RowOf(CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow);
            // The dialog is still closed when the row is missing; going on would use a null item.
            // The window check after the command then fails the test.
            if (row < 0)
                return DialogRunner::pressCancel(d);
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_ADDITIONAL).item(row)->text().toStdString(),
                      "Max. amplitude, [dB] / Time, [s]");
            EXPECT_EQ(dialog.RowOf(CWindowsMan::IDC_GENERAL, kAveragedAmplitudeWindow), 0) << "the first row";
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_GENERAL).item(0)->checkState() == Qt::Checked, averagedOpen)
                << "ticked as the frame has it";
            EXPECT_GE(dialog.RowOf(CWindowsMan::IDC_GENERAL, CWindowsMan::kParametricBase + 1), 0);
            // No oscillograms are open at the start, so the count of 2 set below has to create
            // them.
            EXPECT_EQ(dialog.Count().value(), 0);
            Tick(dialog, CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow, true);
            dialog.Count().setValue(2);
            RenderForLooking(dialog, home, "windows-manager");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(menu, main_cmd::WindowsManager);
        ASSERT_EQ(runs, 1);
        CMyWnd* maxAmplitude = frame.FindWindowByType(kMaxAmplitudeWindow);
        // Stops here if there is no window, because the next check calls a method on it.
        ASSERT_NE(maxAmplitude, nullptr);
        EXPECT_TRUE(maxAmplitude->isVisible()) << "shown on the current page";
        // A count of 2 opens two pairs, 101 with 151 and 102 with 152. Type 103 has to be missing,
        // which shows that the count is the upper end.
        for (int type : {101, 102, 151, 152})
            EXPECT_NE(frame.FindWindowByType(type), nullptr) << type;
        EXPECT_EQ(frame.FindWindowByType(103), nullptr);
        EXPECT_EQ(frame.FindWindowByType(kAveragedAmplitudeWindow) != nullptr, averagedOpen) << "left as it was";

        DialogRunner::ScopedScript close("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            EXPECT_EQ(dialog.Count().value(), 2) << "counted from the open oscillograms";
            const int row = dialog.RowOf(CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow);
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_ADDITIONAL).item(row)->checkState(), Qt::Checked);
            Tick(dialog, CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow, false);
            // Going from 2 to 1 has to close the second pair, 102 and 152, and keep 101.
            dialog.Count().setValue(1);
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(menu, main_cmd::WindowsManager);
        EXPECT_EQ(frame.FindWindowByType(kMaxAmplitudeWindow), nullptr);
        EXPECT_NE(frame.FindWindowByType(101), nullptr);
        EXPECT_EQ(frame.FindWindowByType(102), nullptr);
        EXPECT_EQ(frame.FindWindowByType(152), nullptr);

        // Cancel changes nothing.
        DialogRunner::ScopedScript cancel("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            // An applied count of 5 would open window 102 again, so its absence after Cancel shows
            // that the count was dropped.
            dialog.Count().setValue(5);
            return DialogRunner::pressCancel(d);
        });
        main_frame_run::Trigger(menu, main_cmd::WindowsManager);
        EXPECT_EQ(frame.FindWindowByType(102), nullptr);
    }), 0);
}

class WindowsManDialogTest : public DialogTest {
protected:
    // The dialog as the windows manager builds it, with two parametric modules: channel 2
    // named by the kernel and channel 5 numbered.
    CWindowsMan::Frame Frame()
    {
        // The title functions below keep a reference to this table, so it has to outlive the Frame
        // that is returned.
        const plat::StringTable& strings = sorvikStrings();
        CWindowsMan::Frame f;
        // The position in this list sets the key: the second name, Pressure, is key 1002.
        f.parametricNames = {"Load", "Pressure"};
        f.dependenceKeys = post_params::DependenceList(strings, f.parametricNames);
        f.histogramKeys = post_params::HistogramList(strings);
        // The first number is the module's key in the dialog's list and need not match the
        // position: P02 is second in the list but has key 5.
        f.modules = {{2, "Ch 3"}, {5, "P02"}};
        // Keys and modules are captured as copies, because the function is returned inside the
        // Frame and must not refer to the local one.
        f.title = [keys = f.dependenceKeys, modules = f.modules, &strings](TAG_POST_WND_DESC& d) {
            return post_params::MakeTitle(d, keys, strings.get(21040), post_params::ModuleName(modules, d.module));
        };
        f.histTitle = [keys = f.histogramKeys, &strings](TAG_HIST_WND_DESC& d) {
            return post_params::MakeHistTitle(d, keys, strings);
        };
        return f;
    }
};

TEST_F(WindowsManDialogTest, TheModuleListServesParametricAxesAndTheZAxisJoinsTheTitle)
{
    CWindowsMan dialog(sorvikStrings(), Frame(), &prompt);
    TAG_POST_WND_DESC energy;
    energy.xKey = 5;
    energy.yKey = 11;
    // Given before initDialog, which has the line in the list when the dialog is shown.
    dialog.SetData({energy});
    ASSERT_TRUE(dialog.initDialog());
    Show(dialog);
    QListWidget& list = dialog.List(CWindowsMan::IDC_POST_LIST);
    // The title names Y before X: key 11 is the energy and key 5 the amplitude.
    EXPECT_EQ(list.item(0)->text().toStdString(), "Energy, [dB] / Amplitude, [dB]");
    auto& module = dialog.KeyList(CWindowsMan::IDC_MODULE);
    // No line is selected yet, so there is nothing the module could apply to.
    EXPECT_FALSE(module.isEnabled());
    EXPECT_EQ(module.count(), 2);
    list.setCurrentRow(0);
    EXPECT_FALSE(module.isEnabled()) << "no parametric axis";
    auto& y = dialog.KeyList(CWindowsMan::IDC_Y_PARAM);
    // FindKey turns a key into a list position. Key 1002 is parametric, which is what enables the
    // module list.
    y.setCurrentIndex(y.FindKey(1002));
    EXPECT_TRUE(module.isEnabled());
    // The change goes straight into the selected line's title, without OK.
    module.setCurrentIndex(module.FindKey(5));
    EXPECT_EQ(list.item(0)->text().toStdString(), "Pressure (Module P02)  / Amplitude, [dB]");
    auto& z = dialog.KeyList(CWindowsMan::IDC_Z_PARAM);
    // A Z key is put in front of the title, giving the order Z, Y, X.
    z.setCurrentIndex(z.FindKey(1));
    EXPECT_EQ(list.item(0)->text().toStdString(), "Time, [s] / Pressure (Module P02)  / Amplitude, [dB]");
    RenderForLooking(dialog, dir, "windows-manager-module");
    dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
    EXPECT_FALSE(module.isEnabled()) << "the new line plots amplitude against itself";
    // The values are read while the dialog is open. The first line keeps its module and Z key
    // although the added line is now the selected one.
    const auto data = dialog.GetData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].module, 5);
    EXPECT_EQ(data[0].zKey, 1);
    EXPECT_EQ(data[0].yKey, 1002);
}

TEST_F(WindowsManDialogTest, EqualHistogramLinesComeBackOnceAndTheTitleFollowsEveryChoice)
{
    // No histogram lines are given, so the editor starts disabled until Add makes a line to edit.
    CWindowsMan dialog(sorvikStrings(), Frame(), &prompt);
    ASSERT_TRUE(dialog.initDialog());
    Show(dialog);
    QListWidget& list = dialog.List(CWindowsMan::IDC_HIST_LIST);
    auto* distribution = dialog.item<QComboBox>(CWindowsMan::IDC_DISTRIBUTION);
    EXPECT_EQ(distribution->itemText(0).toStdString(), "Different.");
    EXPECT_EQ(distribution->itemText(1).toStdString(), "Cumulative");
    EXPECT_FALSE(distribution->isEnabled());
    // Both rounds make the same choices, which gives two equal lines for the check of GetHistData
    // below.
    for (int i = 0; i < 2; ++i) {
        dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
        auto& y = dialog.KeyList(CWindowsMan::IDC_HIST_Y);
        y.setCurrentIndex(y.FindKey(11));
        distribution->setCurrentIndex(1);
        // A click toggles the box. It ticks it in the second round too because a new line starts
        // with the box cleared.
        dialog.item<QCheckBox>(CWindowsMan::IDC_SUMMED)->click();
    }
    EXPECT_EQ(list.item(1)->text().toStdString(),
              "Cumulative distribution / Energy, [dB] / Amplitude, [dB] (Summed) ");
    dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
    EXPECT_EQ(list.item(2)->text().toStdString(), "Differential distribution / Amplitude, [dB]");
    // The controls follow the new line and drop the cumulative, summed choice of the line before
    // it.
    EXPECT_EQ(distribution->currentIndex(), 0);
    EXPECT_FALSE(dialog.item<QCheckBox>(CWindowsMan::IDC_SUMMED)->isChecked());
    const auto data = dialog.GetHistData();
    // Three lines are listed but two come back. The size is asserted because the checks below
    // index the result.
    ASSERT_EQ(data.size(), 2u) << "the two equal lines are one window";
    EXPECT_EQ(data[0].yKey, 11);
    EXPECT_EQ(data[0].distribution, 1);
    EXPECT_EQ(data[0].summed, 1);
    // A Y key of -1 stands for a line with no second quantity, as in the title with amplitude
    // alone.
    EXPECT_EQ(data[1].yKey, -1);
    // Removing a line leaves no selection: everything of the histogram editor is disabled.
    list.setCurrentRow(2);
    dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->click();
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->isEnabled());
    // An index of -1 leaves the combo box blank, so no choice of the removed line stays on view.
    EXPECT_EQ(distribution->currentIndex(), -1);
    RenderForLooking(dialog, dir, "windows-manager-histogram-lines");
}

} // namespace
