#include "BarsTestStrings.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/CCursorModes.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IActiveGraph.h"
#include "main/frame/menu/IMenuState.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuCommandTable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// The frame's state as the tests set it; the cursor modes are the real ones.
class TestMenuState : public IMenuState {
public:
    MenuConditions conditions;
    CCursorModes modes;

    MenuConditions ReadConditions() const override
    {
        MenuConditions c = conditions;
        modes.Fill(c);
        return c;
    }
};

class NullGraph : public IActiveGraph {
public:
    int refreshes = 0;
    void ZoomIn(bool, bool) override {}
    void ZoomOut() override {}
    void InitialScale() override {}
    void Refresh() override { ++refreshes; }
};

// A plain main window with the menu attached and a handler for every command of the table
// except "&Display", which has none.
struct MenuFixture {
    MenuFixture()
    {
        state.conditions.loginEnabled = true;
        state.conditions.reloginEnabled = true;
        for (const MenuCommand& command : MenuCommandTable::All())
            if (command.id != main_cmd::Display)
                handlers.Set(command.id, [this, id = command.id] { picked.push_back(id); });
        state.modes.RegisterCommands(handlers, [this] { return &graph; }, [] { return CCursorModes::Modifiers{}; });
        menu = new CMainMenu(frame, barsTestStrings(), state, handlers);
        menu->SetIdleInterval(0);
        frame.resize(900, 500);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Opens a popup as the operator does, so that its rules run, and closes it again.
    void OpenAndClose(QMenu* popup)
    {
        popup->popup(frame.mapToGlobal(QPoint(10, 30)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        popup->hide();
    }

    bool EnabledInPopup(int position, int id)
    {
        OpenAndClose(menu->Popup(position));
        return menu->Action(id)->isEnabled();
    }

    QMainWindow frame;
    TestMenuState state;
    CommandHandlers handlers;
    NullGraph graph;
    std::vector<int> picked;
    CMainMenu* menu = nullptr;
};

TEST(CMainMenu, TextsAndPromptsFromTheStringTable)
{
    MenuFixture f;
    const QList<QAction*> popups = f.frame.menuBar()->actions();
    ASSERT_EQ(popups.size(), 8);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(popups[4]->text(), QStringLiteral("Cla&ssification"));
    EXPECT_EQ(popups[7]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(f.menu->Action(main_cmd::DataOpen)->text(), QStringLiteral("&Open..."));
    EXPECT_EQ(f.menu->Action(main_cmd::DataOpen)->statusTip(), QStringLiteral("Open data file"));
    EXPECT_EQ(f.menu->Action(main_cmd::DataOpen)->toolTip(), QStringLiteral("Open file"));
    // A backslash, not a line feed: the whole text is the prompt.
    EXPECT_EQ(f.menu->Action(main_cmd::ZoomOut)->statusTip(), QStringLiteral("Zoom out.\\Zoom out"));
    EXPECT_EQ(f.menu->Action(main_cmd::TimeMarkers)->text(), QStringLiteral("Time &Markers"));
    // The File popup: three items, a separator, then Open OSC wave.
    const QList<QAction*> file = f.menu->Popup(0)->actions();
    EXPECT_EQ(file[0], f.menu->Action(main_cmd::DataOpen));
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file[4], f.menu->Action(main_cmd::OscOpen));
    // The Options popup holds the "&Hardware" popup at position 8.
    const QList<QAction*> options = f.menu->Popup(5)->actions();
    ASSERT_NE(options[8]->menu(), nullptr);
    EXPECT_EQ(options[8]->text(), QStringLiteral("&Hardware"));
}

TEST(CMainMenu, RulesRunWhenAPopupOpens)
{
    MenuFixture f;
    MenuConditions& c = f.state.conditions;
    // F-S1 at state 3: Open Config stays on while paused, off while acquiring.
    c.state = 3;
    EXPECT_TRUE(f.EnabledInPopup(0, main_cmd::OpenConfig));
    c.state = 1;
    EXPECT_FALSE(f.EnabledInPopup(0, main_cmd::OpenConfig));
    // F-OS: Open... is off while acquiring, on while acquiring off-line.
    EXPECT_FALSE(f.menu->Action(main_cmd::DataOpen)->isEnabled());
    c.offline = true;
    EXPECT_TRUE(f.EnabledInPopup(0, main_cmd::DataOpen));
    c.offline = false;
    // S: Stop and Marker while acquiring; N: Noise events never.
    EXPECT_TRUE(f.EnabledInPopup(2, main_cmd::Stop));
    EXPECT_TRUE(f.menu->Action(main_cmd::Marker)->isEnabled());
    EXPECT_FALSE(f.menu->Action(main_cmd::NoiseEvents)->isEnabled());
    c.state = 0;
    EXPECT_FALSE(f.EnabledInPopup(2, main_cmd::Stop));
    // F: New location; a check mark: Pause while paused.
    EXPECT_TRUE(f.EnabledInPopup(3, main_cmd::NewLocation));
    c.state = 3;
    c.paused = true;
    f.OpenAndClose(f.menu->Popup(2));
    EXPECT_TRUE(f.menu->Action(main_cmd::Pause)->isEnabled());
    EXPECT_TRUE(f.menu->Action(main_cmd::Pause)->isChecked());
}

TEST(CMainMenu, EveryFreeCommandIsOffWhileReplaying)
{
    MenuFixture f;
    f.state.conditions.loaded = true;
    f.state.conditions.location = true;
    f.state.conditions.calibration = true;
    f.state.conditions.velocity = true;
    f.state.conditions.project = true;
    f.menu->UpdateActions();
    int freeCommands = 0;
    for (const MenuCommand& command : MenuCommandTable::All())
        if ((command.rule & menu_rule::Free) != 0 && f.menu->PopupOf(command.id) != nullptr) {
            ++freeCommands;
            EXPECT_TRUE(f.menu->Action(command.id)->isEnabled()) << command.id;
        }
    EXPECT_GT(freeCommands, 30);
    f.state.conditions.replaying = true;
    for (int position = 0; position < 8; ++position)
        f.OpenAndClose(f.menu->Popup(position));
    for (const MenuCommand& command : MenuCommandTable::All()) {
        if ((command.rule & menu_rule::Free) != 0) {
            EXPECT_FALSE(f.menu->Action(command.id)->isEnabled()) << command.id;
        }
    }
    // The reading bar's command is the one that comes on.
    EXPECT_TRUE(f.menu->Action(main_cmd::ReadBar)->isEnabled());
}

// A nested popup follows the rule of its first item: "&Hardware" (first item "Module
// information", never enabled) stays off in every state, its items too.
TEST(CMainMenu, HardwareStaysDisabled)
{
    MenuFixture f;
    QAction* hardware = f.menu->Popup(5)->actions()[8];
    for (int state : {0, 1, 3}) {
        f.state.conditions.state = state;
        f.state.conditions.offline = state == 3;
        f.OpenAndClose(f.menu->Popup(5));
        EXPECT_FALSE(hardware->isEnabled()) << state;
        f.OpenAndClose(hardware->menu());
        for (int id : {main_cmd::ModuleInfo, main_cmd::AlarmsConfig, main_cmd::Display})
            EXPECT_FALSE(f.menu->Action(id)->isEnabled()) << id;
        f.menu->UpdateActions();
        EXPECT_FALSE(hardware->isEnabled());
    }
    // A popup whose first item is enabled comes on with it (the other popups stay untouched).
    EXPECT_TRUE(f.menu->Popup(6)->menuAction()->isEnabled());
}

TEST(CMainMenu, PickedCommandsReachTheSink)
{
    MenuFixture f;
    f.menu->Action(main_cmd::ClearLocations)->trigger();
    f.menu->Action(main_cmd::Exit)->trigger();
    EXPECT_EQ(f.picked, (std::vector<int>{main_cmd::ClearLocations, main_cmd::Exit}));
}

TEST(CMainMenu, RegionModeClearsZoomAndShiftZoomModeClearsRegion)
{
    MenuFixture f;
    f.state.conditions.postWindows = true;
    f.state.conditions.activeIsPostWindow = true;
    f.menu->UpdateActions();
    QAction* zoom = f.menu->Action(main_cmd::ZoomIn);
    QAction* shift = f.menu->Action(main_cmd::ShiftMode);
    QAction* region = f.menu->Action(main_cmd::RegionMode);
    zoom->trigger();
    shift->trigger();
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_TRUE(shift->isChecked());
    region->trigger();
    EXPECT_TRUE(region->isChecked());
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_FALSE(shift->isChecked());
    zoom->trigger();
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_FALSE(region->isChecked());
    EXPECT_GE(f.graph.refreshes, 2);
    // Shown in the View popup with its check mark.
    f.OpenAndClose(f.menu->Popup(1));
    EXPECT_TRUE(zoom->isChecked());
}

TEST(CMainMenu, RecentFilesAndSeparatorBeforeRestoreAll)
{
    MenuFixture f;
    QMenu* file = f.menu->Popup(0);
    EXPECT_FALSE(f.menu->Action(main_cmd::RecentDataFirst)->isVisible());
    f.menu->SetRecentFiles(main_cmd::RecentDataFirst, main_cmd::RecentDataCount,
                           {QStringLiteral("/data/a.qrd"), QStringLiteral("/data/b.qrd")});
    EXPECT_EQ(f.menu->Action(main_cmd::RecentDataFirst)->text(), QStringLiteral("&1 /data/a.qrd"));
    ASSERT_NE(f.menu->Action(main_cmd::RecentDataFirst + 1), nullptr);
    EXPECT_EQ(f.menu->Action(main_cmd::RecentDataFirst + 1)->text(), QStringLiteral("&2 /data/b.qrd"));
    EXPECT_EQ(file->actions().indexOf(f.menu->Action(main_cmd::RecentDataFirst + 1)), file->actions().indexOf(f.menu->Action(main_cmd::RecentDataFirst)) + 1);
    f.menu->Action(main_cmd::RecentDataFirst + 1)->trigger(); // no handler for the second file yet: nothing happens
    EXPECT_FALSE(f.menu->Action(main_cmd::RecentDataFirst + 1)->isEnabled());
    f.handlers.Set(57617, [&] { f.picked.push_back(57617); });
    f.menu->UpdateActions();
    f.menu->Action(main_cmd::RecentDataFirst + 1)->trigger();
    EXPECT_EQ(f.picked, std::vector<int>{57617});
    f.menu->SetRecentFiles(main_cmd::RecentDataFirst, main_cmd::RecentDataCount, {QStringLiteral("c.qrd")});
    EXPECT_EQ(f.menu->Action(main_cmd::RecentDataFirst + 1), nullptr);

    QMenu* window = f.menu->Popup(6);
    f.menu->InsertSeparatorBefore(main_cmd::RestoreAll);
    const QList<QAction*> items = window->actions();
    const qsizetype at = items.indexOf(f.menu->Action(main_cmd::RestoreAll));
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_TRUE(items[at - 2]->isSeparator());
}

TEST(CMainMenu, RenderedMenuBarAndPopup)
{
    MenuFixture f;
    f.state.conditions.state = 1;
    QMenu* control = f.menu->Popup(2);
    control->popup(f.frame.mapToGlobal(QPoint(60, 25)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control));
    const QImage bar = f.frame.menuBar()->grab().toImage();
    bar.save(RenderPath("mainmenu-menubar.png"));
    const QImage popup = control->grab().toImage();
    popup.save(RenderPath("mainmenu-control-popup.png"));
    control->hide();
    f.OpenAndClose(f.menu->Popup(5));
    QMenu* options = f.menu->Popup(5);
    options->popup(f.frame.mapToGlobal(QPoint(200, 25)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    options->grab().save(RenderPath("mainmenu-options-popup.png"));
    options->hide();
    // Something was drawn: the bar is not one flat colour.
    EXPECT_GT(bar.width(), 300);
    const QColor corner = bar.pixelColor(bar.width() - 2, bar.height() / 2);
    bool drawn = false;
    for (int x = 0; x < 200 && !drawn; ++x)
        drawn = bar.pixelColor(x, bar.height() / 2) != corner;
    EXPECT_TRUE(drawn);
}

} // namespace
