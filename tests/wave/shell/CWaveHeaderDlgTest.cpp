/*
 * Drives CWaveHeaderDlg through paging, sorting, selecting, hiding, header saving and parameter
 * calculation, and checks both its controls and the data it shares with its host. Most tests use
 * the dialog that HeaderDlgSupport holds; those that need a slot file or a processing manager
 * build their own from a Host, and give it header, frames and marks before initDialog(). Handlers
 * are mostly called directly, while a few tests show the window and send real clicks and keys. The
 * marks vector carries the selection across pages, with 1 for a selected frame. Prompt answers are
 * queued before the handler that asks for them.
 */
#include "HeaderDlgSupport.h"

#include "common/CfgText.h"
#include "wave/analysis/CProcMan.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

using D = CWaveHeaderDlg;

std::vector<std::string> Texts(const plat::ScriptedPrompt& prompt)
{
    std::vector<std::string> texts;
    for (const auto& q : prompt.questions())
        texts.push_back(q.text);
    return texts;
}

// Reads in binary mode so that two calls, before and after a handler, can be compared byte for
// byte.
std::vector<char> Bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Half open: Range(10, 20) gives 10 to 19, the frame indices of the second page of ten in file
// order.
std::vector<std::uint32_t> Range(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> v;
    for (auto i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST(CWaveHeaderDlgTest, FileWithoutFramesDisablesTheFrameControls)
{
    HeaderDlgSupport s(0);
    ASSERT_TRUE(s.dlg->initDialog());
    for (int id : std::initializer_list<int>{1, D::IDC_FILTER, D::IDC_SCROLL, D::IDC_PAGE_COMBO, D::IDC_ALL, D::IDC_INVERSE, D::IDC_IN_PAGE})
        EXPECT_FALSE(s.dlg->item(id)->isEnabled()) << id;
    // Item 2 stays usable, so a dialog without frames can still be left. The page count is 1 here,
    // not 0.
    EXPECT_TRUE(s.dlg->item(2)->isEnabled());
    EXPECT_EQ(s.dlg->itemText(D::IDC_CUR_FRAME), "");
    EXPECT_EQ(s.dlg->m_nPages, 1u);
    EXPECT_EQ(s.dlg->List()->rowCount(), 0);
    EXPECT_EQ(s.dlg->windowTitle().toStdString(), "OSC file header - " + s.path.string());
}

// The data file a waveform file was recorded with is named whole, whichever form its name
// field holds: 8-bit text, or UTF-16 for a name with letters outside the code page.
TEST(CWaveHeaderDlgTest, TheSourceDataFileIsNamedWholeInEitherFormOfItsField)
{
    // The first name is plain ASCII; the second has Cyrillic letters and so takes the other form
    // of the field. Both contain # and a folder path, which must come back uncut.
    for (const std::string name : {"/data/run#7/Tank#01.qrd", "/data/Испытание Юг/Tank#01.qrd"}) {
        HeaderDlgSupport s(0);
        TAG_MEAS_HEADER header = s.header;
        header.noDataFile = 0;
        WriteCfgUtf8(name, header.dataFileName, sizeof header.dataFileName);
        s.dlg->SetHeader(header);
        ASSERT_TRUE(s.dlg->initDialog());
        EXPECT_EQ(s.dlg->itemText(D::IDC_SOURCE), name);
    }
}

// The seconds of the Time column for frames 0, 3 and 25 s into a measurement of 10 s.
TEST(CWaveHeaderDlgTest, TimeColumnCountsSecondsIntoTheMeasurement)
{
    struct Case {
        std::uint32_t hours, minutes, stopAfter;
        std::array<std::string, 3> seconds;
    };
    const Case cases[] = {
        {0, 0, 10, {"0", "3", "999999"}},  // no maximum time: the measurement ran from start to stop
        {1, 0, 10, {"0", "3", "999999"}},  // stopped before its maximum time
        {0, 0, 0, {"0", "999999", "999999"}},  // neither a maximum nor a stop: no length known
    };
    for (const Case& c : cases) {
        HeaderDlgSupport s(3);
        s.header.maxTimeHours = c.hours;
        s.header.maxTimeMinutes = c.minutes;
        s.header.startTime = 1700000000;
        // A stopAfter of 0 writes a stop time of 0, meaning that no stop is known, rather than a
        // stop at the very start.
        s.header.stopTime = c.stopAfter ? 1700000000 + c.stopAfter : 0;
        // With a length of 10 s, the frame at 25 s lies past the end and shows 999999. With no
        // known length even the one at 3 s does, and only the frame at the start keeps its 0.
        const std::uint32_t after[3] = {0, 3, 25};
        for (std::size_t i = 0; i < 3; ++i)
            s.records[i].wave.time.sec = 1700000000 + after[i];
        s.dlg->SetHeader(s.header);
        ASSERT_TRUE(s.dlg->initDialog());
        for (int row = 0; row < 3; ++row) {
            // Column 1 is the time. Only its last blank-separated part is compared, so text or
            // padding before the seconds doesn't matter.
            const QString text = s.dlg->List()->item(row, 1)->text().trimmed();
            EXPECT_EQ(text.section(' ', -1).toStdString(), c.seconds[static_cast<std::size_t>(row)])
                << c.hours << ":" << c.minutes << " stop " << c.stopAfter << " row " << row;
        }
    }
}

TEST(CWaveHeaderDlgTest, LastPageHoldsTheRemainderOrAFullPage)
{
    // 25 frames make (25 + 9) / 10 = 3 pages with 5 rows on the last. 30 also make 3, and there
    // the last page must hold 10 rows, not 0. 7 make a single page, on which neither Prev nor Next
    // is enabled.
    const std::pair<std::size_t, int> cases[] = {{25, 5}, {30, 10}, {7, 7}};
    for (const auto& [frames, lastRows] : cases) {
        HeaderDlgSupport s(frames);
        ASSERT_TRUE(s.dlg->initDialog());
        const auto pages = s.dlg->m_nPages;
        EXPECT_EQ(pages, (frames + 9) / 10);
        EXPECT_EQ(s.dlg->itemText(D::IDC_PAGES), std::to_string(pages));
        s.dlg->OnPageSelChange(static_cast<int>(pages - 1));
        EXPECT_EQ(s.dlg->List()->rowCount(), lastRows) << frames;
        EXPECT_EQ(s.dlg->RowFrame(0), (pages - 1) * 10);
        EXPECT_FALSE(s.dlg->item(D::IDC_NEXT)->isEnabled());
        EXPECT_EQ(s.dlg->item(D::IDC_PREV)->isEnabled(), pages > 1);
    }
}

TEST(CWaveHeaderDlgTest, ColumnClicksReverseAndRestoreTheOrder)
{
    HeaderDlgSupport s(10);
    ASSERT_TRUE(s.dlg->initDialog());
    EXPECT_EQ(s.RowFrames(), Range(0, 10));
    // Column 5 "Amount of points" is equal everywhere; column 6 falls with the frame index.
    s.dlg->OnColumnClickList(6);
    // The first click on a column sorts ascending, direction 1; each further click on it flips the
    // direction. The sort mark moves away from column 0 at the same time.
    EXPECT_EQ(s.RowFrames(), (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(s.columns[6].sortMark, 1);
    EXPECT_EQ(s.columns[0].sortMark, 0);
    s.dlg->OnColumnClickList(6);
    EXPECT_EQ(s.RowFrames(), Range(0, 10));
    EXPECT_EQ(s.dlg->m_nSortDir, -1);
    s.dlg->OnColumnClickList(6);
    EXPECT_EQ(s.RowFrames(), (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(s.dlg->m_nSortDir, 1);
    // The order list holds the page in display order, so a double click shows the row's frame.
    EXPECT_EQ(s.order[0], 9u);
    // The page now runs 9, 8, 7, so row 2 is frame 7, numbered 8 for the user. position takes the
    // row in the order list, 2, and not the frame index.
    s.dlg->List()->setCurrentCell(2, 0);
    s.dlg->OnListDblClk();
    EXPECT_EQ(s.position, 2u);
    EXPECT_EQ(s.shown.back(), 7u);
    EXPECT_EQ(s.dlg->itemText(D::IDC_CUR_FRAME), "8");
}

TEST(CWaveHeaderDlgTest, AnotherIntervalOfTheSameStatisticStartsANewAscendingSort)
{
    HeaderDlgSupport s(5);
    ASSERT_TRUE(s.dlg->initDialog());
    // From column 29 on, the list repeats six statistics for each interval. The third one (index
    // 2) is column 29 + 2 * 6 + 2 = 43 for the third interval and 31 for the first.
    const int stat2Interval3 = 29 + 2 * 6 + 2, stat2Interval1 = 29 + 2;
    s.dlg->OnColumnClickList(stat2Interval3);
    s.dlg->OnColumnClickList(stat2Interval3);
    EXPECT_EQ(s.dlg->m_nSortDir, -1);
    // The list has a column per interval, but the mark for column 43 sits in the entry of the
    // first interval, 31. The mark alone therefore can't tell the two apart; m_nSortColumn does,
    // and a change of it starts again at direction 1.
    EXPECT_EQ(s.columns[31].sortMark, -1);
    s.dlg->OnColumnClickList(stat2Interval1);
    EXPECT_EQ(s.dlg->m_nSortColumn, stat2Interval1);
    EXPECT_EQ(s.dlg->m_nSortDir, 1);
    EXPECT_EQ(s.columns[31].sortMark, 1);
}

TEST(CWaveHeaderDlgTest, AllWithInCurrentPageSelectsThePageOnly)
{
    HeaderDlgSupport s(25);
    ASSERT_TRUE(s.dlg->initDialog());
    s.dlg->checkItem(D::IDC_IN_PAGE, true);
    s.dlg->OnSelectAll();
    EXPECT_EQ(s.dlg->m_nSelected, 10u);
    // The check box holds for one use: the handler clears it, so the next All takes the whole
    // file.
    EXPECT_FALSE(s.dlg->isItemChecked(D::IDC_IN_PAGE));
    EXPECT_EQ(std::count(s.marks.begin(), s.marks.end(), 1), 10);
    EXPECT_EQ(s.dlg->itemText(D::IDC_SELECTED), "10");
    s.dlg->OnSelectAll();
    EXPECT_EQ(s.dlg->m_nSelected, 25u);
    // Counts the selected frames outside the current page: 25 - 10 = 15.
    EXPECT_EQ(s.dlg->m_nSelectedOther, 15u);
    EXPECT_TRUE(s.dlg->item(D::IDC_AVG_SPECTRA)->isEnabled());
    // Inverse over the whole file clears every selection.
    s.dlg->OnInvertSelection();
    EXPECT_EQ(s.dlg->m_nSelected, 0u);
    EXPECT_EQ(std::count(s.marks.begin(), s.marks.end(), 1), 0);
}

TEST(CWaveHeaderDlgTest, RestoreSelectsExactlyTheFormerlyHiddenFrames)
{
    HeaderDlgSupport s(25);
    ASSERT_TRUE(s.dlg->initDialog());
    // Select with Rows adds a whole row to the selection without clearing it, so both rows end up
    // selected.
    for (int r : {1, 3})
        s.dlg->List()->selectionModel()->select(s.dlg->List()->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s.dlg->OnHideSelected();
    EXPECT_EQ(s.dlg->m_nVisible, 23u);
    EXPECT_EQ(s.dlg->itemText(D::IDC_HIDDEN), "2");
    // With frames 1 and 3 hidden the rows run 0, 2, 4 and so on, so row 1 is now frame 2.
    EXPECT_EQ(s.RowFrames()[1], 2u);
    // Another frame selected now must not stay selected after the restore.
    s.dlg->List()->selectionModel()->select(s.dlg->List()->model()->index(0, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s.dlg->OnRestoreHidden();
    std::vector<std::uint32_t> selected;
    for (std::uint32_t i = 0; i < s.marks.size(); ++i)
        if (s.marks[i] == 1)
            selected.push_back(i);
    // Restoring replaces the selection: frame 0, selected after the hiding, is dropped, and the
    // two frames that come back are selected instead.
    EXPECT_EQ(selected, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(s.dlg->m_nSelected, 2u);
    EXPECT_EQ(s.dlg->itemText(D::IDC_HIDDEN), "0");
    EXPECT_EQ(s.dlg->m_nVisible, 25u);
    EXPECT_TRUE(s.dlg->item(1)->isEnabled());
}

TEST(CWaveHeaderDlgTest, HidingEveryFrameDisablesOkAndFilter)
{
    HeaderDlgSupport s(4);
    ASSERT_TRUE(s.dlg->initDialog());
    s.dlg->OnSelectAll();
    // With no visible frame left the table is empty and OK has nothing to accept. Restoring must
    // bring back both the rows and the button.
    s.dlg->OnHideSelected();
    EXPECT_FALSE(s.dlg->item(1)->isEnabled());
    EXPECT_FALSE(s.dlg->item(D::IDC_FILTER)->isEnabled());
    EXPECT_EQ(s.dlg->List()->rowCount(), 0);
    s.dlg->OnRestoreHidden();
    EXPECT_TRUE(s.dlg->item(1)->isEnabled());
    EXPECT_EQ(s.dlg->List()->rowCount(), 4);
}

TEST(CWaveHeaderDlgTest, NextAndPrevResetTheSortUnlessSaveSortButThePageBoxKeepsIt)
{
    for (bool saveSort : {false, true}) {
        HeaderDlgSupport s(30, 10, saveSort);
        ASSERT_TRUE(s.dlg->initDialog());
        s.dlg->OnColumnClickList(6);
        s.dlg->OnNextPage();
        EXPECT_EQ(s.dlg->m_nPage, 1u);
        if (saveSort) {
            // The ascending sort by column 6 still holds on the second page, frames 10 to 19, so
            // it begins with 19.
            EXPECT_EQ(s.RowFrames().front(), 19u);
        } else {
            EXPECT_EQ(s.RowFrames(), Range(10, 20));
            EXPECT_EQ(s.columns[0].sortMark, 1);
            EXPECT_EQ(s.columns[6].sortMark, 0);
        }
        // With the sort kept, this is a second click on column 6 and turns it descending. After a
        // reset it is a first click and sorts ascending. From here on the two runs go in opposite
        // directions.
        s.dlg->OnColumnClickList(6);
        s.dlg->OnPageSelChange(2);
        // The page box keeps the sort in both runs: descending by column 6 starts the third page
        // with 20, ascending with 29.
        EXPECT_EQ(s.RowFrames().front(), saveSort ? 20u : 29u);
        s.dlg->OnColumnClickList(6);
        EXPECT_EQ(s.RowFrames().front(), saveSort ? 29u : 20u);
        s.dlg->OnPrevPage();
        // The click before has flipped both runs. With the sort kept it is ascending again, so the
        // second page starts with 19; otherwise Prev goes back to file order and it starts with
        // 10.
        EXPECT_EQ(s.RowFrames().front(), saveSort ? 19u : 10u) << saveSort;
    }
}

TEST(CWaveHeaderDlgTest, ScrollArrowsWrapAroundThePage)
{
    HeaderDlgSupport s(25);
    s.position = 0;
    ASSERT_TRUE(s.dlg->initDialog());
    // false moves up. From row 0 it goes to row 9, the last of the page, and not to the last of
    // the 25 frames; the page stays as it is.
    s.dlg->OnVScroll(false);
    EXPECT_EQ(s.dlg->m_nCurRow, 9u);
    EXPECT_EQ(s.dlg->itemText(D::IDC_CUR_FRAME), "10");
    EXPECT_EQ(s.shown.back(), 9u);
    s.dlg->OnVScroll(true);
    EXPECT_EQ(s.dlg->m_nCurRow, 0u);
    EXPECT_EQ(s.dlg->itemText(D::IDC_CUR_FRAME), "1");
    s.dlg->OnVScroll(true);
    EXPECT_EQ(s.dlg->m_nCurRow, 1u);
    EXPECT_EQ(s.position, 1u);
}

TEST(CWaveHeaderDlgTest, EditedHeaderWithCancelKeepsTheDialogOpen)
{
    HeaderDlgSupport s(3);
    ASSERT_TRUE(s.dlg->initDialog());
    const auto before = Bytes(s.path);
    auto* object = s.dlg->item<QLineEdit>(D::IDC_OBJECT);
    object->setText("Tank 4");
    // setText() resets the modified flag of a QLineEdit, so it is set by hand to make the edit
    // count as the user's.
    object->setModified(true);
    s.prompt.queueAnswer(plat::IDCANCEL);
    s.dlg->onOK();
    // A result of 0 means that the dialog has not been closed.
    EXPECT_EQ(s.dlg->result(), 0);
    ASSERT_EQ(s.prompt.count(), 1u);
    EXPECT_EQ(s.prompt.questions()[0].text, "The file header is changed.\nSave?");
    EXPECT_EQ(Bytes(s.path), before);
    // No closes the dialog with OK but drops the edit, so the file still has its old bytes.
    s.prompt.queueAnswer(plat::IDNO);
    s.dlg->onOK();
    EXPECT_EQ(s.dlg->result(), plat::IDOK);
    EXPECT_EQ(Bytes(s.path), before);
}

TEST(CWaveHeaderDlgTest, SaveHeaderChangesOnlyTheMeasurementHeader)
{
    HeaderDlgSupport s(3);
    BinaryFile slotFile(s.path, BinaryFile::Mode::Read);
    // Any position other than the start will do; it shows at the end whether saving put the slot's
    // file back where it was.
    slotFile.seek(5000);
    CWaveHeaderDlg::Host host;
    host.columns = s.columns.data();
    host.slotFile = &slotFile;
    CWaveHeaderDlg dlg(kembraStrings(), &s.prompt, host);
    dlg.m_strPath = s.path;
    dlg.SetHeader(s.header);
    dlg.SetFrames(&s.records, 3);
    dlg.Paginate(&s.marks);
    ASSERT_TRUE(dlg.initDialog());
    const auto before = Bytes(s.path);
    dlg.item<QLineEdit>(D::IDC_OPERATOR)->setText(QString::fromUtf8("Иванов"));
    dlg.item<QPlainTextEdit>(D::IDC_COMMENTS)->setPlainText("cold start");
    ASSERT_TRUE(dlg.OnSaveHeader());
    const auto after = Bytes(s.path);
    ASSERT_EQ(after.size(), before.size());
    // The measurement header starts at byte 96. The bytes before it and behind it must stay as
    // they were, and the equal file size shows that nothing was added or cut.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i < 96 || i >= 96 + sizeof(TAG_MEAS_HEADER)) {
            ASSERT_EQ(after[i], before[i]) << i;
        }
    OscFileReader reader;
    ASSERT_EQ(reader.open(s.path), OscError::None);
    // The length of "cold start" is 10 characters.
    EXPECT_EQ(reader.measHeader().commentLength, 10u);
    // A second dialog is filled from the header just read from disk, so the texts it shows have
    // gone through the file and not through the first dialog's memory.
    CWaveHeaderDlg again(kembraStrings(), &s.prompt, host);
    again.SetHeader(reader.measHeader());
    again.SetFrames(&s.records, 3);
    again.Paginate(&s.marks);
    ASSERT_TRUE(again.initDialog());
    EXPECT_EQ(again.itemText(D::IDC_OPERATOR), "Иванов");
    EXPECT_EQ(again.item<QPlainTextEdit>(D::IDC_COMMENTS)->toPlainText().toStdString(), "cold start");
    // The slot's file is open again, read-only, where it was.
    EXPECT_TRUE(slotFile.isOpen());
    EXPECT_EQ(slotFile.position(), 5000u);
}

TEST(CWaveHeaderDlgTest, FailedSaveReopensTheSlotFileWhereItWas)
{
    HeaderDlgSupport s(2);
    BinaryFile slotFile(s.path, BinaryFile::Mode::Read);
    slotFile.seek(4100);
    CWaveHeaderDlg::Host host;
    host.slotFile = &slotFile;
    CWaveHeaderDlg dlg(kembraStrings(), &s.prompt, host);
    dlg.m_strPath = s.path;
    dlg.SetHeader(s.header);
    ASSERT_TRUE(dlg.initDialog());
    // A folder under the dialog's name cannot be opened for writing, not even by root.
    dlg.m_strPath = s.dir.path();
    EXPECT_FALSE(dlg.OnSaveHeader());
    ASSERT_EQ(s.prompt.count(), 1u);
    // The box names the file and says why it could not be written.
    EXPECT_EQ(s.prompt.questions()[0].text,
              "File " + std::filesystem::path(s.dir.path()).string() + " : write error - Is a directory");
    // A failed save must not cost the slot its file: it is open again at 4100, just as after a
    // successful save.
    EXPECT_TRUE(slotFile.isOpen());
    EXPECT_EQ(slotFile.position(), 4100u);
}

// On the X server: a fixture file's table, a header click and Ctrl+Delete as a user does them.
// Every shown column shows its whole title, whatever width was stored for it.
TEST(CWaveHeaderDlgTest, ShownColumnsAreNeverNarrowerThanTheirTitles)
{
    HeaderDlgSupport s(12);
    // A stored width of 4 pixels is too small for a title, so the dialog has to widen both columns
    // itself.
    s.columns[0].width = 4;
    s.columns[6].shown = 1;
    s.columns[6].width = 4;
    s.dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.dlg.get()));
    const QHeaderView* header = s.dlg->List()->horizontalHeader();
    int shown = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        ++shown;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
    }
    // Keeps the loop from passing without having checked a column.
    EXPECT_GE(shown, 3);
}

// Every frame number of the "No" column shows whole, padded as the table writes it, however
// few or many frames the file holds: the column is as wide as the view asks for its widest
// number.
TEST(CWaveHeaderDlgTest, NumberColumnShowsItsWidestNumberWhole)
{
    for (const std::size_t frames : {std::size_t{3}, std::size_t{12}, std::size_t{120}}) {
        // A page size of 200 puts even 120 frames on one page, so the widest number is among the
        // rows measured.
        HeaderDlgSupport s(frames, 200);
        s.dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.dlg.get()));
        QTableWidget* list = s.dlg->List();
        ASSERT_EQ(list->rowCount(), static_cast<int>(frames));
        // The width the view's delegate asks for each number, and the grid line beside it.
        QStyleOptionViewItem option;
        // Takes over the list's font and style, on which the size hint depends.
        option.initFrom(list);
        option.widget = list;
        int widest = 0;
        for (int row = 0; row < list->rowCount(); ++row)
            widest = std::max(widest, list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).width());
        // A visible grid takes one pixel from the column's width, so the number needs that much
        // more.
        EXPECT_GE(list->columnWidth(0), widest + (list->showGrid() ? 1 : 0)) << frames << " frames";
        if (frames == 12)
            s.dlg->grab().save(RenderPath("kembratable-numbers.png"));
    }
}

TEST(CWaveHeaderDlgTest, RealWidgetsHeaderClickAndCtrlDelete)
{
    HeaderDlgSupport s(12);
    s.columns[6].shown = 1;
    s.dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.dlg.get()));
    QTableWidget* list = s.dlg->List();
    const QImage before = s.dlg->grab().toImage();
    before.save(RenderPath("kembratable-header.png"));
    QHeaderView* header = list->horizontalHeader();
    // The middle of the title, in viewport coordinates. A click near an edge could be taken for a
    // resize of the column.
    const int x = header->sectionViewportPosition(6) + header->sectionSize(6) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    // Only the ten frames of the first page are sorted, so index 9, number 10, comes first and not
    // frame 12.
    EXPECT_EQ(list->item(0, 0)->text().trimmed().toStdString(), "10");
    const QImage sorted = s.dlg->grab().toImage();
    EXPECT_NE(sorted, before);
    sorted.save(RenderPath("kembratable-header-sorted.png"));

    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // table widget.
    auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    };
    clickRow(0, {});
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(s.dlg->itemText(D::IDC_SELECTED), "2");
    // Noted before the key press, because hiding moves other frames into rows 0 and 2. With the
    // page sorted these are frames 9 and 7.
    const std::uint32_t gone[] = {s.dlg->RowFrame(0), s.dlg->RowFrame(2)};
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(s.dlg->itemText(D::IDC_HIDDEN), "2");
    EXPECT_EQ(s.dlg->item<QLineEdit>(D::IDC_HIDDEN)->text().toStdString(), "2");
    for (std::uint32_t f : s.RowFrames())
        EXPECT_TRUE(f != gone[0] && f != gone[1]) << f;
    // 12 - 2 = 10 frames remain visible, and they fill the page again with those that were on the
    // second one.
    EXPECT_EQ(list->rowCount(), 10);
    s.dlg->grab().toImage().save(RenderPath("kembratable-header-hidden.png"));
}

} // namespace

