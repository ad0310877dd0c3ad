/*
 * Drives the graph's properties dialog and the dialogs opened from it by scripts, then checks what
 * reached the graph. A script is registered under a dialog's class name and runs when that dialog
 * opens, so it must be in place before OnProperties is called. The scripts for inner dialogs are
 * triggered from within the outer one. Results are read back from the model's settings, from
 * recorded primitives and from image pixels.
 */
#include "GraphDialogFakes.h"
#include "GraphViewFixture.h"

#include "TempDir.h"
#include "TestMetafiles.h"
#include "Utf16Text.h"

#include "common/ui/DialogRunner.h"
#include "common/ui/RecordingCanvas.h"
#include "main/graphs/CGraphParamDlg.h"
#include "main/graphs/CAddLineDlg.h"
#include "main/graphs/CImportPictDlg.h"

#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include "SaveRendering.h"

namespace {

class GraphPropertiesTest : public GraphViewFixture {
protected:
    FakeGraphDialogHost dialogHost;
    FakeParamChannelKernel paramKernel;
    TempDir dir;

    void SetUp() override
    {
        // The fake hosts are put into the environment before the frame is made.
        env.dialogHost = &dialogHost;
        env.paramKernel = &paramKernel;
        MakeFrame();
        Graph().Model().SetGraphType(graph_kind::TIME, 0);
        // These ranges are what the picture dialog offers as a default placement, and the
        // positions expected in the tests count on them.
        FixRange(0, 1000, 0, 100);
        frame->SetTimeWindow(true);
    }
    std::vector<GdiCanvas::Primitive> Record()
    {
        RecordingCanvas canvas;
        Graph().Paint(canvas, false);
        return canvas.primitives();
    }
};

TEST_F(GraphPropertiesTest, TheOperatorsChoicesReachTheGraphAndItsPicture)
{
    const auto picture = dir / "plan.emf";
    // The polygon fills the whole 100 x 100 picture, so its corners are the corners of the
    // placement.
    std::ofstream(picture, std::ios::binary) << TestEmf(100, 100)
                                                    .createBrush(1, RGB(255, 0, 0))
                                                    .select(1)
                                                    .polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})
                                                    .bytes();
    // Read first and inverted later, so the test holds whichever way the grid is set by default.
    const bool gridXBefore = Graph().GridX();
    GraphSettings offered{};
    // Runs inside the other script, when OnImportPicture opens this dialog. Its fields give a
    // start and a size, while the settings store edges.
    DialogRunner::ScopedScript importScript("CImportPictDlg", [&](QDialog& d) {
        auto& pict = static_cast<CImportPictDlg&>(d);
        pict.checkItem(CImportPictDlg::IDC_SHOWN, true);
        pict.setItemText(CImportPictDlg::IDC_FILE, picture.string());
        pict.setItemText(CImportPictDlg::IDC_SHIFT_X, "200");
        pict.setItemText(CImportPictDlg::IDC_SIZE_X, "300");
        pict.setItemText(CImportPictDlg::IDC_SHIFT_Y, "10");
        pict.setItemText(CImportPictDlg::IDC_SIZE_Y, "50");
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CGraphParamDlg&>(d);
        // Taken before OnImportPicture runs, so it holds what was offered and not what was
        // entered.
        offered = dlg.m_Picture;
        EXPECT_TRUE(dlg.m_bLinesAllowed);
        EXPECT_EQ(dlg.m_nPlotStyle, 0);
        dlg.item<QRadioButton>(CGraphParamDlg::IDC_POINTS)->setChecked(true);
        dlg.checkItem(CGraphParamDlg::IDC_GRID_X, !gridXBefore);
        dlg.OnImportPicture();
        return DialogRunner::pressOk(d);
    });
    Graph().OnProperties();

    // Without a picture the dialog is offered the visible range as the picture's place.
    EXPECT_EQ(offered.left, 0);
    EXPECT_EQ(offered.right, 1000);
    EXPECT_EQ(offered.top, 100);
    EXPECT_EQ(offered.bottom, 0);

    // 0 is the graph's own number for the points style, the same one the paint tests pass to
    // SetPlotStyle.
    EXPECT_EQ(Graph().PlotStyle(), 0);
    EXPECT_EQ(Graph().GridX(), !gridXBefore);
    const GraphSettings s = Graph().Model().GetGraphSettings();
    EXPECT_EQ(s.pictureShown, 1);
    // Left 200 plus size 300 gives right 500; bottom 10 plus size 50 gives top 60.
    EXPECT_EQ((std::vector<std::int32_t>{s.left, s.right, s.bottom, s.top}),
              (std::vector<std::int32_t>{200, 500, 10, 60}));
    std::vector<GdiPoint> drawn;
    for (const auto& p : Record())
        if (p.shape == GdiCanvas::Shape::Polygon)
            drawn = p.points;
    ASSERT_EQ(drawn.size(), 4u);
    // Corner 0 is the picture's top left, at (200, 60), and corner 2 its bottom right, at (500,
    // 10).
    EXPECT_NEAR(drawn[0].x, Graph().ToLogicalX(200.0), 1);
    EXPECT_NEAR(drawn[0].y, Graph().ToLogicalY(60.0), 1);
    EXPECT_NEAR(drawn[2].x, Graph().ToLogicalX(500.0), 1);
    EXPECT_NEAR(drawn[2].y, Graph().ToLogicalY(10.0), 1);
    GraphImage().save(RenderPath("graphfinish-properties.png"));
}

