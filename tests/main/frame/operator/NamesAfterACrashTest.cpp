// The program is killed while it records "Tank#01", then started again on the same
// configuration and folder: New Measurement proposes the next name, never the killed
// recording's, and the question that would empty that recording leaves it to a deliberate Yes.
// A save in place that a kill cut is told at the next start, once, in a box of the program's.
#include "OperatorTest.h"
#include "tests/support/ShownPrompt.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"
#include "platform/UnfinishedSaves.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <chrono>
#include <map>

namespace {

namespace fs = std::filesystem;

class NamesAfterACrashTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(6217)); }

    // The profile's files as they are on the disk now.
    std::map<fs::path, std::vector<std::uint8_t>> ProfileOnDisk() const
    {
        std::map<fs::path, std::vector<std::uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "home"))
            if (entry.is_regular_file())
                files[entry.path()] = TempDir::ReadAll(entry.path());
        return files;
    }

    // What a killed program leaves of its profile: what was on the disk when it was killed.
    void LeaveAsKilled(const std::map<fs::path, std::vector<std::uint8_t>>& killedWith) const
    {
        std::vector<fs::path> later;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "home"))
            if (entry.is_regular_file() && killedWith.count(entry.path()) == 0)
                later.push_back(entry.path());
        for (const fs::path& path : later)
            fs::remove(path);
        for (const auto& [path, bytes] : killedWith) {
            TempDir::WriteAll(path, bytes);
            // Read afresh by the next program, as a file changed on the disk.
            fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(10));
        }
    }

    // New Measurement as the operator opens it: the data file name it proposes; cancelled.
    std::string ProposedDataName()
    {
        std::string proposed;
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&proposed](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            proposed = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text().toStdString();
            return DialogRunner::pressCancel(d);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
        Trigger(main_cmd::NewMeasurement);
        return fs::path(proposed).filename().string();
    }
};

TEST_F(NamesAfterACrashTest, TheNextNameIsNeverTheKilledRecordingsAndItsOverwriteQuestionDefaultsToNo)
{
    ASSERT_NO_FATAL_FAILURE(Prepare("Tank#01.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 50; }, kTimeoutMs));
    const auto killedWith = ProfileOnDisk();
    ASSERT_FALSE(killedWith.empty());
    emulator->stopHits();
    // The program ends; what it wrote to the profile since is taken back below, as a killed
    // program never wrote it. Stopped and left through Exit, so that the modules are free for
    // the next start at once.
    Trigger(main_cmd::Stop);
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    Quit();
    const fs::path recording = DataFolder() / "Tank#01.qrd";
    const std::vector<std::uint8_t> recorded = TempDir::ReadAll(recording);
    ASSERT_GT(recorded.size(), 0u);
    LeaveAsKilled(killedWith);

    ASSERT_NO_FATAL_FAILURE(Restart(ProgramOptions()));
    EXPECT_EQ(ProposedDataName(), "Tank#02.qrd");

    // The operator types the recording's name anyway: asked, No unless chosen, and the
    // recording stays.
    const std::size_t before = prompt.questions().size();
    prompt.queueAnswer(plat::IDNO);
    ASSERT_NO_FATAL_FAILURE(Prepare("Tank#01.qrd", {}));
    const auto asked = prompt.questions();
    ASSERT_GT(asked.size(), before);
    EXPECT_EQ(asked[before].text, "File " + recording.string() + " exist.\nDo you want to overwrite it?");
    EXPECT_EQ(asked[before].type, plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
    EXPECT_TRUE(TempDir::ReadAll(recording) == recorded);
}

// A configuration saved in place when the program was killed: the next start tells the operator,
// before anything else, in a box of the program's own that shows the file and where its old
// contents are kept, whole on the screen; the start after that says nothing more.
TEST_F(NamesAfterACrashTest, TheNextStartTellsASaveInPlaceTheKillCutAndWhereTheOldContentsAre)
{
    Quit();
    const fs::path file = dir / "home" / "harness.cfg";
    const fs::path kept = dir / "home" / "harness.cfg.5f0c2a9e71d3.old";
    TempDir::WriteAll(file, {'c', 'u', 't'});
    TempDir::WriteAll(kept, {'o', 'l', 'd'});
    {
        // As the killed save left it: its note, no longer held by any program.
        UnfinishedSaves::Note note(file, kept);
        note.Leave();
    }
    ShownPrompt shown{prompt};
    shown.prefix = "unfinished-save-at-start";
    QRect screen;
    for (int start = 0; start < 2; ++start) {
        CMainApp::Options options = ProgramOptions();
        options.prompt = &shown;
        // The modules may still hold the last program's session: the start need not wait for them.
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options), false));
        screen = frame->screen()->availableGeometry();
        Quit();
    }
    std::vector<ShownPrompt::Shown> told;
    for (const ShownPrompt::Shown& box : shown.shown)
        if (box.text.find(file.string()) != std::string::npos)
            told.push_back(box);
    ASSERT_EQ(told.size(), 1u) << "told at the first start only";
    const ShownPrompt::Shown& box = told[0];
    EXPECT_EQ(box.caption, sorvikStrings().get(CMainApp::kAppNameText)) << box.png;
    EXPECT_NE(box.text.find("was cut off"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(kept.string()), std::string::npos) << box.text;
    const QImage rendered(QString::fromStdString(box.png));
    EXPECT_TRUE(!rendered.isNull() && rendered.width() <= screen.width() && rendered.height() <= screen.height())
        << box.png << " " << rendered.width() << "x" << rendered.height();
    EXPECT_EQ(TempDir::ReadAll(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << "the old contents stay";
}

} // namespace
