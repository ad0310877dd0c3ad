// Save folders as laboratories name them: long ones, letters outside ASCII, a "#" and spaces,
// a read-only file system, a folder the user may not write. New Measurement with automatic
// restart either makes every file under exactly the name the operator sees, in the folder he
// chose, the waveform file beside its data file, every hit and waveform the modules send in
// one of them; or it refuses before anything records, saying why (the limit of the header's
// name field, the file system's own words).
#include "tests/support/TypedPaths.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/ShownPrompt.h"
#include "tests/support/WithoutFileOverride.h"
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "kernel/config/CConfigMan.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QCheckBox>

#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSeriesPulseLimit = 600;

struct TypedPath {
    const char* kind;
    fs::path folder;  // relative to the data folder
    std::string name;  // typed into the dialog, no extension
};

class PathsAsTypedTest : public OperatorTest {
protected:
    // The boxes are the program's own, shown as the operator meets them and rendered, named
    // after the test (AE_RENDER_DIR keeps them).
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4851));
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        shown.prefix = QString("paths-%1").arg(QString(test->name()).replace('/', '-'));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &shown;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    // Each box showed a text under the program's caption, with no place-holder left unfilled
    // (a missing string reads as an empty text).
    void TearDown() override
    {
        for (const ShownPrompt::Shown& box : shown.shown) {
            EXPECT_EQ(box.caption, sorvikStrings().get(CMainApp::kAppNameText)) << box.png;
            EXPECT_FALSE(box.text.empty()) << box.png;
            for (const char* unfilled : {"%s", "%d", "\\n"})
                EXPECT_EQ(box.text.find(unfilled), std::string::npos) << box.png << ": " << box.text;
        }
        OperatorTest::TearDown();
    }

    ShownPrompt shown{prompt};

    // New Measurement into the folder under the name (no extension): data and waveforms,
    // pulse limit with automatic restart, every waveform recorded; OK, or, when the dialog stays
    // open after OK, Cancel. Whether the dialog refused it.
    bool NewMeasurement(const fs::path& folder, const std::string& name)
    {
        bool refused = false;
        const QString typed = QString::fromStdString(name);
        NewMeasurementWith({.folder = folder, .dataName = typed, .oscName = typed, .pulses = kSeriesPulseLimit,
                            .restart = true},
                           [&refused](QDialog& d) {
                               if (DialogRunner::pressOk(d) == plat::IDOK)
                                   return plat::IDOK;
                               refused = true;
                               DialogRunner::pressCancel(d);
                               return d.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
                           });
        return refused;
    }

    // Start, channel 1's waveforms captured and recorded; the modules send hits, each with its
    // waveform.
    void StartRecording()
    {
        ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
        emu::HitOptions hits;
        hits.channels = 1;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 1500;
        hits.averagePeriodMs = 500;
        hits.seed = 23;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        emulator->startHits(hits);
    }

    std::string HeaderDataName() const
    {
        const TAG_MEAS_HEADER& header = frame->MeasHeader();
        return ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName);
    }

    // The names of a series: the typed one, then #01, #02 … in the same folder.
    static std::vector<fs::path> Series(const fs::path& folder, const std::string& name, int restarts,
                                        const char* extension)
    {
        std::vector<fs::path> files{folder / fs::path(plat::toUtf16(name + "." + extension))};
        for (int n = 1; n <= restarts; ++n)
            files.push_back(folder / fs::path(plat::toUtf16(name + (n < 10 ? "#0" : "#") + std::to_string(n) + "." +
                                                            extension)));
        return files;
    }

    // Two restarts, then the modules fall silent and, once the measurement holds what they
    // sent since, Stop.
    void TwoRestartsThenStop(const fs::path& folder, const std::string& name)
    {
        CKernel& kernel = program->Kernel();
        const fs::path second = Series(folder, name, 2, "qrd").back();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return fs::path(plat::toUtf16(HeaderDataName())) == second && kernel.GetSystemState() == 1u &&
                       kernel.H_GetSumEvents() > 0;
            },
            60000))
            << "not recording into " << second << "\n" << Questions() << KernelConsole(kernel);
        emulator->stopHits();
        std::uint64_t closedHits = 0, closedWaves = 0;
        const auto data = Series(folder, name, 2, "qrd");
        const auto osc = Series(folder, name, 2, "osc");
        for (std::size_t i = 0; i + 1 < data.size(); ++i) {
            const auto files = MeasurementReadBack::Read(data[i], osc[i]);
            closedHits += files.hitRecords;
            closedWaves += files.waveforms;
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return kernel.H_GetSumEvents() + closedHits == emulator->hitsSent() &&
                       kernel.D_GetSDONum() + closedWaves == emulator->waveformsSent();
            },
            10000))
            << kernel.H_GetSumEvents() << " + " << closedHits << " hits of " << emulator->hitsSent();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(kernel.GetSystemState(), 0u);
    }

    // Every file the test's data folder holds.
    std::set<fs::path> FilesMade() const
    {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder()))
            if (!entry.is_directory())
                files.insert(entry.path());
        return files;
    }

    // The series' files are all there is, each pair in the folder chosen, and hold every hit
    // and waveform sent.
    void CheckSeries(const TypedPath& typed, const fs::path& folder)
    {
        const auto data = Series(folder, typed.name, 2, "qrd");
        const auto osc = Series(folder, typed.name, 2, "osc");
        std::set<fs::path> expected(data.begin(), data.end());
        expected.insert(osc.begin(), osc.end());
        EXPECT_EQ(FilesMade(), expected) << typed.kind << ": files made\n" << Listing(DataFolder());
        std::uint64_t hits = 0, waves = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto files = MeasurementReadBack::Read(data[i], osc[i]);
            for (const std::string& fault : files.faults)
                ADD_FAILURE() << data[i] << ": " << fault;
            if (i + 1 < data.size())
                EXPECT_EQ(files.hitRecords, kSeriesPulseLimit) << data[i];
            hits += files.hitRecords;
            waves += files.waveforms;
        }
        std::cout << typed.kind << ": sent " << emulator->hitsSent() << " hits and " << emulator->waveformsSent()
                  << " waveforms; the files hold " << hits << " and " << waves << "\n";
        EXPECT_EQ(hits, emulator->hitsSent()) << typed.kind;
        EXPECT_EQ(waves, emulator->waveformsSent()) << typed.kind;
    }

    // The configuration a file's measurement header names.
    static std::string HeadConfigName(const fs::path& file)
    {
        TAG_MEAS_HEADER head{};
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(file_head::MEAS_HEADER_OFFSET));
        in.read(reinterpret_cast<char*>(&head), sizeof head);
        return in ? ReadCfgUtf8(head.cfgFileName, sizeof head.cfgFileName) : std::string("(no head)");
    }

    // Whether a box whose text holds `part` was shown after the first `from`.
    bool Told(const std::string& part, std::size_t from = 0) const
    {
        const auto questions = prompt.questions();
        for (std::size_t i = from; i < questions.size(); ++i)
            if (questions[i].text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Paths the header holds whole, the first restart's numbered name with them: the series goes
// on in the folder chosen under the names shown.
class PathsThatWork : public PathsAsTypedTest, public testing::WithParamInterface<int> {};

TEST_P(PathsThatWork, EveryFileIsMadeUnderItsNameInTheFolderChosenWithEveryHit)
{
    const fs::path root = DataFolder();
    const std::vector<TypedPath> cases = {
        {"a \"#\" and spaces in the folder and the name", "run#7 data", "Tank 1"},
        // 250 characters with the second restart's name.
        {"long ASCII", FolderOfLength(root, u"d", u'd', 250, "Tank#02.qrd").lexically_relative(root), "Tank"},
        // 120 characters with the second restart's name, kept as UTF-16.
        {"long, letters outside ASCII", FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 120, "Tank#02.qrd")
                                            .lexically_relative(root),
         "Tank"},
    };
    const TypedPath& typed = cases[static_cast<std::size_t>(GetParam())];
    const fs::path folder = root / typed.folder;
    fs::create_directories(folder);
    ASSERT_FALSE(NewMeasurement(folder, typed.name)) << typed.kind << " refused:\n" << Questions();
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    ASSERT_NO_FATAL_FAILURE(TwoRestartsThenStop(folder, typed.name));
    CheckSeries(typed, folder);
}

INSTANTIATE_TEST_SUITE_P(Folders, PathsThatWork, testing::Values(0, 1, 2));

// Names the header cannot hold whole: the dialog says so with the limit, stays open, and no
// file is made anywhere.
TEST_F(PathsAsTypedTest, ANameTheHeaderCannotHoldIsRefusedInTheDialogWithTheLimit)
{
    const fs::path root = DataFolder();
    const struct {
        const char* kind;
        fs::path folder;
        std::string name;
        const char* limit;
    } cases[] = {
        {"long ASCII, 275 characters", root / std::string(200, 'd') / std::string(60, 'e'), "Tank#01", "at most 254."},
        {"letters outside ASCII, 151 characters", FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 151, "Tank.qrd"),
         "Tank", "at most 126 of a path with letters outside the code page."},
        // The typed name fits; the first restart's "#01" does not.
        {"the first restart's name too long", FolderOfLength(root, u"d", u'd', 252, "Tank.qrd"), "Tank", "at most 254."},
    };
    for (const auto& c : cases) {
        fs::create_directories(c.folder);
        const std::size_t asked = prompt.count();
        EXPECT_TRUE(NewMeasurement(c.folder, c.name)) << c.kind << ": accepted";
        EXPECT_TRUE(Told(c.limit, asked)) << c.kind << "\n" << Questions();
        EXPECT_TRUE(Told("\nChoose a shorter folder or name.", asked)) << c.kind;
        EXPECT_TRUE(FilesMade().empty()) << c.kind << "\n" << Listing(DataFolder());
        EXPECT_FALSE(Enabled(main_cmd::Start)) << c.kind;
    }
}

