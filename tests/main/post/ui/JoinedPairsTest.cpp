// Three recordings with waves joined from the main window's Concatenation command as the
// operator does it: the data files added with the type "qrd", the waveform result ticked
// afterwards. OK says why it waits; choosing "qrd+osc" keeps the rows and finds their
// waveform files. The join writes both results whole, and a full disk leaves an existing
// pair of results as it was.
#include "FullDisk.h"
#include "Render.h"
#include "TempDir.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/MainCommands.h"
#include "main/post/join/CConcaten.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/post/PostFiles.h"
#include "tests/main/post/ProgramTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace post_files;
namespace fs = std::filesystem;

class JoinedPairsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // look for itself before it writes files into a folder the skipped run may not need.
        if (IsSkipped())
            return;
        WriteConfiguration();
        fs::create_directories(home / "out");
        // The last arguments 4, 3 and 2 are the waves per recording. Together they make the 9 that
        // the first test looks for in both results.
        recordings = {Record(home.path(), "r1", 5000, 4), Record(home.path(), "r2", 7000, 3),
                      Record(home.path(), "r3", 9000, 2)};
    }
    // The join dialog from the main window's command, driven by `script`.
    void Join(const std::function<int(CConcaten&)>& script)
    {
        CMainApp::Options options = Options();
        options.chooser = &chooser;
        // Cleared before each run, so that the check after it proves the dialog opened this time
        // and the expectations inside `script` were really reached.
        ran = false;
        EXPECT_EQ(main_frame_run::Run(std::move(options), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
            // In place before the command is triggered, because the dialog is answered while
            // Trigger is still running. The cast below relies on the class name given here.
            DialogRunner::ScopedScript join("CConcaten", [&](QDialog& dialog) {
                ran = true;
                return script(static_cast<CConcaten&>(dialog));
            });
            main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::Concatenation);
        }), 0);
        EXPECT_TRUE(ran);
    }
    // The three data files added as the type "qrd" adds them, chosen out of order, and the
    // waveform result ticked.
    void AddDataFilesAndTickWaves(CConcaten& join)
    {
        // Queued before the click on Add, which asks the chooser at once. The order 2, 0, 1
        // differs from the recordings' own, so a later check of row i against recording i shows
        // that the dialog orders its rows.
        chooser.selections.push_back({recordings[2].qrd, recordings[0].qrd, recordings[1].qrd});
        join.item<QPushButton>(CConcaten::IDC_ADD)->click();
        join.item<QCheckBox>(CConcaten::IDC_WANT_OSC)->click();
    }
    ScriptedFileChooser chooser;
    std::vector<Recording> recordings;
    bool ran = false;
};

