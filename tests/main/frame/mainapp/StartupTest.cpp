/*
 * Runs the application's start-up over temporary folders, an in-memory profile, a scripted prompt
 * and a manual clock, and checks what it opens, asks and remembers. A test first fills the profile
 * or the folders, then calls Start with a command line, and afterwards reads the recording frame,
 * the prompt and the profile. Everything the start-up reads has to be in place before Start,
 * because InitInstance runs inside it.
 */
#include "main/frame/app/CMainApp.h"

#include "LocalNoon.h"
#include "RecordingFrame.h"
#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/RecentFileList.h"
#include "platform/Clock.h"
#include "platform/MemoryProfileStore.h"
#include "platform/ScriptedPrompt.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The application is held by a local of the test body, so it is destroyed before the profile,
// prompt and clock here that it points to.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"current", "program", "load"})
            fs::create_directory(dir / folder);
        // 7 March 2018 is the day that the file-name case expects as aem07_03_18. With the real
        // clock that case would depend on the day it runs.
        clock.setSystemNow(std::chrono::system_clock::from_time_t(LocalNoon(2018, 3, 7)));
    }

    // The application over the test's folders, profile, prompt and clock, its frame recorded.
    std::unique_ptr<CMainApp> Start(const std::string& commandLine)
    {
        CMainApp::Options options;
        options.commandLine = commandLine;
        options.profile = &profile;
        options.prompt = &prompt;
        options.currentFolder = current;
        options.programFolder = program;
        options.clock = &clock;
        options.makeFrame = [this](CMainApp&) {
            auto made = std::make_unique<RecordingFrame>();
            // The raw pointer is taken before ownership passes to the application, so it is valid
            // only as long as the application of the latest Start lives.
            frame = made.get();
            return made;
        };
        auto app = std::make_unique<CMainApp>(std::move(options));
        // The result is kept in a member so that Start can return the application itself. Tests
        // assert it before they use the frame.
        started = app->InitInstance();
        return app;
    }
    // Makes a file that exists but holds no valid content, for cases that depend on where a file
    // is found and not on what is in it.
    static void Touch(const fs::path& file) { std::ofstream(file) << "not a configuration"; }
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }
    // Looks for the part anywhere in a question, so a test can check that a question was not asked
    // without spelling out its paths.
    bool Asked(const std::string& part) const
    {
        for (const std::string& text : Questions())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempDir dir;
    // The trailing slash is needed: the tests append file names straight to the folder's string,
    // and they compare that string, slash included, with what the profile remembers.
    fs::path current = dir.path() / "current/";
    fs::path program = dir.path() / "program/";
    fs::path load = dir.path() / "load/";
    plat::MemoryProfileStore profile;
    plat::ScriptedPrompt prompt{plat::IDYES};
    plat::ManualClock clock;
    RecordingFrame* frame = nullptr;
    bool started = false;
};

TEST_F(StartupTest, ShowsTheFrameTitledWithTheSystemName)
{
    auto app = Start("/p");
    ASSERT_TRUE(started);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app->Frame(), frame);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame->window));
    EXPECT_EQ(frame->window.windowTitle(), " Orvane Zelto (Vesk) ");
    // The kernel's answer is a number, and any nonzero value means offline.
    EXPECT_NE(app->Kernel().IsOffline(), 0);
    EXPECT_TRUE(frame->opened.empty());
}

TEST_F(StartupTest, TheDefaultConfigurationIsFoundInTheCurrentFolder)
{
    // Both folders get a copy, so the case shows that the current folder wins and that no question
    // is asked when it has the file.
    Touch(current / "sorvik.cfg");
    Touch(program / "sorvik.cfg");
    auto app = Start("/p");
    ASSERT_TRUE(started);
    EXPECT_FALSE(Asked("Do you want to load default"));
    // The configuration's folder is remembered for loading and saving configurations.
    EXPECT_EQ(profile.getString("Folders", "CFG_Load"), current.string());
    EXPECT_EQ(profile.getString("Folders", "CFG_Save"), current.string());
}

TEST_F(StartupTest, TheProgramFoldersConfigurationIsAskedFor)
{
    Touch(program / "sorvik.cfg");
    auto app = Start("/p");
    ASSERT_TRUE(started);
    // The question names the folder that was searched and the full path of the file on offer. The
    // program folder is remembered below, so the offer was taken up.
    EXPECT_TRUE(Asked("File sorvik.cfg not found in:\n[" + current.string() +
                      "]\nDo you want to load default\n[" + program.string() + "sorvik.cfg]?"));
    EXPECT_EQ(profile.getString("Folders", "CFG_Load"), program.string());
}

