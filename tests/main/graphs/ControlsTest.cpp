/*
 * Drives the grid, the editable list and the key combo box as real Qt widgets and reads the
 * outcome back through each control's own interface. The tests that use the mouse show their
 * window and wait until it is exposed, so that cell rectangles come from a laid-out widget. The
 * grid counts its header as row 0 and its data from row 1, while the Qt model beneath counts data
 * rows from 0, so one cell has two row numbers here.
 */
#include "common/CfgText.h"
#include "main/graphs/CEditListCtrl.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "main/graphs/CKeyComboBox.h"

#include "GraphsTestStrings.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// A shown grid of `rows` x `cols` cells 60 pixels wide, filled through the cursor interface.
void fill(CGridCtrl& grid, int rows, int cols)
{
    // The size comes first because text set at a cursor outside the table is dropped.
    grid.SetCols(cols);
    grid.SetRows(rows);
    for (int c = 0; c < cols; ++c) {
        grid.horizontalHeader()->resizeSection(c, 60);
        grid.SetCol(c);
        grid.SetRow(0);
        grid.SetText("C" + std::to_string(c));
        // Data rows run from 1 to `rows` inclusive. Each cell names its own place, such as "2,1",
        // so a test can tell by the text which row has moved.
        for (int r = 1; r <= rows; ++r) {
            grid.SetRow(r);
            grid.SetText(std::to_string(r) + "," + std::to_string(c));
        }
    }
}

// A double click as the window system delivers it: a click, then the double click.
void doubleClick(QTableWidget& table, QPoint at)
{
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
}

// Takes zero-based model indexes, not the grid's own row numbers, and gives a point in viewport
// coordinates, as the mouse helpers need.
QPoint cellCentre(QTableWidget& table, int row, int col)
{
    return table.visualRect(table.model()->index(row, col)).center();
}

// The move is built by hand so that it carries the left button as held while having no button of
// its own.
void drag(QWidget* viewport, QPoint from, QPoint to)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

TEST(CGridCtrlTest, DragSelectsTheCellsRectangleAndOneOutsideEveryCellClearsIt)
{
    CGridDlg dialog(graphsTestStrings(), nullptr);
    dialog.resize(420, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.Grid().showGrid());
    CGridCtrl& grid = dialog.Grid();
    fill(grid, 4, 3);

    QWidget* viewport = grid.viewport();
    // Model rows 1 and 2 are the grid's rows 2 and 3; columns are the same in both. The cursor
    // ends on the cell where the button was released.
    drag(viewport, cellCentre(grid, 1, 0), cellCentre(grid, 2, 1));
    EXPECT_TRUE(grid.HasSelection());
    EXPECT_EQ(grid.GetSelStartRow(), 2);
    EXPECT_EQ(grid.GetSelEndRow(), 3);
    EXPECT_EQ(grid.GetSelStartCol(), 0);
    EXPECT_EQ(grid.GetSelEndCol(), 1);
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_TRUE(grid.IsCellSelected());
    QTest::qWait(20);
    const QImage shown = dialog.grab().toImage();
    shown.save(RenderPath("uicore-grid.png"));
    // 20 pixels right of the centre is still inside the 60-pixel column, whose half width is 30.
    const QPoint lit = grid.viewport()->mapTo(&dialog, cellCentre(grid, 2, 1) + QPoint(20, 0));
    EXPECT_EQ(shown.pixelColor(lit), QGuiApplication::palette().highlight().color());

    // From the empty area below the rows to the empty area right of the columns.
    const QPoint below(10, viewport->height() - 5);
    const QPoint right(viewport->width() - 5, viewport->height() - 2);
    drag(viewport, below, right);
    // A cleared selection reports start row 0 but start column -1, and the cursor is -1 both ways,
    // so a start row of 0 must not be read as a selected header.
    EXPECT_FALSE(grid.HasSelection());
    EXPECT_EQ(grid.GetSelStartRow(), 0);
    EXPECT_EQ(grid.GetSelStartCol(), -1);
    EXPECT_EQ(grid.GetRow(), -1);
    EXPECT_EQ(grid.GetCol(), -1);
}

