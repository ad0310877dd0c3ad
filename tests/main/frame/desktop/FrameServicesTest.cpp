/*
 * Checks what graph windows can reach of the main frame through its services, and what happens to
 * a window that is closed. Each test makes its own frame, acts through the services or the frame
 * itself, and then reads the result from the frame's state, since both ways lead to the same tools
 * and windows.
 */
#include "FrameFixture.h"

#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"

#include <QLabel>

namespace {

using FrameServicesTest = FrameFixture;
using Tool = IGraphFrameServices::Tool;

// Zoom and shift may be on together, but the polygon tool excludes both. Polygon is turned on
// through the services and ended through the frame's own SetTool, so the rule has to hold on
// either way in.
TEST_F(FrameServicesTest, RegionModeEndsZoomAndShiftAndTheyEndRegion)
{
    MakeFrame();
    FrameGraphServices& s = frame->Services();
    s.SetTool(Tool::Zoom, true);
    s.SetTool(Tool::Shift, true);
    EXPECT_TRUE(frame->IsToolOn(Tool::Zoom));
    EXPECT_TRUE(frame->IsToolOn(Tool::Shift));
    s.SetPolygonTool(true);
    EXPECT_TRUE(frame->IsToolOn(Tool::Polygon));
    EXPECT_FALSE(frame->IsToolOn(Tool::Zoom));
    EXPECT_FALSE(frame->IsToolOn(Tool::Shift));
    frame->SetTool(Tool::Zoom, true);
    EXPECT_FALSE(frame->IsToolOn(Tool::Polygon));
    EXPECT_TRUE(frame->IsToolOn(Tool::Zoom));
    frame->SetTool(Tool::Zoom, false);
    EXPECT_FALSE(frame->IsToolOn(Tool::Zoom));
}

TEST_F(FrameServicesTest, GraphWindowsReachTheStatusBarTitleAndOtherGraphs)
{
    MakeFrame();
    CMyWnd* six = frame->CreateGraphWindow(6);
    FrameGraphServices& s = frame->Services();
    s.SetStatusText(2, "X: 12 s");
    ASSERT_NE(frame->StatusPane(2), nullptr);
    EXPECT_EQ(frame->StatusPane(2)->text(), "X: 12 s");
    EXPECT_EQ(s.MainTitle(), " Orvane Zelto (Vesk) ");
    // Compares addresses: the lookup must give the model of the live graph, not a copy. A type
    // with no window gives null.
    EXPECT_EQ(s.FindGraphByType(6), &static_cast<CGraphFrameWnd*>(six)->Graph()->Model());
    EXPECT_EQ(s.FindGraphByType(7), nullptr);
    s.MarkerTexts() = {"start", "crack"};
    EXPECT_EQ(s.MarkerText(1), "crack");
    // An index past the last text gives an empty string.
    EXPECT_EQ(s.MarkerText(2), "");
}

TEST_F(FrameServicesTest, AClosedWindowLeavesThePageAndTheFrameShowsItAgain)
{
    MakeFrame();
    frame->ToggleGraphWindow(4, 1);
    frame->ToggleGraphWindow(6, 1);
    CMyWnd* six = frame->FindWindowByType(6);
    // Closing hides the window and takes it off page 0 but does not destroy it, so the pointer
    // stays valid for the checks below.
    six->close();
    EXPECT_FALSE(six->isVisible());
    EXPECT_EQ(six->IsOnPage(0), 0);
    EXPECT_TRUE(frame->FindWindowByType(4)->isVisible());
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), frame->FindWindowByType(4));
    frame->SaveState();
    EXPECT_TRUE(kernel.QueryBlock(6)) << "a window off every page is still saved";
}

} // namespace
