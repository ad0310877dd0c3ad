/*
 * Drives the main window's bars the way a user would, then checks what they show and what they
 * changed in the kernel. Each test builds its own BarsFixture; clicks and combo box signals run
 * through the bars into the FakeChannelKernel, whose public fields are read back. In the other
 * direction, tests that empty the channels, set reviewing or replace the profiles call
 * SetChannels(), RefreshViewBar() or Fill() before they look at the widgets. The menu takes a
 * third path: the bars write their visibility into MenuConditions, which BarsState hands to the
 * menu.
 */
#include "BarsTestStrings.h"
#include "FakeChannelKernel.h"

#include "main/frame/bars/CCalibrPanel.h"
#include "main/frame/bars/CChannelColorBox.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CMainToolBar.h"
#include "main/frame/bars/CPageBar.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CReadPanel.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IMenuState.h"
#include "main/frame/menu/MainCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// A click on a check box's indicator (a click beyond its text would miss it).
void ClickBox(QCheckBox& box)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
}

// The menu receives this object in its constructor, before any bars exist. Until the fixture sets
// the pointer, the conditions keep their default values.
class BarsState : public IMenuState {
public:
    CControlBars* bars = nullptr;
    MenuConditions ReadConditions() const override
    {
        MenuConditions c;
        if (bars != nullptr)
            bars->Fill(c);
        return c;
    }
};

