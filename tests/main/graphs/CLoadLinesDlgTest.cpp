/*
 * Tests the load line table dialog, from typing in a cell to handing the finished line to the main
 * window. The fixture passes a callback that copies the points into an Applied record, so a test
 * can fill the grid, press Apply and compare numbers. Files written and read in a temporary folder
 * cover saving and loading, and the scripted prompt answers the confirmations. Grid rows count
 * from 1; column 0 holds the row number, followed by X, Y and a comment.
 */
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CLoadLinesDlg.h"

#include "GraphDialogFakes.h"
#include "GraphsTestStrings.h"
#include "TempDir.h"
#include "platform/ScriptedPrompt.h"
#include "ActivateWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include "SaveRendering.h"

namespace {

// What the main window receives on Apply.
struct Applied {
    // Starts at -1, so a callback that never ran differs from one that delivered zero points.
    int count = -1;
    std::vector<std::int32_t> x;
    std::vector<double> y;
    double exponent = -1;
    bool shown = false;
    std::string name;
    int calls = 0;
};

class CLoadLinesDlgTest : public ::testing::Test {
protected:
    CLoadLinesDlgTest()
        : dialog(graphsTestStrings(), host,
                 [this](const CLoadLinesDlg& d) {
                     // Lets a test play a main window that fails; the dialog is expected to turn
                     // the exception into a message.
                     if (failApply)
                         throw std::runtime_error("no windows");
                     applied.count = d.PointCount();
                     // Copies the first PointCount() entries and not the whole vectors, as the
                     // count is what says how many belong to the line.
                     applied.x.assign(d.X().begin(), d.X().begin() + d.PointCount());
                     applied.y.assign(d.Y().begin(), d.Y().begin() + d.PointCount());
                     applied.exponent = d.Exponent();
                     applied.shown = d.Shown();
                     applied.name = d.LineName();
                     ++applied.calls;
                 },
                 &prompt)
    {
        dialog.initDialog();
    }

    // Writes through the current cell, so it leaves the grid positioned on that cell.
    void setCell(int row, int column, const std::string& text)
    {
        dialog.Grid().SetRow(row);
        dialog.Grid().SetCol(column);
        dialog.Grid().SetText(text);
    }
    // Reading moves the current cell too, just as setCell does.
    std::string cell(int row, int column)
    {
        dialog.Grid().SetRow(row);
        dialog.Grid().SetCol(column);
        return dialog.Grid().GetText();
    }
    QPoint cellCentre(int row, int column)
    {
        // The model numbers its rows from 0 while the grid starts at 1, hence the minus one;
        // columns agree.
        return dialog.Grid().visualRect(dialog.Grid().model()->index(row - 1, column)).center();
    }
    void showDialog()
    {
        dialog.resize(640, 420);
        // The window has to be active, or the cell editor would not get the keyboard focus the
        // typing test checks.
        ASSERT_TRUE(ActivateForTest(dialog));
    }
    void click(int id) { QTest::mouseClick(dialog.item<QPushButton>(id), Qt::LeftButton); }

