#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IMenuState.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MainMenuLayout.h"
#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/menu/MenuRules.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace menu_rule;

// A stopped, on-line system with nothing loaded.
MenuConditions Idle()
{
    MenuConditions c;
    c.loginEnabled = true;
    c.reloginEnabled = true;
    return c;
}

bool Enabled(int id, const MenuConditions& c)
{
    const MenuCommand* command = MenuCommandTable::Find(id);
    EXPECT_NE(command, nullptr) << id;
    return command != nullptr && MenuRules::Evaluate(*command, c).enabled;
}

struct RuleRow {
    int id;
    Mask kind;
    const char* what;
    void (*change)(MenuConditions&);
    bool before;
    bool after;
};

// Representative rows of each rule kind: enabled in the idle state (before) and after one change.
const RuleRow kRows[] = {
    {main_cmd::NewLocation, F, "F: replaying", [](MenuConditions& c) { c.replaying = true; }, true, false},
    {main_cmd::NewCalibration, F, "F: read paused", [](MenuConditions& c) { c.readPaused = true; }, true, false},
    {main_cmd::NewLocation, F, "F: acquiring", [](MenuConditions& c) { c.state = 1; }, true, true},
    {main_cmd::OpenConfig, F_S1, "F-S1: paused", [](MenuConditions& c) { c.state = 3; }, true, true},
    {main_cmd::OpenConfig, F_S1, "F-S1: acquiring", [](MenuConditions& c) { c.state = 1; }, true, false},
    {main_cmd::SaveConfig, F_S1, "F-S1: replaying", [](MenuConditions& c) { c.replaying = true; }, true, false},
    {main_cmd::DataOpen, F_OS, "F-OS: acquiring", [](MenuConditions& c) { c.state = 1; }, true, false},
    {main_cmd::DataOpen, F_OS, "F-OS: paused", [](MenuConditions& c) { c.state = 3; }, true, false},
    {main_cmd::DataOpen, F_OS, "F-OS: acquiring off-line", [](MenuConditions& c) { c.state = 1, c.offline = true; }, true, true},
    {main_cmd::AmpCriterion, F_S0, "F-S0: paused", [](MenuConditions& c) { c.state = 3; }, true, false},
    {main_cmd::PrintProtocol, N, "N: anything", [](MenuConditions& c) { c.offline = true; }, false, false},
    {main_cmd::NoiseEvents, N, "N: acquiring", [](MenuConditions& c) { c.state = 1; }, false, false},
    {main_cmd::Stop, StopReachable, "Stop: acquiring", [](MenuConditions& c) { c.state = 1; }, false, true},
    {main_cmd::Stop, StopReachable, "Stop: a restart's next files wait for the modules",
     [](MenuConditions& c) { c.restartPending = true; }, false, true},
    {main_cmd::Marker, S, "S: acquiring", [](MenuConditions& c) { c.state = 1; }, false, true},
    {main_cmd::Marker, S, "S: a restart's next files wait for the modules",
     [](MenuConditions& c) { c.restartPending = true; }, false, false},
    {main_cmd::Marker, S, "S: paused", [](MenuConditions& c) { c.state = 3; }, false, true},
    {main_cmd::Marker, S, "S: replaying", [](MenuConditions& c) { c.replaying = true; }, false, false},
};

TEST(MenuRules, RepresentativeRowsOfEachKind)
{
    for (const RuleRow& row : kRows) {
        SCOPED_TRACE(row.what);
        const MenuCommand* command = MenuCommandTable::Find(row.id);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->rule, row.kind);
        MenuConditions c = Idle();
        EXPECT_EQ(Enabled(row.id, c), row.before);
        row.change(c);
        EXPECT_EQ(Enabled(row.id, c), row.after);
    }
}

// Every command whose rule asks for "free" is off while a replay runs or is paused, and
// some of them are on when idle (so the test sees a change, not a constant).
TEST(MenuRules, EveryFreeCommandIsOffWhileReplaying)
{
    int onWhenIdle = 0;
    for (const MenuCommand& command : MenuCommandTable::All()) {
        if ((command.rule & Free) == 0)
            continue;
        MenuConditions c = Idle();
        c.loaded = true;
        c.location = c.velocity = c.calibration = c.project = true;
        onWhenIdle += MenuRules::Evaluate(command, c).enabled ? 1 : 0;
        c.replaying = true;
        EXPECT_FALSE(MenuRules::Evaluate(command, c).enabled) << command.id;
        c.replaying = false;
        c.readPaused = true;
        EXPECT_FALSE(MenuRules::Evaluate(command, c).enabled) << command.id;
    }
    EXPECT_GE(onWhenIdle, 30);
}

