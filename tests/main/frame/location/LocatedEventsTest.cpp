// Located events in the operator's main window: a location of two linear groups opened from
// the command line, a measurement against the module emulator, each group's map filled with
// its located events, Clear and Restore Locations, and the group's located-event file.
#include "tests/main/frame/DataReaderHold.h"
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SaveRendering.h"

#include "common/CfgText.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "main/datafiles/OutputFileGuard.h"
#include "platform/BinaryFile.h"
#include "main/locsetup/CLinearLocSetupDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <bit>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>


namespace {

namespace fs = std::filesystem;
using loc_test::LinearGroup;
using loc_test::LocatedHits;
using loc_test::WriteLfg;

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 2000;

// The events a linear map shows: the hits counted in its bars.
std::int64_t Shown(const CLocMapWnd& map) { return loc_test::BarsCounted(map); }

class LocatedEventsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4343)); }
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with a location of two linear groups on the command line, "West" on
    // channels 1 and 2 and "East" on 3 and 4, each writing its located events to its file.
    void OpenPlant()
    {
        const fs::path lfg = dir / "plant.lfg";
        WriteLfg(lfg, {LinearGroup("West", 0, files[0].string()), LinearGroup("East", 2, files[1].string())});
        CMainApp::Options options = ProgramOptions({lfg});
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
        ASSERT_NE(host, nullptr);
        location = host->Location();
        ASSERT_EQ(location->Manager().GroupCount(), 2u) << Questions();
        maps[0] = location->GroupWindows(0)->Map();
        maps[1] = location->GroupWindows(1)->Map();
        ASSERT_TRUE(maps[0] && maps[1]);
    }

    // The program shown with a location of one plate, "Deck", a metre square with a sensor at
    // each corner, writing its located events to `file`.
    void OpenDeck(const fs::path& file) { OpenGroup(loc_test::DeckPlate(file.string())); }

    // The program shown with a location of that one group on the command line.
    void OpenGroup(const TAG_LOC_GROUP& group) { OpenGroups({group}); }

    // The program shown with a location of these groups on the command line, in deck.lfg.
    void OpenGroups(const std::vector<TAG_LOC_GROUP>& groups)
    {
        const fs::path lfg = dir / "deck.lfg";
        WriteLfg(lfg, groups, kChannels);
        CMainApp::Options options = ProgramOptions({lfg});
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        location = dynamic_cast<MainFrameHost&>(*program->Frame()).Location();
        ASSERT_EQ(location->Manager().GroupCount(), groups.size()) << Questions();
    }

    void EditLocatesAsOpeningDid(const std::vector<fs::path>& written);

    // New Measurement into the data folder, stopped by a time limit of five seconds while the
    // modules send on, until the program says the time is over.
    void MeasureToTimeLimit()
    {
        ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", 100000));
        CKernel& kernel = program->Kernel();
        // The details dialog counts the limit in minutes: the kernel is given 5 s directly.
        kernel.D_SetIsType(1, 0, 0, 0, 0);
        kernel.D_SetRealLimitTime(0, 5, 1000000);
        FindAction(*frame, "&Start")->trigger();
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 400, 7);
        hits.averagePeriodMs = 500;
        emulator->startHits(hits);
        const auto timeIsOver = [this] {
            for (const auto& q : prompt.questions())
                if (q.text == "Measurement time is over.\nSystem stopped!")
                    return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && timeIsOver(); }, kTimeoutMs))
            << Questions();
        emulator->stopHits();
    }

    const fs::path files[2] = {dir / "west.qrd", dir / "east.qrd"};
    ScriptedFileChooser chooser;
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    FrameLocation* location = nullptr;
    CLocMapWnd* maps[2] = {};

    // New Measurement into the data folder, then Start, until the pulse limit stops it.
    void Measure(std::int32_t pulseLimit = kPulseLimit)
    {
        ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", pulseLimit));
        QAction* start = FindAction(*frame, "&Start");
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 400, 7);
        hits.averagePeriodMs = 500;
        ASSERT_TRUE(MeasureToPulseLimit(program->Kernel(), *start, hits)) << Questions();
        QTest::qWait(200);
    }

    // File > Open of the recorded data file, read to its end.
    void Replay()
    {
        QAction* openData = FindAction(*frame, "&Open...");
        ASSERT_NE(openData, nullptr);
        chooser.answers.push_back(DataFolder() / "Tank.qrd");
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        openData->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
        EXPECT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << Questions();
    }
};

TEST_F(LocatedEventsTest, AMeasurementFillsEachGroupsMapAndClearRestoreActOnThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    const fs::path& westFile = files[0];
    const fs::path& eastFile = files[1];

    QAction* clear = FindAction(*frame, "Cle&ar Locations");
    QAction* restore = FindAction(*frame, "&Restore Locations");
    ASSERT_TRUE(clear && restore);
    ASSERT_NO_FATAL_FAILURE(Measure());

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
    // Restored, the maps clear again and come back again: each clear acts on what is shown.
    for (int round = 0; round < 2; ++round) {
        restore->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*maps[0]) == before[0] && Shown(*maps[1]) == before[1]; },
                                    kTimeoutMs))
            << "round " << round;
        EXPECT_FALSE(Enabled(*frame, restore));
        if (round == 1)
            break;
        clear->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*maps[0]) == 0 && Shown(*maps[1]) == 0; }, kTimeoutMs))
            << "a clear after a restore empties the maps again";
    }

    // The recorded data file opened and read to its end locates the same events again, and the
    // group's file is written anew with them. The measurement stopped at its hit limit in
    // mid-interval: the hits of that last interval are in the file and were located live too.
    const auto writtenAt = fs::last_write_time(westFile);
    ASSERT_NO_FATAL_FAILURE(Replay());
    EXPECT_GT(fs::last_write_time(westFile), writtenAt) << "the replay wrote the group's file anew";
    for (int g = 0; g < 2; ++g) {
        const std::int64_t shown = Shown(*maps[g]);
        EXPECT_EQ(shown, before[g]) << "group " << g + 1;
        EXPECT_EQ(std::uint64_t(shown) * 2, LocatedHits(g == 0 ? westFile : eastFile)) << "group " << g + 1;
    }
}

