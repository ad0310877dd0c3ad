/*
 * Exercises the data-file view from opening a file to closing it: paging, sorting, deleting,
 * copying, saving, loading another file and running a filter. A test writes small data and
 * waveform files into a temporary directory, opens them through ViewFixture, and then clicks
 * buttons or sends keys. Results are read from the view's model, from the files written, and from
 * what FakeViewHost and the scripted prompt kept. File paths and box answers have to be queued
 * before the click that needs them, since the click runs the whole command. Notices to the frame
 * are read after the pending events have run.
 */
#include "FakeViewHost.h"
#include "Render.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CFilterStatDlg.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/ChannelStrip.h"
#include "main/post/filter/EventListModel.h"
#include "main/post/filter/engine/EventListTexts.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "tests/main/post/PostFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace post_files;

// Owns a view together with what it depends on. The order of the members matters: host is built
// from prompt, and view comes last so that it is destroyed before both.
struct ViewFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    FakeViewHost host{prompt};
    std::unique_ptr<CFilterView> view;

    // Three rows a page, so that six hits are enough to fill two pages exactly.
    ViewFixture() { host.services.pageSize = 3; }

    // The export settings' parameter list with the columns of the codes given.
    void Columns(std::initializer_list<std::int32_t> codes)
    {
        // Starts again from zeros, so only the codes of this call have a column. Call it before
        // Open, as the tests do, since assign may move the buffer that ExportRecord points into.
        host.exportRecord.assign(1800, 0);
        for (std::int32_t code : codes) {
            // The low half of the word is 1 and the high half is 60. Each code has its own four
            // bytes, so code 5 is written 20 bytes into the table; memcpy is used because the byte
            // buffer promises no alignment.
            const std::uint32_t word = 1 | (60u << 16);
            std::memcpy(host.exportRecord.data() + event_list::kColumnTableOffset + 4 * code, &word, 4);
        }
    }
    bool Open(const std::filesystem::path& path, bool waves = false, plat::IUserPrompt* asker = nullptr)
    {
        // A test that wants to look on while a box is up passes its own asker; otherwise the
        // scripted prompt answers directly.
        view = std::make_unique<CFilterView>(host, path, 0, false, waves, sorvikStrings(), asker ? asker : &prompt);
        return view->Open();
    }
    void Click(int id) { view->item<QPushButton>(id)->click(); }
    std::string Cell(int row, std::int32_t code)
    {
        const int column = view->Model().ColumnOf(code);
        // A code without a column gives an empty text instead of an index below zero.
        return column < 0 ? std::string() : view->Model().RowAt(row).texts[static_cast<std::size_t>(column)];
    }
};

// Hit i, from 0 to 5, has second 1000 + i and amplitude 100 + i, and the channels take turns. Each
// hit can therefore be recognized by its second, and sorting by amplitude gives the file's order.
QrdWriter SixHits(std::uint32_t channels = 2)
{
    QrdWriter qrd(channels);
    for (std::uint32_t i = 0; i < 6; ++i)
        qrd.Add(Hit(1000 + i, 0, static_cast<std::uint16_t>(i % channels), static_cast<std::uint16_t>(100 + i)));
    return qrd;
}

TEST(CFilterView, AnExactMultipleOfThePageSizeEndsInAnEmptyPageAfterNext)
{
    ViewFixture f;
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd")));
    EXPECT_EQ(f.view->Title(), "1. six.qrd");
    // Six hits at three a page make two pages, but a full last page still leaves Next enabled. One
    // more click therefore reaches page index 2, which is empty and ends the paging.
    EXPECT_EQ(f.view->itemText(CFilterView::IDC_PAGES), "2");
    EXPECT_EQ(f.view->item<QComboBox>(CFilterView::IDC_PAGE_COMBO)->count(), 2);
    EXPECT_EQ(f.view->Model().Rows(), 3);
    EXPECT_FALSE(f.view->item(CFilterView::IDC_PREV)->isEnabled());
    f.Click(CFilterView::IDC_NEXT);
    EXPECT_EQ(f.Cell(0, event_list::kNumber), "4");
    EXPECT_TRUE(f.view->item(CFilterView::IDC_NEXT)->isEnabled()) << "the last page is full";
    f.Click(CFilterView::IDC_NEXT);
    EXPECT_EQ(f.view->CurrentPage(), 2u);
    EXPECT_EQ(f.view->Model().Rows(), 0);
    EXPECT_FALSE(f.view->item(CFilterView::IDC_NEXT)->isEnabled());
    EXPECT_TRUE(f.view->item(CFilterView::IDC_PREV)->isEnabled());
    // The frame learns of every load.
    QApplication::processEvents();
    // One notice for opening and one for each of the two Next clicks.
    ASSERT_EQ(f.host.changes.size(), 3u);
    EXPECT_EQ(f.host.changes.back().closing, 0);
}

