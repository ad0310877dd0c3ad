/*
 * Drives the graph parameter dialog against fake owner, host and kernel objects. Values go in
 * through the dialog's public fields or the fake owner's view, controls are clicked or handlers
 * called directly, and the outcome is read back from the same fields and from what the fakes
 * recorded. The line and picture imports open further dialogs, which scripts fill in and close
 * under their class names. Some tests show the dialog for real mouse clicks, while others call
 * just initDialog, which is enough to fill the controls.
 */
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/CAddLineDlg.h"
#include "main/graphs/CGraphParamDlg.h"
#include "main/graphs/CImportPictDlg.h"

#include "GraphDialogFakes.h"
#include "GraphsTestStrings.h"
#include "TempDir.h"
#include "Utf16Text.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// Turns a fixed 260-unit configuration text into UTF-8 for comparison. Taking the array by
// reference makes a buffer of another size fail to compile.
std::string field(const char (&text)[260])
{
    return plat::toUtf8(ReadCfgText(text, 260));
}

class CGraphParamDlgTest : public ::testing::Test {
protected:
    int visible(int id) { return !dialog.item(id)->isHidden(); }
    int enabled(int id) { return dialog.item(id)->isEnabled(); }

    TempDir dir;
    FakeGraphParamOwner owner;
    FakeGraphDialogHost host;
    FakeParamChannelKernel kernel;
    plat::ScriptedPrompt prompt;
    // Declared after the objects it is handed by reference or pointer, so they exist before it and
    // outlive it.
    CGraphParamDlg dialog{graphsTestStrings(), owner, host, kernel, &prompt};
};

TEST_F(CGraphParamDlgTest, OkReadsThePlotStyleAndGridsAndCancelKeepsThem)
{
    // These fields have to be set before show(), since the controls take their first state from
    // them: plot style 0 checks the lines button.
    dialog.m_bLinesAllowed = true;
    dialog.m_nPlotStyle = 0;
    dialog.m_bGridX = 1;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(RenderPath("graphdlg-graphparam.png"));
    EXPECT_TRUE(dialog.item<QRadioButton>(CGraphParamDlg::IDC_LINES)->isChecked());
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_AXIS_Z));
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_GRID_Z));
    QTest::mouseClick(dialog.item<QRadioButton>(CGraphParamDlg::IDC_POINTS), Qt::LeftButton);
    // The X grid starts checked, so one click clears it; the Y grid starts clear, so one click
    // sets it.
    QTest::mouseClick(dialog.item(CGraphParamDlg::IDC_GRID_X), Qt::LeftButton);
    QTest::mouseClick(dialog.item(CGraphParamDlg::IDC_GRID_Y), Qt::LeftButton);
    QTest::mouseClick(dialog.item<QPushButton>(CGraphParamDlg::IDC_AXIS_Y), Qt::LeftButton);
    EXPECT_EQ(owner.axisSetups, (std::vector<GraphAxis>{GraphAxis::Y}));
    // Item 1 is the OK button, the usual IDOK value.
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nPlotStyle, 1);
    EXPECT_EQ(dialog.m_bGridX, 0);
    EXPECT_EQ(dialog.m_bGridY, 1);
    // OK alone does not mark the line or the picture as changed; their import handlers do that.
    EXPECT_EQ(dialog.m_bLineChanged, 0);
    EXPECT_EQ(dialog.m_bPictureChanged, 0);
}

TEST_F(CGraphParamDlgTest, LocationControlsShowOnlyForLocationWindows)
{
    // One row per window kind. The controls for locations follow the area flag, the cluster grid
    // needs a PLANE window, and the line colour belongs to oscillograms and spectra.
    const struct {
        bool area;
        std::int32_t kind;
        bool location, clusterGrid, lineColour;
    } cases[] = {
        {false, graph_kind::TIME, false, false, false},
        {true, graph_kind::LINEAR, true, false, false},
        {true, graph_kind::PLANE, true, true, false},
        {false, graph_kind::OSCILLOGRAM, false, false, true},
        {false, graph_kind::SPECTRUM, false, false, true},
    };
    for (const auto& c : cases) {
        // A fresh owner and dialog for each row, so no state carries over from the kind before.
        FakeGraphParamOwner one;
        one.selectionFrame = c.area;
        one.kind = c.kind;
        CGraphParamDlg d(graphsTestStrings(), one, host, kernel, &prompt);
        d.initDialog();
        // isHidden tells whether a control was hidden itself, so it gives an answer though the
        // dialog is never shown.
        for (int id : {1446, 1067, 1066, 1447, 1069, 1068, 1448, 1449, 1445})
            EXPECT_EQ(!d.item(id)->isHidden(), c.location) << c.kind << " " << id;
        EXPECT_EQ(!d.item(CGraphParamDlg::IDC_CLUSTER_GRID)->isHidden(), c.clusterGrid) << c.kind;
        EXPECT_EQ(!d.item(CGraphParamDlg::IDC_LINE_COLOR)->isHidden(), c.lineColour) << c.kind;
        // m_bLinesAllowed is not set here, unlike in the plot style test, and the lines button
        // stays disabled.
        EXPECT_FALSE(d.item(CGraphParamDlg::IDC_LINES)->isEnabled());
    }
}

