// The save folder of the command line ("/s") is where a new measurement's files go: after the
// operator has taken a file from another folder through a file prompt, New Measurement with the
// names it proposes makes both files in the save folder, and asks about the files of those names
// that are already there. A name typed with a folder of its own stays where it was typed.
#include "tests/support/TickBox.h"
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "main/datafiles/CMeasurementHeads.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/post/join/CConcaten.h"
#include "platform/BinaryFile.h"

#include <QLineEdit>
#include <QPushButton>

#include <ctime>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kExists = "File %1 exist.\nDo you want to overwrite it?";

// The prompts that take a file from another folder.
enum class Prompt { FileOpen, OscOpen, ExportSaveAs, ConcatenationAdd };

class SaveFolderTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4831));
        CMainApp::Options options = ProgramOptions();
        options.commandLine += " /s" + SaveFolder().string();
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
        fs::create_directories(Elsewhere());
    }

    fs::path SaveFolder() const { return DataFolder(); }
    fs::path Elsewhere() const { return dir / "elsewhere"; }

    // A measurement's files as another session left them: both heads, no hits, no waves.
    void WriteRecordedFiles(const fs::path& data, const fs::path& osc)
    {
        CMeasurementHeads heads(program->Kernel(), frame->MeasHeader());
        heads.PrepareFiles(data, osc, 0);
        BinaryFile dataFile(data, BinaryFile::Mode::Create);
        BinaryFile oscFile(osc, BinaryFile::Mode::Create);
        ASSERT_EQ(heads.WriteAtStart(&dataFile, &oscFile, nullptr), 1);
        ASSERT_EQ(heads.RewriteAtStop(&dataFile, &oscFile, std::time(nullptr), false), 1);
    }

    // The details as the operator confirms them: a pulse limit far away, waveforms saved too.
    static void WithFarLimit(CMeasDetailsDlg& dialog)
    {
        const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
        set(CMeasDetailsDlg::IDC_NO_DATA, false);
        set(CMeasDetailsDlg::IDC_NO_OSC, false);
        set(CMeasDetailsDlg::IDC_STOP_TIME, false);
        set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText("100000");
    }

    // New Measurement confirmed with the names the dialog proposes; those names.
    std::pair<std::string, std::string> NewMeasurementAsProposed()
    {
        std::pair<std::string, std::string> proposed;
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&proposed](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            WithFarLimit(dialog);
            proposed = {dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text().toStdString(),
                        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->text().toStdString()};
            return DialogRunner::pressOk(d);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
        Trigger(main_cmd::NewMeasurement);
        return proposed;
    }

    bool Asked(const fs::path& file) const
    {
        const std::string question = QString(kExists).arg(QString::fromStdString(file.string())).toStdString();
        for (const auto& q : prompt.questions())
            if (q.text == question)
                return true;
        return false;
    }

    std::string HeaderName(const char* field, std::size_t size) const { return ReadCfgUtf8(field, size); }

    // The prompt takes the file from the other folder; what follows it is cancelled.
    void TakeElsewhere(Prompt how, const fs::path& file)
    {
        chooser.picks = {file};
        switch (how) {
        case Prompt::FileOpen:
            // The file's header is shown; Cancel.
            EXPECT_TRUE(WhileShown(
                "CFileHeaderDlg", [](QWidget& w) { DialogRunner::pressCancel(static_cast<QDialog&>(w)); },
                [&] { Trigger(main_cmd::DataOpen); }));
            break;
        case Prompt::OscOpen:
            // A waveform file without waves: the program says so.
            Trigger(main_cmd::OscOpen);
            EXPECT_EQ(chooser.shown, 1);
            break;
        case Prompt::ExportSaveAs:
            // The file to export is taken; its Save As is cancelled.
            Trigger(main_cmd::ExportData);
            EXPECT_EQ(chooser.shown, 2);
            break;
        case Prompt::ConcatenationAdd: {
            DialogRunner::ScopedScript join("CConcaten", [](QDialog& d) {
                static_cast<CConcaten&>(d).item<QPushButton>(CConcaten::IDC_ADD)->click();
                return DialogRunner::pressCancel(d);
            });
            Trigger(main_cmd::Concatenation);
            EXPECT_EQ(chooser.shown, 1);
            break;
        }
        }
    }
};