TEST_F(StartupTest, WithoutAnyConfigurationNothingIsAskedOrRemembered)
{
    auto app = Start("/p");
    ASSERT_TRUE(started);
    EXPECT_FALSE(Asked("Do you want to load default"));
    // The fallback "none" tells an entry that was never written from one written as empty text.
    EXPECT_EQ(profile.getString("Folders", "CFG_Load", "none"), "none");
}

TEST_F(StartupTest, ABareFileNameIsOpenedFromTheLoadFolder)
{
    // The folder follows /l and /s without a space. /s stands last and still takes effect. run.qrd
    // has no folder of its own and becomes load/run.qrd.
    auto app = Start("/p /l" + load.string() + " run.qrd w.osc " + current.string() + "c.clb /s" +
                     current.string());
    ASSERT_TRUE(started);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->opened, (std::vector<RecordingFrame::Opened>{
                                 {"QRD", load / "run.qrd"},
                                 {"OSC", load / "w.osc"},
                                 {"CLB", current / "c.clb"}, // it names its own folder
                             }));
    EXPECT_EQ(profile.getString("Folders", "QRD_Load"), load.string());
    EXPECT_EQ(profile.getString("Folders", "OSC_Load"), load.string());
    // A .clb file was opened and /l was given, yet no load folder is remembered for calibration
    // files; only the data and waveform entries take it.
    EXPECT_EQ(profile.getString("Folders", "CLB_Load", "none"), "none");
    // The save folder of the command line is remembered for data and waveform files.
    EXPECT_EQ(profile.getString("Folders", "QRD_Save"), current.string());
    EXPECT_EQ(profile.getString("Folders", "OSC_Save"), current.string());
}

TEST_F(StartupTest, FilesAreOpenedInTheirOrder)
{
    // The names are given in the reverse of the expected order, so the result can only come from
    // sorting by kind. The .emf file is opened as a picture and is recorded as WMF.
    auto app = Start("/p m.ase j.zvp p.emf l.lfg b.clb w.osc a.qrd");
    ASSERT_TRUE(started);
    std::vector<std::string> kinds;
    for (const auto& opened : frame->opened)
        kinds.push_back(opened.first);
    EXPECT_EQ(kinds, (std::vector<std::string>{"QRD", "OSC", "CLB", "LFG", "WMF", "ZVP", "ASE"}));
    EXPECT_EQ(frame->opened[0].second, "a.qrd"); // no load folder: as given
}

TEST_F(StartupTest, AnUnpairedQuoteIsShownOnceAndTheStartGoesOn)
{
    // The line has three quotes, and the last has no partner. The quoted name before it keeps its
    // space and is opened, while neither z nor w opens anything.
    const std::string line = R"(/p "x y.qrd" z "w)";
    auto app = Start(line);
    ASSERT_TRUE(started);
    std::vector<std::string> complaints;
    for (const std::string& text : Questions())
        if (text.rfind("Error Command string", 0) == 0)
            complaints.push_back(text);
    EXPECT_EQ(complaints, std::vector<std::string>{"Error Command string: " + line});
    EXPECT_EQ(frame->opened, (std::vector<RecordingFrame::Opened>{{"QRD", "x y.qrd"}}));
}

TEST_F(StartupTest, ANewDayStartsTheFileNamesAfreshTheSameDayKeepsThem)
{
    // A stored day of aem06_03_18 differs from the clock's day, so both base names become
    // aem07_03_18 and both numbers go back to 1. With aem07_03_18 stored, the names vessel and
    // vesselosc and the numbers 5 and 3 survive.
    const struct {
        const char* storedDay;
        std::tuple<std::string, std::string, int, int> expected;
    } cases[] = {
        {"aem06_03_18", {"aem07_03_18", "aem07_03_18", 1, 1}},
        {"aem07_03_18", {"vessel", "vesselosc", 5, 3}},
    };
    for (const auto& c : cases) {
        // The profile is shared by the rounds, so each one writes all five entries again and does
        // not depend on what the previous start left there.
        profile.setString("Files", "Date", c.storedDay);
        profile.setString("Files", "BaseDataName", "vessel");
        profile.setString("Files", "BaseSDOName", "vesselosc");
        profile.setInt("Files", "NumDataFile", 5);
        profile.setInt("Files", "NumSDOFile", 3);
        auto app = Start("/p");
        ASSERT_TRUE(started);
        const FileCounters& counters = app->Counters();
        EXPECT_EQ(std::tie(counters.BaseDataName, counters.BaseSDOName, counters.NumDataFile,
                           counters.NumSDOFile),
                  c.expected)
            << c.storedDay;
    }
}

