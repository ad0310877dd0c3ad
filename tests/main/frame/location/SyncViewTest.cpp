// The synchronous pulse view of the operator's main window against the real kernel and the
// module emulator: shown and hidden by its command, listing the hits of a measurement as they
// arrive, and keeping no more rows than a page.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "common/NoValue.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/location/CLocalMan.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <bit>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
// Kept below the view's page size, which the first test asserts, so a whole measurement fits
// without any row being dropped.
constexpr int kHitLimit = 300;

// Each test builds its own program on the rig started in SetUp. The later tests skip the
// measurement and hand records straight to the view, which makes the row contents exact.
class SyncViewTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4646)); }

    // Call it only after ShowProgram has succeeded: the frame and its location are dereferenced
    // without a check.
    static CSyncView& View(CMainApp& program)
    {
        return dynamic_cast<MainFrameHost*>(program.Frame())->Location()->SyncView();
    }

    static std::vector<std::string> Titles(const CSyncView& view)
    {
        std::vector<std::string> titles;
        for (int c = 0; c < int(view.Columns().size()); ++c)
            titles.push_back(view.Title(c));
        return titles;
    }

    // All hits share one second and differ only in channel and microseconds, so the microseconds
    // read back from a row tell which record it shows.
    static TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t usec)
    {
        TAG_EV_DATA_OUT h{};
        h.sec = 1700000000;
        h.usec = usec;
        h.channel = channel;
        h.amplitude = 1000;
        h.duration = 100;
        h.counts = 10;
        h.x = h.y = h.z = NO_VALUE;
        return h;
    }
};

TEST_F(SyncViewTest, TheCommandShowsTheViewWhichListsTheHitsOfAMeasurement)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CSyncView& view = View(program);
    QAction* toggle = FindAction(*frame, "Sync. &View");
    ASSERT_NE(toggle, nullptr);
    // The view already exists while hidden, so its title and columns can be read whether or not it
    // is shown.
    EXPECT_FALSE(view.isVisible());
    toggle->trigger();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle().toStdString(), "Synchronous text view.");
    ASSERT_FALSE(view.Columns().empty()) << "the export settings enable the hit's columns";
    const std::vector<std::string> titles = Titles(view);
    EXPECT_EQ(titles.front(), "Number");
    // ColumnOf takes a column's key, not its position, and answers -1 when no such column is
    // listed.
    EXPECT_EQ(view.ColumnOf(20), -1) << "no location group, no location column";

    const fs::path data = DataFolder();
    // The script has to be in place before New Measurement is triggered, since it answers the
    // details dialog that command opens.
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Sync.qrd", kHitLimit);
    });
    QAction* start = FindAction(*frame, "&Start");
    FindAction(*frame, "&New Measurement")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    // The operator hides the first channel: its hits add no row.
    program.Kernel().H_ShowChannel(0);
    // Checked before the start, so that no hit of channel 0 can arrive while the channel is still
    // shown.
    ASSERT_EQ(program.Kernel().H_IsShowedChannel(0), 0);
    start->trigger();
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 200;
    hits.seed = 3;
    emulator->startHits(hits);
    // The hit limit stops the measurement; the hits of every cycle, the last one's too, are
    // listed but for the hidden channel's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().GetSystemState() == 0; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    // With the page larger than the limit, nothing has been dropped and the row counts below cover
    // the whole measurement.
    ASSERT_GT(view.PageSize(), kHitLimit);
    // Seconds count from the measurement's start.
    const int seconds = view.ColumnOf(3);
    ASSERT_GE(seconds, 0);
    ASSERT_GT(view.RowCount(), 0);
    const int elapsed = std::stoi(view.Text(view.RowCount() - 1, seconds));
    EXPECT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 600);
    // Four channels at equal rates with one hidden should leave about three quarters of the 300
    // hits, some 225 rows. The bounds of 150 and 300 allow for an uneven spread, while the upper
    // one still proves that some hits were left out.
    EXPECT_GE(view.RowCount(), kHitLimit / 2);
    EXPECT_LT(view.RowCount(), kHitLimit);
    const int channel = view.ColumnOf(4);
    ASSERT_GE(channel, 0);
    const std::string hidden = program.Kernel().H_GetChanString(0, 0, 1, -1);
    // Two separate tallies: rows bearing the hidden channel's name, and rows whose name belongs to
    // none of the shown channels 1 to 3. The second also catches an empty or garbled name.
    int hiddenRows = 0, unknownRows = 0;
    for (int r = 0; r < view.RowCount(); ++r) {
        const std::string name = view.Text(r, channel);
        hiddenRows += name == hidden ? 1 : 0;
        bool known = false;
        for (std::uint32_t c = 1; c < kChannels; ++c)
            known = known || name == program.Kernel().H_GetChanString(c, 0, 1, -1);
        unknownRows += known ? 0 : 1;
    }
    EXPECT_EQ(hiddenRows, 0);
    EXPECT_EQ(unknownRows, 0);
    if (const char* out = std::getenv("AE_PNG_DIR"))
        view.grab().save(QString::fromStdString((fs::path(out) / "sync-view.png").string()));

    toggle->trigger();
    EXPECT_FALSE(view.isVisible());
}