// Every interval located in the smallest steps the frame's event loop can take: the maps and
// the groups' files end up as they do when each interval is located at once.
TEST_F(LocatedEventsTest, IntervalsLocatedInStepsShowAndWriteEveryEvent)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    location->Manager().SetBlockBudget(std::chrono::microseconds(1));
    // Between the frame's steps: intervals left pending, and finished by the steps alone. The
    // next interval's notification would finish one too, but leave its own pending; only the
    // stop's last interval is located at once.
    bool pending = false;
    int finished = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool now = location->Manager().BlocksPending();
        finished += pending && !now ? 1 : 0;
        pending = now;
    });
    watch.start(0);

    ASSERT_NO_FATAL_FAILURE(Measure(3 * kPulseLimit));
    watch.stop();
    EXPECT_GE(finished, 3);
    std::int64_t live[2] = {};
    for (int g = 0; g < 2; ++g) {
        live[g] = Shown(*maps[g]);
        EXPECT_GT(live[g], 0) << "group " << g + 1;
        EXPECT_EQ(std::uint64_t(live[g]) * 2, LocatedHits(files[g])) << "group " << g + 1;
    }
    ASSERT_NO_FATAL_FAILURE(Replay());
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(Shown(*maps[g]), live[g]) << "group " << g + 1;
        EXPECT_EQ(std::uint64_t(Shown(*maps[g])) * 2, LocatedHits(files[g])) << "group " << g + 1;
    }
    EXPECT_FALSE(location->Manager().BlocksPending());
}

// The batch locator given the program's recording, its location file and the configuration the
// program kept writes each group's file byte for byte as the program's own replay of the
// recording wrote it.
TEST_F(LocatedEventsTest, TheBatchLocatorWritesTheFilesTheProgramsReplayWrites)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    ASSERT_NO_FATAL_FAILURE(Measure());
    ASSERT_NO_FATAL_FAILURE(Replay());
    // The operator ends the program, which keeps its configuration.
    program.reset();
    const fs::path batch = dir / "batch";
    const std::string command = std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "plant.lfg").string() +
                                "' --data '" + (DataFolder() / "Tank.qrd").string() + "' --out '" + batch.string() +
                                "' --config '" + ConfigPath().string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
    };
    for (const fs::path& file : files) {
        const std::vector<char> replayed = bytes(file);
        const std::vector<char> located = bytes(batch / file.filename());
        EXPECT_GT(LocatedHits(file), 0u) << file;
        ASSERT_EQ(located.size(), replayed.size()) << file;
        const auto differ = std::mismatch(located.begin(), located.end(), replayed.begin());
        EXPECT_EQ(differ.first, located.end()) << file << " differs from byte " << (differ.first - located.begin());
    }
}

// A recording its program was killed in has no stop time. Reviewed with the location, it is
// read to its end and the group's file made from it is whole: its head says so (a stop time,
// the count of what it holds), where a head without one reads as a file a killed program left.
TEST_F(LocatedEventsTest, AGroupsFileFromARecordingLeftOpenIsCompletedWithAClosedHead)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    ASSERT_NO_FATAL_FAILURE(Measure());
    {
        std::fstream recording(DataFolder() / "Tank.qrd", std::ios::binary | std::ios::in | std::ios::out);
        const std::int32_t open = 0;
        recording.seekp(96 + offsetof(TAG_MEAS_HEADER, stopTime));
        recording.write(reinterpret_cast<const char*>(&open), sizeof open);
    }
    ASSERT_EQ(loc_test::MeasHeaderOf(DataFolder() / "Tank.qrd").stopTime, 0);
    for (const fs::path& file : files)
        fs::remove(file);
    ASSERT_NO_FATAL_FAILURE(Replay());
    program.reset();
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::exists(file)) << file;
        const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(file);
        EXPECT_GE(head.stopTime, head.startTime) << file;
        EXPECT_NE(head.stopTime, 0) << file;
        EXPECT_EQ(head.pulsesSum, static_cast<std::int32_t>(LocatedHits(file))) << file;
    }
}