TEST_F(CGraphParamDlgTest, SmoothingWindowFollowsTheMapAndSmoothingWaitsForTheSystem)
{
    owner.selectionFrame = true;
    owner.kind = graph_kind::PLANE;
    // Thirty cells with radius 3: the spin box holds the radius, while the edit shows the window
    // width 2 * 3 + 1 = 7.
    owner.view.barsOrCells = 30;
    owner.view.radius = 3;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(RenderPath("graphdlg-graphparam-location.png"));
    auto* spin = dialog.item<QSpinBox>(CGraphParamDlg::IDC_SMOOTH_SPIN);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 19);
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(dialog.itemText(CGraphParamDlg::IDC_SMOOTH_EDIT), "7");
    EXPECT_TRUE(enabled(CGraphParamDlg::IDC_SMOOTH));
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_SMOOTH_UNDO));
    // Radius 5 gives 2 * 5 + 1 = 11, and the owner's view receives it at once, without waiting for
    // OK.
    spin->setValue(5);
    EXPECT_EQ(dialog.itemText(CGraphParamDlg::IDC_SMOOTH_EDIT), "11");
    EXPECT_EQ(owner.view.radius, 5);

    // Smoothing and clearing lock each other out: once smoothed, the map cannot be cleared until
    // the smoothing is undone, and a cleared map cannot be smoothed until the clearing is undone.
    QTest::mouseClick(dialog.item<QPushButton>(CGraphParamDlg::IDC_SMOOTH), Qt::LeftButton);
    EXPECT_EQ(owner.view.smoothed, 1);
    EXPECT_EQ(owner.invalidated, 1);
    EXPECT_TRUE(enabled(CGraphParamDlg::IDC_SMOOTH_UNDO));
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_LOCATION_CLEAR));
    dialog.OnSmoothUndo();
    EXPECT_EQ(owner.view.smoothed, 0);
    EXPECT_TRUE(enabled(CGraphParamDlg::IDC_LOCATION_CLEAR));
    dialog.OnLocationClear();
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_SMOOTH));
    EXPECT_TRUE(enabled(CGraphParamDlg::IDC_LOCATION_UNDO));
    dialog.OnLocationUndo();
    EXPECT_TRUE(enabled(CGraphParamDlg::IDC_SMOOTH));
    EXPECT_FALSE(enabled(CGraphParamDlg::IDC_LOCATION_UNDO));

    // Copied after both undo steps, so the view is neither smoothed nor cleared and the running
    // flag is what differs.
    FakeGraphParamOwner running = owner;
    running.running = true;
    CGraphParamDlg whileRunning(graphsTestStrings(), running, host, kernel, &prompt);
    whileRunning.initDialog();
    for (int id : {1067, 1066, 1448, 1449, 1445})
        EXPECT_FALSE(whileRunning.item(id)->isEnabled()) << id;

    FakeGraphParamOwner narrow = owner;
    // Three cells are too few for a smoothing window: the edit shows 0 and the button is disabled.
    narrow.view.barsOrCells = 3;
    CGraphParamDlg small(graphsTestStrings(), narrow, host, kernel, &prompt);
    small.initDialog();
    EXPECT_EQ(small.itemText(CGraphParamDlg::IDC_SMOOTH_EDIT), "0");
    EXPECT_FALSE(small.item(CGraphParamDlg::IDC_SMOOTH)->isEnabled());
}

TEST_F(CGraphParamDlgTest, APictureLeftUnchangedComesBackInAxisUnits)
{
    // The picture is kept in axis units and edited as shift and size times the factor. In X that
    // is 10 * 2 = 20 and (60 - 10) * 2 = 100; in Y, with factor 1, -5 and 20 - (-5) = 25.
    dialog.m_fXFactor = 2;
    dialog.m_fYFactor = 1;
    dialog.m_Picture.left = 10;
    dialog.m_Picture.right = 60;
    dialog.m_Picture.bottom = -5;
    dialog.m_Picture.top = 20;
    dialog.m_Picture.pictureShown = 0;
    std::vector<std::int32_t> seen;
    DialogRunner::ScopedScript script("CImportPictDlg", [&](QDialog& d) {
        auto& pict = static_cast<CImportPictDlg&>(d);
        // Noted before OK is pressed, so these are the values the import dialog was opened with.
        seen = {pict.m_nShiftX, pict.m_nSizeX, pict.m_nShiftY, pict.m_nSizeY};
        return DialogRunner::pressOk(d);
    });
    dialog.initDialog();
    dialog.OnImportPicture();
    EXPECT_EQ(seen, (std::vector<std::int32_t>{20, 100, -5, 25}));
    // The way back divides by the factor again: 20 / 2 = 10 and (20 + 100) / 2 = 60.
    EXPECT_EQ(dialog.m_Picture.left, 10);
    EXPECT_EQ(dialog.m_Picture.right, 60);
    EXPECT_EQ(dialog.m_Picture.bottom, -5);
    EXPECT_EQ(dialog.m_Picture.top, 20);
    // OK in the import dialog counts as a change even when the numbers come back equal.
    EXPECT_EQ(dialog.m_bPictureChanged, 1);
}