TEST(CFilterView, AFileWithoutHitsHasNoPagesAndNoPaging)
{
    ViewFixture f;
    QrdWriter qrd(2);
    // A status record alone: the file has content, yet nothing to list.
    qrd.Status(0, 7, 0);
    ASSERT_TRUE(f.Open(qrd.Save(f.dir / "none.qrd")));
    EXPECT_EQ(f.view->itemText(CFilterView::IDC_PAGES), "0");
    EXPECT_EQ(f.view->item<QComboBox>(CFilterView::IDC_PAGE_COMBO)->count(), 0);
    // Without hits the count reads -1 rather than 0, so code that uses it must not take it for a
    // plain number of hits.
    EXPECT_EQ(f.view->Source().MeasHeader().pulsesSum, -1);
    EXPECT_EQ(f.view->Model().Rows(), 0);
    EXPECT_FALSE(f.view->item(CFilterView::IDC_NEXT)->isEnabled());
    EXPECT_FALSE(f.view->item(CFilterView::IDC_PREV)->isEnabled());
}

TEST(CFilterView, GoingBackShowsTheGainsInForceThere)
{
    ViewFixture f;
    f.Columns({event_list::kNumber, event_list::kAmplitudeDb});
    QrdWriter qrd(1);
    for (int i = 0; i < 3; ++i)
        qrd.Add(Hit(1000 + i, 0, 0, 100));
    // This record falls exactly between the two pages. The raw amplitude is 100 on both sides, so
    // the shown value drops from 100.0 to 80.0 through the gain alone, and paging back has to
    // bring the earlier gain back.
    qrd.Status(0, 14, 20);
    for (int i = 0; i < 3; ++i)
        qrd.Add(Hit(1010 + i, 0, 0, 100));
    ASSERT_TRUE(f.Open(qrd.Save(f.dir / "gain.qrd")));
    EXPECT_EQ(f.Cell(0, event_list::kAmplitudeDb), "100.0");
    f.Click(CFilterView::IDC_NEXT);
    EXPECT_EQ(f.Cell(0, event_list::kAmplitudeDb), "80.0");
    f.Click(CFilterView::IDC_PREV);
    EXPECT_EQ(f.Cell(2, event_list::kAmplitudeDb), "100.0");
}

TEST(CFilterView, AnIncompatibleWaveformFileAsksForAnother)
{
    ViewFixture f;
    // Five channels here against two in the data file make the pair incompatible.
    OscWriter other(5);
    other.Add(Wave(0, 1000, 0));
    other.Save(f.dir / "six.osc");
    QrdWriter qrd(2, HeaderWithWaves("six.osc"));
    for (std::uint32_t i = 0; i < 6; ++i)
        qrd.Add(Hit(1000 + i, 0, static_cast<std::uint16_t>(i % 2)));
    // Queued ahead of Open, because the question comes up while the file is being opened.
    // Declining another waveform file still opens the data file, only without waves.
    f.prompt.queueAnswer(plat::IDNO);
    ASSERT_TRUE(f.Open(qrd.Save(f.dir / "six.qrd"), true));
    ASSERT_EQ(f.prompt.questions().size(), 1u);
    EXPECT_EQ(f.prompt.questions()[0].text, "Data file: " + (f.dir / "six.qrd").string() + " and wave file: " +
                                                 (f.dir / "six.osc").string() +
                                                 " are incompatible!\nDo you wish to select another wave file?");
    EXPECT_FALSE(f.view->Source().HasWaves());
    EXPECT_EQ(f.Cell(0, event_list::kFlags), " -  -  - ");
}

TEST(CFilterView, EnergyInJoulesIsShownInGroupsOfThree)
{
    // The energy is multiplied by 10 here and the fraction is cut, not rounded: 123456.78 gives
    // 1234567.8 and shows as 1 234 567. Below 1000 there is no grouping and no leading blanks.
    EXPECT_EQ(event_list::FormatEnergyJoules(123456.78, 1.0, 1000), "  1 234 567");
    EXPECT_EQ(event_list::FormatEnergyJoules(99.9, 1.0, 1000), "999");
    EXPECT_EQ(event_list::FormatEnergyJoules(100, 1.0, 1000), "  1 000");
    EXPECT_EQ(event_list::FormatEnergyJoules(0, 1.0, 1000), "0");
    // The result, 2 followed by 15 zeros, is far beyond 32 bits.
    EXPECT_EQ(event_list::FormatEnergyJoules(2e14, 1.0, 1000), "  2 000 000 000 000 000");
    // Sorting by that column reads the whole number.
    EXPECT_EQ(event_list::Compare(event_list::kEnergyJoules, "  1 234 567", "999", 1, 2), 1);
    // A text of asterisks is no number and sorts below one.
    EXPECT_EQ(event_list::Compare(event_list::kLocX, "*****", "12", 1, 2), -1);
}