// A group whose "Save in file" is off writes no file in the program, and none from the batch
// locator either, which locates as many events for it as the program showed on its map; the
// group beside it that saves writes its file with the hits the program's file holds.
TEST_F(LocatedEventsTest, AGroupNotSavedInAFileGetsNoFileFromTheBatchLocatorEither)
{
    const fs::path spareFile = dir / "spare.qrd";
    TAG_LOC_GROUP spare = LinearGroup("Spare", 2, spareFile.string());
    spare.WriteFile = 0;
    ASSERT_NO_FATAL_FAILURE(OpenGroups({LinearGroup("West", 0, files[0].string()), spare}));
    CLocMapWnd* spareMap = location->GroupWindows(1)->Map();
    ASSERT_NE(spareMap, nullptr);
    ASSERT_NO_FATAL_FAILURE(Measure());
    const std::int64_t shown = Shown(*spareMap);
    EXPECT_GT(shown, 0);
    EXPECT_FALSE(fs::exists(spareFile)) << "the program wrote a file for the group";
    const std::uint64_t westHits = LocatedHits(files[0]);
    EXPECT_GT(westHits, 0u);
    program.reset();

    const fs::path batch = dir / "batch";
    std::string printed;
    const int status = test_support::RunCommand(
        std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "deck.lfg").string() + "' --data '" +
            (DataFolder() / "Tank.qrd").string() + "' --out '" + batch.string() + "' --config '" +
            ConfigPath().string() + "' 2>&1",
        &printed);
    ASSERT_EQ(status, 0) << printed;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(batch))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{files[0].filename().string()});
    EXPECT_EQ(LocatedHits(batch / files[0].filename()), westHits);
    const std::string line = "Spare: ";
    const std::size_t at = printed.find(line);
    ASSERT_NE(at, std::string::npos) << printed;
    const std::size_t read = printed.find(" hits read, ", at);
    ASSERT_NE(read, std::string::npos) << printed;
    EXPECT_EQ(std::stoll(printed.substr(read + 12)), shown) << printed;
}

std::vector<char> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
}

// A group's file while a measurement locates into it is held as the data file is: another
// program opening it to write its own group's file (as a second copy of the program on the
// same configuration does) is refused, and the batch locator aimed at the live folder says the
// file is in use, ends with status 2 and leaves it in place. The measurement goes on into its
// file, which ends whole with every event its map shows.
TEST_F(LocatedEventsTest, AGroupsLiveFileIsInUseForAnotherProgramAndTheBatchLocator)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    // A first recording, complete, for the batch locator to read.
    ASSERT_NO_FATAL_FAILURE(Measure());
    const fs::path& westFile = files[0];
    CKernel& kernel = program->Kernel();
    ASSERT_TRUE(PrepareMeasurement(*frame, "Live.qrd", 100000));
    FindAction(*frame, "&Start")->trigger();
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 400, 11);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && Shown(*maps[0]) > 0; }, kTimeoutMs))
        << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BinaryFile::IsRecordedInto(westFile); }, kTimeoutMs))
        << "the live group file is not held";

    // Another program's group file under the same name.
    const auto inodeOf = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? std::uint64_t(st.st_ino) : 0;
    };
    const std::uint64_t inode = inodeOf(westFile);
    ASSERT_NE(inode, 0u);
    BinaryFile other;
    try {
        OutputFileGuard::Create(other, westFile, {});
        ADD_FAILURE() << "another program emptied the live group file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::sharingViolation);
    }
    EXPECT_GT(fs::file_size(westFile), 0u);

    // The batch locator aimed at the live folder.
    std::string printed;
    const int status = test_support::RunCommand(
        std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "plant.lfg").string() + "' --data '" +
            (DataFolder() / "Tank.qrd").string() + "' --out '" + dir.path().string() + "' 2>&1",
        &printed);
    EXPECT_EQ(status, 2) << printed;
    EXPECT_NE(printed.find(" is in use by another program"), std::string::npos) << printed;
    EXPECT_EQ(inodeOf(westFile), inode) << "the live group file was replaced";

    emulator->stopHits();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0u; }, kTimeoutMs));
    EXPECT_FALSE(BinaryFile::IsRecordedInto(westFile)) << "held after the stop";
    for (int g = 0; g < 2; ++g)
        EXPECT_EQ(std::uint64_t(Shown(*maps[g])) * 2, LocatedHits(files[g])) << "group " << g + 1;
}

// A measurement that ends at its time limit: the kernel ends the last interval by itself and
// announces no end of location. The plate's file is completed all the same once the
// measurement's heads are final: its heads carry the stop time and count its events, and
// locating the recording again finds its located hits.
TEST_F(LocatedEventsTest, AMeasurementEndedByItsTimeLimitCompletesTheGroupsFile)
{
    const fs::path deck = dir / "deck.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenDeck(deck));
    ASSERT_NO_FATAL_FAILURE(MeasureToTimeLimit());
    const fs::path live = dir / "deck-live.qrd";
    fs::copy_file(deck, live);
    const TAG_MEAS_HEADER recorded = loc_test::MeasHeaderOf(DataFolder() / "Tank.qrd");
    ASSERT_NE(recorded.stopTime, 0);
    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(live);
    EXPECT_EQ(head.stopTime, recorded.stopTime);
    std::uint64_t marked = 0;
    loc_test::ForEachHit(live, [&marked](const TAG_EV_DATA_OUT& h) { marked += LocHit::Mark(h) == LocHit::kMarkLocated; });
    EXPECT_GT(marked, 0u);
    EXPECT_EQ(head.pulsesSum, std::int32_t(marked)) << "the final heads count every event";

    ASSERT_NO_FATAL_FAILURE(Replay());
    EXPECT_EQ(LocatedHits(live), LocatedHits(deck));
}

