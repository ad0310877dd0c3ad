// The hits of located events the operator selects on a map of a loaded data file, against the
// real kernel and the module emulator: read from the file at their positions, stamped with
// the selection and their distance in time, shown in the synchronous view, and let go when
// the location closes.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "common/NoValue.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/FrameEventServices.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FrameSelectedHits.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/app/FrameCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"

#include <QMdiArea>
#include <QTableWidget>
#include <QTest>

#include <bit>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using loc_test::LinearGroup;
using loc_test::WriteLfg;

constexpr std::uint32_t kChannels = 4;

class SelectedHitsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4747)); }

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
    const fs::path lfg = dir / "plant.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});
    CMainApp::Options options = ProgramOptions();
    options.commandLine = ConfigPath().string() + " " + lfg.string();
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    FrameLocation& location = *host->Location();
    ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();

    // A short measurement records the hits.
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Tank.qrd", 200);
    });
    QAction* start = FindAction(*frame, "&Start");
    FindAction(*frame, "&New Measurement")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    start->trigger();
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 200;
    hits.averagePeriodMs = 200;
    hits.seed = 11;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().GetSystemState() == 0 && LimitBoxShown(); },
                                kTimeoutMs))
        << Questions();
    emulator->stopHits();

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

} // namespace