TEST(CFilterView, CopiedRowsHaveSixteenTabEndedFieldsTheSeventhWithoutBlanks)
{
    ViewFixture f;
    // The energy is put in seventh place, the field whose blanks are removed on copying. Only
    // eight columns are shown, so the other fields up to sixteen are copied empty.
    f.Columns({event_list::kNumber, event_list::kDate, event_list::kTime, event_list::kSeconds, event_list::kChannel,
               event_list::kAmplitudeAdc, event_list::kEnergyJoules, event_list::kDuration});
    QrdWriter qrd(1);
    TAG_EV_DATA_OUT loud = Hit(1000, 0, 0);
    // The fake's energy is the raw value: V = E x 1000 / 1000 x 10.
    loud.energy[0] = static_cast<std::uint16_t>(123457 & 0xFFFF);
    // The raw energy is split into two 16-bit words, low word first: 123457 = 1 x 65536 + 57921.
    // Ten times that is the 1 234 570 expected below.
    loud.energy[1] = static_cast<std::uint16_t>(123457 >> 16);
    qrd.Add(loud);
    qrd.Add(Hit(1001, 0, 0));
    ASSERT_TRUE(f.Open(qrd.Save(f.dir / "copy.qrd")));
    EXPECT_EQ(f.Cell(0, event_list::kEnergyJoules), "  1 234 570");
    f.view->List().selectAll();
    f.view->List().setFocus();
    QTest::keyClick(&f.view->List(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    // Two rows, each ended by a line break, split into three pieces, the last of them empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QStringList fields = lines[0].split('\t');
    ASSERT_EQ(fields.size(), 17) << "16 fields, each ended by a tab";
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[6], "1234570");
    EXPECT_EQ(fields[8], "");
    RenderForLooking(*f.view, f.dir, "filter-view");
    RenderForLooking(f.view->Strip(), f.dir, "filter-view-strip");
}

TEST(CFilterView, AColumnClickSortsAscendingThenTheOtherWay)
{
    ViewFixture f;
    f.Columns({event_list::kNumber, event_list::kAmplitudeAdc, event_list::kLocX});
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd")));
    const auto numbers = [&f] {
        std::vector<std::uint64_t> list;
        for (int row = 0; row < f.view->Model().Rows(); ++row)
            list.push_back(f.view->Model().RowAt(row).number);
        return list;
    };
    QHeaderView* header = f.view->List().horizontalHeader();
    // The signal is sent straight from the header in place of a mouse click. Ascending order
    // equals the file's order here, so it is the second click, giving 3, 2, 1, that shows the rows
    // really move.
    emit header->sectionClicked(1);
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{1, 2, 3}));
    emit header->sectionClicked(1);
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{3, 2, 1}));
    emit header->sectionClicked(0);
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{1, 2, 3})) << "another column starts ascending";
    // The sort survives a page change.
    emit header->sectionClicked(0);
    f.Click(CFilterView::IDC_NEXT);
    // A page is sorted within itself: the second page holds hits 4 to 6 and shows them backwards,
    // without mixing in the first page's.
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{6, 5, 4}));
}

TEST(CFilterView, ADoubleClickOnARowWithAWaveShowsIt)
{
    ViewFixture f;
    OscWriter osc(2);
    osc.Add(Wave(0, 1000, 0));
    osc.Add(Wave(1, 1001, 0));
    osc.Save(f.dir / "w.osc");
    QrdWriter qrd(2, HeaderWithWaves("w.osc"));
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    // The third hit has no wave at its time, which makes row 2 the one that must do nothing.
    qrd.Add(Hit(1002, 0, 1));
    ASSERT_TRUE(f.Open(qrd.Save(f.dir / "w.qrd"), true));
    // The flags column counts waves from 1, while the index handed to the frame counts from 0:
    // wave 2 is asked for as index 1.
    EXPECT_EQ(f.Cell(1, event_list::kFlags), " -  - 2");
    f.view->List().selectRow(2);
    f.view->OnRowDoubleClick();
    EXPECT_TRUE(f.host.waves.empty()) << "a row without a wave shows nothing";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get()));
    f.view->List().selectRow(1);
    const QRect cell = f.view->List().visualRect(f.view->Model().index(1, 0));
    // The single click comes first because Qt's item views take a double click only on the cell
    // that was last pressed.
    QTest::mouseClick(f.view->List().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.view->List().viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(f.host.waves.size(), 1u);
    EXPECT_EQ(f.host.waves[0].osc, f.dir / "w.osc");
    EXPECT_EQ(f.host.waves[0].index, 1u);
}