// A second measurement after a completed one: while it records, the plate's file has an open
// head, naming the recording it locates and no stop time (the one before's stop time would
// make it read as a file the program completed, also when a killed program leaves it so).
// Its stop completes it with the measurement's own times.
TEST_F(LocatedEventsTest, TheGroupsFileOfAMeasurementUnderWayHasAnOpenHead)
{
    const fs::path deck = dir / "deck.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenDeck(deck));
    ASSERT_NO_FATAL_FAILURE(Measure());
    ASSERT_NE(loc_test::MeasHeaderOf(deck).stopTime, 0);
    ASSERT_TRUE(PrepareMeasurement(*frame, "Next.qrd", 100000));
    CKernel& kernel = program->Kernel();
    FindAction(*frame, "&Start")->trigger();
    emulator->startHits(HitsOnEveryChannel(kChannels, 400, 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1 && kernel.H_GetSumEvents() > 0; },
                                kTimeoutMs))
        << Questions();
    const TAG_MEAS_HEADER open = loc_test::MeasHeaderOf(deck);
    EXPECT_EQ(fs::path(ReadCfgUtf8(open.dataFileName, sizeof open.dataFileName)).filename(), "Next.qrd");
    EXPECT_EQ(open.stopTime, 0) << "the head of a file under way carries a stop time";
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return kernel.GetSystemState() == 0 && loc_test::MeasHeaderOf(deck).stopTime != 0; }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    const TAG_MEAS_HEADER recorded = loc_test::MeasHeaderOf(DataFolder() / "Next.qrd");
    EXPECT_EQ(loc_test::MeasHeaderOf(deck).stopTime, recorded.stopTime);
}

// The groups that keep an interval's newest hits for the next one (packs on a plate, zones)
// and one that does not (cells on a plate), each in a measurement that its time limit stops
// while the modules send on: the group's file holds every located hit that the batch locator
// finds in the recording, the last interval's included.
struct TimeLimitedGroup {
    const char* name;
    TAG_LOC_GROUP (*make)(const std::string& output);
};

TAG_LOC_GROUP PlateByCells(const std::string& output) { return loc_test::DeckPlate(output); }

TAG_LOC_GROUP PlateByPacks(const std::string& output)
{
    TAG_LOC_GROUP plate = loc_test::DeckPlate(output);
    plate.PackParams.processing = 1;
    plate.PackParams.objectSizeMm = 1414; // the diagonal
    return plate;
}

TAG_LOC_GROUP Zones(const std::string& output)
{
    TAG_LOC_GROUP zones = loc_test::ZonalGroup("Zones", {0, 1, 2, 3}, 2);
    zones.OutputFile = output;
    zones.WriteFile = 1;
    return zones;
}

void PrintTo(const TimeLimitedGroup& group, std::ostream* out) { *out << group.name; }

class TimeLimitedGroupTest : public LocatedEventsTest, public ::testing::WithParamInterface<TimeLimitedGroup> {};

TEST_P(TimeLimitedGroupTest, AMeasurementEndedByItsTimeLimitLeavesNoLocatedHitOutOfTheGroupsFile)
{
    const fs::path file = dir / "group.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenGroup(GetParam().make(file.string())));
    ASSERT_NO_FATAL_FAILURE(MeasureToTimeLimit());
    const fs::path live = dir / "group-live.qrd";
    fs::copy_file(file, live);
    const fs::path batch = dir / "batch";
    const std::string command = std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "deck.lfg").string() +
                                "' --data '" + (DataFolder() / "Tank.qrd").string() + "' --out '" + batch.string() +
                                "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::uint64_t located = LocatedHits(batch / file.filename());
    EXPECT_GT(located, 0u);
    std::uint64_t liveRecords = 0, batchRecords = 0;
    loc_test::ForEachHit(live, [&liveRecords](const TAG_EV_DATA_OUT&) { ++liveRecords; });
    loc_test::ForEachHit(batch / file.filename(), [&batchRecords](const TAG_EV_DATA_OUT&) { ++batchRecords; });
    EXPECT_EQ(LocatedHits(live), located) << "hits in the files: " << liveRecords << " live, " << batchRecords
                                           << " located from the recording";
}

INSTANTIATE_TEST_SUITE_P(Groups, TimeLimitedGroupTest,
                         ::testing::Values(TimeLimitedGroup{"PlateByCells", PlateByCells},
                                           TimeLimitedGroup{"PlateByPacks", PlateByPacks},
                                           TimeLimitedGroup{"Zones", Zones}),
                         [](const ::testing::TestParamInfo<TimeLimitedGroup>& info) { return info.param.name; });

// A recording long enough that every channel brings more than a thousand hits, under review:
// Location > Edit current location, answered OK with the scheme as it was, locates it again
// into the very files its opening wrote, as many times as the operator edits.
void LocatedEventsTest::EditLocatesAsOpeningDid(const std::vector<fs::path>& written)
{
    ASSERT_NO_FATAL_FAILURE(Measure(6000));
    ASSERT_NO_FATAL_FAILURE(Replay());
    std::vector<std::vector<char>> opened;
    for (const fs::path& file : written) {
        EXPECT_GT(LocatedHits(file), 0u) << file;
        opened.push_back(FileBytes(file));
    }
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    QAction* edit = FindAction(*frame, "&Edit current location");
    for (int round = 0; round < 2; ++round) {
        for (const fs::path& file : written)
            fs::remove(file);
        ASSERT_TRUE(Enabled(*frame, edit));
        edit->trigger();
        for (std::size_t f = 0; f < written.size(); ++f) {
            const std::vector<char> again = FileBytes(written[f]);
            ASSERT_EQ(again.size(), opened[f].size()) << written[f] << " round " << round;
            const auto differ = std::mismatch(again.begin(), again.end(), opened[f].begin());
            EXPECT_EQ(differ.first, again.end())
                << written[f] << " round " << round << " differs from byte " << (differ.first - again.begin());
        }
    }
}

TEST_F(LocatedEventsTest, EditingTheLocationOfAReviewedFileLocatesItAsItsOpeningDidOnALine)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    EditLocatesAsOpeningDid({files[0], files[1]});
}

