// Located events in the operator's main window: a location of two linear groups opened from
// the command line, a measurement against the module emulator, each group's map filled with
// its located events, Clear and Restore Locations, and the group's located-event file.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include "common/TagEvDataOut.h"
#include "common/NoValue.h"
#include "common/TagFileHdr.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/files/CFileImageView.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "main/location/LocHitFields.h"
#include "main/locsetup/model/LfgFile.h"
#include "platform/BinaryFile.h"

#include <QTest>

#include <bit>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 2000;

TAG_LOC_GROUP LinearGroup(const std::string& name, std::int32_t first, const fs::path& output)
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_LINEAR;
    g.Name = name;
    g.SensorCount = 2;
    g.Sensors = {{first, 0, 0, 0, 0x0000FF}, {first + 1, 0, 1000, 0, 0x00FF00}};
    g.LengthMm = 1000;
    g.TypeScale = 50;
    g.VelocityMs = 3000;
    g.WriteFile = 1;
    g.OutputFile = output.string();
    return g;
}

// The events a linear map shows: the hits counted in its bars.
std::int64_t Shown(const CLocMapWnd& map)
{
    std::int64_t n = 0;
    for (const LocalBar& bar : map.Graph()->Model().Location().Bars().Bars())
        n += bar.value - bar.baseline;
    return n;
}

// The hits of a located-event file that carry a position of their own.
std::uint64_t LocatedHits(const fs::path& path)
{
    BinaryFile file(path.string(), BinaryFile::Mode::Read);
    CFileImageView image;
    if (image.Read(file, sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER)) != CFileImageView::Result::Ok)
        return 0;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::uint64_t hits = 0;
    for (std::size_t at = image.End(); at + 4 <= bytes.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, bytes.data() + at, 4);
        if ((tag & 0xFFFF) == 5 && at + 4 + sizeof(TAG_EV_DATA_OUT) <= bytes.size()) {
            TAG_EV_DATA_OUT h{};
            std::memcpy(&h, bytes.data() + at + 4, sizeof h);
            const auto x = std::bit_cast<std::uint32_t>(h.x);
            if (x != NO_VALUE_BITS && x != LocHit::kInTwoEvents)
                ++hits;
        }
        at += 4 + (tag >> 16);
    }
    return hits;
}

class LocatedEventsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4343)); }

    bool LimitBoxShown() const
    {
        for (const auto& question : prompt.questions())
            if (question.text == "Chosen impulse count made.\nSystem stopped!")
                return true;
        return false;
    }
};

TEST_F(LocatedEventsTest, AMeasurementFillsEachGroupsMapAndClearRestoreActOnThem)
{
    const fs::path lfg = dir / "plant.lfg";
    const fs::path westFile = dir / "west.qrd";
    const fs::path eastFile = dir / "east.qrd";
    {
        const TAG_FILE_HDR header = LfgFile::MakeHeader(0x01006202, 0x00040500);
        const std::vector<std::uint8_t> body = LfgFile::BuildBody(
            ClusterMapSettings{}, {LinearGroup("West", 0, westFile), LinearGroup("East", 2, eastFile)}, kChannels);
        std::ofstream out(lfg, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    }
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    options.chooser = &chooser;
    options.commandLine = ConfigPath().string() + " " + lfg.string();
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    FrameLocation& location = *host->Location();
    ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();
    CLocMapWnd* maps[2] = {location.GroupWindows(0)->Map(), location.GroupWindows(1)->Map()};
    ASSERT_NE(maps[0], nullptr);
    ASSERT_NE(maps[1], nullptr);

    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    QAction* start = FindAction(*frame, "&Start");
    QAction* clear = FindAction(*frame, "Cle&ar Locations");
    QAction* restore = FindAction(*frame, "&Restore Locations");
    ASSERT_TRUE(newMeasurement && start && clear && restore);
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Tank.qrd", kPulseLimit);
    });
    newMeasurement->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    start->trigger();
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 400;
    hits.averagePeriodMs = 500;
    hits.seed = 7;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().GetSystemState() == 0 && LimitBoxShown(); },
                                kTimeoutMs))
        << Questions();
    emulator->stopHits();
    QTest::qWait(200);

    // Each map shows its group's events, as many as its file holds (two hits each).
    for (int g = 0; g < 2; ++g) {
        const std::int64_t shown = Shown(*maps[g]);
        EXPECT_GT(shown, 0) << "group " << g + 1;
        const std::uint64_t fileHits = LocatedHits(g == 0 ? westFile : eastFile);
        EXPECT_EQ(std::uint64_t(shown) * 2, fileHits) << "group " << g + 1;
    }
    const std::int64_t before[2] = {Shown(*maps[0]), Shown(*maps[1])};
    if (const char* out = std::getenv("AE_PNG_DIR"))
        maps[0]->grab().save(QString::fromStdString((fs::path(out) / "located-west.png").string()));

    EXPECT_FALSE(Enabled(*frame, restore));
    clear->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*maps[0]) == 0 && Shown(*maps[1]) == 0; }, kTimeoutMs));
    EXPECT_TRUE(Enabled(*frame, restore));
    restore->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*maps[0]) == before[0] && Shown(*maps[1]) == before[1]; },
                                kTimeoutMs));
    EXPECT_FALSE(Enabled(*frame, restore));

    // The recorded data file opened and read to its end locates its events again, and the
    // group's file is written anew with them. (The replay finds somewhat more events than the
    // measurement did: pairs that the live intervals split are whole in the file.)
    QAction* openData = FindAction(*frame, "&Open...");
    ASSERT_NE(openData, nullptr);
    chooser.answers.push_back(data / "Tank.qrd");
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    openData->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
    EXPECT_EQ(program.Kernel().m_bDataLoaded.load(), 1) << Questions();
    for (int g = 0; g < 2; ++g) {
        const std::int64_t shown = Shown(*maps[g]);
        EXPECT_GE(shown, before[g]) << "group " << g + 1;
        EXPECT_EQ(std::uint64_t(shown) * 2, LocatedHits(g == 0 ? westFile : eastFile)) << "group " << g + 1;
    }
}

} // namespace