TEST(CFilterView, DeletedRowsAreLeftOutOfSaveAsAndTheResultJoinsTheProject)
{
    ViewFixture f;
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd")));
    f.Click(CFilterView::IDC_NEXT);
    // The second page holds hits 4 to 6, so its row 1 is the fifth hit, the one with second 1004.
    // The saved file must go from 1003 straight to 1005.
    f.view->List().selectRow(1);
    QTest::keyClick(&f.view->List(), Qt::Key_Delete);
    EXPECT_TRUE(f.view->Modified());
    EXPECT_EQ(f.view->Model().Rows(), 2);
    f.host.answers = {f.dir / "saved.qrd"};
    f.prompt.queueAnswer(plat::IDNO); // do not load the result
    f.Click(CFilterView::IDC_SAVE_AS);
    EXPECT_FALSE(f.view->Modified());
    const auto records = Records(TempDir::ReadAll(f.dir / "saved.qrd"), SixHits().firstRecord);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(HitOf(records[3]).sec, 1003u);
    EXPECT_EQ(HitOf(records[4]).sec, 1005u) << "hit 4 of the file was deleted";
    // The frame is told of the new file along with the file it came from, so it can place the two
    // together.
    ASSERT_EQ(f.host.beside_.size(), 1u);
    EXPECT_EQ(f.host.beside_[0].beside, f.dir / "six.qrd");
    EXPECT_EQ(f.host.asked.front().filter, "Orvane data (*.qrd)|*.qrd|All files ( *.* )|*.*||");
}

TEST(CFilterView, PagingWithDeletionsAsksFirstAndClosingAsksToSave)
{
    ViewFixture f;
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd")));
    f.view->List().selectRow(0);
    f.view->OnDeleteRows();
    f.prompt.queueAnswer(plat::IDCANCEL);
    f.Click(CFilterView::IDC_NEXT);
    EXPECT_EQ(f.view->CurrentPage(), 0u);
    // Cancelling keeps both the page and the deletion: two rows are left of three.
    EXPECT_EQ(f.view->Model().Rows(), 2);
    f.prompt.queueAnswer(plat::IDCANCEL);
    EXPECT_FALSE(f.view->OnClose());
    // Answering No closes without saving, whereas Cancel above kept the view open.
    f.prompt.queueAnswer(plat::IDNO);
    EXPECT_TRUE(f.view->OnClose());
    const auto asked = f.prompt.questions();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "Changes in datafile will not be saved!\nContinue anywhere?");
    EXPECT_EQ(asked[1].text, "There is unsaved data.\nDo you want to save it?");
    QApplication::processEvents();
    EXPECT_EQ(f.host.changes.back().closing, 1);
}