TEST(CGridCtrlTest, CursorInterfaceReadsAndShapesTheTable)
{
    CGridCtrl grid;
    fill(grid, 3, 2);
    grid.SetRow(2);
    grid.SetCol(1);
    EXPECT_EQ(grid.GetText(), "2,1");
    grid.SetRow(0);
    EXPECT_EQ(grid.GetText(), "C1");
    // Row 4 is one past the last data row: the write is ignored, the read gives an empty text and
    // the table does not grow.
    grid.SetRow(4);
    grid.SetText("nowhere");
    EXPECT_EQ(grid.GetText(), "");
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetCols(), 2);
    EXPECT_EQ(grid.GetColWidth(2), 20);
    EXPECT_EQ(grid.GetColWidth(-1), 20);

    grid.SetRows(2);
    EXPECT_EQ(grid.GetRows(), 2);
    // The cursor may stand past the end, here at 3 of 2 rows. Removing row 1 takes it down to 2,
    // and inserting at row 1 later pushes it from 1 to 2, so it stays with its text.
    grid.SetRow(3);
    grid.RemoveRow(1);
    EXPECT_EQ(grid.GetRow(), 2);
    grid.SetRow(1);
    EXPECT_EQ(grid.GetText(), "2,1");
    grid.InsertRow(1);
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetText(), "2,1");
    grid.SetColAlignment(1, CGridCtrl::LVCFMT_RIGHT);
    EXPECT_EQ(grid.ColumnFormat(1), CGridCtrl::LVCFMT_RIGHT);
    // 1 reports a changed colour, -1 one that was already set.
    EXPECT_EQ(grid.SetBackColor(RGB(1, 2, 3)), 1);
    EXPECT_EQ(grid.SetBackColor(RGB(1, 2, 3)), -1);
}

TEST(CEditListCtrlTest, AnEditedCellIsWrittenBackWithTwoDecimals)
{
    CEditListCtrl list;
    list.setColumnCount(2);
    list.setRowCount(3);
    list.setItem(0, 1, new QTableWidgetItem("7.25"));
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Parsing stops at the first character that cannot belong to the number, so "1,5" gives 1.00;
    // a leading blank is skipped, and text without a number gives 0.00.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"1,5", "1.00"}, {"", "0.00"}, {" 2.345", "2.35"}, {"abc", "0.00"}};
    for (const auto& c : cases) {
        doubleClick(list, cellCentre(list, 0, 1));
        ASSERT_NE(list.OpenEdit(), nullptr);
        list.OpenEdit()->setText(c.typed);
        // Clicking another cell is what ends the edit and writes the text back.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 2, 0));
        EXPECT_EQ(list.OpenEdit(), nullptr);
        EXPECT_EQ(list.item(0, 1)->text().toStdString(), c.shown) << c.typed;
    }

    // An empty cell opens an empty edit.
    doubleClick(list, cellCentre(list, 1, 0));
    // No item was ever set at (1, 0), so the edit must cope with a missing item.
    ASSERT_NE(list.OpenEdit(), nullptr);
    EXPECT_EQ(list.OpenEdit()->text(), "");
    list.OpenEdit()->setText("x7");
    list.grab().save(RenderPath("uicore-editlist.png"));
}

TEST(CKeyComboBoxTest, KeysFollowTheirItemsWhateverTheOrder)
{
    CKeyComboBox combo;
    combo.AddItem("Amplitude", 3);
    combo.AddItem("Energy", 59);
    combo.AddItem("None", 1000);
    combo.AddItem(1001, "Parametric 1");
    combo.FillList();
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.GetKeyAt(1), 59);
    EXPECT_EQ(combo.GetKeyAt(4), -1);
    EXPECT_EQ(combo.FindKey(1001), 3);
    EXPECT_EQ(combo.FindKey(4), -1);
    EXPECT_EQ(combo.GetTextAt(-1), "");
    // Keys beyond the number of records are found too.
    EXPECT_EQ(combo.GetTextOfKey(59), "Energy");
    EXPECT_EQ(combo.GetTextOfKey(4), "");

    char field[100];
    std::memset(field, 'z', sizeof field);
    // The item with key 1000 counts as no choice: the result is -1 and the buffer keeps its 'z',
    // so callers must test the key before they use the text.
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.GetSelectedKey(field), -1);
    EXPECT_EQ(field[0], 'z');
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.GetSelectedKey(field), 59);
    EXPECT_EQ(ReadCfgText(field, 100), u"Energy");

    combo.RemoveAll();
    combo.FillList();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetSelectedKey(field), -1);
}

} // namespace