TEST_F(LocatedEventsTest, EditingTheLocationOfAReviewedFileLocatesItAsItsOpeningDidOnAPlate)
{
    const fs::path deck = dir / "deck.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenDeck(deck));
    EditLocatesAsOpeningDid({deck});
}

// Right after a measurement, with no file under review, Location > Edit current location
// answered OK locates the file the measurement wrote through the new groups: each map shows
// the events the measurement showed there, and each group's file holds them again.
TEST_F(LocatedEventsTest, EditingTheLocationAfterAMeasurementKeepsWhatTheMapsShowed)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    ASSERT_NO_FATAL_FAILURE(Measure());
    ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 0);
    const std::int64_t measured[2] = {Shown(*maps[0]), Shown(*maps[1])};
    ASSERT_GT(measured[0], 0);
    ASSERT_GT(measured[1], 0);
    for (const fs::path& file : files)
        fs::remove(file);

    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_TRUE(Enabled(*frame, edit));
    const std::size_t asked = prompt.count();
    edit->trigger();
    ASSERT_EQ(location->Manager().GroupCount(), 2u) << Questions();
    EXPECT_EQ(prompt.count(), asked) << "no box:\n" << Questions();
    for (int g = 0; g < 2; ++g) {
        CLocMapWnd* map = location->GroupWindows(std::uint32_t(g))->Map();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(Shown(*map), measured[g]) << "group " << g + 1;
        EXPECT_EQ(std::uint64_t(measured[g]) * 2, LocatedHits(files[g])) << "group " << g + 1;
    }
    EXPECT_EQ(program->Kernel().m_bLoading.load(), 0);
    location->GroupWindows(0)->Map()->grab().save(RenderPath("located-after-measurement-edit.png"));
}

// The file under review is located again through the groups that Location > Edit location
// built anew: the renamed group's new map shows its events, and its file holds them again.
TEST_F(LocatedEventsTest, AReviewedFileIsLocatedAgainAfterItsGroupIsEdited)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlant());
    ASSERT_NO_FATAL_FAILURE(Measure());
    ASSERT_NO_FATAL_FAILURE(Replay());
    const std::int64_t reviewed = Shown(*maps[0]);
    ASSERT_GT(reviewed, 0);
    fs::remove(files[0]);

    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        auto* name = dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_NAME);
        name->selectAll();
        QTest::keyClicks(name, "West line");
        return DialogRunner::pressOk(dialog);
    });
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_TRUE(Enabled(*frame, edit));
    edit->trigger();
    ASSERT_EQ(location->Manager().GroupCount(), 2u) << Questions();
    EXPECT_EQ(location->Manager().GroupName(0), "West line");
    CLocMapWnd* map = location->GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TitleText(), "1. West line - Location/Size,[mm] [Linear]");
    EXPECT_EQ(Shown(*map), reviewed);
    EXPECT_EQ(std::uint64_t(reviewed) * 2, LocatedHits(files[0])) << "the group's file was written again";
    EXPECT_EQ(program->Kernel().m_bLoading.load(), 0);
    map->grab().save(RenderPath("located-after-edit.png"));
}

// The hit records of a group's located-event file, in their order: each record's tag and body.
// (The kernel's interval lists that a group writes beside them are the recording's records
// read back, which a live group has not got.)
using LocRecord = std::pair<std::uint32_t, std::string>;
std::vector<LocRecord> HitRecordsOf(const fs::path& file)
{
    std::vector<LocRecord> records;
    loc_test::ForEachRecord(file, [&records](std::uint32_t tag, const char* body) {
        if ((tag & 0xFFFF) == 5)
            records.emplace_back(tag, std::string(body, tag >> 16));
    });
    return records;
}

std::string Describe(const LocRecord& record)
{
    std::ostringstream out;
    out << "kind " << (record.first & 0xFFFF);
    if ((record.first & 0xFFFF) == 5 && record.second.size() >= sizeof(TAG_EV_DATA_OUT)) {
        TAG_EV_DATA_OUT h{};
        std::memcpy(&h, record.second.data(), sizeof h);
        out << " channel " << h.channel + 1 << " at " << h.sec << "." << std::setw(6) << std::setfill('0') << h.usec
            << " mark " << LocHit::Mark(h) << " x " << std::bit_cast<std::int32_t>(h.x);
    }
    return out.str();
}

// The hit records of a group's file written live against those the batch locator wrote from
// the recording: the same records in the same order.
void ExpectSameHitRecords(const fs::path& liveFile, const fs::path& locatedFile, const std::string& name)
{
    const std::vector<LocRecord> live = HitRecordsOf(liveFile);
    const std::vector<LocRecord> located = HitRecordsOf(locatedFile);
    EXPECT_GT(LocatedHits(liveFile), 0u) << name;
    // The records only one of the files holds, in their order.
    std::vector<LocRecord> liveSorted = live, locatedSorted = located, onlyLive, onlyLocated;
    std::sort(liveSorted.begin(), liveSorted.end());
    std::sort(locatedSorted.begin(), locatedSorted.end());
    std::set_difference(liveSorted.begin(), liveSorted.end(), locatedSorted.begin(), locatedSorted.end(),
                        std::back_inserter(onlyLive));
    std::set_difference(locatedSorted.begin(), locatedSorted.end(), liveSorted.begin(), liveSorted.end(),
                        std::back_inserter(onlyLocated));
    std::ostringstream shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyLive.size(), 8); ++i)
        shown << "\n  only live: " << Describe(onlyLive[i]);
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyLocated.size(), 8); ++i)
        shown << "\n  only from the file: " << Describe(onlyLocated[i]);
    EXPECT_TRUE(onlyLive.empty() && onlyLocated.empty())
        << name << ": of " << live.size() << " records live and " << located.size() << " from the file, "
        << onlyLive.size() << " only live, " << onlyLocated.size() << " only from the file" << shown.str();
    std::size_t differing = 0;
    std::string first;
    for (std::size_t i = 0; i < std::min(live.size(), located.size()); ++i)
        if (live[i] != located[i] && differing++ == 0)
            first = "record " + std::to_string(i) + ": live " + Describe(live[i]) + ", from the file " +
                    Describe(located[i]);
    EXPECT_EQ(live.size(), located.size()) << name;
    EXPECT_EQ(differing, 0u) << name << ": of " << live.size() << " records, first " << first;
}

