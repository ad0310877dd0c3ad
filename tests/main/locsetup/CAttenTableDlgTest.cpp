/*
 * Drives the attenuation table dialog through its buttons, edits and list, and checks the table it
 * holds, the curve it draws and the files it saves and opens. A table is a flat list in which
 * distance in metres and amplitude in dB alternate. The fixture puts such a list into the fake's
 * table before the dialog is shown; the dialog then works on a table of its own and hands it back
 * on OK. The fakes stand in for the surroundings: the host answers the file prompts, the kernel
 * records file errors and the prompt records messages.
 */
#include "main/locsetup/CAttenTableDlg.h"

#include "ActivateWindow.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "TempDir.h"
#include "Utf16Text.h"
#include "common/ui/RecordingCanvas.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/graphs/CEditListCtrl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using A = CAttenTableDlg;

class CAttenTableDlgTest : public ::testing::Test {
protected:
    // The dialog is built with the fixture, before the pairs are known, and takes them up when it
    // is activated; they have to be stored first.
    void Open(std::vector<float> pairs)
    {
        fakes.attenTable.pairs = std::move(pairs);
        ASSERT_TRUE(ActivateForTest(dialog));
    }
    std::string Cell(int row, int column) const
    {
        const QTableWidgetItem* cell = dialog.List().item(row, column);
        return cell ? cell->text().toStdString() : std::string("<none>");
    }
    void Press(int id) { QTest::mouseClick(dialog.item<QPushButton>(id), Qt::LeftButton); }
    void TypeDistance(const char* text)
    {
        auto* edit = dialog.item<QLineEdit>(A::IDC_DISTANCE);
        ASSERT_TRUE(FocusForTest(*edit));
        // Typing then replaces the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(FocusForTest(dialog.List())); // leaving the edit shows what it took
    }

    // Declared before the dialog, which is constructed from references to its members, and so
    // destroyed after it.
    LocSetupFakes fakes;
    A dialog{sorvikStrings(), fakes.attenTable, fakes.host, fakes.kernel, &fakes.prompt};
};

TEST_F(CAttenTableDlgTest, TheAmplitudeIsReadOffBetweenThePoints)
{
    // Between the points the amplitude falls by 20 dB over 2 m, so 2 m reads 80 - 10 = 70 dB.
    Open({1.0f, 80.0f, 3.0f, 60.0f});
    TypeDistance("2");
    EXPECT_EQ(dialog.itemText(A::IDC_AMPLITUDE), "70.00");
    EXPECT_FLOAT_EQ(dialog.Distance(), 2.0f);
    TypeDistance("2.257");
    EXPECT_EQ(dialog.itemText(A::IDC_DISTANCE), "2.26");
    // A negative entry ends as 0. That lies before the first point, where the first amplitude
    // holds: 80 dB, not the 90 dB that extending the slope would give.
    TypeDistance("-3");
    EXPECT_EQ(dialog.itemText(A::IDC_DISTANCE), "0");
    EXPECT_EQ(dialog.itemText(A::IDC_AMPLITUDE), "80.00");
    auto* spin = dialog.item<UpDownButtons>(A::IDC_DISTANCE_SPIN);
    // One click is a step of 0.01 m, so two from 0 give 0.02.
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.itemText(A::IDC_DISTANCE), "0.02");
    // Five steps down from 0.02 would reach -0.03; the distance stops at 0.
    for (int i = 0; i < 5; ++i)
        spin->step(-1);
    EXPECT_EQ(dialog.itemText(A::IDC_DISTANCE), "0");
}