// The configuration in use, kept where its path is longer than the header's field: Save Config
// refuses the name with the limit, and one put there otherwise and opened makes New
// Measurement say so with the limit before anything records (the files' heads would name a cut
// path); one the header holds is saved and named whole in the data file's head.
TEST_F(PathsAsTypedTest, AConfigurationPathTheHeaderCannotHoldIsRefusedBeforeAnythingRecords)
{
    const fs::path root = DataFolder().parent_path() / "cfg";
    const struct {
        const char* kind;
        fs::path config;
        const char* limit;  // empty: the header holds it
    } cases[] = {
        {"long ASCII, 300 characters", FolderOfLength(root, u"c", u'c', 300, "tank.cfg") / "tank.cfg", "at most 254."},
        {"letters outside ASCII, 140 characters",
         FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 140, "deck.cfg") / "deck.cfg",
         "at most 126 of a path with letters outside the code page."},
        {"letters outside ASCII, 120 characters",
         FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'y', 120, "tank.cfg") / "tank.cfg", ""},
    };
    for (const auto& c : cases) {
        fs::create_directories(c.config.parent_path());
        const std::string shown = plat::toUtf8(c.config.u16string());
        if (*c.limit != 0) {
            const std::size_t before = prompt.count();
            prompt.queueAnswer(plat::IDNO);  // change it: no
            ASSERT_TRUE(NameInFileDialogOf(c.config, [&] { Trigger(main_cmd::SaveConfig); })) << c.kind;
            EXPECT_TRUE(Told("The configuration cannot be saved as " + shown + ": its path has", before))
                << c.kind << "\n" << Questions();
            EXPECT_TRUE(Told(c.limit, before)) << c.kind << "\n" << Questions();
            ASSERT_FALSE(fs::exists(c.config)) << c.kind;
            fs::copy_file(program->Kernel().GetConfigMan()->GetPath(), c.config);
            ASSERT_TRUE(NameInFileDialogOf(c.config, [&] { Trigger(main_cmd::OpenConfig); })) << c.kind;
            ASSERT_EQ(program->Kernel().GetConfigMan()->GetPath(), c.config) << c.kind << "\n" << Questions();
        } else {
            ASSERT_TRUE(NameInFileDialogOf(c.config, [&] { Trigger(main_cmd::SaveConfig); })) << c.kind;
            ASSERT_TRUE(fs::exists(c.config)) << c.kind << "\n" << Questions();
        }
        const std::size_t asked = prompt.count();
        const bool refused = NewMeasurement(DataFolder(), "Tank");
        if (*c.limit == 0) {
            ASSERT_FALSE(refused) << c.kind << "\n" << Questions();
            const TAG_MEAS_HEADER& header = frame->MeasHeader();
            EXPECT_EQ(ReadCfgUtf8(header.cfgFileName, sizeof header.cfgFileName), shown) << c.kind;
            ASSERT_NO_FATAL_FAILURE(StartRecording());
            ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 0; }, kTimeoutMs));
            emulator->stopHits();
            Trigger(main_cmd::Stop);
            ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
            EXPECT_EQ(HeadConfigName(DataFolder() / "Tank.qrd"), shown) << c.kind;
            continue;
        }
        EXPECT_TRUE(refused) << c.kind << ": accepted";
        EXPECT_TRUE(Told("The configuration " + shown + " cannot be named in a measurement file's header: its path has",
                         asked))
            << c.kind << "\n" << Questions();
        EXPECT_TRUE(Told(c.limit, asked)) << c.kind << "\n" << Questions();
        EXPECT_TRUE(FilesMade().empty()) << c.kind << "\n" << Listing(DataFolder());
        EXPECT_FALSE(Enabled(main_cmd::Start)) << c.kind;
    }
}