// A line imported from a file in a colour the operator chose is drawn in that colour; with
// "Apply to all time dependences" the other windows are brought up to date first.
TEST_F(GraphPropertiesTest, AnImportedLineIsDrawnInItsColourAndCanGoToAllWindows)
{
    // A title line and then two points, with x and y parted by a tab.
    TempDir::WriteAll(dir / "load.nag", Utf16Bytes("!Load\r\n10\t4\r\n990\t76\r\n"));
    dialogHost.chosenColour = RGB(200, 0, 200);
    for (const bool toAll : {false, true}) {
        // Starts as true, so the check below also fails if the update never comes.
        bool lineSetAtUpdate = true;
        dialogHost.onWindowUpdate = [&] { lineSetAtUpdate = Graph().Model().Additional().Exists(); };
        // Takes away the line of the previous round; otherwise the second round would find one
        // already there when the windows are updated.
        Graph().Model().SetAdditionalLine(AdditionalLineSettings{}, 0, nullptr, 0, 0);
        DialogRunner::ScopedScript lineScript("CAddLineDlg", [&](QDialog& d) {
            auto& line = static_cast<CAddLineDlg&>(d);
            line.checkItem(CAddLineDlg::IDC_SHOWN, true);
            line.OnShown();
            line.item<QRadioButton>(CAddLineDlg::IDC_FROM_FILE)->setChecked(true);
            line.OnSource();
            line.setItemText(CAddLineDlg::IDC_FILE, (dir / "load.nag").string());
            line.setItemText(CAddLineDlg::IDC_THICKNESS, "1");
            line.checkItem(CAddLineDlg::IDC_TO_ALL, toAll);
            // The click asks the dialog host for a colour, which answers with the chosenColour set
            // above.
            line.item<QPushButton>(CAddLineDlg::IDC_COLOR)->click();
            return DialogRunner::pressOk(d);
        });
        DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& d) {
            static_cast<CGraphParamDlg&>(d).OnImportLine();
            return DialogRunner::pressOk(d);
        });
        // The counter goes on from round to round, so only its growth is compared.
        const int updatesBefore = dialogHost.windowUpdates;
        Graph().OnProperties();
        EXPECT_EQ(dialogHost.windowUpdates - updatesBefore, toAll ? 1 : 0);
        if (toAll) {
            EXPECT_FALSE(lineSetAtUpdate) << "the others are updated before this window takes the line";
        }
        EXPECT_EQ(Graph().Model().Additional().Settings().colour, RGB(200, 0, 200));
        // The line rises from (10, 4) to (990, 76 on the line's own axis): its middle is drawn
        // in the chosen colour.
        const QImage image = GraphImage();
        const auto& line = Graph().Model().Additional().Line();
        // Guards the division in the next statement.
        ASSERT_NE(line.axisTop, line.axisBottom);
        // Halfway between 4 and 76 is 40 on the line's own axis. It is rescaled to the graph's 0
        // to 100: with an axis from 0 to 80, for example, it would be drawn at 50.
        const double yMiddle = (40.0 - line.axisBottom) * 100.0 / (line.axisTop - line.axisBottom);
        const GdiPoint at = Graph().canvas().LPtoDP({Graph().ToLogicalX(500.0), Graph().ToLogicalY(yMiddle)});
        int hits = 0;
        // Looks three pixels up and down, since rounding may shift a line one unit thick. The mask
        // drops the alpha byte, and 0xC800C8 is the chosen 200, 0, 200.
        for (int dy = -3; dy <= 3; ++dy)
            hits += (image.pixel(at.x, at.y + dy) & 0xFFFFFF) == 0xC800C8u;
        EXPECT_GT(hits, 0) << toAll;
        image.save(RenderPath("graphloc-addline.png"));
    }
}

// Changes the same two controls as an accepted dialog would, then cancels: neither the style nor
// the grid may move, and no picture may appear.
TEST_F(GraphPropertiesTest, CancelLeavesTheGraphAsItWas)
{
    const bool gridX = Graph().GridX();
    const int style = Graph().PlotStyle();
    DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CGraphParamDlg&>(d);
        dlg.item<QRadioButton>(CGraphParamDlg::IDC_POINTS)->setChecked(true);
        dlg.checkItem(CGraphParamDlg::IDC_GRID_X, !gridX);
        return DialogRunner::pressCancel(d);
    });
    Graph().OnProperties();
    EXPECT_EQ(Graph().GridX(), gridX);
    EXPECT_EQ(Graph().PlotStyle(), style);
    EXPECT_EQ(Graph().Model().GetGraphSettings().pictureShown, 0);
}

TEST_F(GraphPropertiesTest, TheAxisButtonOpensThatAxissSetUp)
{
    int axisDialogs = 0;
    // Both axis buttons open the same class of dialog, so one script serves the two and counts
    // them. It cancels, which leaves the axes alone.
    DialogRunner::ScopedScript axis("CAxisSetupDlg", [&](QDialog& d) {
        ++axisDialogs;
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CGraphParamDlg&>(d);
        dlg.OnAxisX();
        dlg.OnAxisY();
        return DialogRunner::pressCancel(d);
    });
    Graph().OnProperties();
    EXPECT_EQ(axisDialogs, 2);
}

} // namespace