// A plain main window with the menu and every bar attached, over two boards of 8 channels.
struct BarsFixture {
    BarsFixture()
        : kernel(FakeChannelKernel::Boards(2, 8))
    {
        kernel.profiles = {"Default", "Vessel", "Pipe"};
        // Index into the names above, so the box opens on "Vessel". It must not stay at -1,
        // because Fill() then leaves the box as it is.
        kernel.currentProfile = 1;
        // The main window takes ownership of the area.
        frame.setCentralWidget(new QMdiArea);
        menu = new CMainMenu(frame, barsTestStrings(), state, handlers);
        menu->SetIdleInterval(0);
        // One kernel serves as both the channel and the profile interface, so what a test alters
        // in f.kernel is what the bars read next.
        bars = new CControlBars(frame, *menu, barsTestStrings(), kernel, kernel, handlers);
        // Closes the loop between menu and bars: the bars need the menu to be built, and the
        // menu's state needs the bars.
        state.bars = bars;
        bars->ViewBar().SetChannels();
        bars->ViewBar().RefreshViewBar();
        bars->ProfileBox().Fill();
        frame.resize(1000, 640);
        frame.show();
        // Mouse events and the isVisible() checks in the tests need a window that is really on the
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    FakeChannelKernel kernel;
    QMainWindow frame;
    BarsState state;
    CommandHandlers handlers;
    CMainMenu* menu = nullptr;
    CControlBars* bars = nullptr;
};

TEST(CControlBars, ToolBarSlotsShareTheMenuActions)
{
    BarsFixture f;
    const QList<QAction*> items = f.bars->ToolBar().actions();
    // Stops the test here on a wrong count, since the loop below asks SlotCommand() for each of
    // these positions.
    ASSERT_EQ(items.size(), CMainToolBar::SlotCount());
    EXPECT_EQ(items.size(), 29);
    for (int slot = 0; slot < items.size(); ++slot) {
        // Command 0 stands for a separator. Any other slot must hold the very QAction of the menu,
        // compared by pointer, so that one enabled or checked state serves both places.
        const int id = CMainToolBar::SlotCommand(slot);
        if (id == 0)
            EXPECT_TRUE(items[slot]->isSeparator()) << slot;
        else
            EXPECT_EQ(items[slot], f.menu->Action(id)) << slot;
    }
    EXPECT_EQ(CMainToolBar::SlotCommand(22), main_cmd::RegionMode);
    EXPECT_EQ(f.menu->Action(main_cmd::RegionMode)->toolTip(), QStringLiteral("Draw region / polygon"));
}

TEST(CControlBars, ViewBarSwitchesFollowTheChannels)
{
    BarsFixture f;
    CViewBar& bar = f.bars->ViewBar();
    // 2 boards × 8 channels.
    EXPECT_EQ(bar.ChannelCount(), 16);
    EXPECT_EQ(bar.ShowAllState(), CViewBar::All);
    EXPECT_EQ(bar.OscAllState(), CViewBar::None);
    EXPECT_EQ(bar.ShowAllBox().text(), QStringLiteral("show all"));
    // The fake's OscWaveNo() returns a fixed 7.
    EXPECT_EQ(bar.WaveNumber().text(), QStringLiteral("7"));
    // A channel's show box hides it: "show all" becomes partial and the group resets.
    bar.FillGroupCombo({"Shell", "Bottom"}, true);
    // The two names take indexes 0 and 1, so the extra entry requested by the second argument
    // lands at 2.
    EXPECT_EQ(bar.GroupBox().itemText(2), QStringLiteral("*. Calibration"));
    // Selects a real group first; otherwise the reset to -1 checked below could pass without
    // anything having been reset.
    bar.GroupBox().setCurrentIndex(1);
    QTest::mouseClick(bar.Panel().ShowCheck(3), Qt::LeftButton);
    EXPECT_FALSE(f.kernel.channels[3].shown);
    EXPECT_EQ(bar.ShowAllState(), CViewBar::Some);
    EXPECT_EQ(bar.ShowAllBox().checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(bar.LocGroup(), -1);
    EXPECT_EQ(bar.GroupBox().currentIndex(), -1);
    // "show all" from partial shows every channel; again hides every one.
    ClickBox(bar.ShowAllBox());
    // ShowChannel() in the fake flips a flag instead of setting it. Going from partial to all
    // shown therefore means touching just the hidden channels: flipping all 16 would show channel
    // 3 and hide the other 15.
    EXPECT_TRUE(f.kernel.channels[3].shown);
    EXPECT_EQ(bar.ShowAllBox().checkState(), Qt::Checked);
    ClickBox(bar.ShowAllBox());
    for (const auto& ch : f.kernel.channels)
        EXPECT_FALSE(ch.shown);
    EXPECT_EQ(bar.ShowAllBox().checkState(), Qt::Unchecked);
    // "turn on all OSC" switches waveform recording of every channel.
    ClickBox(bar.OscAllBox());
    for (const auto& ch : f.kernel.channels)
        EXPECT_TRUE(ch.osc);
    EXPECT_EQ(bar.OscAllBox().checkState(), Qt::Checked);
    // Three clicks so far changed shown flags: channel 3's box and "show all" twice. A lower bound
    // leaves room for further updates.
    EXPECT_GE(f.kernel.updates, 3);
}

TEST(CControlBars, GroupViewShowsExactlyTheGroupsChannels)
{
    BarsFixture f;
    CViewBar& bar = f.bars->ViewBar();
    std::vector<int> asked;
    // Plays the part of the bar's owner: the bar reports just a group index, and the callback
    // answers with that group's zero-based channel indexes.
    bar.onGroupSelected = [&](int group) {
        asked.push_back(group);
        bar.EnableGroupView({1, 2, 9, 40}); // 40 lies beyond the channels
    };
    bar.FillGroupCombo({"Shell"}, false);
    // Emits the signal by hand. QComboBox sends activated() for a user's choice, not for
    // setCurrentIndex().
    bar.GroupBox().activated(0);
    bar.GroupBox().activated(0); // the same group again does nothing
    EXPECT_EQ(asked, std::vector<int>{0});
    // Index 40 has to be dropped by the bar itself, because the fake's ShowChannel() uses at() and
    // would throw for it.
    for (std::size_t i = 0; i < f.kernel.channels.size(); ++i)
        EXPECT_EQ(f.kernel.channels[i].shown, i == 1 || i == 2 || i == 9) << i;
    EXPECT_EQ(bar.ShowAllState(), CViewBar::Some);
    // An empty group changes nothing.
    const int updates = f.kernel.updates;
    bar.EnableGroupView({});
    EXPECT_EQ(f.kernel.updates, updates);
}

TEST(CControlBars, ReviewingDisablesOscAllAndTheProfileBox)
{
    BarsFixture f;
    EXPECT_TRUE(f.bars->ProfileBox().isEnabled());
    // Setting the field notifies nobody; the widgets follow at the refresh on the next line.
    f.kernel.reviewing = true;
    f.bars->ViewBar().RefreshViewBar();
    EXPECT_FALSE(f.bars->ProfileBox().isEnabled());
    EXPECT_FALSE(f.bars->ViewBar().OscAllBox().isEnabled());
    EXPECT_TRUE(f.bars->ViewBar().ShowAllBox().isEnabled());
}

TEST(CControlBars, TheCalibrationPanelNamesItsButtonsInOrderAndItsCommandShowsAndHidesIt)
{
    BarsFixture f;
    CCalibrPanel& panel = f.bars->CalibrPanel();
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parent,
    // unlike isVisible().
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.windowTitle(), "Calibration panel");
    QStringList texts;
    // Separators become "|", so the comparison below fixes their position as well as the order of
    // the buttons.
    for (QAction* action : panel.actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(texts, QStringList({"Noise test", "Preliminary calibration", "Calibration", "|", "Start", "Stop",
                                  "Pause", "Continue"}));
    // Index 4 is "Start": three buttons and one separator come before it.
    EXPECT_EQ(panel.actions()[4], f.menu->Action(main_cmd::CalibrStart)) << "the menu's action";
    // The same command both shows and hides, so sending it twice must bring back the hidden state.
    f.handlers.OnCommand(main_cmd::CalibrBar);
    EXPECT_FALSE(panel.isHidden());
    MenuConditions c;
    f.bars->Fill(c);
    EXPECT_TRUE(c.calibrPanelVisible);
    f.handlers.OnCommand(main_cmd::CalibrBar);
    EXPECT_TRUE(panel.isHidden());
}

TEST(CControlBars, ACalibrationRunningOnAcquiredDataHoldsTheProfileBox)
{
    BarsFixture f;
    bool calibrating = true;
    // The callback is asked again at each refresh, so changing the local flag is enough to end the
    // calibration for the second half of the test.
    f.bars->ViewBar().Panel().isCalibrRunning = [&calibrating] { return calibrating; };
    f.bars->ViewBar().RefreshViewBar();
    EXPECT_FALSE(f.bars->ProfileBox().isEnabled());
    calibrating = false;
    f.bars->ViewBar().RefreshViewBar();
    EXPECT_TRUE(f.bars->ProfileBox().isEnabled());
}

TEST(CControlBars, NoChannelsDisableBothSwitches)
{
    BarsFixture f;
    f.kernel.channels.clear();
    f.kernel.boards = 0;
    f.bars->ViewBar().SetChannels();
    f.bars->ViewBar().RefreshViewBar();
    EXPECT_FALSE(f.bars->ViewBar().ShowAllBox().isEnabled());
    EXPECT_FALSE(f.bars->ViewBar().OscAllBox().isEnabled());
    // With no channels, "every channel is shown" would hold trivially; the box must still be
    // unchecked, not checked.
    EXPECT_EQ(f.bars->ViewBar().ShowAllBox().checkState(), Qt::Unchecked);
}

TEST(CControlBars, ProfileBox)
{
    BarsFixture f;
    CProfileBox& box = f.bars->ProfileBox();
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentText(), QStringLiteral("Vessel"));
    int refreshed = 0;
    box.onProfileChanged = [&] { ++refreshed; };
    // The box passes the index on to SetCurProfile() and then reports the change once.
    box.activated(2);
    EXPECT_EQ(f.kernel.currentProfile, 2);
    EXPECT_EQ(refreshed, 1);
    // A kernel without a current profile leaves the box as it is.
    f.kernel.profiles = {"Other"};
    // GetProfileNames() still delivers the one new name along with the -1, so a count of 3 shows
    // that Fill() went by the return value.
    f.kernel.currentProfile = -1;
    box.Fill();
    EXPECT_EQ(box.count(), 3);
}

TEST(CControlBars, PageBarShowsForTwoPagesOrMore)
{
    BarsFixture f;
    CPageBar& bar = f.bars->PageBar();
    EXPECT_TRUE(bar.isHidden());
    std::vector<int> chosen;
    bar.onPageSelected = [&](int page) { chosen.push_back(page); };
    // The result tells whether the bar is shown; the second argument is the tab to select.
    EXPECT_TRUE(bar.FillPageTabs({"Main", "Location", "Spectra"}, 1));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.Tabs().currentIndex(), 1);
    // Filling the tabs and preselecting one must not count as a choice, or each refill would
    // switch the page.
    EXPECT_TRUE(chosen.empty());
    bar.Tabs().setCurrentIndex(2);
    EXPECT_EQ(chosen, std::vector<int>{2});
    // Makes the menu read the conditions again, through BarsState and CControlBars::Fill().
    f.menu->UpdateActions();
    EXPECT_TRUE(f.menu->Action(main_cmd::PageBar)->isChecked());
    EXPECT_FALSE(bar.FillPageTabs({"Main"}, 0));
    EXPECT_TRUE(bar.isHidden());
    f.menu->UpdateActions();
    EXPECT_FALSE(f.menu->Action(main_cmd::PageBar)->isChecked());
}

