// The hits of located events the operator selects on a map of a loaded data file, against the
// real kernel and the module emulator: read from the file at their positions, stamped with
// the selection and their distance in time, shown in the synchronous view, rewritten there
// when an oscilloscope's arrival marker moves one, and let go when the location closes.
#include "tests/support/TickBox.h"
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "common/NoValue.h"
#include "kernel/core/CKernel.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/graphs/CSDOWnd.h"
#include "main/location/LocHitFields.h"
#include "platform/Format.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/FrameEventServices.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FrameSelectedHits.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/services/SystemName.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/app/FrameCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

#include <bit>
#include <fstream>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using loc_test::LinearGroup;
using loc_test::WriteLfg;

constexpr std::uint32_t kChannels = 4;

class SelectedHitsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4747)); }
    void TearDown() override
    {
        app.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with a location file of two linear groups on the command line:
    // "West" on channels 1 and 2, "East" on 3 and 4.
    void OpenTwoGroups()
    {
        const fs::path lfg = dir / "plant.lfg";
        WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});
        CMainApp::Options options = ProgramOptions({lfg});
        app = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*app);
        ASSERT_NE(frame, nullptr);
        host = dynamic_cast<MainFrameHost*>(app->Frame());
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(host->Location()->Manager().GroupCount(), 2u) << Questions();
    }

    std::unique_ptr<CMainApp> app;
    CMainFrame* frame = nullptr;
    MainFrameHost* host = nullptr;

    // The file positions of the first hit records of a data file.
    static std::vector<std::uint32_t> HitPositions(const fs::path& path, std::size_t wanted)
    {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileImageView image;
        std::vector<std::uint32_t> positions;
        if (image.Read(file, sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER)) != CFileImageView::Result::Ok)
            return positions;
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        for (std::size_t at = image.End(); at + 4 <= bytes.size() && positions.size() < wanted;) {
            std::uint32_t tag = 0;
            std::memcpy(&tag, bytes.data() + at, 4);
            if ((tag & 0xFFFF) == 5)
                positions.push_back(std::uint32_t(at));
            at += 4 + (tag >> 16);
        }
        return positions;
    }

    // A short measurement of the program into the data folder; with a waveform file's name,
    // channel 1's OSC ticked in the channel panel, OSC Start and OSC Record after the start:
    // a wave of every hit of channel 1 goes there.
    void Record(CMainApp& program, CMainFrame& frame, const QString& name, const QString& osc = {})
    {
        const fs::path data = DataFolder();
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            if (osc.isEmpty())
                return FillDetails(d, data, name, 200);
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            dialog.dataFolder = dialog.oscFolder = data;
            const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
            set(CMeasDetailsDlg::IDC_NO_DATA, false);
            set(CMeasDetailsDlg::IDC_NO_OSC, false);
            set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
            set(CMeasDetailsDlg::IDC_STOP_TIME, false);
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText("200");
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(name);
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(osc);
            return DialogRunner::pressOk(d);
        });
        QAction* start = FindAction(frame, "&Start");
        FindAction(frame, "&New Measurement")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(frame, start); }, kTimeoutMs)) << Questions();
        if (!osc.isEmpty()) {
            auto* panel = frame.findChild<CChannelPanelView*>();
            ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
            panel->OscCheck(0)->click();
        }
        start->trigger();
        if (!osc.isEmpty()) {
            FindAction(frame, "OSC Start")->trigger();
            FindAction(frame, "OSC &Record")->trigger();
        }
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 200, 11);
        hits.averagePeriodMs = 200;
        hits.waveformEveryHits = osc.isEmpty() ? 0 : 1;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().GetSystemState() == 0 && LimitBoxShown(); },
                                    kTimeoutMs))
            << Questions();
        emulator->stopHits();
    }

    // Writes the hit at `second` 70 ms after the hit at `first`.
    static void SeventyMillisecondsApart(const fs::path& path, std::uint32_t first, std::uint32_t second)
    {
        std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
        std::uint32_t time[2] = {};
        io.seekg(first + 4);
        io.read(reinterpret_cast<char*>(time), sizeof time);
        time[1] += 70000;
        time[0] += time[1] / 1000000;
        time[1] %= 1000000;
        io.seekp(second + 4);
        io.write(reinterpret_cast<const char*>(time), sizeof time);
    }
};