TEST_F(JoinedPairsTest, ChoosingBothTypesKeepsTheRowsFindsTheirWavesAndOkSaysWhyItWaits)
{
    const fs::path data = home / "out" / "joined.qrd";
    const fs::path waves = home / "out" / "joined.osc";
    Join([&](CConcaten& join) {
        AddDataFilesAndTickWaves(join);
        EXPECT_EQ(join.Rows(), 3);
        EXPECT_EQ(join.Cell(0, CConcaten::kOscPath), "") << "the type \"qrd\" adds data files alone";
        EXPECT_FALSE(join.item(1)->isEnabled());
        EXPECT_EQ(join.itemText(CConcaten::IDC_NOT_READY),
                  "No waveform file is listed: choose \"qrd+osc\" to take those of the data files listed.");
        RenderForLooking(join, home, "join-waiting-for-waves");

        join.item<QRadioButton>(CConcaten::IDC_TYPE_BOTH)->click();
        EXPECT_EQ(join.Rows(), 3) << "the rows stay";
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(join.Cell(row, CConcaten::kDataPath), recordings[static_cast<std::size_t>(row)].qrd.string());
            EXPECT_EQ(join.Cell(row, CConcaten::kOscPath), recordings[static_cast<std::size_t>(row)].osc.string());
        }
        EXPECT_EQ(join.Cell(0, CConcaten::kOscWaves), "4");
        EXPECT_EQ(join.itemText(CConcaten::IDC_NOT_READY), "Name the resulting qrd-file.");

        // Taken in this order, one by each Browse button: the data button gets joined.qrd, the
        // waveform button joined.osc. Between the two clicks the waiting text moves on to the name
        // still wanted, and with both named it is empty.
        chooser.answers = {data, waves};
        join.item<QPushButton>(CConcaten::IDC_BROWSE_DATA)->click();
        EXPECT_EQ(join.itemText(CConcaten::IDC_NOT_READY), "Name the resulting osc-file.");
        join.item<QPushButton>(CConcaten::IDC_BROWSE_OSC)->click();
        EXPECT_TRUE(join.item(1)->isEnabled());
        EXPECT_EQ(join.itemText(CConcaten::IDC_NOT_READY), "");
        RenderForLooking(join, home, "join-of-both-types");
        return DialogRunner::pressOk(join);
    });
    const auto joined = TempDir::ReadAll(data);
    const auto joinedWaves = TempDir::ReadAll(waves);
    ASSERT_FALSE(joined.empty());
    ASSERT_FALSE(joinedWaves.empty());
    EXPECT_EQ(At<std::int32_t>(joined, 96 + 3820), 9);
    // The joined file's records start where the first recording's do, so its offset serves for the
    // result too: 4 + 3 + 2 = 9 records.
    EXPECT_EQ(Records(joined, recordings[0].firstRecord).size(), 9u);
    EXPECT_EQ(ReadCfgUtf8(joined.data() + 96 + 2322, 255), "joined.osc");
    EXPECT_EQ(At<std::uint32_t>(joinedWaves, 3960), 9u) << "the waveform result counts its waves";
    EXPECT_EQ(ReadCfgUtf8(joinedWaves.data() + 96 + 1812, 255), "joined.qrd");
    // Walks the waves from the first one to the end of the file. A wave is its header followed by
    // two bytes a sample, so one of 1000 samples moves `at` on by the header and 2000 bytes. Each
    // wave must hold its own offset in the joined file, not the one it had in its source. The walk
    // ends when no whole header is left, and a wrong length anywhere would spoil the next position
    // or the count of 9.
    std::size_t at = recordings[0].firstWave;
    std::uint32_t held = 0;
    while (at + sizeof(TAG_SDO_WAVE) <= joinedWaves.size()) {
        const TAG_SDO_WAVE wave = At<TAG_SDO_WAVE>(joinedWaves, at);
        EXPECT_EQ(wave.position(), at);
        at += sizeof wave + 2 * std::size_t{wave.samples};
        ++held;
    }
    EXPECT_EQ(held, 9u);
    EXPECT_EQ(Boxes("Concatenation finished. Resulting files:"), 1u);
}

TEST_F(JoinedPairsTest, AFullDiskLeavesAnExistingPairOfResultsWhole)
{
    const Recording old = Record(home / "out", "joined", 1000, 1);
    const auto oldData = TempDir::ReadAll(old.qrd);
    const auto oldWaves = TempDir::ReadAll(old.osc);
    // Room for the data result and a little: not for the waveform result too.
    std::uint64_t dataResult = fs::file_size(recordings[0].qrd);
    // The first file counts whole, header included. From the others come just the records, so the
    // part before firstRecord is taken off.
    for (std::size_t i = 1; i < recordings.size(); ++i)
        dataResult += fs::file_size(recordings[i].qrd) - recordings[i].firstRecord;
    Join([&](CConcaten& join) {
        AddDataFilesAndTickWaves(join);
        join.item<QRadioButton>(CConcaten::IDC_TYPE_BOTH)->click();
        // The answer is queued before the click, because the question about the existing file
        // comes up inside it. The same goes for the waveform result below.
        prompt.queueAnswer(plat::IDYES);
        chooser.answers = {old.qrd};
        join.item<QPushButton>(CConcaten::IDC_BROWSE_DATA)->click();
        prompt.queueAnswer(plat::IDYES);
        chooser.answers = {old.osc};
        join.item<QPushButton>(CConcaten::IDC_BROWSE_OSC)->click();
        EXPECT_TRUE(join.item(1)->isEnabled());
        {
            // The limit lasts for this block alone, while OK is pressed. The data result fits with
            // 256 bytes to spare and the waveform result does not, so the join fails when one of
            // the two could already have replaced its old file.
            FullDisk full(home / "out", dataResult + 256);
            EXPECT_EQ(DialogRunner::pressOk(join), 0) << "the dialog stays open with its list";
        }
        EXPECT_EQ(join.Rows(), 3);
        return DialogRunner::pressCancel(join);
    });
    EXPECT_EQ(Boxes("Disk full."), 1u);
    EXPECT_EQ(Boxes("Concatenation finished."), 0u);
    EXPECT_EQ(TempDir::ReadAll(old.qrd), oldData);
    EXPECT_EQ(TempDir::ReadAll(old.osc), oldWaves);
    // The folder must hold the old pair and nothing else: a half-written or temporary file left by
    // the failed join would show up here as a further name.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(home / "out"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"joined.osc", "joined.qrd"}));
}

} // namespace