TEST(CControlBars, BarCommandsShowAndHide)
{
    BarsFixture f;
    QAction* viewBar = f.menu->Action(main_cmd::ViewBar);
    f.menu->UpdateActions();
    EXPECT_TRUE(viewBar->isChecked());
    // Triggering the action goes the whole way a user's click would. The check mark is then
    // expected to be right without a further UpdateActions() in the test.
    viewBar->trigger();
    EXPECT_TRUE(f.bars->ViewBar().isHidden());
    EXPECT_FALSE(viewBar->isChecked());
    viewBar->trigger();
    EXPECT_FALSE(f.bars->ViewBar().isHidden());
    // The reading bar's command needs a replay; its panel starts hidden.
    EXPECT_TRUE(f.bars->ReadPanel().isHidden());
    EXPECT_FALSE(f.menu->Action(main_cmd::ReadBar)->isEnabled());
    f.menu->Action(main_cmd::ToolBar)->trigger();
    EXPECT_TRUE(f.bars->ToolBar().isHidden());
    EXPECT_FALSE(f.menu->Action(main_cmd::ToolBar)->isChecked());
    f.menu->Action(main_cmd::ToolBar)->trigger();
    EXPECT_FALSE(f.bars->ToolBar().isHidden());
}

TEST(CControlBars, StatusBarPanesAndHoverText)
{
    BarsFixture f;
    CMainStatusBar& status = f.bars->StatusBar();
    ASSERT_NE(status.Pane(3), nullptr);
    EXPECT_EQ(status.Pane(1)->minimumWidth(), status.Pane(3)->minimumWidth());
    status.SetPaneText(2, QStringLiteral("X: 12.5"));
    EXPECT_EQ(status.PaneText(2), QStringLiteral("X: 12.5"));
    // The channel panel's hover text goes to pane 0.
    f.kernel.state = 1;
    QTest::mouseMove(f.bars->ViewBar().Panel().ColorBox(2), QPoint(5, 5));
    QTRY_COMPARE(status.PaneText(0), QStringLiteral("Switching calibrator 3 channel, line - 1"));
}