// Runs `press` at the first event the program handles once `due` holds, wherever the program
// serves that event.
class EventWhen : public QObject {
public:
    EventWhen(std::function<bool()> due, std::function<void()> press) : due_(std::move(due)), press_(std::move(press))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!pressed_ && due_()) {
            pressed_ = true;
            press_();
        }
        return false;
    }

private:
    std::function<bool()> due_;
    std::function<void()> press_;
    bool pressed_ = false;
};

// The groups a recording is located by, live and from its data file.
struct LiveGroups {
    const char* name;
    std::vector<TAG_LOC_GROUP> (*make)(const fs::path& folder);
};

std::vector<TAG_LOC_GROUP> PacksOnAPlate(const fs::path& folder)
{
    return {PlateByPacks((folder / "packs.qrd").string())};
}

std::vector<TAG_LOC_GROUP> PacksAndZones(const fs::path& folder)
{
    TAG_LOC_GROUP packs = PlateByPacks((folder / "packs.qrd").string());
    TAG_LOC_GROUP zones = Zones((folder / "zones.qrd").string());
    return {packs, zones};
}

std::vector<TAG_LOC_GROUP> CellsOnAPlate(const fs::path& folder)
{
    return {PlateByCells((folder / "cells.qrd").string())};
}

// A sphere of radius 1000 mm with a sensor on each channel, three on the equator and one
// above it (arcs in mm along the equator and a meridian), locating packs of hits in belt
// mode on a 50 mm grid.
TAG_LOC_GROUP SphereByBelts(const std::string& output)
{
    TAG_LOC_GROUP sphere;
    sphere.Valid = 1;
    sphere.SchemeType = LOC_SPHERE;
    sphere.Name = "Globe";
    sphere.CellKind = 2;
    sphere.Orientation = 1; // its sensors listed as they are, no gore points
    sphere.WidthMm = 2000;
    sphere.VelocityMs = 3000;
    sphere.TypeScale = 3000;
    sphere.MinCellSizeMm = 50;
    sphere.MaxAreaSize = 1000;
    sphere.MinPackHits = 3;
    sphere.MaxHitsUsed = 4;
    sphere.Sensors3D = {{0, 0, 0, 0, 0, 0}, {1, 0, 2094, 0, 0, 0}, {2, 0, 4189, 0, 0, 0}, {3, 0, 1047, 1000, 0, 0}};
    sphere.SensorCount = 4;
    sphere.PackParams.processing = 1;
    sphere.PackParams.objectSizeMm = 3142; // half the circumference
    sphere.OutputFile = output;
    sphere.WriteFile = 1;
    return sphere;
}

std::vector<TAG_LOC_GROUP> CellsAndASphere(const fs::path& folder)
{
    return {PlateByCells((folder / "cells.qrd").string()), SphereByBelts((folder / "globe.qrd").string())};
}

void PrintTo(const LiveGroups& groups, std::ostream* out) { *out << groups.name; }

class LiveAgainstRecordingTest : public LocatedEventsTest, public ::testing::WithParamInterface<LiveGroups> {};