TEST_F(CAttenTableDlgTest, ThePointOneMetreEightyDecibelsIsARedSquareAt324By157)
{
    Open({1.0f, 80.0f, 3.0f, 60.0f});
    RecordingCanvas rec;
    dialog.DrawCurve(rec);
    const auto squares = rec.primitives(GdiCanvas::Shape::Rectangle);
    ASSERT_EQ(squares.size(), 3u); // two points and the current one
    EXPECT_EQ(squares[0].pen, (GdiPen{PS_SOLID, 2, RGB(255, 0, 0)}));
    // The plot runs from 260 to 580 across 5 m and from 370 up to 50 across 40 to 100 dB. So 1 m
    // lies at 260 + 64 = 324 and 80 dB at 370 - 213.3, rounded to 157. The square reaches from 2
    // before that centre to 3 past it.
    EXPECT_EQ(squares[0].points, (std::vector<GdiPoint>{{322, 155}, {327, 160}}));
    // The current point's square comes last and is blue.
    EXPECT_EQ(squares[2].pen.color, RGB(0, 0, 255));
    EXPECT_EQ(A::PlotPoint(0.0f, 40.0f), (GdiPoint{260, 370}));
    EXPECT_EQ(A::PlotPoint(5.0f, 100.0f), (GdiPoint{580, 50}));

    // On the screen the square's edges are the columns 322 and 326 and the rows 155 and 159,
    // the 2-pixel pen reaching one pixel out to the left and the top as the desktop's wide
    // pens do; the grid lines of 1 m and 80 dB cross at its centre.
    Renderings::Save(dialog, "attenuation");
    const QImage shown = dialog.grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    // The starting values lie outside the searched pixels, so a picture with no red fails the
    // checks below. The other red square, at 3 m and 60 dB, is centred near (452, 263) and far
    // outside the search.
    int left = 1000, right = 0, top = 1000;
    for (int y = 150; y <= 158; ++y)
        for (int x = 316; x <= 332; ++x)
            if (shown.pixel(x, y) == red) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    EXPECT_EQ(left, 321);
    EXPECT_EQ(right, 326);
    EXPECT_EQ(top, 154);
    // Row 157 is left out, as the 80 dB grid line runs there.
    for (int y : {154, 155, 156, 158, 159}) {
        EXPECT_EQ(shown.pixel(322, y), red) << y;
        EXPECT_EQ(shown.pixel(326, y), red) << y;
    }
    // The square is hollow: inside it is not red, and the grid's colour shows at its centre.
    EXPECT_NE(shown.pixel(323, 156), red);
    EXPECT_EQ(shown.pixel(324, 157), qRgb(0, 64, 64));
    EXPECT_EQ(shown.pixel(230, 30), qRgb(0, 64, 64));
}

TEST_F(CAttenTableDlgTest, SavedTablesOpenAgainInEitherTextForm)
{
    TempDir dir;
    // The pairs go in out of order, and the list shows them sorted by distance.
    Open({3.0f, 60.0f, 1.0f, 80.0f});
    EXPECT_EQ(Cell(0, 1), "1.00");
    EXPECT_EQ(Cell(1, 2), "60.00");
    fakes.host.files = {dir / "table.txt"};
    Press(A::IDC_SAVE);
    ASSERT_EQ(fakes.host.prompts.size(), 1u);
    EXPECT_EQ(fakes.host.prompts[0].filter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    EXPECT_FALSE(fakes.host.prompts[0].askOverwrite);
    const std::vector<std::uint8_t> saved = TempDir::ReadAll(dir / "table.txt");
    // The heading has 29 characters with its line end and each row 14, so 57 characters of two
    // bytes make 114, with no byte order mark. The heading and first row are 43 characters, the 86
    // bytes compared next.
    EXPECT_EQ(saved.size(), 114u);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 86),
              Utf16Bytes("Distance, m | Amplitude, dB\r\n1.00 | 80.00\r\n"));

    const std::string narrow = "Distance, m | Amplitude, dB\r\n1.00 | 80.00\r\n3.00 | 60.00\r\n";
    TempDir::WriteAll(dir / "narrow.txt", std::vector<std::uint8_t>(narrow.begin(), narrow.end()));
    // The first line is dropped as a heading even when it holds numbers, so only the point at 2 m
    // is expected from this file.
    TempDir::WriteAll(dir / "headless.txt", Utf16Bytes("0.50 | 90.00\r\n2.00 | 70.00\r\n"));
    const struct {
        const char* file;
        std::vector<float> pairs;
    } cases[] = {{"table.txt", {1, 80, 3, 60}}, {"narrow.txt", {1, 80, 3, 60}}, {"headless.txt", {2, 70}}};
    for (const auto& c : cases) {
        A opened(sorvikStrings(), fakes.attenTable, fakes.host, fakes.kernel, &fakes.prompt);
        opened.initDialog();
        fakes.host.files = {dir / c.file};
        QTest::mouseClick(opened.item<QPushButton>(A::IDC_OPEN), Qt::LeftButton);
        EXPECT_EQ(opened.Table().Pairs(), c.pairs) << c.file;
        EXPECT_EQ(opened.List().rowCount(), int(c.pairs.size() / 2)) << c.file;
    }
}

