/*
 * Checks the zoom, shift and region modes of the cursor and the calls they cause on the active
 * graph. The graph is a recorder that keeps each call as a short text, so the comparisons also fix
 * the order. The modes are driven directly or through registered commands, and a null graph leaves
 * just the mode marks to change.
 */
#include "main/frame/menu/CCursorModes.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IActiveGraph.h"
#include "main/frame/menu/MainCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingGraph : public IActiveGraph {
public:
    std::vector<std::string> calls;
    // An axis left out is written as a dash, so zooming along x alone reads "in x-".
    void ZoomIn(bool x, bool y) override { calls.push_back(std::string("in ") + (x ? "x" : "-") + (y ? "y" : "-")); }
    void ZoomOut() override { calls.push_back("out"); }
    void InitialScale() override { calls.push_back("initial"); }
    void Refresh() override { calls.push_back("refresh"); }
};

TEST(CCursorModes, RegionClearsZoomAndShiftZoomClearsRegion)
{
    CCursorModes modes;
    RecordingGraph graph;
    modes.OnZoomIn(&graph, {});
    // Shift mode can stand beside zoom mode, whereas region mode ends both.
    modes.OnShift();
    EXPECT_TRUE(modes.ZoomMode());
    EXPECT_TRUE(modes.ShiftMode());
    modes.OnRegion(&graph);
    EXPECT_TRUE(modes.RegionMode());
    EXPECT_FALSE(modes.ZoomMode());
    EXPECT_FALSE(modes.ShiftMode());
    // Cleared so that the record holds just the step out of region mode, which adds a refresh
    // after the zoom.
    graph.calls.clear();
    modes.OnZoomIn(&graph, {});
    EXPECT_TRUE(modes.ZoomMode());
    EXPECT_FALSE(modes.RegionMode());
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"in xy", "refresh"}));
    modes.OnRegion(&graph);
    modes.OnShift();
    EXPECT_TRUE(modes.ShiftMode());
    EXPECT_FALSE(modes.RegionMode());
}

TEST(CCursorModes, ZoomInKeysAndSwitchingOff)
{
    CCursorModes modes;
    RecordingGraph graph;
    // One modifier limits the zoom to x, the other to y. The middle call finds zoom mode on and
    // ends it, which is why the third one zooms again.
    modes.OnZoomIn(&graph, {true, false});
    modes.OnZoomIn(&graph, {});        // switched off: nothing more
    modes.OnZoomIn(&graph, {false, true});
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"in x-", "in -y"}));
}

TEST(CCursorModes, WithoutActiveWindowOnlyTheMarksChange)
{
    CCursorModes modes;
    modes.OnZoomIn(nullptr, {});
    EXPECT_TRUE(modes.ZoomMode());
    // Zooming out and zooming back each end zoom mode, even with no graph to act on.
    modes.OnZoomOut(nullptr);
    EXPECT_FALSE(modes.ZoomMode());
    modes.OnZoomIn(nullptr, {});
    modes.OnZoomBack(nullptr);
    EXPECT_FALSE(modes.ZoomMode());
}

TEST(CCursorModes, CommandsRunThroughTheSink)
{
    CCursorModes modes;
    RecordingGraph graph;
    CommandHandlers handlers;
    modes.RegisterCommands(handlers, [&] { return &graph; }, [] { return CCursorModes::Modifiers{}; });
    handlers.OnCommand(main_cmd::ZoomIn);
    handlers.OnCommand(main_cmd::ZoomOut);
    handlers.OnCommand(main_cmd::ZoomBack);
    // Zooming out and back are each followed by a refresh; zooming in from no region mode is not.
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"in xy", "out", "refresh", "initial", "refresh"}));
    EXPECT_FALSE(modes.ZoomMode());
}

} // namespace
