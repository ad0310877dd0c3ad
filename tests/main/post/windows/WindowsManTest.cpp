#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/graphs/CMyWnd.h"
#include "main/post/windows/CWindowsMan.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/ui/Render.h"

#include <QListWidget>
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
    static void Tick(CWindowsMan& dialog, int list, int type, bool on)
    {
        const int row = dialog.RowOf(list, type);
        EXPECT_GE(row, 0) << type;
        if (row >= 0)
            dialog.List(list).item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(WindowsManTest, WindowsManagerOpensTickedWindowsAndClosesUntickedOnes)
{
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        auto& menu = *frame.findChild<CMainMenu*>();
        const bool averagedOpen = frame.FindWindowByType(kAveragedAmplitudeWindow) != nullptr;
        int runs = 0;
        DialogRunner::ScopedScript open("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            ++runs;
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Windows manager");
            const int row = dialog.RowOf(CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow);
            if (row < 0)
                return DialogRunner::pressCancel(d);
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_ADDITIONAL).item(row)->text().toStdString(),
                      "Max. amplitude, [dB] / Time, [s]");
            EXPECT_EQ(dialog.RowOf(CWindowsMan::IDC_GENERAL, kAveragedAmplitudeWindow), 0) << "the first row";
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_GENERAL).item(0)->checkState() == Qt::Checked, averagedOpen)
                << "ticked as the frame has it";
            EXPECT_GE(dialog.RowOf(CWindowsMan::IDC_GENERAL, CWindowsMan::kParametricBase + 1), 0);
            EXPECT_EQ(dialog.Count().value(), 0);
            Tick(dialog, CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow, true);
            dialog.Count().setValue(2);
            RenderForLooking(dialog, home, "windows-manager");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(menu, FramePostWindows::kWindowsManager);
        ASSERT_EQ(runs, 1);
        CMyWnd* maxAmplitude = frame.FindWindowByType(kMaxAmplitudeWindow);
        ASSERT_NE(maxAmplitude, nullptr);
        EXPECT_TRUE(maxAmplitude->isVisible()) << "shown on the current page";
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
            dialog.Count().setValue(1);
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(menu, FramePostWindows::kWindowsManager);
        EXPECT_EQ(frame.FindWindowByType(kMaxAmplitudeWindow), nullptr);
        EXPECT_NE(frame.FindWindowByType(101), nullptr);
        EXPECT_EQ(frame.FindWindowByType(102), nullptr);
        EXPECT_EQ(frame.FindWindowByType(152), nullptr);

        // Cancel changes nothing.
        DialogRunner::ScopedScript cancel("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.Count().setValue(5);
            return DialogRunner::pressCancel(d);
        });
        main_frame_run::Trigger(menu, FramePostWindows::kWindowsManager);
        EXPECT_EQ(frame.FindWindowByType(102), nullptr);
    }), 0);
}

} // namespace