// Save Config while a measurement that restarts at its limits is paused, under paths the
// header cannot hold: the save is refused with the limit before anything changes, and the
// heads of the files the restarts make after Continue name the configuration in use whole.
TEST_F(PathsAsTypedTest, SaveConfigWhileTheMeasurementIsPausedRefusesAPathTheHeaderCannotHold)
{
    const fs::path root = DataFolder().parent_path() / "cfg";
    const struct {
        const char* kind;
        fs::path config;
        const char* limit;
    } cases[] = {
        {"long ASCII, 300 characters", FolderOfLength(root, u"c", u'c', 300, "tank.cfg") / "tank.cfg", "at most 254."},
        {"letters outside ASCII, 140 characters",
         FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 140, "tank.cfg") / "tank.cfg",
         "at most 126 of a path with letters outside the code page."},
    };
    ASSERT_FALSE(NewMeasurement(DataFolder(), "Tank")) << Questions();
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    const std::string inUse = ReadCfgUtf8(header.cfgFileName, sizeof header.cfgFileName);
    ASSERT_FALSE(inUse.empty());
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 0; }, kTimeoutMs));
    Trigger(main_cmd::Pause);
    for (const auto& c : cases) {
        fs::create_directories(c.config.parent_path());
        const std::size_t asked = prompt.count();
        prompt.queueAnswer(plat::IDNO);  // change it: no
        ASSERT_TRUE(NameInFileDialogOf(c.config, [&] { Trigger(main_cmd::SaveConfig); })) << c.kind;
        EXPECT_TRUE(Told("The configuration cannot be saved as " + plat::toUtf8(c.config.u16string()) +
                             ": its path has",
                         asked))
            << c.kind << "\n" << Questions();
        EXPECT_TRUE(Told(c.limit, asked)) << c.kind << "\n" << Questions();
        EXPECT_FALSE(fs::exists(c.config)) << c.kind;
        EXPECT_EQ(ReadCfgUtf8(header.cfgFileName, sizeof header.cfgFileName), inUse) << c.kind;
    }
    Trigger(main_cmd::Pause);  // Continue
    ASSERT_NO_FATAL_FAILURE(TwoRestartsThenStop(DataFolder(), "Tank"));
    for (const char* extension : {"qrd", "osc"})
        for (const fs::path& file : Series(DataFolder(), "Tank", 2, extension))
            EXPECT_EQ(HeadConfigName(file), inUse) << file;
}

