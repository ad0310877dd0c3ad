// The please-wait window's two layouts and its stepping bar, as the settings interface opens them.
#include "SystemDialogsFixture.h"

#include "kernel/settings/system/CProgressDlg.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Opens the window through the fixture's `ui`, measures and steps the widget that comes out, and
// closes it again. Progress() links the two sides: it gives the shown window, and null once
// CloseProgress() has run, so a pointer taken from it is good only between the open and the close.
// Steps go through `ui` too, not to the widget.
class ProgressDialogTest : public SystemDialogsTest {};

TEST_F(ProgressDialogTest, PreparingLayoutTakesThePictureWidth)
{
    ui.OpenProgress(ISettingsUi::kPreparingLayout, "");
    CProgressDlg* d = ui.Progress();
    ASSERT_NE(d, nullptr);
    Render(*d, "progress-preparing");
    EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(d->width(), 301 + 8);
    // Equal margins: the bar's width is what remains of the window after the bar's x is taken off
    // on both sides.
    EXPECT_EQ(d->Bar()->width(), d->width() - 2 * d->Bar()->x());
    EXPECT_EQ(d->itemText(CProgressDlg::IDC_TEXT_PREPARING), "Preparing to work ... Please, wait");
    EXPECT_FALSE(d->item(CProgressDlg::IDC_HIDDEN)->isVisible());
    ui.CloseProgress();
    EXPECT_EQ(ui.Progress(), nullptr);
}

TEST_F(ProgressDialogTest, ReloadingLayoutKeepsItsTextAndBarWhole)
{
    ui.OpenProgress(ISettingsUi::kReloadingLayout, "");
    CProgressDlg* d = ui.Progress();
    ASSERT_NE(d, nullptr);
    Render(*d, "progress-reloading");
    auto* label = d->item<QLabel>(CProgressDlg::IDC_TEXT_RELOADING);
    EXPECT_EQ(label->text().toStdString(), "Reloading of filters ... Please, wait");
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(d->Bar()->width(), 240);
    EXPECT_LE(d->Bar()->geometry().right(), d->width());
    // A second open while one is shown keeps the first.
    ui.OpenProgress(ISettingsUi::kPreparingLayout, "");
    EXPECT_EQ(ui.Progress(), d);
    ui.CloseProgress();
}

TEST_F(ProgressDialogTest, BarStepsAndWrapsAfter499)
{
    ui.OpenProgress(ISettingsUi::kPreparingLayout, "");
    CProgressDlg* d = ui.Progress();
    EXPECT_EQ(d->Bar()->minimum(), 0);
    EXPECT_EQ(d->Bar()->maximum(), 500);
    std::vector<int> seen;
    for (int i = 1; i <= 501; ++i) {
        ui.StepProgress();
        if (i == 1 || i == 499 || i == 500 || i == 501)
            seen.push_back(d->Bar()->value());
    }
    // Step 499 shows 499, step 500 goes back to 0 and step 501 shows 1, so the maximum of 500
    // itself is not shown.
    EXPECT_EQ(seen, (std::vector<int>{1, 499, 0, 1}));
    ui.CloseProgress();
    ui.StepProgress(); // nothing open: nothing happens
}

} // namespace