    TempDir dir;
    FakeGraphDialogHost host;
    plat::ScriptedPrompt prompt;
    Applied applied;
    bool failApply = false;
    // Declared last: its callback writes to applied and reads failApply, and it is given the host
    // and the prompt.
    CLoadLinesDlg dialog;
};

TEST_F(CLoadLinesDlgTest, TypingInACellKeepsOneNumber)
{
    showDialog();
    QTest::mouseClick(dialog.Grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_EQ(dialog.Grid().GetRow(), 2);
    EXPECT_EQ(dialog.Grid().GetCol(), 2);
    auto* edit = dialog.item<QLineEdit>(CLoadLinesDlg::IDC_CELL);
    EXPECT_TRUE(edit->hasFocus());
    // Keys that would spoil the number are dropped one by one: the second point, the second minus
    // and the x, leaving 1.23e-4.
    QTest::keyClicks(edit, "1.2.3e--4x");
    EXPECT_EQ(edit->text(), "1.23e-4");
    EXPECT_EQ(cell(2, 2), "1.23e-4");

    QTest::mouseClick(dialog.Grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 3));
    QTest::keyClicks(edit, "start, 1.2.x");
    EXPECT_EQ(cell(2, 3), "start, 1.2.x") << "comments are taken as typed";
    dialog.grab().save(RenderPath("graphdlg-loadlines.png"));
}

TEST_F(CLoadLinesDlgTest, ApplyRepeatsEmptyRowsAndScalesYByTheDecimals)
{
    // Row 2 stays empty and repeats the point above it. The Y text 1.25 has two decimals, so the
    // exponent is 2 and the value 1.25 * 100 = 125.
    dialog.Grid().SetRows(2);
    setCell(1, 1, "10");
    setCell(1, 2, "1.25");
    click(CLoadLinesDlg::IDC_APPLY);
    ASSERT_EQ(applied.calls, 1);
    EXPECT_EQ(applied.count, 2);
    EXPECT_EQ(applied.x, (std::vector<std::int32_t>{10, 10}));
    EXPECT_EQ(applied.y, (std::vector<double>{125, 125}));
    EXPECT_EQ(applied.exponent, 2);
    EXPECT_TRUE(applied.shown);
}

TEST_F(CLoadLinesDlgTest, ApplySortsByXUnlessTheCheckIsOffAndReportsAFailedApply)
{
    dialog.Grid().SetRows(3);
    // X out of order, with Y numbering the rows, so a sorted result is easy to tell from the typed
    // one.
    const char* cells[][2] = {{"5", "1"}, {"2", "2"}, {"7", "3"}};
    for (int r = 0; r < 3; ++r) {
        setCell(r + 1, 1, cells[r][0]);
        setCell(r + 1, 2, cells[r][1]);
    }
    dialog.OnApply();
    EXPECT_EQ(applied.x, (std::vector<std::int32_t>{2, 5, 7}));
    EXPECT_EQ(cell(1, 1), "5") << "the table keeps its order";
    // With sorting off the points go out in table order.
    dialog.checkItem(CLoadLinesDlg::IDC_SORT, false);
    dialog.OnApply();
    EXPECT_EQ(applied.x, (std::vector<std::int32_t>{5, 2, 7}));

    failApply = true;
    dialog.OnApply();
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Impossible to complete!");
}

TEST_F(CLoadLinesDlgTest, SaveAndLoadKeepTheLineThroughALoadLineFile)
{
    dialog.Grid().SetRows(3);
    setCell(1, 1, "12");
    setCell(1, 2, "4.5");
    setCell(1, 3, "first");
    setCell(2, 2, "7");
    dialog.setItemText(CLoadLinesDlg::IDC_NAME, "Load A");
    // Given without an extension; the dialog adds .nag and uses the full path as its title.
    dialog.SaveFile(dir / "line", false);
    EXPECT_EQ(dialog.FileName(), dir / "line.nag");
    EXPECT_EQ(dialog.windowTitle().toStdString(), (dir / "line.nag").string());

    CLoadLinesDlg other(graphsTestStrings(), host, [&](const CLoadLinesDlg& d) {
        applied.count = d.PointCount();
        applied.name = d.LineName();
        applied.exponent = d.Exponent();
    }, &prompt);
    other.LoadFile(dir / "line.nag", false);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.itemText(CLoadLinesDlg::IDC_NAME), "Load A");
    // What was typed comes back in file form: Y gets two decimals, a missing X beside a Y becomes
    // 0, and a wholly empty row stays empty.
    EXPECT_EQ(other.Rows(), (std::vector<LoadLineRow>{{"12", "4.50", "first"}, {"0", "7.00", ""}, {"", "", ""}}));
    EXPECT_EQ(other.itemText(CLoadLinesDlg::IDC_ROWS), "3");
    // Loading applies the line even though the dialog is not shown, and the empty last row still
    // counts as a point.
    EXPECT_EQ(applied.count, 3);
    EXPECT_EQ(applied.name, "Load A");
    // The loaded text 4.50 has two decimals, though 4.5 was typed.
    EXPECT_EQ(applied.exponent, 2);
}

TEST_F(CLoadLinesDlgTest, OpenAndSaveAskForLoadLineFiles)
{
    host.chosenFile = dir / "asked.nag";
    dialog.OnSave();
    EXPECT_TRUE(std::filesystem::exists(dir / "asked.nag"));
    dialog.OnOpen();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_FALSE(host.prompts[0].open);
    EXPECT_TRUE(host.prompts[1].open);
    EXPECT_EQ(host.prompts[1].ext, "nag");

    // The folder does not exist, so the save has to fail and be reported.
    host.chosenFile = dir / "no-folder" / "x.nag";
    dialog.OnSave();
    EXPECT_EQ(prompt.questions().back().text, "Failed to read data.");
}