// A file system that takes no file, and a folder the user may not write into: New Measurement
// says what stands in the way and leaves the measurement unprepared.
TEST_F(PathsAsTypedTest, AFolderThatTakesNoFileIsToldWithItsCause)
{
    const fs::path readOnly = DataFolder() / "card";
    const fs::path locked = DataFolder() / "locked";
    fs::create_directories(readOnly);
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    prompt.setDefaultAnswer(plat::IDNO);
    {
        const ReadOnlyMount card(readOnly);
        if (!card.mounted()) {
            std::cout << "no read-only file system here: " << card.why() << "\n";
        } else {
            const std::size_t asked = prompt.count();
            EXPECT_FALSE(NewMeasurement(readOnly, "R#02"));
            EXPECT_TRUE(Told("File " + (readOnly / "R#02.qrd").string() +
                                 " cannot be created: Read-only file system.\nChange it?",
                             asked))
                << Questions();
            EXPECT_FALSE(Told("Invalid path", asked)) << Questions();
            EXPECT_FALSE(Enabled(main_cmd::Start));
        }
    }
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(locked.c_str()));
        const std::size_t asked = prompt.count();
        EXPECT_FALSE(NewMeasurement(locked, "Tank"));
        EXPECT_TRUE(Told("File " + (locked / "Tank.qrd").string() + " cannot be created: Permission denied.\nChange it?",
                         asked))
            << Questions();
        EXPECT_FALSE(Enabled(main_cmd::Start));
    }
    EXPECT_TRUE(FilesMade().empty()) << Listing(DataFolder());
}

