// A location group's file in folders as laboratories name them, against the module emulator:
// long ones, letters outside ASCII, a "#" and spaces. A measurement to its pulse limit writes
// the group's file under exactly its name, nothing beside it, with every located hit that the
// batch locator finds in the recording and a head that counts them. A read-only file system
// and a file the user may not write are told with their cause, get no file, and the
// measurement records on.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/TypedPaths.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/WithoutFileOverride.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocalMan.h"
#include "common/CfgText.h"
#include "platform/Utf.h"

#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>

#include <sys/wait.h>

namespace group_file_paths {

namespace fs = std::filesystem;

constexpr std::uint32_t kDeckChannels = 4;

class GroupFilePathsTest : public LiveFrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kDeckChannels, 4871));
        fs::create_directories(root);
    }
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with the plate "Deck" on the command line writing to `located`, then
    // a measurement to its pulse limit.
    void MeasureInto(const fs::path& located)
    {
        ASSERT_NO_FATAL_FAILURE(OpenDeck(located));
        ASSERT_NO_FATAL_FAILURE(Measure());
    }
    void OpenDeck(const fs::path& located) { OpenDeck(located, dir / "deck.lfg"); }
    void OpenDeck(const fs::path& located, const fs::path& lfg)
    {
        loc_test::WriteLfg(lfg, {loc_test::DeckPlate(plat::toUtf8(located.u16string()))}, kDeckChannels);
        program = std::make_unique<CMainApp>(ProgramOptions({lfg}));
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(dynamic_cast<MainFrameHost&>(*program->Frame()).Location()->Manager().GroupCount(), 1u)
            << Questions();
    }
    void Measure()
    {
        ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", 3000));
        emu::HitOptions hits = HitsOnEveryChannel(kDeckChannels, 400, 7);
        hits.averagePeriodMs = 500;
        ASSERT_TRUE(MeasureToPulseLimit(program->Kernel(), *FindAction(*frame, "&Start"), hits)) << Questions();
    }

    // The located hits the batch locator finds in the recording, into a group file named as
    // `located`.
    std::uint64_t LocatedFromTheRecording(const fs::path& located)
    {
        const fs::path batch = dir / "batch";
        const std::string command = std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "deck.lfg").string() +
                                    "' --data '" + (DataFolder() / "Tank.qrd").string() + "' --out '" +
                                    batch.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        return loc_test::LocatedHits(batch / located.filename());
    }

    std::size_t BoxesNaming(const fs::path& file, const std::string& cause) const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text.find(file.string()) != std::string::npos &&
                         question.text.find(cause) != std::string::npos
                     ? 1
                     : 0;
        return n;
    }

    const fs::path root = dir / "located";
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
};

struct Folder {
    const char* kind;
    fs::path (*folder)(const fs::path& root);
    const char* name;
};

class GroupFileInAFolderAsTyped : public GroupFilePathsTest, public testing::WithParamInterface<Folder> {};

TEST_P(GroupFileInAFolderAsTyped, IsMadeUnderItsNameWithEveryLocatedHit)
{
    const Folder& c = GetParam();
    const fs::path folder = c.folder(root);
    fs::create_directories(folder);
    const fs::path located = folder / fs::path(plat::toUtf16(c.name));
    ASSERT_NO_FATAL_FAILURE(MeasureInto(located));
    program.reset();
    EXPECT_EQ(FilesUnder(root), std::set<fs::path>{located}) << c.kind;
    const std::uint64_t inFile = fs::exists(located) ? loc_test::LocatedHits(located) : 0;
    const std::uint64_t expected = LocatedFromTheRecording(located);
    std::cout << c.kind << ": " << expected << " located from the recording, " << inFile
              << " in the group's file\n";
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(inFile, expected) << c.kind;
    std::uint64_t marked = 0;
    ASSERT_TRUE(loc_test::ForEachHit(located, [&marked](const TAG_EV_DATA_OUT& h) {
        marked += LocHit::Mark(h) == LocHit::kMarkLocated;
    }));
    EXPECT_EQ(loc_test::MeasHeaderOf(located).pulsesSum, static_cast<std::int32_t>(marked)) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GroupFileInAFolderAsTyped,
    testing::Values(Folder{"a \"#\" and spaces", [](const fs::path& r) { return r / "run#7 data" / "Tank #1"; },
                           "Deck #1 run#2.qrd"},
                    // 255 characters: the scheme's field keeps 259.
                    Folder{"long ASCII", [](const fs::path& r) { return FolderOfLength(r, u"d", u'd', 255, "Deck.qrd"); },
                           "Deck.qrd"},
                    // 125 characters with letters outside ASCII: the field keeps 129.
                    Folder{"long, letters outside ASCII",
                           [](const fs::path& r) {
                               return FolderOfLength(r, u"Pr\u00fcfstand S\u00fcd/", u'x', 125, "Deck\xc3\xa4.qrd");
                           },
                           "Deck\xc3\xa4.qrd"}),
    [](const auto& info) { return std::to_string(info.index); });

