// The print setup dialog as the operator's program shows it: its own texts, the buttons that
// follow the two lists, the header and footer cleared, and the channel list's marks.
#include "common/ui/CPrintSetupDlg.h"

#include "UiTestStrings.h"
#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// Opens the dialog on three graphs and three channels. Names and windows are parallel lists:
// "Events" goes with a, "Amplitude" with b and "Counts" with c.
class CPrintSetupDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.availableNames = {"Events", "Amplitude", "Counts"};
        settings.windows = {&a, &b, &c};
        // Channels 0 and 2 are flagged, 1 is not. The marks start at 7, so a cleared mark can be
        // told from an untouched one.
        settings.channelFlags = {1, 0, 1};
        settings.channelMarks = {7, 7, 7};
        // Must be set before the calls below, which fill the channel list with these names;
        // channel 0 becomes "Ch1".
        dlg.channelName = [](int channel) { return "Ch" + std::to_string(channel + 1); };
        dlg.SetSettings(settings);
        ASSERT_TRUE(dlg.initDialog());
    }

    bool Enabled(int id) const { return dlg.item(id)->isEnabled(); }

    // Serve only as three distinct window pointers. Being declared before the dialog, they are
    // destroyed after it.
    QLabel a, b, c;
    CPrintSettings settings;
    CPrintSetupDlg dlg{uiTestStrings(), nullptr, nullptr, CPrintSetupDlg::Program::Sorvik};
};

TEST_F(CPrintSetupDlgTest, TheOperatorsProgramGivesItsOwnTextsAndTheAvailableGraphsSorted)
{
    EXPECT_EQ(dlg.windowTitle(), "Print setup dailog");
    EXPECT_EQ(dlg.item<QGroupBox>(1163)->title(), "Number of graphs per page");
    EXPECT_EQ(dlg.item<QGroupBox>(28053)->title(), "Graphs setup");
    EXPECT_EQ(dlg.itemText(28054), "Available graphs");
    EXPECT_EQ(dlg.itemText(28058), "Header:");
    EXPECT_EQ(dlg.itemText(CPrintSetupDlg::IDC_CLEAR), "Clear");
    EXPECT_EQ(dlg.itemText(CPrintSetupDlg::IDC_COLLATE), "Collate copies.");
    EXPECT_EQ(dlg.itemText(1), "OK");
    EXPECT_EQ(dlg.SetupLineId(), 4);
    EXPECT_TRUE(dlg.item(4)->isHidden());
    EXPECT_FALSE(Enabled(4));
    EXPECT_EQ(dlg.itemText(CPrintSetupDlg::IDC_PAGE_SETUP_SORVIK), "Page setup");
    EXPECT_TRUE(dlg.item(CPrintSetupDlg::IDC_PAGE_SETUP_SORVIK)->isHidden());
    ASSERT_EQ(dlg.availableList()->count(), 3);
    // The names were given as Events, Amplitude, Counts but are listed alphabetically, so a row
    // number is not an index into settings.windows.
    EXPECT_EQ(dlg.availableList()->item(0)->text(), "Amplitude");
    EXPECT_EQ(dlg.availableList()->item(2)->text(), "Events");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.grab().save(RenderPath("r24p-printsetup-class.png"));
}

TEST_F(CPrintSetupDlgTest, ButtonsFollowTheListsAndOkNeedsAGraphToPrint)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moveEnabled;  // ">>" and ">"
        bool backEnabled;  // "<<", "<" and OK
    };
    // The steps run in order on one dialog, each starting from the lists the last one left. After
    // "one moved" two graphs are still available and one is to be printed, so both groups of
    // buttons are enabled; "all moved" takes the other two.
    const Step steps[] = {
        {"at start", [] {}, true, false},
        {"one moved", [&] { dlg.availableList()->item(0)->setSelected(true); dlg.MoveSelected(true); }, true, true},
        {"all moved", [&] { dlg.MoveAll(true); }, false, true},
        {"all back", [&] { dlg.MoveAll(false); }, true, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Enabled(CPrintSetupDlg::IDC_MOVE_ALL), step.moveEnabled) << step.what;
        EXPECT_EQ(Enabled(CPrintSetupDlg::IDC_MOVE_ONE), step.moveEnabled) << step.what;
        EXPECT_EQ(Enabled(CPrintSetupDlg::IDC_BACK_ALL), step.backEnabled) << step.what;
        EXPECT_EQ(Enabled(CPrintSetupDlg::IDC_BACK_ONE), step.backEnabled) << step.what;
        // Control 1 is OK, enabled under the same rule as the back buttons: something must be in
        // the list to print.
        EXPECT_EQ(Enabled(1), step.backEnabled) << step.what;
    }
    // The last step emptied the list to print, so OK is refused and the settings stay unaccepted.
    EXPECT_EQ(DialogRunner::pressOk(dlg), 0) << "nothing to print keeps the dialog open";
    EXPECT_EQ(dlg.GetSettings().accepted, 0);
}

TEST_F(CPrintSetupDlgTest, ClearEmptiesHeaderAndFooterAndLeavesTheGraphs)
{
    dlg.setItemText(CPrintSetupDlg::IDC_HEADER, "Vessel 7");
    dlg.setItemText(CPrintSetupDlg::IDC_FOOTER, "Hydro test");
    // Fills the list to print before the click, so the count of 3 below shows that clearing leaves
    // it alone; OK needs a graph there too.
    dlg.MoveAll(true);
    dlg.item<QPushButton>(CPrintSetupDlg::IDC_CLEAR)->click();
    EXPECT_EQ(dlg.itemText(CPrintSetupDlg::IDC_HEADER), "");
    EXPECT_EQ(dlg.itemText(CPrintSetupDlg::IDC_FOOTER), "");
    EXPECT_EQ(dlg.toPrintList()->count(), 3);
    ASSERT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    const CPrintSettings out = dlg.GetSettings();
    EXPECT_EQ(out.accepted, 1);
    EXPECT_EQ(out.header, "");
    // The sorted list moved from the top: the windows follow their titles.
    EXPECT_EQ(out.chosenNames, (std::vector<std::string>{"Amplitude", "Counts", "Events"}));
    // Amplitude came with b, Counts with c and Events with a, which gives this order.
    EXPECT_EQ(out.windows, (std::vector<QWidget*>{&b, &c, &a}));
}

TEST_F(CPrintSetupDlgTest, ListedChannelsAreNamedAndTheirMarksCleared)
{
    auto* channels = dlg.item<QComboBox>(CPrintSetupDlg::IDC_CHANNELS);
    // The flags {1, 0, 1} list two channels. Each row carries its channel index as data, so row 1
    // holds 2, not 1.
    ASSERT_EQ(channels->count(), 2);
    EXPECT_EQ(channels->itemText(0), "Ch1");
    EXPECT_EQ(channels->itemData(1).toInt(), 2);
    // Without a graph to print OK would be refused, and the marks below are checked after an
    // accepted dialog.
    dlg.MoveAll(true);
    ASSERT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    const CPrintSettings out = dlg.GetSettings();
    // Listed channels 0 and 2 are cleared, while channel 1, which is not listed, keeps its 7.
    EXPECT_EQ(out.channelMarks, (std::vector<std::int16_t>{0, 7, 0}));
    // One entry for each of the three channels, not just for the two listed.
    EXPECT_EQ(out.channelBytes.size(), 3u);
}

} // namespace