TEST_F(CLoadLinesDlgTest, DeletingEveryRowKeepsOneAndSays170)
{
    showDialog();
    dialog.Grid().SetRows(3);
    QTest::mousePress(dialog.Grid().viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    // Built by hand so that the move carries the held left button; this is what makes it a drag
    // that selects rows 1 to 3.
    QMouseEvent move(QEvent::MouseMove, cellCentre(3, 2), dialog.Grid().viewport()->mapToGlobal(cellCentre(3, 2)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(dialog.Grid().viewport(), &move);
    QTest::mouseRelease(dialog.Grid().viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    ASSERT_EQ(dialog.Grid().GetSelEndRow() - dialog.Grid().GetSelStartRow() + 1, 3);
    click(CLoadLinesDlg::IDC_DELETE);
    EXPECT_EQ(dialog.Grid().GetRows(), 1);
    // Two messages follow: first the question about three rows, then the refusal to remove the
    // last one.
    ASSERT_EQ(prompt.count(), 2u);
    EXPECT_EQ(prompt.questions()[0].text, "Are you sure to delete selected strings?\n     \tTotal number - 3");
    EXPECT_EQ(prompt.questions()[1].text, "Impossible to delete the last string");
    EXPECT_EQ(dialog.itemText(CLoadLinesDlg::IDC_ROWS), "1");
}

TEST_F(CLoadLinesDlgTest, TheRowSpinAddsAndRemovesTheLastRow)
{
    auto* spin = dialog.item<QSpinBox>(CLoadLinesDlg::IDC_ROWS_SPIN);
    // The table starts with 10 rows, so this adds one, numbered 11.
    spin->setValue(11);
    EXPECT_EQ(dialog.Grid().GetRows(), 11);
    EXPECT_EQ(cell(11, 0), "11");
    setCell(11, 3, "note");
    // Filled rows are not dropped without asking. The queued cancel answers the first question;
    // the second attempt gets the prompt's default and goes through.
    prompt.queueAnswer(plat::IDCANCEL);
    spin->setValue(10);
    EXPECT_EQ(dialog.Grid().GetRows(), 11) << "a filled row stays when the question is cancelled";
    // The spin box returns to 11, to stay in step with the table after the cancel.
    EXPECT_EQ(spin->value(), 11);
    EXPECT_EQ(prompt.questions().back().text, "Are you sure to delete the last string?");
    spin->setValue(10);
    EXPECT_EQ(dialog.Grid().GetRows(), 10);
    EXPECT_EQ(dialog.itemText(CLoadLinesDlg::IDC_ROWS), "10");
}

TEST_F(CLoadLinesDlgTest, ClearAllEmptiesTheTableAndTakesTheLineOut)
{
    setCell(1, 1, "3");
    setCell(1, 2, "4");
    dialog.setItemText(CLoadLinesDlg::IDC_NAME, "n");
    dialog.OnClearAll();
    EXPECT_EQ(prompt.questions().back().text, "Are you sure to clear all\n               cells and graphs?");
    EXPECT_EQ(cell(1, 1), "");
    // Column 0 is not part of the clearing; the row numbers remain.
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(dialog.itemText(CLoadLinesDlg::IDC_NAME), "");
    EXPECT_EQ(dialog.windowTitle(), "Load line");
    EXPECT_EQ(applied.calls, 1);
    // Clearing calls the callback once with shown off, which takes the line out of the windows;
    // the next Apply shows it again.
    EXPECT_FALSE(applied.shown);
    dialog.OnApply();
    EXPECT_TRUE(applied.shown);
}

TEST_F(CLoadLinesDlgTest, ANewProjectWritesAnEmptyFileAndTakesTheLineOut)
{
    CLoadLinesDlg fresh(graphsTestStrings(), host, [&](const CLoadLinesDlg& d) {
        applied.shown = d.Shown();
        applied.count = d.PointCount();
        ++applied.calls;
    }, &prompt);
    // true stands for a new project: the table is written empty and the line is applied as hidden.
    fresh.SaveFile(dir / "project.nag", true);
    EXPECT_EQ(applied.calls, 1);
    EXPECT_FALSE(applied.shown);
    // Ten points from ten empty rows, the table's starting size.
    EXPECT_EQ(applied.count, 10);
    const auto content = LoadLineFile::Load(dir / "project.nag");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name, "");
    EXPECT_EQ(content->rows, std::vector<LoadLineRow>(10));
}

TEST_F(CLoadLinesDlgTest, InsertNeedsASelectedRow)
{
    // Nothing has been selected, so the table must keep its 10 rows and a message is raised
    // instead.
    dialog.OnInsert();
    EXPECT_EQ(prompt.questions().back().text, "Select string to use!");
    EXPECT_EQ(dialog.Grid().GetRows(), 10);
}

} // namespace