namespace {

TEST(CWaveHeaderDlgRecognitionTest, AFrameLongerThanTheBufferEndsTheRunWithTheReadError)
{
    HeaderDlgSupport s(1);
    OscFixture fx;
    fx.frames.push_back({0, 2000, OscFixture::ramp(512, 0)});
    // The frame holds 512 samples but declares 70000. Its record can still be read, as
    // ReadOscFrames() shows below, so the error arises only when the recognition reads the
    // samples.
    FixtureFrame longFrame{0, 2000, OscFixture::ramp(512, 0)};
    longFrame.declaredSamples = 70000;
    fx.frames.push_back(longFrame);
    const auto path = s.dir / "long.osc";
    fx.write(path);
    OscFileReader reader;
    ASSERT_EQ(reader.open(path), OscError::None);
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.ReadOscFrames(records, 2), OscError::None);
    CProcMan pm;
    bool done = false;
    CWaveHeaderDlg::Host host;
    host.columns = s.columns.data();
    host.procMan = &pm;
    host.recognitionDone = [&done] { done = true; };
    CWaveHeaderDlg dlg(kembraStrings(), &s.prompt, host);
    dlg.m_strPath = path;
    dlg.SetFrames(&records, 2);
    dlg.Paginate(&s.marks);
    ASSERT_TRUE(dlg.initDialog());
    // With both modes off, the first run ends at the warning and reads no samples. Switching A0 on
    // lets the second run go on to the long frame, which gives the second message.
    pm.m_BatchRecogSettings.useA0 = false;
    pm.m_BatchRecogSettings.useS0 = false;
    dlg.OnAutoRecognize();
    pm.m_BatchRecogSettings.useA0 = true;
    dlg.OnAutoRecognize();
    EXPECT_EQ(Texts(s.prompt), (std::vector<std::string>{"Warning! A0 and S0 mods are disabled",
                                                         "Error occurred while reading array"}));
    // Neither the refused run nor the broken one may report completion, and the table keeps both
    // its rows.
    EXPECT_FALSE(done);
    EXPECT_EQ(dlg.List()->rowCount(), 2);
}

} // namespace