class SaveFolderAfterPromptTest : public SaveFolderTest, public testing::WithParamInterface<Prompt> {};

TEST_P(SaveFolderAfterPromptTest, NewMeasurementMakesBothFilesInTheSaveFolderAndAsksAboutThoseThere)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecordedFiles(Elsewhere() / "Old.qrd", Elsewhere() / "Old.osc"));
    TakeElsewhere(GetParam(), Elsewhere() / (GetParam() == Prompt::OscOpen ? "Old.osc" : "Old.qrd"));

    // The names the next New Measurement proposes are already taken in the save folder.
    std::string data, osc;
    {
        DialogRunner::ScopedScript look("CMeasDetailsDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            data = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text().toStdString();
            osc = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->text().toStdString();
            return DialogRunner::pressCancel(d);
        });
        Trigger(main_cmd::NewMeasurement);
    }
    ASSERT_FALSE(data.empty());
    ASSERT_FALSE(fs::path(data).has_parent_path()) << "a bare name is proposed: " << data;
    for (const std::string& name : {data, osc})
        std::ofstream(SaveFolder() / name) << "taken";

    prompt.setDefaultAnswer(plat::IDYES);
    const auto proposed = NewMeasurementAsProposed();
    ASSERT_EQ(proposed.first, data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();

    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    EXPECT_EQ(HeaderName(header.dataFileName, sizeof header.dataFileName), (SaveFolder() / data).string());
    EXPECT_EQ(HeaderName(header.oscFileName, sizeof header.oscFileName), (SaveFolder() / osc).string());
    EXPECT_TRUE(Asked(SaveFolder() / data)) << Questions();
    EXPECT_TRUE(Asked(SaveFolder() / osc)) << Questions();
    EXPECT_FALSE(fs::exists(Elsewhere() / data)) << Listing(dir.path());
    EXPECT_FALSE(fs::exists(Elsewhere() / osc)) << Listing(dir.path());

    Trigger(main_cmd::Start);
    StartHits(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 20; }, kTimeoutMs));
    Trigger(main_cmd::Stop);
    emulator->stopHits();
    EXPECT_GT(fs::file_size(SaveFolder() / data), 96u) << "the measurement was recorded over the taken name";
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromStdString((SaveFolder() / data).string())))
        << frame->windowTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Prompts, SaveFolderAfterPromptTest,
                         testing::Values(Prompt::FileOpen, Prompt::OscOpen, Prompt::ExportSaveAs,
                                         Prompt::ConcatenationAdd),
                         [](const testing::TestParamInfo<Prompt>& info) {
                             switch (info.param) {
                             case Prompt::FileOpen: return "FileOpen";
                             case Prompt::OscOpen: return "OscOpen";
                             case Prompt::ExportSaveAs: return "ExportSaveAs";
                             case Prompt::ConcatenationAdd: return "ConcatenationAdd";
                             }
                             return "";
                         });

// A data file name typed with a folder of its own is made there, whatever the save folder.
TEST_F(SaveFolderTest, ANameTypedWithItsFolderStaysWhereItWasTyped)
{
    const fs::path typed = Elsewhere() / "Typed.qrd";
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&typed](QDialog& d) {
        auto& dialog = static_cast<CMeasDetailsDlg&>(d);
        WithFarLimit(dialog);
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(QString::fromStdString(typed.string()));
        return DialogRunner::pressOk(d);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
    Trigger(main_cmd::NewMeasurement);
    EXPECT_TRUE(fs::exists(typed)) << Listing(dir.path()) << Questions();
}

} // namespace