TEST(CFilterView, LoadNewAsksThroughTheHeaderOpenHandsTheFileToTheMainWindowShowHeaderOnlyShows)
{
    ViewFixture f;
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd")));
    QrdWriter two(4);
    // Stored channels count from 0, so channel 3 appears as "04".
    two.Add(Hit(2000, 0, 3));
    two.Add(Hit(2001, 0, 2));
    const auto second = two.Save(f.dir / "two.qrd");

    // Load new: cancelled in the header dialog, the view stays; confirmed with waves off, it
    // shows the other file from its first page.
    int headers = 0;
    // The script reads this by reference, so changing it between the clicks turns the cancelled
    // dialog into a confirmed one.
    bool confirm = false;
    DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFileHeaderDlg&>(d);
        ++headers;
        EXPECT_EQ(dialog.m_strPath, second.string());
        EXPECT_TRUE(dialog.item(CFileHeaderDlg::IDC_READ_SETTINGS)->isEnabled()) << "the options can change";
        if (!confirm)
            return DialogRunner::pressCancel(d);
        dialog.checkItem(CFileHeaderDlg::IDC_READ_SETTINGS, true);
        return DialogRunner::pressOk(d);
    });
    f.host.answers = {second};
    f.Click(CFilterView::IDC_LOAD_NEW);
    EXPECT_EQ(f.view->DataFile(), f.dir / "six.qrd");
    confirm = true;
    // The cancelled attempt already used up its path, so the queue has to be filled again.
    f.host.answers = {second};
    f.Click(CFilterView::IDC_LOAD_NEW);
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(f.view->DataFile(), second);
    EXPECT_EQ(f.view->Source().Channels(), 4u);
    EXPECT_EQ(f.view->Model().Rows(), 2);
    EXPECT_EQ(f.Cell(0, event_list::kChannel), "04");

    f.Click(CFilterView::IDC_OPEN);
    EXPECT_EQ(f.host.opened, std::vector<std::filesystem::path>{second});

    // Both scripts are registered for the same class now, and the one added last must answer: the
    // first expects the options to be enabled, which would fail for a header that is only shown.
    DialogRunner::ScopedScript shown("CFileHeaderDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFileHeaderDlg&>(d);
        ++headers;
        EXPECT_EQ(dialog.m_strPath, second.string());
        EXPECT_FALSE(dialog.item(CFileHeaderDlg::IDC_READ_SETTINGS)->isEnabled()) << "only shown";
        return DialogRunner::pressOk(d);
    });
    f.Click(CFilterView::IDC_SHOW_HEADER);
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(f.view->Source().MeasHeader().pulsesSum, 2);
}

TEST(CFilterView, TheFilterCommandRunsTheSetOfItsDialogAndLoadsTheResult)
{
    ViewFixture f;
    // Asked whether to load the result, the operator still sees the run's results dialog.
    struct ResultsWatch final : plat::IUserPrompt {
        plat::ScriptedPrompt& answers;
        CFilterView* view = nullptr;
        std::vector<std::string> shown;
        explicit ResultsWatch(plat::ScriptedPrompt& a) : answers(a) {}
        int messageBox(const std::string& text, const std::string& caption, unsigned type) override
        {
            // Looked up while the box is up, because the results dialog is gone once the run ends;
            // a box without a visible results dialog leaves the earlier note as it was.
            if (auto* stat = view->findChild<CFilterStatDlg*>(); stat != nullptr && stat->isVisible())
                shown = {stat->itemText(CFilterStatDlg::IDC_READ), stat->itemText(CFilterStatDlg::IDC_WRITTEN),
                         stat->itemText(CFilterStatDlg::IDC_OUTPUT)};
            return answers.messageBox(text, caption, type);
        }
    } watch(f.prompt);
    ASSERT_TRUE(f.Open(SixHits().Save(f.dir / "six.qrd"), false, &watch));
    // Still null while Open runs, so this watch suits only a file that opens without a question.
    watch.view = f.view.get();
    DialogRunner::ScopedScript script("CFilterSetupDlg", [](QDialog& dialog) {
        auto& setup = static_cast<CFilterSetupDlg&>(dialog);
        auto* list = setup.item<CKeyComboBox>(CFilterSetupDlg::RowListId(0));
        list->setCurrentIndex(list->FindKey(filter_key::kChannel));
        emit list->activated(list->currentIndex());
        // The operator's channel 2 is stored channel 1, which every second hit has: six records
        // are read and three are written.
        setup.setItemText(CFilterSetupDlg::BoundId(0, 0, false), "2");
        setup.setItemText(CFilterSetupDlg::BoundId(0, 0, true), "2");
        return DialogRunner::pressOk(setup);
    });
    f.host.answers = {f.dir / "second.qrd"};
    f.prompt.queueAnswer(plat::IDYES); // load the result
    f.Click(CFilterView::IDC_FILTER);
    EXPECT_EQ(watch.shown, (std::vector<std::string>{"6", "3", (f.dir / "second.qrd").string()}));
    EXPECT_EQ(f.view->findChild<CFilterStatDlg*>(), nullptr) << "the results end with the run";
    ASSERT_EQ(f.host.sets.Count(), 1) << "the set joins the recent sets";
    EXPECT_EQ(f.view->DataFile(), f.dir / "second.qrd");
    EXPECT_EQ(f.view->Title(), "1. six.qrd -> second.qrd");
    EXPECT_EQ(f.view->Model().Rows(), 3);
    EXPECT_EQ(f.Cell(0, event_list::kChannel), "02");
    EXPECT_EQ(f.view->Source().MeasHeader().dataSource, MEAS_SOURCE_FILTERED);
    f.view.reset(); // before the prompt it asks through
}

} // namespace