// Save Config onto a file the user may not write, and onto a read-only file system: the cause
// is said, as the other saves say it, and the file stays as it was.
TEST_F(PathsAsTypedTest, SaveConfigSaysWhatStandsInTheWay)
{
    const fs::path readOnly = DataFolder() / "card";
    fs::create_directories(readOnly);
    const fs::path kept = DataFolder() / "kept.cfg";
    std::ofstream(kept) << "kept";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(kept.c_str()));
        const std::size_t asked = prompt.count();
        prompt.queueAnswer(plat::IDYES);  // overwrite it
        prompt.queueAnswer(plat::IDNO);   // change it: no
        ASSERT_TRUE(NameInFileDialogOf(kept, [&] { Trigger(main_cmd::SaveConfig); }));
        EXPECT_TRUE(Told("File " + kept.string() + " cannot be saved: Permission denied.\nChange it?", asked))
            << Questions();
    }
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");

    const ReadOnlyMount card(readOnly);
    if (!card.mounted()) {
        std::cout << "no read-only file system here: " << card.why() << "\n";
        return;
    }
    const std::size_t asked = prompt.count();
    prompt.queueAnswer(plat::IDNO);
    ASSERT_TRUE(NameInFileDialogOf(readOnly / "tank.cfg", [&] { Trigger(main_cmd::SaveConfig); }));
    EXPECT_TRUE(Told("File " + (readOnly / "tank.cfg").string() + " cannot be saved: Read-only file system.\nChange it?",
                     asked))
        << Questions();
}

} // namespace