namespace {

// A table over three frames whose parameters a processing manager calculates (Ctrl+R), the
// fit error among the columns shown, and with the given spectral intervals.
struct CalculatingTable {
    explicit CalculatingTable(const TAG_SPECTRAL_INTERVALS& intervals = {})
    {
        // Set before initDialog(), so the column counts as wanted from the start and stays hidden
        // only for lack of calculated values.
        s.columns[19].shown = 1;
        s.intervals = intervals;
        CWaveHeaderDlg::Host host;
        host.columns = s.columns.data();
        host.intervals = &s.intervals;
        host.procMan = &pm;
        dlg = std::make_unique<CWaveHeaderDlg>(kembraStrings(), &s.prompt, host);
        dlg->m_strPath = s.path;
        dlg->SetHeader(s.header);
        dlg->SetFrames(&s.records, 3);
        dlg->Paginate(&s.marks);
    }
    // The dialog's host points into s and pm, so dlg is declared last: members are destroyed in
    // reverse order and the dialog goes first.
    HeaderDlgSupport s{3};
    CProcMan pm;
    std::unique_ptr<CWaveHeaderDlg> dlg;
};

TEST(CWaveHeaderDlgRecognitionTest, CtrlRComputesTheParametersAndShowsTheirColumns)
{
    CalculatingTable t;
    HeaderDlgSupport& s = t.s;
    CWaveHeaderDlg& dlg = *t.dlg;
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_TRUE(dlg.List()->isColumnHidden(19)) << "the fit error waits for the parameters";
    EXPECT_FALSE(dlg.List()->isColumnHidden(11));
    QTest::keyClick(dlg.List(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(dlg.m_bParamsReady);
    EXPECT_FALSE(dlg.List()->isColumnHidden(19));
    // The results are written into the shared records, here checked on the last frame, and the
    // amplitude cell is refreshed from them instead of keeping its zeros.
    EXPECT_NE(s.records[2].nAmax, 0);
    EXPECT_EQ(dlg.List()->item(2, 11)->text().toStdString().find("0.00"), std::string::npos);
}

// Columns that appear once the parameters are calculated (a statistic of each spectral
// interval among them) show their whole titles as well, at the first width they get.
TEST(CWaveHeaderDlgRecognitionTest, ColumnsThatAppearWithTheParametersShowTheirWholeTitles)
{
    // Real intervals are needed here: with the empty default there would be no interval statistics
    // to appear.
    CalculatingTable t(KembraSettings::DefaultIntervals());
    CWaveHeaderDlg& dlg = *t.dlg;
    ASSERT_TRUE(dlg.initDialog());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QHeaderView* header = dlg.List()->horizontalHeader();
    // Remembers which columns were hidden before the calculation, so that only those which appear
    // with it are measured. They get their first width at that moment, not in initDialog().
    std::vector<int> hiddenBefore;
    for (int c = 0; c < header->count(); ++c)
        if (header->isSectionHidden(c))
            hiddenBefore.push_back(c);
    QTest::keyClick(dlg.List(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(dlg.m_bParamsReady);
    int appeared = 0;
    for (int c : hiddenBefore) {
        if (header->isSectionHidden(c))
            continue;
        ++appeared;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
    EXPECT_GE(appeared, 3) << "the fit error and the interval statistics";
    dlg.grab().save(RenderPath("kembratable-calculated.png"));
}

} // namespace
