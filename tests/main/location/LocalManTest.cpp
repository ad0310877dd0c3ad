/*
 * Exercises the location manager through a rig that fakes everything around it: kernel, windows,
 * host, question prompt and configuration editor. Groups get in through Apply, which has the fake
 * editor hand them over as a loaded file; hits then go from the kernel through OnNewData to the
 * groups, and the results land in recording sinks. The tests cover opening and editing
 * configurations, picture areas and the defect report, channels that disappear, and intervals
 * located in steps. Group indices count from 0, but the host's selection numbers groups from 1.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocPicture.h"
#include "main/location/CLocalMan.h"

#include "common/CfgText.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <tuple>

namespace {

class ManagerRig;

// A group's windows: records what the engine shows and passes area lighting on to the
// manager as the program's windows do.
class RelaySink : public RecordingSink {
public:
    // The manager is not yet built when the windows are, so the sink keeps the address of a
    // pointer that ManagerRig fills in later, and follows it only when an area is lit.
    RelaySink(CLocalMan** manager, std::uint32_t owner) : manager_(manager), owner_(owner) {}
    void LightPictureArea(std::int32_t group, std::uint32_t area) override
    {
        RecordingSink::LightPictureArea(group, area);
        (*manager_)->LightPictureArea(owner_, area);
    }

private:
    CLocalMan** manager_;
    std::uint32_t owner_;
};

class TestWindows : public ILocWindowFactory {
public:
    explicit TestWindows(CLocalMan** manager) : manager_(manager) {}
    // Each call appends a sink and nothing here removes one, so after a second set-up the first
    // entries still hold what the earlier windows showed.
    ILocGroupSink* GroupSink(int index, const TAG_LOC_GROUP&) override
    {
        sinks.emplace_back(manager_, std::uint32_t(index));
        return &sinks.back();
    }
    ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    // A deque, because appending to it leaves the pointers already handed out valid; a vector
    // would move its sinks when it grows.
    std::deque<RelaySink> sinks;

private:
    CLocalMan** manager_;
};

class TestHost : public ILocHost {
public:
    void ClearLocatedSelection() override
    {
        ++cleared;
        if (onClear)
            onClear();
    }
    // Runs inside the manager's call, so a test can look at state that exists only in the middle
    // of a set-up.
    std::function<void()> onClear;
    int LoadLocData(int gate) override
    {
        loads.push_back(gate);
        return 1;
    }
    // Answers for one group only and leaves the rectangle untouched for the others. Numbers count
    // from 1, so the default selectedGroup of 0 means that nothing is selected.
    bool Selection(int number, LocSelection* rect) const override
    {
        if (number != selectedGroup)
            return false;
        *rect = selection;
        return true;
    }
    bool SyncViewVisible() const override { return syncVisible; }

    int cleared = 0;
    std::vector<int> loads;
    int selectedGroup = 0;
    LocSelection selection{};
    bool syncVisible = false;
};

class TestEditor : public ILocConfigEditor {
public:
    // The copy is taken before the change, so seen holds what the manager offered and not what the
    // test made of it. Returning false plays a cancelled dialog.
    bool Edit(LocConfiguration& config) override
    {
        seen.push_back(config);
        if (change)
            change(config);
        return answer;
    }
    bool Load(const std::string& path, LocConfiguration& config) override
    {
        loaded.push_back(path);
        // An unset file plays one that cannot be read; an empty list of records is a readable
        // configuration without groups.
        if (!file)
            return false;
        config.fileName = path;
        config.records = *file;
        return true;
    }
    bool WriteNew(const std::string& path, const LocConfiguration&) override
    {
        written.push_back(path);
        return true;
    }
    bool answer = true;
    std::function<void(LocConfiguration&)> change;
    std::optional<std::vector<LocConfigRecord>> file;
    std::vector<LocConfiguration> seen;
    std::vector<std::string> loaded, written;
};

TAG_LOC_GROUP PlaneTriangle()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PLANE;
    g.Name = "Plate";
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 50, 350, 0}, {2, 0, 950, 600, 0}};
    g.SensorCount = 3;
    g.Triangles = {{{0, 1, 2}, {0, 1, 2}}};
    g.CellCount = 1;
    // At 1000 m/s a wave covers 1 mm per µs, so arrival times in µs equal the distances in mm from
    // the source to the sensors.
    g.VelocityMs = 1000;
    g.TypeScale = 10000;
    return g;
}

TAG_LOC_GROUP PictureGroup()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PICTURE;
    g.Name = "Drawing";
    g.CellKind = 1;
    return g;
}

// visualGroup is the zero-based index of the picture group the area shows on. At most sizeof(name)
// − 1 bytes are copied, so the last byte keeps its default.
TAG_LOC_AREA Area(const char* name, std::int32_t visualGroup)
{
    TAG_LOC_AREA a = MakeDefaultLocArea();
    std::strncpy(reinterpret_cast<char*>(a.name), name, sizeof(a.name) - 1);
    a.visualGroup = visualGroup;
    return a;
}

class ManagerRig {
public:
    FakeLocKernel kernel{4};
    CLocalMan* self = nullptr;
    TestWindows windows{&self};
    TestHost host;
    plat::ScriptedPrompt prompt{plat::IDYES};
    // Declared after the members it is built from. Its address reaches the windows through self,
    // which the constructor body sets before any group exists.
    CLocalMan manager{kernel, windows, host, prompt};
    TestEditor editor;

    ManagerRig() { self = &manager; }
    // Loads the groups straight from the fake file, without the edit step. On failure ASSERT_TRUE
    // leaves only this function, not the calling test, which then goes on with whatever groups it
    // has.
    void Apply(std::vector<TAG_LOC_GROUP> groups)
    {
        editor.file = std::vector<LocConfigRecord>{};
        for (auto& g : groups)
            editor.file->push_back({g, 0, 0});
        ASSERT_TRUE(manager.OpenLocation(editor, "/cfg/plant.lfg", false));
    }
};

} // namespace

TEST(CLocalMan, TypeAboveNineBuildsNothingAndTheRestShift)
{
    ManagerRig rig;
    TAG_LOC_GROUP bad = PlaneTriangle();
    bad.SchemeType = 10;
    bad.Name = "Bad";
    TAG_LOC_GROUP negative = PlaneTriangle();
    negative.SchemeType = -1;
    rig.Apply({bad, negative, PlaneTriangle()});
    EXPECT_EQ(rig.manager.GroupCount(), 1u);
    EXPECT_EQ(rig.manager.GroupName(0), "Plate");
    EXPECT_EQ(rig.prompt.count(), 0u);
    EXPECT_EQ(rig.manager.LocationActive(), 1);
    EXPECT_EQ(rig.manager.ConfigName(), "/cfg/plant.lfg");
    EXPECT_EQ(rig.host.loads, (std::vector<int>{0}));
}

TEST(CLocalMan, EditGivesAGroupWhosePageIsGoneTheCurrentPage)
{
    ManagerRig rig;
    rig.manager.SetPageNames({"One", "Two", "Three"});
    TAG_LOC_GROUP g = PlaneTriangle();
    // Page indices start at 0: page 2 is "Three", which the shorter list below no longer has, so
    // the group moves to the current page, 1.
    g.Page = 2;
    rig.Apply({g, PictureGroup()});
    rig.manager.SetPageNames({"One", "Two"});
    rig.manager.SetCurrentPage(1, false);
    // Group number 2 is records[1]; the four values below are X from, X to, Y from, Y to.
    rig.host.selectedGroup = 2;
    rig.host.selection = {10, 20, 30, 40};
    ASSERT_TRUE(rig.manager.EditLocalCfg(rig.editor));
    ASSERT_EQ(rig.editor.seen.size(), 1u);
    const LocConfiguration& shown = rig.editor.seen[0];
    EXPECT_EQ(shown.records[0].group.Page, 1);
    // The selection on group 2's map became its filter limits.
    EXPECT_EQ(shown.records[1].group.FilterXMin, 10);
    EXPECT_EQ(shown.records[1].group.FilterXMax, 20);
    EXPECT_EQ(shown.records[1].group.FilterYMin, 30);
    EXPECT_EQ(shown.records[1].group.FilterYMax, 40);
    EXPECT_EQ(shown.records[0].group.FilterXMax, 0);
}

TEST(CLocalMan, CancelledEditKeepsTheGroups)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle()});
    CLocCalc* before = rig.manager.Group(0);
    rig.editor.answer = false;
    EXPECT_FALSE(rig.manager.EditLocalCfg(rig.editor));
    EXPECT_EQ(rig.manager.Group(0), before);
}

TEST(CLocalMan, AmplitudeWindowTurnedOnIsReset)
{
    ManagerRig rig;
    TAG_LOC_GROUP on = PlaneTriangle();
    on.AmpWindowOn = 1;
    rig.Apply({PlaneTriangle(), on});
    // Group 0 goes from off to on while group 1 was on already, so only group 0 gets the reset
    // flag.
    rig.editor.change = [](LocConfiguration& c) {
        c.records[0].group.AmpWindowOn = 1;
        c.records[0].layoutChanged = 1;
    };
    // The flags live until the groups set up their windows, which clears the selection
    // first.
    std::vector<std::uint32_t> seen;
    rig.host.onClear = [&] {
        seen = {rig.manager.AmpWindowReset(0), rig.manager.AmpWindowReset(1), rig.manager.LayoutChanged(0)};
    };
    ASSERT_TRUE(rig.manager.EditLocalCfg(rig.editor));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 0, 1}));
    EXPECT_EQ(rig.manager.AmpWindowReset(0), 0u); // consumed by the set-up
    EXPECT_EQ(rig.manager.LayoutChanged(0), 0u);
    EXPECT_EQ(rig.manager.GroupCount(), 2u);
}

TEST(CLocalMan, OpeningTheLoadedFileWithEditShowsTheRunningGroups)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle()});
    // Apply has already loaded the file once. With that forgotten, a list that stays empty shows
    // that the same path with edit on is served from the running groups and not read again.
    rig.editor.loaded.clear();
    ASSERT_TRUE(rig.manager.OpenLocation(rig.editor, "/cfg/plant.lfg", true));
    EXPECT_TRUE(rig.editor.loaded.empty());
    EXPECT_EQ(rig.editor.seen.size(), 1u);
    // A file that cannot be read leaves the groups.
    rig.editor.file.reset();
    EXPECT_FALSE(rig.manager.OpenLocation(rig.editor, "/cfg/other.lfg", false));
    EXPECT_EQ(rig.manager.GroupCount(), 1u);
    // An empty configuration opened directly leaves no groups but location active.
    rig.editor.file = std::vector<LocConfigRecord>{};
    EXPECT_TRUE(rig.manager.OpenLocation(rig.editor, "/cfg/empty.lfg", false));
    EXPECT_EQ(rig.manager.GroupCount(), 0u);
    EXPECT_EQ(rig.manager.LocationActive(), 1);
    // Opening the empty configuration does not take over its path: the name stays that of the file
    // opened before.
    EXPECT_EQ(rig.manager.ConfigName(), "/cfg/plant.lfg");
}

TEST(CLocalMan, NewLocationWithAPathOnlyWritesTheFile)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle()});
    EXPECT_TRUE(rig.manager.NewLocation(rig.editor, "/cfg/new.lfg"));
    EXPECT_EQ(rig.editor.written, (std::vector<std::string>{"/cfg/new.lfg"}));
    EXPECT_EQ(rig.manager.GroupCount(), 1u);
}

TEST(CLocalMan, AreaNameShowsInItsDisplayForm)
{
    ManagerRig rig;
    TAG_LOC_GROUP g = PlaneTriangle();
    // The outer spaces go and the line break becomes a single space, so the name fits on one line.
    g.Areas = {Area("  Weld\r\nseam 4  ", 1)};
    rig.Apply({g, PictureGroup()});
    std::string name;
    std::uint32_t linked = 99;
    EXPECT_EQ(rig.manager.MarkPictureArea(0, 0, &name, &linked, 0), 1);
    EXPECT_EQ(name, "Weld seam 4");
    EXPECT_EQ(linked, 1u);
    EXPECT_EQ(rig.manager.MarkPictureArea(0, 1, &name, &linked, 0), 0);
    EXPECT_EQ(rig.manager.MarkPictureArea(1, 0, &name, &linked, 0), 0);
}

TEST(CLocalMan, EleventhEventInAPictureAreaAddsOneMark)
{
    ManagerRig rig;
    TAG_LOC_GROUP g = PlaneTriangle();
    g.AreasOn = 1;
    TAG_LOC_AREA a = Area("Nozzle", 1);
    a.integralOn[0] = 1;
    // The area lights only above the threshold: after 10 events nothing shows, the 11th adds the
    // mark, and the 12th is there to show that no second mark follows.
    a.integralThreshold[0] = 10;
    g.Areas = {a};
    rig.Apply({g, PictureGroup()});
    auto* picture = dynamic_cast<CLocPicture*>(rig.manager.Group(1));
    ASSERT_NE(picture, nullptr);
    for (std::uint32_t event = 1; event <= 12; ++event) {
        rig.kernel.ClearBlock();
        // Distances to the three sensors, at 1 µs per mm: √(50² + 120²) = 130, 350 − 120 = 230 and
        // √(900² + 480²) = 1020.
        const std::uint32_t arrivals[3] = {130, 230, 1020}; // a source at (50, 120)
        for (std::uint16_t c = 0; c < 3; ++c)
            rig.kernel.SetBlock(c, {MakeHit(c, 100 + event, 10000 + arrivals[c])});
        rig.manager.OnNewData(-1, 0, 0);
        EXPECT_EQ(rig.manager.Group(0)->Areas()[0].integralValue, event);
        EXPECT_EQ(picture->Marks().size(), event >= 11 ? 1u : 0u) << "event " << event;
    }
    // The picture's next block clears the counted bits and keeps the lit ones.
    EXPECT_EQ(rig.manager.Group(0)->Areas()[0].hitMark, 0xF0);
    // An alarm clears the lit area, and a second clear does nothing more.
    EXPECT_EQ(rig.manager.MarkPictureArea(0, 0, nullptr, nullptr, -1), 0);
    EXPECT_TRUE(picture->Marks().empty());
    rig.manager.MarkPictureArea(0, 0, nullptr, nullptr, 1);
    EXPECT_EQ(picture->Marks().size(), 1u);
    // Called on the picture group itself with area −2, the same method wipes the picture's marks
    // instead of addressing one area of a group.
    rig.manager.MarkPictureArea(1, -2, nullptr, nullptr, 1);
    EXPECT_TRUE(picture->Marks().empty());
}

TEST(CLocalMan, DefectReportFillsOnlyOneIntegerPlaceholder)
{
    // The area name is text with room for one number: the first %d takes the count and %% becomes
    // %, while a later %d, %s, %n and %x stay as written. With a count of 7, "Zone %d of %d" gives
    // "Zone 7 of %d".
    struct Case {
        const char* name;
        std::uint32_t count;
        std::string text;
    } cases[] = {
        {"Leak %d", 12, "Defective areas identified: 1\r\n1. Leak 12;\r\n"},
        {"%s%n", 5, "The leak is not detected.\r\nDefective areas identified: 1\r\n1. %s%n;\r\n"},
        {"Zone %d of %d %x 100%%", 7, "The leak is not detected.\r\nDefective areas identified: 1\r\n1. Zone 7 of %d %x 100%;\r\n"},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        TAG_LOC_GROUP g = PlaneTriangle();
        TAG_LOC_AREA a = Area(c.name, 0);
        a.integralOn[0] = 1;
        a.integralThreshold[0] = 1;
        a.integralValue = c.count;
        g.Areas = {a};
        rig.Apply({g});
        // The counters restart when the windows are set up; the report reads them after.
        rig.manager.Group(0)->MutableAreas()[0].integralValue = c.count;
        std::string text;
        EXPECT_EQ(rig.manager.ReportDefects(&text, true), 1);
        EXPECT_EQ(text, c.text);
    }
    ManagerRig empty;
    empty.Apply({PlaneTriangle()});
    std::string text;
    EXPECT_EQ(empty.manager.ReportDefects(&text, false), 0);
    EXPECT_EQ(text, "Defects and leaks were not found.");
}

TEST(CLocalMan, LostChannelsAskBeforeKeepingTheLocation)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle()});
    // The rig's prompt is set up with Yes, so the No has to be queued before the call that asks.
    rig.prompt.queueAnswer(plat::IDNO);
    rig.manager.OnChannelsChanged(2); // sensor on channel 2 is gone
    ASSERT_EQ(rig.prompt.count(), 1u);
    EXPECT_NE(rig.prompt.questions()[0].text.find("inaccessible channels"), std::string::npos);
    EXPECT_EQ(rig.manager.GroupCount(), 0u);
    EXPECT_EQ(rig.manager.LocationActive(), 0);
}

// A new configuration only proposed: the question is asked once as channels go, and its No
// removes the location only when the configuration is confirmed; given up, the channels come
// back and the location stays, asked again by the next proposal.
TEST(CLocalMan, ANoWhileAConfigurationIsProposedWaitsForItsConfirmation)
{
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "given up");
        ManagerRig rig;
        rig.Apply({PlaneTriangle()});
        const std::uint32_t before = rig.manager.KnownChannels();
        ASSERT_GE(before, 3u) << "the triangle's channels are there";
        rig.manager.HoldRemovals();
        // One answer is queued for two losses of channels: the first call asks, and the second
        // relies on that answer being remembered until the proposal ends.
        rig.prompt.queueAnswer(plat::IDNO);
        rig.manager.OnChannelsChanged(2);
        rig.manager.OnChannelsChanged(1);
        EXPECT_EQ(rig.prompt.count(), 1u) << "asked once";
        EXPECT_EQ(rig.manager.GroupCount(), 1u) << "nothing removed before the decision";
        EXPECT_EQ(rig.manager.LocationActive(), 1);
        // Giving up restores the channels before the hold ends, so the remembered No has nothing
        // left to remove.
        if (!confirmed)
            rig.manager.OnChannelsChanged(before);
        rig.manager.EndHeldRemovals(confirmed);
        EXPECT_EQ(rig.manager.GroupCount(), confirmed ? 0u : 1u);
        EXPECT_EQ(rig.manager.LocationActive(), confirmed ? 0 : 1);
        if (confirmed)
            continue;
        EXPECT_EQ(rig.manager.KnownChannels(), before);
        rig.prompt.queueAnswer(plat::IDNO);
        rig.manager.OnChannelsChanged(2);
        EXPECT_EQ(rig.prompt.count(), 2u) << "no proposal now: asked again";
        EXPECT_EQ(rig.manager.GroupCount(), 0u) << "and No removes the location at once";
    }
}

TEST(CLocalMan, SyncViewGoesOnlyToTheChosenGroupWhileAcquiring)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle(), PlaneTriangle()});
    // Both conditions are needed: the view visible and the system state at 1. The flag is worked
    // out anew at each notification, so it falls back to 0 once the state does.
    rig.host.syncVisible = true;
    rig.kernel.systemState = 1;
    // The first argument picks the group, here the second one; the tests that feed hits pass −1,
    // which names no single group.
    rig.manager.OnNewData(1, 0, 0);
    EXPECT_EQ(rig.manager.Group(0)->SyncView(), 0);
    EXPECT_EQ(rig.manager.Group(1)->SyncView(), 1);
    rig.kernel.systemState = 0;
    rig.manager.OnNewData(1, 0, 0);
    EXPECT_EQ(rig.manager.Group(1)->SyncView(), 0);
}

namespace {

// An interval of many events from one source at (50, 120), 3 ms apart, each with its own
// amplitude: more results than a step publishes at once.
void FeedBusyInterval(FakeLocKernel& kernel, std::uint32_t events, std::uint32_t firstEvent = 0)
{
    kernel.ClearBlock();
    const std::uint32_t arrivals[3] = {130, 230, 1020};
    for (std::uint16_t c = 0; c < 3; ++c) {
        std::vector<TAG_EV_DATA_OUT> hits;
        for (std::uint32_t e = firstEvent; e < firstEvent + events; ++e) {
            // Events are 3000 µs apart and the farthest sensor hears one after 1020 µs, so hits of
            // neighbouring events do not interleave.
            const std::uint64_t at = std::uint64_t(e) * 3000 + arrivals[c];
            // Split into whole seconds and the rest: event 400 reaches channel 0 at 1200130 µs,
            // which becomes second 101 and 200130 µs. Amplitudes run from 40 to 89 and then
            // repeat.
            hits.push_back(MakeHit(c, 100 + std::uint32_t(at / 1000000), std::uint32_t(at % 1000000),
                                   std::uint16_t(40 + e % 50)));
        }
        kernel.SetBlock(c, std::move(hits));
    }
}

// The sources all lie at one point, so the amplitude is what tells neighbouring events apart;
// comparing these lists in order reveals a lost, doubled or misplaced result.
std::vector<std::tuple<std::int32_t, std::int32_t, int>> Shown(const RecordingSink& sink)
{
    std::vector<std::tuple<std::int32_t, std::int32_t, int>> shown;
    for (const auto& p : sink.points)
        shown.emplace_back(p.x, p.y, p.amplitude);
    return shown;
}

} // namespace

TEST(CLocalMan, ABusyIntervalLocatedInStepsShowsWhatItShowsAtOnce)
{
    constexpr std::uint32_t kEvents = 2500;
    ManagerRig whole;
    whole.Apply({PlaneTriangle(), PlaneTriangle()});
    FeedBusyInterval(whole.kernel, kEvents);
    whole.manager.OnNewData(-1, 0, 0);
    ASSERT_EQ(whole.windows.sinks.size(), 2u);
    ASSERT_EQ(whole.windows.sinks[0].points.size(), kEvents);

    ManagerRig stepped;
    stepped.Apply({PlaneTriangle(), PlaneTriangle()});
    // One microsecond is used up almost at once, so the work stops at nearly each chance it has to
    // pause.
    stepped.manager.SetBlockBudget(std::chrono::microseconds(1));
    FeedBusyInterval(stepped.kernel, kEvents);
    stepped.manager.OnNewData(-1, 0, 0);
    // The kernel's block is gone once its notification returns: the groups hold their copies.
    stepped.kernel.ClearBlock();
    ASSERT_TRUE(stepped.manager.BlocksPending());
    RecordingSink& second = stepped.windows.sinks[1];
    // The groups are worked through in order, and the notification returned before the second one
    // had anything to show.
    EXPECT_TRUE(second.points.empty());
    int steps = 0;
    // The bound of 100 ends the loop if ContinueBlocks never reports that it is done; the call
    // that does report it is not counted in steps.
    while (!stepped.manager.ContinueBlocks() && steps < 100)
        ++steps;
    EXPECT_GE(steps, 3); // the publication pauses within each group, and between them
    EXPECT_FALSE(stepped.manager.BlocksPending());
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(Shown(stepped.windows.sinks[g]), Shown(whole.windows.sinks[g])) << "group " << g;
        EXPECT_EQ(stepped.windows.sinks[g].redraws, whole.windows.sinks[g].redraws);
        EXPECT_EQ(stepped.windows.sinks[g].writes, whole.windows.sinks[g].writes);
    }
}

TEST(CLocalMan, WhatChangesTheGroupsFinishesTheIntervalInHandFirst)
{
    constexpr std::uint32_t kEvents = 2500;
    struct Case {
        const char* name;
        std::function<void(ManagerRig&)> act;
        bool pendingAfter; // the next interval is itself located in steps
    } cases[] = {
        {"the next interval", [](ManagerRig& r) { FeedBusyInterval(r.kernel, 10, kEvents); r.manager.OnNewData(-1, 0, 0); },
         true},
        {"the last interval", [](ManagerRig& r) { r.kernel.ClearBlock(); r.manager.OnNewData(-1, 0, 1); }, false},
        {"closing the location", [](ManagerRig& r) { r.manager.OnCloseLocation(); }, false},
        {"a new channel count", [](ManagerRig& r) { r.manager.OnChannelsChanged(8); }, false},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        rig.Apply({PlaneTriangle(), PlaneTriangle()});
        rig.manager.SetBlockBudget(std::chrono::microseconds(1));
        FeedBusyInterval(rig.kernel, kEvents);
        rig.manager.OnNewData(-1, 0, 0);
        ASSERT_TRUE(rig.manager.BlocksPending()) << c.name;
        c.act(rig);
        EXPECT_EQ(rig.manager.BlocksPending(), c.pendingAfter) << c.name;
        // Exactly kEvents: nothing of the first interval was dropped, and in the next-interval
        // case none of the 10 newer events has been shown yet.
        EXPECT_EQ(rig.windows.sinks[0].points.size(), kEvents) << c.name;
        EXPECT_EQ(rig.windows.sinks[1].points.size(), kEvents) << c.name;
    }
}

TEST(CLocalMan, ChoosingAnAreaCancelledChangesNothing)
{
    struct Chooser : IAreaChooser {
        int answer = -1;
        std::vector<std::string> names;
        int ChooseArea(const std::vector<TAG_LOC_AREA>&, std::int32_t, const std::vector<std::string>& n,
                       const std::vector<std::uint32_t>&) override
        {
            names = n;
            return answer;
        }
    } chooser;
    ManagerRig rig;
    TAG_LOC_GROUP g = PlaneTriangle();
    g.Areas = {Area("A", 1), Area("B", 1)};
    rig.Apply({g, PictureGroup()});
    std::int32_t index = 0;
    // Start values that a cancelled choice must leave as they are.
    std::string name = "kept";
    std::uint32_t linked = 7;
    EXPECT_EQ(rig.manager.GetPictureGroups(0, chooser, &index, &name, &linked), 0);
    EXPECT_EQ(name, "kept");
    // Only picture groups are offered to link to, so "Plate" is missing from the list.
    EXPECT_EQ(chooser.names, (std::vector<std::string>{"Drawing"}));
    // The answer is an index into the areas: 1 is area B, which is linked to the picture at group
    // index 1.
    chooser.answer = 1;
    EXPECT_EQ(rig.manager.GetPictureGroups(0, chooser, &index, &name, &linked), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(linked, 1u);
    EXPECT_EQ(rig.manager.GetPictureGroups(5, chooser, &index, &name, &linked), 0);
}

TEST(CLocalMan, GroupQueriesAnswerForIndicesPastTheGroups)
{
    ManagerRig rig;
    rig.Apply({PlaneTriangle()});
    EXPECT_EQ(rig.manager.GetSensorCount(0), 3u);
    EXPECT_EQ(rig.manager.GetGroupType(0), LOC_PLANE);
    EXPECT_EQ(rig.manager.GetChannelList(0), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(rig.manager.GetSensorCount(1), 0u);
    EXPECT_EQ(rig.manager.GetGroupType(1), -1);
    EXPECT_TRUE(rig.manager.GetChannelList(1).empty());
    EXPECT_EQ(rig.manager.LocateRecords(-1, 0, nullptr), 0);
}

TEST(CLocalMan, FilterGroupWritesTheEditedOptionsBack)
{
    struct FilterEditor : ILocFilterEditor {
        std::vector<LocFilterOptions> seen;
        bool answer = true;
        bool Edit(LocFilterOptions& o) override
        {
            // The options are recorded first and edited afterwards, so seen shows what the manager
            // filled in, such as the selection and the axis mode.
            seen.push_back(o);
            o.writeFile = 1;
            o.outputFile = "/data/out.qrd";
            // Also handed back for the plane group, whose stored FilterZMin must stay 0.
            o.zMin = -50;
            return answer;
        }
    } editor;
    ManagerRig rig;
    TAG_LOC_GROUP line = PlaneTriangle();
    line.SchemeType = LOC_LINEAR;
    rig.Apply({PlaneTriangle(), line});
    rig.host.selectedGroup = 1;
    rig.host.selection = {1, 2, 3, 4};
    std::string out;
    EXPECT_EQ(rig.manager.FilterGroup(editor, 0, &out), 1);
    ASSERT_EQ(editor.seen.size(), 1u);
    EXPECT_EQ(editor.seen[0].axisMode, 2);
    EXPECT_EQ(editor.seen[0].xMin, 1);
    EXPECT_EQ(editor.seen[0].yMax, 4);
    EXPECT_EQ(out, "/data/out.qrd");
    EXPECT_EQ(rig.manager.Group(0)->Settings().OutputFile, "/data/out.qrd");
    EXPECT_EQ(rig.manager.Group(0)->Settings().FilterZMin, 0); // Z limits belong to 3-D groups
    EXPECT_EQ(rig.manager.FilterGroup(editor, 1, &out), 1);
    EXPECT_EQ(editor.seen[1].axisMode, 1);
    editor.answer = false;
    EXPECT_EQ(rig.manager.FilterGroup(editor, 0, &out), 0);
    EXPECT_EQ(rig.manager.FilterGroup(editor, 7, &out), 0);
}
