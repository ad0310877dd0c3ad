/*
 * Drives the axis properties dialog with scripts and checks what it shows, what it asks and what
 * reaches the axis. Each case starts with X fixed to 0..600 and Y to 0..100, the numbers that
 * later expectations refer to. The dialog is built on one axis of the fixture's frame, filled, and
 * handed to a script whose return value becomes the result: IDOK when accepted, 0 when OK was
 * refused. The axis state outlives the dialog, so a second run within a case opens on what the
 * first one stored.
 */
#include "GraphDialogFakes.h"
#include "GraphViewFixture.h"

#include "common/ui/DialogRunner.h"
#include "main/graphs/CAxisSetupDlg.h"
#include "SaveRendering.h"

namespace {

class AxisSetupDlgTest : public GraphViewFixture {
protected:
    void SetUp() override
    {
        MakeFrame();
        FixRange(0, 600, 0, 100);
    }
    // Opens the dialog on the axis, lets the script act, and returns its result.
    int Run(CAxisWnd& axis, const std::function<int(CAxisSetupDlg&)>& script)
    {
        // The dialog lives for this one call and is not run modally, so initDialog is called by
        // hand to fill the controls before the script reads or changes them.
        CAxisSetupDlg dialog(axis, false, env);
        dialog.initDialog();
        return script(dialog);
    }
};

// A location map's axis shows lengths: From and To are in the unit of the settings, and what
// is typed goes back to millimetres rounded only when the state takes it.
TEST_F(AxisSetupDlgTest, LengthAxesShowTheirRangeInTheSettingsUnit)
{
    FakeGraphDialogHost dialogHost;
    env.dialogHost = &dialogHost;
    Y().SetShowsLengths(true);
    // Unit kind 0 shows millimetres as they are, kind 1 tens of them with one decimal, kind 3
    // thousands with three. Typed text is scaled back and rounded: with kind 1, 250.57 is 2505.7
    // and becomes 2506, while -0.04 is -0.4 and becomes 0. With kind 3, 1.0004 is 1000.4 and
    // becomes 1000.
    const struct {
        int unitKind;
        const char *from, *to;
        const char *typedFrom, *typedTo;
        std::int32_t minimum, maximum;
    } cases[] = {{0, "-250", "12345", "-3", "7000", -3, 7000},
                 {1, "-25.0", "1234.5", "-0.04", "250.57", 0, 2506},
                 {3, "-0.250", "12.345", "-1.5", "1.0004", -1500, 1000}};
    for (const auto& c : cases) {
        dialogHost.unitKind = c.unitKind;
        // The previous case's OK stored its own limits, for instance -3..7000, so the range is put
        // back before the dialog shows it.
        FixRange(0, 600, -250, 12345);
        std::string from, to;
        const int result = Run(Y(), [&](CAxisSetupDlg& d) {
            from = d.itemText(CAxisSetupDlg::IDC_FROM);
            to = d.itemText(CAxisSetupDlg::IDC_TO);
            d.checkItem(CAxisSetupDlg::IDC_AUTO, false);
            d.setItemText(CAxisSetupDlg::IDC_FROM, c.typedFrom);
            d.setItemText(CAxisSetupDlg::IDC_TO, c.typedTo);
            // Five divisions are far fewer than the smallest span typed here, so OK does not ask
            // about reducing them.
            d.setItemText(CAxisSetupDlg::IDC_DIVISIONS, "5");
            return DialogRunner::pressOk(d);
        });
        EXPECT_EQ(from, c.from) << c.unitKind;
        EXPECT_EQ(to, c.to) << c.unitKind;
        ASSERT_EQ(result, plat::IDOK) << c.unitKind;
        EXPECT_EQ(Y().State().minimum, c.minimum) << c.unitKind;
        EXPECT_EQ(Y().State().maximum, c.maximum) << c.unitKind;
    }
    // The host is local to this test, so the environment must not keep its address after the test
    // ends.
    env.dialogHost = nullptr;
}

// The colours' "Apply to all" publishes the colours chosen in the dialog, before OK.
TEST_F(AxisSetupDlgTest, ColoursApplyToAllPublishesTheDialogsColours)
{
    AxisState s = Y().State();
    s.background = RGB(10, 20, 30);
    s.textColor = RGB(200, 210, 220);
    ASSERT_EQ(Y().SetState(&s, false), 1);
    const int result = Run(Y(), [](CAxisSetupDlg& d) {
        // The click publishes at once. Cancel follows, so the one published entry cannot have come
        // from OK.
        d.item<QAbstractButton>(CAxisSetupDlg::IDC_COLOR_ALL)->click();
        return DialogRunner::pressCancel(d);
    });
    EXPECT_EQ(result, plat::IDCANCEL);
    ASSERT_EQ(services.published.size(), 1u);
    EXPECT_EQ(services.published[0].first, 10);
    EXPECT_EQ(services.published[0].second.background, RGB(10, 20, 30));
    EXPECT_EQ(services.published[0].second.textColor, RGB(200, 210, 220));
}

TEST_F(AxisSetupDlgTest, EqualLimitsAreRefused)
{
    const int result = Run(Y(), [](CAxisSetupDlg& d) {
        d.checkItem(CAxisSetupDlg::IDC_AUTO, false);
        d.setItemText(CAxisSetupDlg::IDC_FROM, "10");
        d.setItemText(CAxisSetupDlg::IDC_TO, "10");
        return DialogRunner::pressOk(d);
    });
    // A result of 0 means that OK did not close the dialog. The axis keeps the maximum of 100 from
    // SetUp and takes nothing of the typed 10.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, graphsTestStrings().get(axis_text::kRangeRefused));
    EXPECT_EQ(Y().State().maximum, 100);
}

TEST_F(AxisSetupDlgTest, TooManyDivisionsAsksAndYesStoresTheSpan)
{
    // A span of 0..3 has room for three whole steps, so five divisions are too many. Yes lets OK
    // go on with the number reduced to 3, and the range is stored with it.
    prompt.queueAnswer(plat::IDYES);
    const int result = Run(Y(), [](CAxisSetupDlg& d) {
        d.checkItem(CAxisSetupDlg::IDC_AUTO, false);
        d.setItemText(CAxisSetupDlg::IDC_FROM, "0");
        d.setItemText(CAxisSetupDlg::IDC_TO, "3");
        d.setItemText(CAxisSetupDlg::IDC_DIVISIONS, "5");
        return DialogRunner::pressOk(d);
    });
    EXPECT_EQ(result, plat::IDOK);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Number of major marks is too large!\n Ok to reduce it to 3?");
    // The low four bits hold the button set; icon flags lie above them and are left out of the
    // comparison.
    EXPECT_EQ(prompt.questions()[0].type & 0xF, plat::MB_YESNO);
    EXPECT_EQ(Y().State().divisions, 3);
    EXPECT_EQ(Y().State().maximum, 3);

    // This dialog opens on the stored 0..3, so only To and the divisions are typed. No refuses the
    // whole entry: the maximum stays 3 and does not become 2.
    prompt.queueAnswer(plat::IDNO);
    const int kept = Run(Y(), [](CAxisSetupDlg& d) {
        d.setItemText(CAxisSetupDlg::IDC_TO, "2");
        d.setItemText(CAxisSetupDlg::IDC_DIVISIONS, "5");
        return DialogRunner::pressOk(d);
    });
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(Y().State().maximum, 3);
}

TEST_F(AxisSetupDlgTest, ScrollSizeOfOneIsRefused)
{
    frame->SetTimeWindow(true);
    const int result = Run(X(), [](CAxisSetupDlg& d) {
        d.checkItem(CAxisSetupDlg::IDC_SCROLL, true);
        d.setItemText(CAxisSetupDlg::IDC_SCROLL_SIZE, "1");
        return DialogRunner::pressOk(d);
    });
    EXPECT_EQ(result, 0);
    // Other questions may come first, so only the last one is compared.
    ASSERT_GE(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().back().text, graphsTestStrings().get(axis_text::kScrollSizeRefused));
    EXPECT_FALSE(X().State().scrolling);
}

TEST_F(AxisSetupDlgTest, MinutesShowTheRangeInMinutes)
{
    frame->SetTimeWindow(true);
    Run(X(), [](CAxisSetupDlg& d) {
        EXPECT_TRUE(d.item(CAxisSetupDlg::IDC_MIN)->isVisibleTo(&d));
        EXPECT_EQ(d.itemText(CAxisSetupDlg::IDC_TO), "600");
        // Switching the unit converts the limits already in the fields: 600 seconds become 10
        // minutes. The script returns without OK, so only the display is checked.
        d.item<QAbstractButton>(CAxisSetupDlg::IDC_MIN)->click();
        EXPECT_EQ(d.itemText(CAxisSetupDlg::IDC_FROM), "0");
        EXPECT_EQ(d.itemText(CAxisSetupDlg::IDC_TO), "10");
        return 0;
    });
}

TEST_F(AxisSetupDlgTest, HoursWithToTwoStoreSevenThousandTwoHundred)
{
    frame->SetTimeWindow(true);
    const int result = Run(X(), [](CAxisSetupDlg& d) {
        // The unit is chosen before To is typed, because switching converts what the field holds.
        // The 2 is then read as hours and stored as 2 * 3600 = 7200 seconds.
        d.item<QAbstractButton>(CAxisSetupDlg::IDC_HOUR)->click();
        d.setItemText(CAxisSetupDlg::IDC_TO, "2");
        return DialogRunner::pressOk(d);
    });
    EXPECT_EQ(result, plat::IDOK);
    EXPECT_EQ(X().State().maximum, 7200);
    EXPECT_EQ(X().State().unit, axis_unit::HOURS);
    // The state stays in seconds; this factor, 1/3600, turns a stored value into the hours shown.
    EXPECT_NEAR(X().ValueFactor(), 0.00027777778, 1e-9);
    EXPECT_EQ(frame->TitleText(), "Amplitude / Time, [h]");
}

TEST_F(AxisSetupDlgTest, RendersToAnImage)
{
    CAxisSetupDlg dialog(X(), false, env);
    dialog.initDialog();
    // The dialog is never shown, so it is given its layout's size before it is grabbed.
    dialog.adjustSize();
    const QImage image = dialog.grab().toImage();
    image.save(RenderPath("graphview-axis-dialog.png"));
    EXPECT_GT(image.width(), 100);
}

} // namespace