// The modules send fast on every channel, and the operator stops the measurement while they
// do: each group's file, written live, holds record for record what the batch locator writes
// from the recording, from its first second to its last hit.
TEST_P(LiveAgainstRecordingTest, AFastRecordingStoppedByTheOperatorIsLocatedLiveAsFromItsFile)
{
    const std::vector<TAG_LOC_GROUP> groups = GetParam().make(dir.path());
    ASSERT_NO_FATAL_FAILURE(OpenGroups(groups));
    ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", 100000));
    CKernel& kernel = program->Kernel();
    FindAction(*frame, "&Start")->trigger();
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 2000, 11);
    hits.averagePeriodMs = 1000;
    emulator->startHits(hits);
    // Three seconds of hits and more, then the Stop while the modules send on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= 3 * 2000 * kChannels; }, kTimeoutMs))
        << Questions();
    FindAction(*frame, "S&top")->trigger();
    const auto completed = [&] {
        for (const TAG_LOC_GROUP& g : groups)
            if (loc_test::MeasHeaderOf(g.OutputFile).stopTime == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && completed(); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();

    const fs::path batch = dir / "batch";
    std::string printed;
    const int status = test_support::RunCommand(std::string(LOCATE_FILE_PROGRAM) + " --lfg '" +
                                                    (dir / "deck.lfg").string() + "' --data '" +
                                                    (DataFolder() / "Tank.qrd").string() + "' --out '" +
                                                    batch.string() + "' 2>&1",
                                                &printed);
    ASSERT_EQ(status, 0) << printed;
    for (const TAG_LOC_GROUP& g : groups)
        ExpectSameHitRecords(g.OutputFile, batch / fs::path(g.OutputFile).filename(), g.Name);
}

INSTANTIATE_TEST_SUITE_P(Groups, LiveAgainstRecordingTest,
                         ::testing::Values(LiveGroups{"PacksOnAPlate", PacksOnAPlate},
                                           LiveGroups{"PacksAndZones", PacksAndZones},
                                           LiveGroups{"CellsOnAPlate", CellsOnAPlate},
                                           LiveGroups{"CellsAndASphere", CellsAndASphere}),
                         [](const ::testing::TestParamInfo<LiveGroups>& info) { return info.param.name; });

// The measurement restarts at its pulse limit while the modules send fast, and the operator
// stops the next one: each recording's hits are located live in its own measurement, the
// hits after the limit in the next one with the hits that follow them, so that each
// measurement's live file holds the hit records the batch locator finds in its recording.
TEST_F(LocatedEventsTest, AMeasurementRestartedAtItsLimitIsLocatedLiveAsEachRecording)
{
    const fs::path packs = dir / "packs.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenGroup(PlateByPacks(packs.string())));
    // The live file of each measurement, as the location begins the next one's.
    std::vector<fs::path> liveFiles;
    FrameNotifyHost& notify = *dynamic_cast<MainFrameHost&>(*program->Frame()).Notify();
    notify.location = [&, others = std::move(notify.location)](std::uint32_t code, std::intptr_t argument) {
        if (code == KN_READYLOC && fs::exists(packs)) {
            liveFiles.push_back(dir / ("packs-" + std::to_string(liveFiles.size() + 1) + ".qrd"));
            fs::copy_file(packs, liveFiles.back());
        }
        if (others)
            others(code, argument);
    };
    const fs::path data = DataFolder();
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto* restart = static_cast<CMeasDetailsDlg&>(d).item<QCheckBox>(CMeasDetailsDlg::IDC_RESTART);
            if (restart != nullptr && !restart->isChecked())
                restart->click();
            return FillDetails(d, data, "Tank.qrd", 12000);
        });
        FindAction(*frame, "&New Measurement")->trigger();
    }
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    CKernel& kernel = program->Kernel();
    start->trigger();
    emulator->startHits(HitsOnEveryChannel(kChannels, 2000, 13));
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveFiles.size() == 1 && kernel.GetSystemState() == 1; }, kTimeoutMs))
        << Questions();
    const std::uint64_t atRestart = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > atRestart + 4000; }, kTimeoutMs));
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return kernel.GetSystemState() == 0 && loc_test::MeasHeaderOf(packs).stopTime != 0; }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    liveFiles.push_back(packs);

    std::vector<fs::path> recordings;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().extension() == ".qrd")
            recordings.push_back(entry.path());
    std::sort(recordings.begin(), recordings.end(), [](const fs::path& a, const fs::path& b) {
        return loc_test::MeasHeaderOf(a).startTime < loc_test::MeasHeaderOf(b).startTime ||
               (loc_test::MeasHeaderOf(a).startTime == loc_test::MeasHeaderOf(b).startTime && a < b);
    });
    ASSERT_EQ(recordings.size(), 2u) << Listing(data);
    for (std::size_t m = 0; m < 2; ++m) {
        const fs::path batch = dir / ("batch-" + std::to_string(m + 1));
        std::string printed;
        const int status = test_support::RunCommand(std::string(LOCATE_FILE_PROGRAM) + " --lfg '" +
                                                        (dir / "deck.lfg").string() + "' --data '" +
                                                        recordings[m].string() + "' --out '" + batch.string() +
                                                        "' 2>&1",
                                                    &printed);
        ASSERT_EQ(status, 0) << printed;
        ExpectSameHitRecords(liveFiles[m], batch / packs.filename(), "measurement " + std::to_string(m + 1));
    }
}


// How a restart's limit is set for the test: the pulse limit in the details dialog, or a
// time limit given to the kernel after New Measurement.
struct RestartLimit {
    const char* name;
    std::int32_t pulses;
    std::uint32_t seconds; // 0: none
    std::uint64_t maxHits;
};

void PrintTo(const RestartLimit& limit, std::ostream* out) { *out << limit.name; }

class StopAtARestartTest : public LocatedEventsTest, public ::testing::WithParamInterface<RestartLimit> {};