TEST_F(CAttenTableDlgTest, AFileThatCannotBeOpenedShowsTheErrorAndChangesNothing)
{
    TempDir dir;
    Open({1.0f, 80.0f});
    // Nothing was written to the new directory, so opening fails with fileNotFound. The press uses
    // up this one entry, which leaves the second press without a file.
    fakes.host.files = {dir / "missing.txt"};
    Press(A::IDC_OPEN);
    ASSERT_EQ(fakes.kernel.fileErrors.size(), 1u);
    EXPECT_EQ(fakes.kernel.fileErrors[0].second, FileError::fileNotFound);
    EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{1, 80}));
    Press(A::IDC_OPEN); // cancelled: nothing happens
    EXPECT_EQ(fakes.kernel.fileErrors.size(), 1u);
}

// A number a float cannot hold would be kept as infinity, saved as "inf" and read back as 0:
// the file is refused, naming its line, and the table stays as it was.
TEST_F(CAttenTableDlgTest, ANumberBeyondTheTablesRangeRefusesTheFileNamingItsLine)
{
    TempDir dir;
    Open({1.0f, 80.0f});
    // The largest float is about 3.4e38. One file exceeds it in a distance and the other, on the
    // negative side, in an amplitude. Lines count from 1 with the heading included.
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        int line;
    } cases[] = {
        {"far.txt", Utf16Bytes("Distance, m | Amplitude, dB\r\n2.00 | 70.00\r\n1e39 | 1\r\n"), 3},
        {"loud.txt", Utf16Bytes("Distance, m | Amplitude, dB\r\n2.00 | -4e38\r\n"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir::WriteAll(dir / c.file, c.bytes);
        // The fixture's prompt is shared by both cases, so one new message is counted from here.
        const std::size_t asked = fakes.prompt.count();
        fakes.host.files = {dir / c.file};
        Press(A::IDC_OPEN);
        ASSERT_EQ(fakes.prompt.count(), asked + 1);
        EXPECT_EQ(fakes.prompt.questions().back().text, "The attenuation table " + (dir / c.file).string() +
                                                            " was not opened: line " + std::to_string(c.line) +
                                                            " holds a number out of range.");
        EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{1, 80}));
        EXPECT_EQ(dialog.List().rowCount(), 1);
    }
}

TEST_F(CAttenTableDlgTest, EditsInTheListAreSortedAndOkHandsTheTableBack)
{
    Open({1.0f, 80.0f, 3.0f, 60.0f});
    // The new point is 0 m and 0 dB, which sorts it ahead of the others into row 0.
    Press(A::IDC_ADD);
    EXPECT_EQ(dialog.List().rowCount(), 3);
    EXPECT_EQ(Cell(0, 1), "0.00");
    EXPECT_EQ(Cell(0, 2), "0.00");

    // Double click a cell, type, click elsewhere: the edit goes in and the list is sorted.
    CEditListCtrl& list = dialog.List();
    const QPoint cell = list.visualItemRect(list.item(0, 1)).center();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_NE(list.OpenEdit(), nullptr);
    list.OpenEdit()->setText("4");
    // The click on another cell closes the edit. The point moves from 0 to 4 m, so it sorts from
    // the first row to the last.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(2, 2)).center());
    EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{1, 80, 3, 60, 4, 0}));
    EXPECT_EQ(Cell(2, 1), "4.00");

    // The clicks above may leave a row selected, which Delete would take along. Rows 0 and 2 are
    // then 1 m and 4 m, so only 3 m stays.
    list.clearSelection();
    for (int row : {0, 2})
        list.selectionModel()->select(list.model()->index(row, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Press(A::IDC_DELETE);
    EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{3, 60}));
    // Up to OK, the edits have touched only the dialog's own table.
    EXPECT_EQ(fakes.attenTable.pairs, (std::vector<float>{1, 80, 3, 60}));
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fakes.attenTable.pairs, (std::vector<float>{3, 60}));
}

} // namespace