TEST(CControlBars, TheLostHitsPaneAppearsOnlyOnceAHitIsLost)
{
    BarsFixture f;
    CMainStatusBar& status = f.bars->StatusBar();
    status.ShowHitsLost(0);
    EXPECT_FALSE(status.HitsLostPane().isVisible());
    status.ShowHitsLost(1568049);
    EXPECT_TRUE(status.HitsLostPane().isVisible());
    EXPECT_EQ(status.HitsLostPane().text(), QStringLiteral("Lost hits: 1568049"));
    // Going back to zero must hide the pane again, not leave "Lost hits: 0" standing.
    status.ShowHitsLost(0);
    EXPECT_FALSE(status.HitsLostPane().isVisible()) << "a new measurement has lost none";
}

TEST(CControlBars, RenderedFrame)
{
    BarsFixture f;
    f.bars->PageBar().FillPageTabs({"Main", "Location"}, 0);
    f.bars->ViewBar().FillGroupCombo({"Shell"}, true);
    f.bars->ViewBar().SetTimeText(QStringLiteral("00:01:25''"));
    f.bars->ReadPanel().show();
    f.bars->StatusBar().SetPaneText(1, QStringLiteral("X: 10.0"));
    f.kernel.channels[4].calibrated = true;
    // Lets pending layout and paint events run, so that the grab and the geometry below see the
    // panel and tabs just added.
    QTest::qWait(50);
    const QImage shown = f.frame.grab().toImage();
    shown.save(RenderPath("mainmenu-frame-bars.png"));
    // The view bar lies at the left, below the tool bars, and shows the first group's frame.
    const QRect viewBar = f.bars->ViewBar().geometry();
    EXPECT_LT(viewBar.left(), 10);
    EXPECT_GT(viewBar.height(), 300);
    EXPECT_GT(f.bars->ViewBar().Panel().height(), 150);
}

} // namespace