// The head of a group's file names the location scheme and the group. A scheme kept where its
// path leaves no room for both in the head's field is named by its file name, never by a path
// cut short.
class SchemeNamedInTheHead : public GroupFilePathsTest, public testing::WithParamInterface<int> {};

TEST_P(SchemeNamedInTheHead, WithoutCuttingIt)
{
    const struct {
        const char* kind;
        fs::path lfg;
        std::string named;
    } cases[] = {
        {"a short path", dir / "short" / "deck.lfg", (dir / "short" / "deck.lfg").string() + "-Deck"},
        {"long ASCII, 300 characters", FolderOfLength(dir.path(), u"s", u's', 300, "deck.lfg") / "deck.lfg",
         "deck.lfg-Deck"},
        {"letters outside ASCII, 140 characters",
         // No space: the test's command line is split at spaces.
         FolderOfLength(dir.path(), u"Pr\u00fcfstand-S\u00fcd/", u'x', 140, "deck.lfg") / "deck.lfg",
         "deck.lfg-Deck"},
    };
    const auto& c = cases[static_cast<std::size_t>(GetParam())];
    fs::create_directories(c.lfg.parent_path());
    const fs::path located = root / "Deck.qrd";
    ASSERT_NO_FATAL_FAILURE(OpenDeck(located, c.lfg));
    ASSERT_NO_FATAL_FAILURE(Measure());
    program.reset();
    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(located);
    EXPECT_EQ(plat::toUtf8(ReadCfgText(head.locationInfo, sizeof head.locationInfo)), c.named) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeNamedInTheHead, testing::Values(0, 1, 2));

TEST_F(GroupFilePathsTest, AFolderThatTakesNoFileIsToldWithItsCause)
{
    const fs::path card = root / "card #2";
    fs::create_directories(card);
    const ReadOnlyMount readOnly(card);
    if (!readOnly.mounted())
        GTEST_SKIP() << "no read-only file system here: " << readOnly.why();
    const fs::path located = card / "Deck.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureInto(located));
    EXPECT_EQ(BoxesNaming(located, "Access to file is denied. Read-only file system."), 1u) << Questions();
    EXPECT_TRUE(fs::is_empty(card));
    EXPECT_GT(fs::file_size(DataFolder() / "Tank.qrd"), 100000u) << "the data file recorded on";
}

TEST_F(GroupFilePathsTest, AFileThatMayNotBeWrittenIsToldWithItsCauseAndKept)
{
    const fs::path kept = root / "kept #1.qrd";
    std::ofstream(kept) << "kept";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_NO_FATAL_FAILURE(OpenDeck(kept));
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(kept.c_str()));
        ASSERT_NO_FATAL_FAILURE(Measure());
    }
    EXPECT_EQ(BoxesNaming(kept, "\nOS err code = 13\nDescription = Access to file is denied."), 1u) << Questions();
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_EQ(FilesUnder(root), std::set<fs::path>{kept});
}

// A group named only by its file (as a new group's default is) writes it beside the
// measurement's recording, where its reader looks, and nothing into the folder the program
// was started from.
TEST_F(GroupFilePathsTest, ANameWithoutAFolderIsMadeBesideTheRecording)
{
    const fs::path startedIn = dir / "started here";
    fs::create_directories(startedIn);
    const fs::path before = fs::current_path();
    fs::current_path(startedIn);
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{before};
    ASSERT_NO_FATAL_FAILURE(MeasureInto("Deck #1.qrd"));
    program.reset();
    EXPECT_TRUE(fs::is_empty(startedIn)) << Listing(startedIn);
    const fs::path beside = DataFolder() / "Deck #1.qrd";
    ASSERT_TRUE(fs::exists(beside)) << Listing(DataFolder()) << Questions();
    EXPECT_NE(loc_test::MeasHeaderOf(beside).stopTime, 0);
    EXPECT_GT(loc_test::LocatedHits(beside), 0u);
}

} // namespace group_file_paths