TEST(MenuRules, SpecialRules)
{
    MenuConditions c = Idle();
    // Start needs a prepared measurement, on-line, no radio tuning.
    EXPECT_FALSE(Enabled(main_cmd::Start, c));
    c.prepared = true;
    EXPECT_TRUE(Enabled(main_cmd::Start, c));
    c.radioTuning = true;
    EXPECT_FALSE(Enabled(main_cmd::Start, c));
    c = Idle();
    // Filter current file: loaded and fewer than five filter views.
    c.loaded = true;
    EXPECT_TRUE(Enabled(main_cmd::FilterCurrentFile, c));
    c.filterViews = 5;
    EXPECT_FALSE(Enabled(main_cmd::FilterCurrentFile, c));
    // The calibrators' parameters are off on a board system.
    c = Idle();
    EXPECT_TRUE(Enabled(main_cmd::CalibratorsParams, c));
    c.systemType = 3;
    EXPECT_FALSE(Enabled(main_cmd::CalibratorsParams, c));
    c.systemType = 1;
    c.calibrating = true;
    EXPECT_FALSE(Enabled(main_cmd::CalibratorsParams, c));
    // Region mode only over a post-processing window.
    c = Idle();
    c.postWindows = true;
    EXPECT_FALSE(Enabled(main_cmd::RegionMode, c));
    c.activeIsPostWindow = true;
    EXPECT_TRUE(Enabled(main_cmd::RegionMode, c));
}

TEST(MenuRules, CheckMarks)
{
    MenuConditions c = Idle();
    c.autoThrAllowed = true;
    c.autoThreshold = 2; // only 1 checks the item
    EXPECT_FALSE(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::AutoThreshold), c).checked);
    c.autoThreshold = 1;
    EXPECT_TRUE(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::AutoThreshold), c).checked);
    c.zoomMode = true;
    EXPECT_EQ(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::ZoomIn), c), (CommandUi{true, true}));
}

class FakeState : public IMenuState {
public:
    MenuConditions conditions;
    MenuConditions ReadConditions() const override { return conditions; }
    CommandUi DelegatedUi(int id) const override { return {id == main_cmd::XAxis, id == main_cmd::XAxis}; }
};

TEST(MenuRules, HandlersAndDelegation)
{
    FakeState state;
    CommandHandlers sink;
    // Enabled by its rule, but nobody handles it.
    EXPECT_FALSE(MenuRules::Evaluate(main_cmd::ClearLocations, state.conditions, state, sink).enabled);
    int runs = 0;
    sink.Set(main_cmd::ClearLocations, [&] { ++runs; });
    EXPECT_TRUE(MenuRules::Evaluate(main_cmd::ClearLocations, state.conditions, state, sink).enabled);
    sink.OnCommand(main_cmd::ClearLocations);
    sink.OnCommand(main_cmd::Display); // no handler: nothing happens
    EXPECT_EQ(runs, 1);
    // "&Display" is off even with a handler.
    sink.Set(main_cmd::Display, [] {});
    EXPECT_FALSE(MenuRules::Evaluate(main_cmd::Display, state.conditions, state, sink).enabled);
    // The active window decides about the axis commands.
    EXPECT_EQ(MenuRules::Evaluate(main_cmd::XAxis, state.conditions, state, sink), (CommandUi{true, true}));
    EXPECT_EQ(MenuRules::Evaluate(main_cmd::YAxis, state.conditions, state, sink), (CommandUi{false, false}));
    // An identifier outside the table: its handler decides.
    EXPECT_FALSE(MenuRules::Evaluate(57617, state.conditions, state, sink).enabled);
    sink.Set(57617, [] {});
    EXPECT_TRUE(MenuRules::Evaluate(57617, state.conditions, state, sink).enabled);
}

// Every command of the layout has a row with a text, and each identifier appears once.
TEST(MainMenuLayout, EveryItemHasATableRow)
{
    std::set<int> seen;
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& items) {
        for (const MenuEntry& e : items) {
            if (e.kind == MenuEntry::Kind::Popup)
                walk(e.items);
            if (e.kind != MenuEntry::Kind::Command)
                continue;
            EXPECT_TRUE(seen.insert(e.id).second) << e.id;
            const MenuCommand* command = MenuCommandTable::Find(e.id);
            ASSERT_NE(command, nullptr) << e.id;
            if (e.id != main_cmd::RecentDataFirst && e.id != main_cmd::RecentOscFirst) {
                EXPECT_NE(command->textId, 0) << e.id;
            }
        }
    };
    const auto& popups = MainMenuLayout::Popups();
    ASSERT_EQ(popups.size(), 8u);
    for (const MenuPopup& p : popups)
        walk(p.items);
    EXPECT_EQ(seen.size(), 94u);
}

} // namespace

const plat::StringTable& menuTestStrings();

namespace {

// Every menu text and popup title is in the program's string table, so no item shows empty.
TEST(MainMenuLayout, EveryTextIsInTheStringTable)
{
    for (const MenuCommand& command : MenuCommandTable::All()) {
        if (command.textId != 0) {
            EXPECT_TRUE(menuTestStrings().contains(static_cast<std::uint32_t>(command.textId))) << command.id;
        }
    }
    for (const MenuPopup& popup : MainMenuLayout::Popups())
        EXPECT_TRUE(menuTestStrings().contains(static_cast<std::uint32_t>(popup.textId))) << popup.textId;
    EXPECT_TRUE(menuTestStrings().contains(27112));
    // The prompt of a command with a tool tip, and one without a prompt.
    EXPECT_EQ(menuTestStrings().get(main_cmd::RegionMode), "Region / polygon\nDraw region / polygon");
    EXPECT_FALSE(menuTestStrings().contains(main_cmd::PrintProtocol));
}

} // namespace