TEST_F(StartupTest, AFrameThatCannotBeMadeEndsTheProgram)
{
    // The options are written out here because Start makes only frames that load.
    CMainApp::Options options;
    options.commandLine = "/p";
    options.profile = &profile;
    options.prompt = &prompt;
    options.currentFolder = current;
    options.programFolder = program;
    options.makeFrame = [](CMainApp&) {
        auto made = std::make_unique<RecordingFrame>();
        made->loads = false;
        return made;
    };
    CMainApp app(std::move(options));
    EXPECT_FALSE(app.InitInstance());
    // The frame stays reachable after the failed start, which allows the check that its window was
    // never left showing.
    EXPECT_FALSE(app.Frame()->Window().isVisible());
}

TEST_F(StartupTest, RecentFilesAreReadOpenedAndWrittenBack)
{
    // The listed files exist: a missing one would be reported and taken off instead.
    const std::string a = (load / "a.qrd").string(), b = (load / "b.qrd").string();
    const std::string v = (load / "v.osc").string(), w = (load / "w.osc").string();
    for (const std::string& file : {a, b, w})
        Touch(file);
    profile.setString("Recent File List", "File1", b);
    profile.setString("Recent File List", "File2", a);
    profile.setString("Recent SDO File List", "SDOFile1", w);
    auto app = Start("/p");
    ASSERT_TRUE(started);
    ASSERT_EQ(app->RecentDataFiles()->count(), 2);
    EXPECT_EQ(app->RecentDataFiles()->GetSize(), 10);
    EXPECT_EQ(app->RecentSdoFiles()->GetSize(), 6);

    // The list starts as b, a, so the command one past the first opens a.
    app->OnRecentDataFile(main_cmd::RecentDataFirst + 1);
    app->OnRecentSdoFile(main_cmd::RecentOscFirst);
    app->OnRecentSdoFile(main_cmd::RecentOscFirst + 4); // an empty entry opens nothing
    EXPECT_EQ(frame->opened, (std::vector<RecordingFrame::Opened>{{"QRD", a}, {"OSC", w}}));

    // Adding c.qrd to b, a gives c, b, a, so a is expected as File3: opening it from the list did
    // not move it forward. The bare name is stored with the current folder in front.
    app->AddToRecentFileList("c.qrd");
    app->AddToRecentSdoFileList(v);
    // Adding w again moves it to the front and makes no second entry: w becomes v, w and then w,
    // v.
    app->AddToRecentSdoFileList(w);
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(profile.getString("Recent File List", "File1"), (current / "c.qrd").string());
    EXPECT_EQ(profile.getString("Recent File List", "File3"), a);
    EXPECT_EQ(profile.getString("Recent SDO File List", "SDOFile1"), w);
    EXPECT_EQ(profile.getString("Recent SDO File List", "SDOFile2"), v);
}

TEST_F(StartupTest, PumpingServesWaitingMessagesThenTheIdleStep)
{
    auto app = Start("/p");
    ASSERT_TRUE(started);
    bool served = false;
    // A timer of zero length fires only when events are processed, so the flag shows that the pump
    // really served them. The count of one also shows that no idle step ran before the pump.
    QTimer::singleShot(0, [&] { served = true; });
    app->PumpMessages();
    EXPECT_TRUE(served);
    EXPECT_EQ(frame->idles, 1);
}

TEST_F(StartupTest, TheAttenuationTableIsKeptAsLongAsItsCount)
{
    auto app = Start("/p");
    const float pairs[] = {0.0f, 90.0f, 500.0f, 80.0f, 1000.0f, 70.0f};
    // The count comes first because the table is passed as a bare pointer with no length. Three
    // pairs make the six floats copied back.
    app->SetAttenCount(3);
    app->SetAttenTable(pairs);
    float copy[6] = {};
    app->GetAttenTable(copy);
    EXPECT_EQ(std::vector<float>(copy, copy + 6), std::vector<float>(pairs, pairs + 6));
    app->SetAttenCount(1);
    // The -1 values mark what the copy leaves alone. With a count of 1 just the first pair, 0 and
    // 90, is written and the last two floats stay -1.
    float one[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    app->GetAttenTable(one);
    EXPECT_EQ(std::vector<float>(one, one + 4), (std::vector<float>{0.0f, 90.0f, -1.0f, -1.0f}));
    EXPECT_EQ(CMainApp::GetAppVersion(), 0x00040500u);
}

} // namespace
