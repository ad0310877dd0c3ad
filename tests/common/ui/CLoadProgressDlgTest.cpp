/*
 * Exercises the progress window that a caller shows during long work. The caller creates it on an
 * owner, sets a range and then reports positions; a report also serves the keys waiting for the
 * window, so a request to cancel shows up only after the next one. The owner stays disabled from
 * Create until DestroyWindow or the end of the dialog object, whichever comes first.
 */
#include "common/ui/CLoadProgressDlg.h"

#include "UiTestStrings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// Gives each test a visible owner window. As a member it outlives the dialogs made inside a test,
// which still have to enable it again when they end.
class CLoadProgressDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // A key the operator presses while the caller works: it waits in the queue until the
    // dialog's next progress report serves it.
    static void pressDuringWork(CLoadProgressDlg& dlg, Qt::Key key)
    {
        // The event queue takes ownership of the posted events, so they must come from new and are
        // not deleted here.
        QCoreApplication::postEvent(&dlg, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(&dlg, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }

    QMainWindow owner;
};

TEST_F(CLoadProgressDlgTest, PercentageOfTheRangeWrapsPastItsEnd)
{
    CLoadProgressDlg dlg(uiTestStrings());
    ASSERT_TRUE(dlg.Create(&owner));
    // The text before any report has a space before the sign; computed percentages have none.
    EXPECT_EQ(dlg.PercentText(), "0 %");
    dlg.SetRange(0, 200);
    const struct {
        int position;
        const char* shown;
    } cases[] = {{100, "50%"}, {200, "100%"}, {300, "50%"}, {0, "0%"}, {199, "99%"}};
    // With a range of 200, position 300 is 150% and shows as 50%, while 200 itself stays at 100%.
    // Position 199 is 99.5% and is cut to 99%.
    for (const auto& c : cases) {
        dlg.SetPos(c.position);
        EXPECT_EQ(dlg.PercentText(), c.shown) << c.position;
    }
    // The bar holds the position in units of the range, not the percentage; 199 was the last one
    // set.
    EXPECT_EQ(dlg.item<QProgressBar>(CLoadProgressDlg::IDC_PROGRESS)->value(), 199);
    EXPECT_EQ(dlg.windowTitle(), "Loading data... Please wait.");
    dlg.SetText("file 3 of 7");
    dlg.grab().save(RenderPath("uicore-progress.png"));
}

TEST_F(CLoadProgressDlgTest, OwnerIsDisabledWhileShownAndEnabledAfter)
{
    {
        CLoadProgressDlg dlg(uiTestStrings());
        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.Owner(), &owner);
        dlg.DestroyWindow();
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        // No DestroyWindow this time: the destructor alone must give the owner back.
        CLoadProgressDlg dlg(uiTestStrings());
        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(CLoadProgressDlgTest, EscapeAsksForCancellationAndTheWindowStays)
{
    CLoadProgressDlg dlg(uiTestStrings());
    ASSERT_TRUE(dlg.Create(&owner));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.SetPos(10);
    EXPECT_FALSE(dlg.IsCancelled());
    pressDuringWork(dlg, Qt::Key_Escape);
    // The Escape key is still queued at this point; this report handles it, and only the flag
    // changes.
    dlg.SetPos(20);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(CLoadProgressDlgTest, EnterDoesNothing)
{
    CLoadProgressDlg dlg(uiTestStrings());
    ASSERT_TRUE(dlg.Create(&owner));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    pressDuringWork(dlg, Qt::Key_Return);
    pressDuringWork(dlg, Qt::Key_Enter);
    dlg.StepIt();
    EXPECT_FALSE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(CLoadProgressDlgTest, StepsByTheStepAndShortRangeKeepsSixteenBits)
{
    CLoadProgressDlg dlg(uiTestStrings(), 0, true);
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.SetRange(0, 100000);
    dlg.SetStep(3277);
    // StepIt returns the position before the step, hence 0 now and 3277 on the second call.
    EXPECT_EQ(dlg.StepIt(), 0);
    // 100000 is held at 32767: one step of 3277 is 10%.
    EXPECT_EQ(dlg.PercentText(), "10%");
    EXPECT_EQ(dlg.StepIt(), 3277);
}

TEST_F(CLoadProgressDlgTest, EmptyRangeLeavesThePercentage)
{
    CLoadProgressDlg dlg(uiTestStrings(), 0);
    ASSERT_TRUE(dlg.Create(&owner));
    // A range of no width has nothing to divide by, so the starting text with its space remains.
    dlg.SetRange(5, 5);
    dlg.SetPos(5);
    EXPECT_EQ(dlg.PercentText(), "0 %");
}

} // namespace