TEST_F(CGraphParamDlgTest, ASecondLineImportLeavesItsPointsOnlyAndAHiddenLineKeepsThem)
{
    // The two files differ in separator, blanks here and tabs in the next, and in point count,
    // three against one.
    TempDir::WriteAll(dir / "a.nag", Utf16Bytes("!A\r\n1 1\r\n2 2\r\n3 3\r\n"));
    TempDir::WriteAll(dir / "b.nag", Utf16Bytes("!B\r\n5\t1.5\t\r\n"));
    std::string file;
    bool shown = true;
    // The script captures file and shown by reference, so changing them below steers the next
    // import without a new script.
    DialogRunner::ScopedScript script("CAddLineDlg", [&](QDialog& d) {
        auto& add = static_cast<CAddLineDlg&>(d);
        add.checkItem(CAddLineDlg::IDC_SHOWN, shown);
        add.item<QRadioButton>(CAddLineDlg::IDC_FROM_FILE)->setChecked(true);
        add.setItemText(CAddLineDlg::IDC_FILE, file);
        add.checkItem(CAddLineDlg::IDC_TO_ALL, true);
        return DialogRunner::pressOk(d);
    });
    dialog.m_Line.thickness = 2;
    dialog.initDialog();
    file = (dir / "a.nag").string();
    dialog.OnImportLine();
    file = (dir / "b.nag").string();
    dialog.OnImportLine();
    // One point, not four: the second import replaces the points of the first.
    ASSERT_EQ(dialog.m_LinePoints.size(), 1u);
    EXPECT_EQ(dialog.m_nLinePoints, 1u);
    // The value 1.5 has one decimal, so y is stored as 1.5 * 10 = 15 with exponent 1.
    EXPECT_EQ(dialog.m_LinePoints[0].x, 5);
    EXPECT_EQ(dialog.m_LinePoints[0].y, 15);
    EXPECT_EQ(dialog.m_nMaxY, 15);
    EXPECT_EQ(field(dialog.m_Line.lineName), "B");
    EXPECT_EQ(field(dialog.m_Line.fileName), (dir / "b.nag").string());
    EXPECT_EQ(dialog.m_Line.exponent, 1);
    EXPECT_EQ(dialog.m_Line.shown, 1);
    EXPECT_EQ(dialog.m_bToAll, 1);
    EXPECT_EQ(dialog.m_bLineChanged, 1);
    ASSERT_TRUE(host.defaultPoints);
    EXPECT_EQ(host.defaultPoints->size(), 1u);
    EXPECT_EQ(field(host.defaultLine.lineName), "B");

    // Cleared by hand, so the 1 expected below can come from the third import alone.
    dialog.m_bLineChanged = 0;
    shown = false;
    file = (dir / "a.nag").string();
    dialog.OnImportLine();
    EXPECT_EQ(dialog.m_bLineChanged, 1);
    EXPECT_EQ(dialog.m_Line.shown, 0);
    // A hidden line does not have its file read into the points: a.nag holds three, yet the single
    // point of b.nag remains.
    EXPECT_EQ(dialog.m_LinePoints.size(), 1u);
    EXPECT_EQ(dialog.m_nLinePoints, 1u);
    // The host still gets a call for the hidden line, the third in all, but without points.
    EXPECT_FALSE(host.defaultPoints);
    EXPECT_EQ(host.defaultCalls, 3);
}

TEST_F(CGraphParamDlgTest, ColoursAndApplyToAll)
{
    host.chosenColour = RGB(1, 2, 3);
    dialog.m_BackColor = RGB(255, 255, 225);
    dialog.initDialog();
    dialog.OnBackColor();
    // The colour question starts from the dialog's current background.
    EXPECT_EQ(host.askedColour, RGB(255, 255, 225));
    EXPECT_EQ(dialog.m_BackColor, RGB(1, 2, 3));
    dialog.OnApplyToAll();
    EXPECT_EQ(host.appliedToAll, (std::vector<COLORREF>{RGB(1, 2, 3)}));
    EXPECT_FALSE(dialog.isVisible());
    // With no colour chosen the host answers as if cancelled, and the line colour keeps its
    // initial 0.
    host.chosenColour.reset();
    dialog.OnLineColor();
    EXPECT_EQ(dialog.m_LineColor, 0u);
}

} // namespace
