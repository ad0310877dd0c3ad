// A location group's file on a disk that fills, against the module emulator: the program
// locates a plate's events into its file on a small disk of its own (FullDisk) while the data
// file records elsewhere. The full disk is told once; the group's file, if left, opens, holds
// whole records and a head that counts the located hits it holds; a file whose heads did not
// fit is not left at all. The measurement's data file records on.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/FullDisk.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocalMan.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDeckChannels = 4;

struct GroupFileCase {
    const char* name;
    bool afterFirstRecords; // the disk fills once the file holds records; else before Start
};

class GroupFileOnAFullDiskTest : public LiveFrameTest, public testing::WithParamInterface<GroupFileCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kDeckChannels, 4861));
        fs::create_directories(locatedFolder);
    }
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with the plate "Deck" on the command line, writing its located
    // events to `located`.
    void OpenDeck()
    {
        const fs::path lfg = dir / "deck.lfg";
        loc_test::WriteLfg(lfg, {loc_test::DeckPlate(located.string())}, kDeckChannels);
        program = std::make_unique<CMainApp>(ProgramOptions({lfg}));
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(dynamic_cast<MainFrameHost&>(*program->Frame()).Location()->Manager().GroupCount(), 1u)
            << Questions();
    }

    std::size_t BoxesNaming(const fs::path& file) const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text.find(file.string()) != std::string::npos ? 1 : 0;
        return n;
    }

    const fs::path locatedFolder = dir / "located";
    const fs::path located = locatedFolder / "Deck.qrd";
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
};

TEST_P(GroupFileOnAFullDiskTest, IsToldOnceAndLeftWholeWithAHeadCountingWhatItHolds)
{
    const GroupFileCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenDeck());
    std::optional<FullDisk> disk;
    if (!c.afterFirstRecords)
        disk.emplace(locatedFolder, 200); // less than the file's heads
    ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", 8000));
    CKernel& kernel = program->Kernel();
    FindAction(*frame, "&Start")->trigger();
    emu::HitOptions hits = HitsOnEveryChannel(kDeckChannels, 400, 7);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    if (c.afterFirstRecords) {
        // The file's heads and image, then the first located events: the disk fills then.
        std::uintmax_t created = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::error_code ec;
                const std::uintmax_t now = fs::file_size(located, ec);
                if (ec)
                    return false;
                if (created == 0)
                    created = now;
                return now > created;
            },
            kTimeoutMs))
            << Questions();
        disk.emplace(locatedFolder, 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && LimitBoxShown(); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    disk.reset();

    EXPECT_EQ(BoxesNaming(located), 1u) << "the full disk is told once\n" << Questions();
    EXPECT_GT(fs::file_size(DataFolder() / "Tank.qrd"), 100000u) << "the data file recorded on";
    if (!c.afterFirstRecords) {
        EXPECT_FALSE(fs::exists(located)) << fs::file_size(located) << " B left of a file whose heads did not fit";
        return;
    }
    ASSERT_TRUE(fs::exists(located));
    std::uint64_t marked = 0;
    ASSERT_TRUE(loc_test::ForEachHit(located, [&marked](const TAG_EV_DATA_OUT& h) {
        marked += LocHit::Mark(h) == LocHit::kMarkLocated;
    })) << "the group's file opens, its records whole";
    EXPECT_GT(marked, 0u) << "the located events written before the disk filled";
    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(located);
    EXPECT_NE(head.stopTime, 0) << "the file's final heads were written";
    EXPECT_EQ(head.pulsesSum, static_cast<std::int32_t>(marked)) << "the head counts the located hits it holds";
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupFileOnAFullDiskTest,
                         testing::Values(GroupFileCase{"FillsWhileLocating", true},
                                         GroupFileCase{"NoRoomForItsHeads", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