TEST_F(SyncViewTest, RecordsHandedToTheViewDropTheOldestRowsOrSkipTheFirstHits)
{
    CMainApp program(ProgramOptions());
    ASSERT_NE(ShowProgram(program), nullptr);
    CSyncView& view = View(program);
    // The expectations below are fractions of the page in integer arithmetic. They agree exactly
    // when the page is a multiple of ten.
    const int page = view.PageSize();
    ASSERT_GT(page, 0);
    std::vector<TAG_EV_DATA_OUT> records;
    // A record's microseconds equal its index, and three pages of records are enough for the
    // longest read below, two and a half pages.
    for (std::uint32_t i = 0; i < std::uint32_t(page) * 3; ++i)
        records.push_back(Hit(std::uint16_t(i % 2), i));
    const int time = view.ColumnOf(2);
    ASSERT_GE(time, 0);
    auto microseconds = [&](int row) {
        const std::string t = view.Text(row, time);
        // Takes the digits after the point; leading zeros do no harm, so "000020" reads as 20.
        return std::stoi(t.substr(t.find('.') + 1));
    };

    // The value returned is the number of rows listed before the call: 0 for the empty view, then
    // four fifths of a page, even though the second call drops rows.
    EXPECT_EQ(view.OnNewData(records.data(), page * 4 / 5, false, nullptr), 0);
    EXPECT_EQ(view.OnNewData(records.data() + page * 4 / 5, page * 3 / 10, false, nullptr), page * 4 / 5);
    EXPECT_EQ(view.RowCount(), page);
    // With a page of 1000, 800 and then 300 records make 1100, so the oldest 100 go and row 0
    // shows record 100.
    EXPECT_EQ(microseconds(0), page / 10) << "the oldest tenth dropped";

    // More than a page in one call: with a page of 1000, 2500 records replace every row and only
    // records 1500 to 2499 are listed.
    view.OnNewData(records.data(), page * 5 / 2, false, nullptr);
    EXPECT_EQ(view.RowCount(), page);
    EXPECT_EQ(microseconds(0), page * 3 / 2) << "the first hits skipped";
    EXPECT_EQ(microseconds(page - 1), page * 5 / 2 - 1);

    // The flags cell carries the wave number handed with the record.
    const long waves[] = {12};
    // The page is full, so this single record pushes out the oldest row and lands in the last one,
    // page - 1.
    view.OnNewData(records.data(), 1, true, waves);
    const int flags = view.ColumnOf(19);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(view.Text(page - 1, flags), "-  - 12");

    // A double click on that row opens its wave, counted from 0, in the waveform file.
    std::vector<long> opened;
    view.openWave = [&opened](long wave) {
        opened.push_back(wave);
        return true;
    };
    // The clicks go to the list's viewport at a cell's position, so the list has to be visible and
    // the last row scrolled into sight first.
    view.show();
    QTableView& list = view.List();
    const auto doubleClick = [&list](int row, int column) {
        list.scrollTo(list.model()->index(row, column));
        const QRect cell = list.visualRect(list.model()->index(row, column));
        // The first click of a double click is a press and release on its own.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick(page - 1, flags);
    EXPECT_TRUE(opened.empty()) << "no waveform file open";
    // Setting the kernel's flag stands for an open waveform file; it is cleared again right after
    // the click.
    program.Kernel().m_bOscLoaded = 1;
    doubleClick(page - 1, flags);
    program.Kernel().m_bOscLoaded = 0;
    // Wave 12 in the cell is handed over as 11. A single entry also shows that the plain click
    // before the double click opens nothing.
    EXPECT_EQ(opened, (std::vector<long>{11}));
}

// A row's texts are those of the moment it came, though they are formed only when shown: a
// later start time or a change of columns leaves the rows already listed as they were.
TEST_F(SyncViewTest, RowsKeepTheTextsOfTheMomentTheyCame)
{
    CMainApp program(ProgramOptions());
    ASSERT_NE(ShowProgram(program), nullptr);
    CSyncView& view = View(program);
    const int seconds = view.ColumnOf(3);
    ASSERT_GE(seconds, 0);
    const TAG_EV_DATA_OUT first = Hit(0, 10);
    TAG_EV_DATA_OUT second = Hit(1, 20);
    // The float field carries the bit pattern of the integer 1234, not the value 1234.0.
    second.x = std::bit_cast<float>(std::int32_t{1234});
    // The start lies 10 seconds before the first hit and then 100 before the second, so the two
    // rows must read "10" and "100" whatever start is set later.
    view.SetStartTime(first.sec - 10);
    view.OnNewData(&first, 1, false, nullptr);
    view.SetStartTime(first.sec - 100);
    view.OnNewData(&second, 1, false, nullptr);
    // A measurement's start time now: the rows listed keep theirs.
    view.SetStartTime(first.sec);
    view.SetLocationColumns(0);
    const int x = view.ColumnOf(20);
    // Also fails when the column is missing, since -1 is never greater than a valid position.
    ASSERT_GT(x, seconds);
    EXPECT_EQ(view.Text(0, seconds), "10");
    EXPECT_EQ(view.Text(1, seconds), "100");
    EXPECT_EQ(view.Text(0, 0), "1");
    EXPECT_EQ(view.Text(1, 0), "2");
    EXPECT_EQ(view.Text(1, x), "") << "a column added after the row came is empty for it";
    view.OnNewData(&second, 1, false, nullptr);
    EXPECT_EQ(view.Text(2, seconds), "0");
    EXPECT_NE(view.Text(2, x), "") << "the same hit come now shows its X";
    // The record role counts from 0, while the Number column shown to the operator counts from 1.
    EXPECT_EQ(view.Model().data(view.Model().index(2, 0), SyncViewModel::kRecordRole).toInt(), 2);
}

TEST_F(SyncViewTest, TheGroupChosenInTheViewBarGivesTheViewItsSchemesLocationColumns)
{
    const TAG_LOC_GROUP zonal = loc_test::ZonalGroup("Zones", {0, 1, 2}, 2);
    const TAG_LOC_GROUP volume = loc_test::VolumeGroup(4);
    const fs::path lfg = dir / "three.lfg";
    loc_test::WriteLfg(lfg, {zonal, loc_test::LinearGroup("Pipe", 2), volume});
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    ASSERT_NE(ShowProgram(program), nullptr);
    auto& host = dynamic_cast<MainFrameHost&>(*program.Frame());
    ASSERT_EQ(host.Location()->Manager().GroupCount(), 3u) << Questions();
    CSyncView& view = View(program);
    CViewBar& bar = host.Commands()->Bars().ViewBar();
    QComboBox& groups = bar.GroupBox();
    ASSERT_EQ(groups.count(), 3);
    EXPECT_EQ(groups.itemText(1).toStdString(), "N2. Pipe");
    EXPECT_EQ(bar.LocGroup(), -1);
    EXPECT_EQ(view.Columns().back().key, 19) << "no group chosen, no location column";

    // Collects the keys to the right of the flags column, relying on the location columns being
    // placed after it.
    const auto locationKeys = [&view] {
        std::vector<int> keys;
        bool after = false;
        for (const sync_view::Column& c : view.Columns()) {
            if (after)
                keys.push_back(c.key);
            after = after || c.key == sync_view::kFlagsKey;
        }
        return keys;
    };
    struct Case {
        int group;
        std::vector<int> keys;
        std::string lastTitle;
    };
    for (const Case& c : std::vector<Case>{{0, {20}, " # pack"}, {1, {20, 23, 24}, "TAD, [mcs]"},
                                           {2, {20, 21, 22, 23, 24}, "TAD, [mcs]"}}) {
        // The operator picks the group in the view bar.
        groups.setCurrentIndex(c.group);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it itself.
        emit groups.activated(c.group);
        EXPECT_EQ(bar.LocGroup(), c.group);
        EXPECT_EQ(locationKeys(), c.keys) << "group " << c.group + 1;
        EXPECT_EQ(Titles(view).back(), c.lastTitle) << "group " << c.group + 1;
    }
    // The last case, the volume group, is still chosen: its five location columns end the list, so
    // the fifth from the end is the first of them, key 20.
    const std::vector<std::string> titles = Titles(view);
    EXPECT_EQ(titles[titles.size() - 5].substr(0, 5), "Loc.X");

    // Closing the location leaves no group and no location column.
    FindAction(*program.MainFrame(), "&Close current location")->trigger();
    EXPECT_EQ(groups.count(), 0);
    EXPECT_EQ(view.Columns().back().key, sync_view::kFlagsKey);
}

TEST_F(SyncViewTest, CtrlCCopiesTheSelectedRowsAsTabbedLines)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CSyncView& view = View(program);
    FindAction(*frame, "Sync. &View")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::vector<TAG_EV_DATA_OUT> records = {Hit(0, 10), Hit(1, 20), Hit(0, 30)};
    view.OnNewData(records.data(), 1, false, nullptr);
    // The third argument has the new rows selected: the first record came with false and must stay
    // out of the copy.
    view.OnNewData(records.data() + 1, 2, true, nullptr);
    // Emptied first, so that text left from earlier cannot pass for the copied rows.
    QApplication::clipboard()->clear();
    view.List().setFocus();
    QTest::keyClick(&view.List(), Qt::Key_C, Qt::ControlModifier);
    const std::string text = QApplication::clipboard()->text().toStdString();
    const int columns = int(view.Columns().size());
    std::string expected;
    for (int row = 1; row <= 2; ++row) {
        // Every cell is followed by a tab, the last one too, and each row ends with a carriage
        // return and line feed.
        for (int c = 0; c < columns; ++c)
            expected += view.Text(row, c) + "\t";
        expected += "\r\n";
    }
    EXPECT_EQ(text, expected) << "the two selected rows, not the first";
    // The microseconds are shown with six digits, so 20 appears as "000020" and the unselected
    // first hit would appear as "000010".
    EXPECT_NE(text.find("000020"), std::string::npos);
    EXPECT_EQ(text.find("000010"), std::string::npos);
}

} // namespace