TEST_F(SelectedHitsTest, HitsOfSelectedEventsAreReadStampedAndLetGoWhenTheLocationCloses)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    CMainApp& program = *app;
    FrameLocation& location = *host->Location();

    // A short measurement records the hits.
    const fs::path data = DataFolder();
    ASSERT_NO_FATAL_FAILURE(Record(program, *frame, "Tank.qrd"));

    // Its copy, with two hits 70 ms apart, is opened and read.
    const fs::path selected = dir / "Selected.qrd";
    fs::copy_file(data / "Tank.qrd", selected);
    const std::vector<std::uint32_t> at = HitPositions(selected, 5);
    ASSERT_EQ(at.size(), 5u);
    SeventyMillisecondsApart(selected, at[0], at[4]);
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    host->LoadDataFile(selected, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
    ASSERT_EQ(program.Kernel().m_bDataLoaded.load(), 1) << Questions();
    ASSERT_EQ(program.Kernel().m_bOscLoaded.load(), 0);

    FrameSelectedHits& selection = *host->SelectedHits();
    int locateCalls = 0;
    auto locate = selection.Services().locate;
    selection.Services().locate = [&](int group, std::vector<TAG_EV_DATA_OUT>& held) {
        ++locateCalls;
        return locate(group, held);
    };
    CViewBar& viewBar = host->Commands()->Bars().ViewBar();
    EXPECT_EQ(viewBar.LocGroup(), -1);

    // The operator shows the impulses selected on the second group's map (its command 32775).
    CLocMapWnd* east = location.GroupWindows(1)->Map();
    ASSERT_NE(east, nullptr);
    frame->MdiArea().setActiveSubWindow(east);
    ImpulseSelection& marks = east->Graph()->Model().Selection();
    marks.count = 2;
    marks.words = {at[0], 0x00030001, at[4], 0x00050002};
    marks.positions = {{1234, -50}, {2345, -60}};
    east->Graph()->OnCommand(CGraphWnd::ID_SHOW_IMPULSES);

    const std::vector<TAG_EV_DATA_OUT>& held = selection.Hits();
    ASSERT_EQ(held.size(), 2u) << Questions();
    EXPECT_EQ(held[0].reserved2, 0) << "the earliest hit";
    EXPECT_EQ(held[1].reserved2, 70000 % 65536) << "70 ms later";
    EXPECT_EQ(held[0].reserved1, 3) << "the selection word's high half";
    EXPECT_EQ(held[1].flags >> 4, 2);
    EXPECT_EQ(held[1].flags & HIT_FLAG_WAVEFORM, 0) << "no waveform file, no wave";
    EXPECT_EQ(std::bit_cast<std::int32_t>(held[1].x), 2345);
    EXPECT_EQ(std::bit_cast<std::int32_t>(held[1].y), -60);
    EXPECT_TRUE(IsNoValue(held[1].z));
    EXPECT_EQ(selection.Waves(), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(locateCalls, 0) << "without a waveform file no location is asked";
    EXPECT_EQ(host->Events()->HeldHits().size(), 2u);
    EXPECT_EQ(viewBar.LocGroup(), 1) << "the view bar shows the map's group";
    CSyncView& view = location.SyncView();
    EXPECT_TRUE(view.isVisible());
    ASSERT_GE(view.RowCount(), 2);
    EXPECT_EQ(view.List().selectionModel()->selectedRows().size(), 2);
    EXPECT_EQ(marks.marksShown, 1) << "the map keeps its marks";
    EXPECT_EQ(location.GroupWindows(0)->Map()->Graph()->Model().Selection().count, 2u)
        << "the other group's map marks the same hits";

    // Closing the location lets the hits go.
    FindAction(*frame, "&Close current location")->trigger();
    EXPECT_TRUE(selection.Hits().empty());
    EXPECT_TRUE(host->Events()->HeldHits().empty());
}

// Closing the location while only a waveform file is open (no data file loaded) titles the
// frame with the system's title, a blank and the waveform file's path.
TEST_F(SelectedHitsTest, ClosingTheLocationWithOnlyAWaveformFileOpenTitlesTheFrameWithIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    CMainApp& program = *app;
    ASSERT_NO_FATAL_FAILURE(Record(program, *frame, "Title.qrd", "Title.osc"));
    const fs::path osc = DataFolder() / "Title.osc";
    ASSERT_EQ(host->OscFiles()->LoadNumOSC(osc, 0, 1), 1) << Questions();
    ASSERT_EQ(program.Kernel().m_bOscLoaded.load(), 1);
    ASSERT_EQ(program.Kernel().m_bDataLoaded.load(), 0);
    QAction* close = FindAction(*frame, "&Close current location");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(Enabled(*frame, close));
    close->trigger();
    EXPECT_EQ(host->Location()->Manager().GroupCount(), 0u);
    EXPECT_EQ(frame->windowTitle().toStdString(),
              " " + SystemName(program.Kernel().GetSystemType()) + " " + " " + osc.string());
}

// The operator drags the arrival marker of a held hit's wave on an oscilloscope: the hit moves
// in time, the held hits are located again with the view bar's group, and their rows in the
// synchronous view are written over in place (same rows, same numbers, the new times and
// coordinates); no other row changes.
TEST_F(SelectedHitsTest, ADraggedArrivalRewritesTheHeldHitsRowsOfTheSyncView)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    CMainApp& program = *app;
    FrameLocation& location = *host->Location();

    frame->ToggleGraphWindow(101, 1);
    auto* osc = qobject_cast<CSDOWnd*>(frame->FindWindowByType(101));
    ASSERT_NE(osc, nullptr);
    const fs::path data = DataFolder();
    ASSERT_NO_FATAL_FAILURE(Record(program, *frame, "Drag.qrd", "Drag.osc"));
    const fs::path recorded = data / "Drag.qrd";
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    host->LoadDataFile(recorded, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
    ASSERT_EQ(program.Kernel().m_bDataLoaded.load(), 1) << Questions();
    // The waveform file opens at its first wave.
    ASSERT_EQ(host->OscFiles()->LoadNumOSC(data / "Drag.osc", 0, 1), 1) << Questions();
    ASSERT_EQ(program.Kernel().m_bOscLoaded.load(), 1);
    // Two hits of the first group's channels: one on the oscilloscope's channel with a wave in
    // the file, then one on the other channel. The module may begin sending waves a few hits
    // after the start, so the first hit of the channel need not have one.
    const std::vector<TAG_SDO_WAVE>& waves = host->OscFiles()->Opener().WaveList();
    std::vector<std::uint32_t> at;
    int waveIndex = -1;
    {
        const HitWaveMatcher matcher = HitWaveMatcher::ForFile(recorded, waves);
        BinaryFile file(recorded, BinaryFile::Mode::Read);
        for (std::uint32_t position : HitPositions(recorded, 200)) {
            TAG_EV_DATA_OUT hit{};
            file.seek(position);
            ASSERT_NE(program.Kernel().H_ReadDataOnPosition(&file, &hit), 0);
            if (at.empty())
                waveIndex = matcher.Find(hit);
            const bool wanted = at.empty() ? hit.channel == 0 && waveIndex >= 0 : hit.channel == 1;
            if (wanted)
                at.push_back(position);
            if (at.size() == 2)
                break;
        }
    }
    ASSERT_EQ(at.size(), 2u) << waves.size() << " waves";

    // Rows listed before the selection stay as they are.
    CSyncView& view = location.SyncView();
    std::vector<TAG_EV_DATA_OUT> earlier(3);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        earlier[i].sec = 1700000000;
        earlier[i].usec = std::uint32_t(i);
        earlier[i].x = earlier[i].y = earlier[i].z = NO_VALUE;
    }
    view.OnNewData(earlier.data(), int(earlier.size()), false, nullptr);

    // The operator shows the impulses selected on the first group's map.
    CLocMapWnd* west = location.GroupWindows(0)->Map();
    ASSERT_NE(west, nullptr);
    frame->MdiArea().setActiveSubWindow(west);
    ImpulseSelection& marks = west->Graph()->Model().Selection();
    marks.count = 2;
    marks.words = {at[0], 0x00030001, at[1], 0x00050002};
    marks.positions = {{1234, -50}, {2345, -60}};
    west->Graph()->OnCommand(CGraphWnd::ID_SHOW_IMPULSES);
    FrameSelectedHits& selection = *host->SelectedHits();
    ASSERT_EQ(selection.Hits().size(), 2u) << Questions();
    ASSERT_EQ(view.RowCount(), 5);
    const int number = view.ColumnOf(0), time = view.ColumnOf(2), flags = view.ColumnOf(sync_view::kFlagsKey),
              x = view.ColumnOf(20);
    ASSERT_GE(number, 0);
    ASSERT_GE(time, 0);
    ASSERT_GE(flags, 0);
    ASSERT_GE(x, 0) << "the group's location columns";
    const auto texts = [&view](int row) {
        std::vector<std::string> cells;
        for (std::size_t c = 0; c < view.Columns().size(); ++c)
            cells.push_back(view.Text(row, int(c)));
        return cells;
    };
    std::vector<std::vector<std::string>> before;
    for (int r = 0; r < view.RowCount(); ++r)
        before.push_back(texts(r));

    // The first hit's wave is found in the open waveform file, and the oscilloscope shows it
    // located.
    FrameEventServices& events = *host->Events();
    const std::vector<TAG_EV_DATA_OUT> held = selection.Hits();
    ASSERT_NE(held[0].flags & HIT_FLAG_WAVEFORM, 0);
    ASSERT_TRUE(osc->LocatedWaveform());

    osc->OnMarkerMoved(0, 1900000);
    const TAG_EV_DATA_OUT& moved = events.HeldHits()[0];
    EXPECT_EQ(std::uint64_t(moved.sec) * 1000000 + moved.usec,
              std::uint64_t(held[0].sec) * 1000000 + held[0].usec + 1900000);
    ASSERT_EQ(view.RowCount(), 5) << "rows written over, none added";
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(texts(r), before[std::size_t(r)]) << "row " << r;
    const std::vector<std::string> rewritten = texts(3);
    EXPECT_EQ(rewritten[number], before[3][number]);
    EXPECT_EQ(view.Model().RowAt(3).record, selection.ShownInSyncView());
    EXPECT_NE(rewritten[time], before[3][time]);
    EXPECT_EQ(rewritten[time].substr(rewritten[time].find('.') + 1), plat::format("%06u", moved.usec))
        << rewritten[time];
    EXPECT_EQ(sync_view::WaveOfFlags(before[3][flags]), waveIndex) << before[3][flags] << ": the hit's wave";
    EXPECT_EQ(rewritten[flags], before[3][flags]) << "it keeps its wave";
    // The location's result as located again.
    EXPECT_EQ(rewritten[x].empty(), std::bit_cast<std::uint32_t>(moved.x) == NO_VALUE_BITS) << rewritten[x];
    EXPECT_EQ(texts(4)[time], before[4][time]) << "the other hit keeps its time";
    // The rewritten coordinate is the one the view shows for the moved hit in a new row.
    view.OnNewData(&moved, 1, false, nullptr);
    ASSERT_EQ(view.RowCount(), 6);
    EXPECT_EQ(texts(5)[x], rewritten[x]);

    // A record number no row has rewrites nothing.
    EXPECT_EQ(view.ReplaceRows(held.data(), 1, 999999, nullptr), -1);
    EXPECT_EQ(texts(3), rewritten);
}

} // namespace