// The operator presses Stop as a limit's restart stops the modules, whose burst past the
// limit the data thread is still decoding, and closes the window once the stop is done: the
// Stop ends the series, the limit's recording takes the hits after the limit, and the group's
// file holds, record for record, what the batch locator finds in that recording, those hits
// included.
TEST_P(StopAtARestartTest, ThenExitLocatesTheLastRecordingLiveAsFromItsFile)
{
    const RestartLimit& limit = GetParam();
    const fs::path packs = dir / "packs.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenGroup(PlateByPacks(packs.string())));
    const fs::path data = DataFolder();
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto* restart = static_cast<CMeasDetailsDlg&>(d).item<QCheckBox>(CMeasDetailsDlg::IDC_RESTART);
            if (restart != nullptr && !restart->isChecked())
                restart->click();
            return FillDetails(d, data, "Tank.qrd", limit.pulses);
        });
        FindAction(*frame, "&New Measurement")->trigger();
    }
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    CKernel& kernel = program->Kernel();
    if (limit.seconds != 0) {
        // The details dialog counts the limit in minutes: the kernel is given seconds directly.
        kernel.D_SetIsType(1, 0, 0, 0, 0);
        kernel.D_SetRealLimitTime(0, limit.seconds, 1000000);
    }
    // Once the restart's stop has reached the modules the program serves events only while it
    // waits for the data thread: the Stop is pressed at the first of them, as an event of its own.
    // The data thread is held from the limit on (before the restart's call is served) and let go
    // as Stop is pressed, so that wait lasts until the press whatever the load.
    std::atomic<bool> modulesStopping{false};
    emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
        constexpr std::uint32_t kStopCode = 21;
        if (entry.command && entry.command->code() == kStopCode && entry.command->index == 0)
            modulesStopping = true;
    });
    bool pressed = false;
    bool runningAtThePress = false;
    DataReaderHold reader;
    EventWhen presser([&] { return reader.Held() && modulesStopping.load(); },
                      [&] {
                          QTimer::singleShot(0, frame, [&] {
                              runningAtThePress = kernel.GetSystemState() == 1u;
                              reader.Release();
                              FindAction(*frame, "S&top")->trigger();
                              pressed = true;
                          });
                      });
    // Installed last, asked first: the hold is taken at the first event after the limit.
    bool heldAtTheLimit = false;
    EventWhen holder([&] { return DataReaderHold::LimitFell(kernel); },
                     [&] { heldAtTheLimit = reader.Take(); });
    qApp->installEventFilter(&presser);
    qApp->installEventFilter(&holder);
    // Events come while the restart's stop waits, whatever else the program does then.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(10);
    start->trigger();
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 5000, 19);
    hits.maxHits = limit.maxHits;
    // The time limit counts the modules' averaging periods.
    if (limit.seconds != 0)
        hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    const bool done = QTest::qWaitFor([&] { return pressed; }, 60000);
    qApp->removeEventFilter(&holder);
    qApp->removeEventFilter(&presser);
    reader.Release();
    emulator->journal().setObserver({});
    ASSERT_TRUE(done) << Questions();
    EXPECT_TRUE(heldAtTheLimit) << "the data thread was not held at the limit";
    EXPECT_TRUE(runningAtThePress) << "pressed after the restart's stop had ended";
    // The window closed as soon as the program lets it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0u; }, kTimeoutMs)) << Questions();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    emulator->stopHits();

    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(packs);
    EXPECT_NE(head.stopTime, 0) << "the group's file was left open";
    const fs::path recording = ReadCfgUtf8(head.dataFileName, sizeof head.dataFileName);
    ASSERT_TRUE(fs::exists(recording)) << recording << "\n" << Listing(data);
    const fs::path batch = dir / "batch";
    std::string printed;
    const int status = test_support::RunCommand(std::string(LOCATE_FILE_PROGRAM) + " --lfg '" +
                                                    (dir / "deck.lfg").string() + "' --data '" + recording.string() +
                                                    "' --out '" + batch.string() + "' 2>&1",
                                                &printed);
    ASSERT_EQ(status, 0) << printed;
    ExpectSameHitRecords(packs, batch / packs.filename(), recording.filename().string());
}

INSTANTIATE_TEST_SUITE_P(Limits, StopAtARestartTest,
                         ::testing::Values(RestartLimit{"pulses", 2500, 0, 2500 + 6000},
                                           RestartLimit{"time", 100000, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A group's file is made only for a measurement that records. After a measurement has
// filled it, the modules log in again without one that records: for a New Measurement never
// started, or after the link was lost and came back. The file keeps the finished
// measurement's events and final head, byte for byte, through that login and Exit, and no
// file is left for the measurement that never started. Made at the login, it was emptied, given
// a head naming the last recording or none, and took the records of any block before Exit.
TEST_F(LocatedEventsTest, AGroupsFileIsMadeOnlyForAMeasurementThatRecords)
{
    CKernel* kernel = nullptr;
    const auto logins = [&] {
        const std::string console = KernelConsole(*kernel);
        std::size_t n = 0;
        for (auto at = console.find("Hardware final initialization completed."); at != std::string::npos;
             at = console.find("Hardware final initialization completed.", at + 1))
            ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::function<void()> login;
    };
    const Case cases[] = {
        {"a New Measurement never started",
         // Start offered: the modules have logged in for it.
         [&] { ASSERT_TRUE(PrepareMeasurement(*frame, "Never.qrd", 100000)); }},
        {"the link lost and back",
         [&] {
             const std::size_t before = logins();
             emulator->closeConnections();
             ASSERT_TRUE(QTest::qWaitFor([&] { return logins() > before; }, kTimeoutMs))
                 << "the modules came not back\n" << Questions() << KernelConsole(*kernel);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path deck = dir / "deck.qrd";
        ASSERT_NO_FATAL_FAILURE(OpenDeck(deck));
        kernel = &program->Kernel();
        ASSERT_NO_FATAL_FAILURE(Measure());
        ASSERT_GT(LocatedHits(deck), 0u);
        const std::vector<char> finished = FileBytes(deck);
        ASSERT_NE(loc_test::MeasHeaderOf(deck).stopTime, 0);
        ASSERT_NO_FATAL_FAILURE(c.login());
        EXPECT_TRUE(FileBytes(deck) == finished) << "at the login";
        frame->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
        program.reset();
        EXPECT_TRUE(FileBytes(deck) == finished) << "after Exit; its head "
                                              << (loc_test::MeasHeaderOf(deck).stopTime == 0 ? "open" : "closed");
        EXPECT_FALSE(fs::exists(DataFolder() / "Never.qrd")) << Listing(DataFolder());
        fs::remove(deck);
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder());
    }
}

} // namespace
