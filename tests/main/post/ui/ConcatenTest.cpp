/*
 * Drives the join dialog through its own buttons, with the file choosers and message boxes
 * replaced by prepared answers. A test queues paths in chosen or saveNames, clicks a button and
 * then looks at the rows, the texts of the controls and the questions the prompt recorded. The
 * sources are real files in a temporary folder, since the dialog reads their headers to order the
 * rows and to refuse files that do not fit.
 */
#include "Render.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/join/CConcaten.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/post/FakeFilterServices.h"
#include "tests/main/post/PostFiles.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace post_files;

// The two queues are declared before the dialog because its callbacks read them, and the dialog
// comes last because it is built on the members above it.
struct JoinDialogFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt{plat::IDOK};
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    FakeFilterServices services;
    std::deque<std::vector<std::filesystem::path>> chosen;
    std::deque<std::filesystem::path> saveNames;
    CConcaten dialog{services, checker, sorvikStrings(), &prompt};

    JoinDialogFixture()
    {
        // Each call uses up one prepared choice. An empty queue answers false, as if the user had
        // cancelled, so a chooser opened unexpectedly changes nothing.
        dialog.chooseFiles = [this](std::vector<std::filesystem::path>& out, bool, const std::string&, const std::string&) {
            if (chosen.empty())
                return false;
            out = chosen.front();
            chosen.pop_front();
            return true;
        };
        dialog.chooseSaveName = [this](std::filesystem::path& out, const std::string&, const std::string&,
                                       const std::string&) {
            if (saveNames.empty())
                return false;
            out = saveNames.front();
            saveNames.pop_front();
            return true;
        };
        // Comes after the callbacks are set, so the dialog is initialised with both of them
        // already in place.
        dialog.initDialog();
    }
    // Makes a recording with a single hit, one second after its start, so the event count of a
    // joined file equals the number of its sources.
    std::filesystem::path Data(const std::string& name, std::int32_t start, std::int32_t stop, std::uint32_t channels = 2)
    {
        QrdWriter qrd(channels, Times(start, stop));
        qrd.Add(Hit(static_cast<std::uint32_t>(start) + 1, 0, 0));
        return qrd.Save(dir / name);
    }
    void Click(int id) { dialog.item<QPushButton>(id)->click(); }
};

TEST(CConcaten, AFileThatCannotFollowItsNeighbourIsNotTaken)
{
    JoinDialogFixture f;
    // The later recording is handed over first, so finding run#001 in row 0 shows that the rows
    // are ordered by start time and not by the order of choice.
    f.chosen.push_back({f.Data("run#002.qrd", 5000, 6000), f.Data("run#001.qrd", 1000, 2000)});
    f.Click(CConcaten::IDC_ADD);
    ASSERT_EQ(f.dialog.Rows(), 2);
    EXPECT_EQ(f.dialog.Cell(0, CConcaten::kDataPath), (f.dir / "run#001.qrd").string());
    // Starting together with the first: refused, with both descriptions.
    f.chosen.push_back({f.Data("same.qrd", 1000, 1500)});
    f.Click(CConcaten::IDC_ADD);
    EXPECT_EQ(f.dialog.Rows(), 2);
    // Being the first question so far, it also shows that the two fitting files were added without
    // a message.
    ASSERT_EQ(f.prompt.questions().size(), 1u);
    // A reverse search that may only match at position 0 tests how the text begins; what follows
    // the tab is left open.
    EXPECT_EQ(f.prompt.questions()[0].text.rfind("Files:\n" + (f.dir / "same.qrd").string() + "\t", 0), 0u);
    // Another channel count: refused with its reason.
    f.chosen.push_back({f.Data("wide.qrd", 3000, 4000, 4)});
    f.Click(CConcaten::IDC_ADD);
    EXPECT_EQ(f.dialog.Rows(), 2);
    EXPECT_NE(f.prompt.questions().back().text.find("unable to concatenate! Different number of channels"),
              std::string::npos);
    // One at the earlier stop is taken, between the two.
    f.chosen.push_back({f.Data("run#003.qrd", 2000, 3000)});
    // The recording runs from 2000 to 3000, so it starts at the stop of run#001 and ends before
    // run#002 starts at 5000. It has to fit both neighbours.
    f.Click(CConcaten::IDC_ADD);
    ASSERT_EQ(f.dialog.Rows(), 3);
    EXPECT_EQ(f.dialog.Cell(1, CConcaten::kDataPath), (f.dir / "run#003.qrd").string());
    // The same file twice.
    f.chosen.push_back({f.dir / "run#003.qrd"});
    f.Click(CConcaten::IDC_ADD);
    EXPECT_EQ(f.prompt.questions().back().text, "File " + (f.dir / "run#003.qrd").string() + " is already in list");
    RenderForLooking(f.dialog, f.dir, "concaten");
}

TEST(CConcaten, APatternFromAChosenFileFillsTheListAndNamesTheResult)
{
    JoinDialogFixture f;
    f.Data("tank#017.qrd", 1000, 2000);
    f.Data("tank#018.qrd", 3000, 4000);
    f.Data("tank#020.qrd", 5000, 6000);
    // Does not match the pattern tank#* and must stay out of the list, which gets three rows.
    f.Data("other.qrd", 7000, 8000);
    f.chosen.push_back({f.dir / "tank#018.qrd"});
    f.Click(CConcaten::IDC_ASSIGN);
    EXPECT_EQ(f.dialog.itemText(CConcaten::IDC_PATTERN), "tank#*");
    EXPECT_EQ(f.dialog.itemText(CConcaten::IDC_PATTERN_FOLDER), f.dir.path().string());
    f.Click(CConcaten::IDC_IN_TO_LIST);
    ASSERT_EQ(f.dialog.Rows(), 3);
    f.dialog.List().selectAll();
    // Lets pending events run before the next click, which works on the selection.
    QTest::qWait(0);
    // Occupies the name the dialog would build first, so that it has to move on to the one with
    // $1.
    TempDir::WriteAll(f.dir / "tank#017-018-020.qrd", {1});
    f.Click(CConcaten::IDC_IN_TO_RESULT);
    EXPECT_EQ(f.dialog.itemText(CConcaten::IDC_RESULT_DATA), (f.dir / "tank#017-018-020$1.qrd").string());
    EXPECT_TRUE(f.dialog.item(1)->isEnabled());
    EXPECT_EQ(DialogRunner::pressOk(f.dialog), plat::IDOK);
    const auto joined = TempDir::ReadAll(f.dir / "tank#017-018-020$1.qrd");
    // Three events, one from each source, show that the join ran over the whole list.
    EXPECT_EQ(At<std::int32_t>(joined, 96 + 3820), 3);
}

TEST(CConcaten, AResultThatIsOneOfItsSourcesIsRefusedAndTheDialogStays)
{
    JoinDialogFixture f;
    const auto a = f.Data("a.qrd", 1000, 2000);
    f.chosen.push_back({a, f.Data("b.qrd", 3000, 4000)});
    f.Click(CConcaten::IDC_ADD);
    // The dot makes the path differ in its text from that of the source while it names the same
    // file.
    f.saveNames.push_back(f.dir / "." / "a.qrd");
    f.Click(CConcaten::IDC_BROWSE_DATA);
    const auto before = TempDir::ReadAll(a);
    // A return of 0 means that OK did not close the dialog, so the user can choose another name.
    EXPECT_EQ(DialogRunner::pressOk(f.dialog), 0);
    EXPECT_EQ(f.prompt.questions().back().text, "Resulting file qrd must not base in list sources");
    EXPECT_EQ(TempDir::ReadAll(a), before);
}

TEST(CConcaten, WaveformFilesOnlyMakeNoDataResultAndRemoveKeepsTheOtherKind)
{
    JoinDialogFixture f;
    // The waveform result is ticked before the data result is taken away, so at least one result
    // is wanted throughout.
    f.dialog.checkItem(CConcaten::IDC_WANT_OSC, true);
    f.dialog.item<QCheckBox>(CConcaten::IDC_WANT_DATA)->click();
    EXPECT_TRUE(f.dialog.isItemChecked(CConcaten::IDC_TYPE_OSC)) << "with only the waveform result, type 1";
    OscWriter first(2, Times(1000, 2000));
    first.Add(Wave(0, 1001, 0));
    OscWriter second(2, Times(3000, 4000));
    second.Add(Wave(0, 3001, 0));
    f.chosen.push_back({first.Save(f.dir / "a.osc"), second.Save(f.dir / "b.osc")});
    f.Click(CConcaten::IDC_ADD);
    ASSERT_EQ(f.dialog.Rows(), 2);
    // The column shows the number of waves in the file, here the single one added above.
    EXPECT_EQ(f.dialog.Cell(0, CConcaten::kOscWaves), "1");
    // Switched on, the data result goes off again at once while only waveform files are listed.
    f.dialog.item<QCheckBox>(CConcaten::IDC_WANT_DATA)->click();
    // With waveform files alone there is nothing to build a data result from, so the box is
    // cleared and disabled.
    EXPECT_FALSE(f.dialog.isItemChecked(CConcaten::IDC_WANT_DATA));
    EXPECT_FALSE(f.dialog.item(CConcaten::IDC_WANT_DATA)->isEnabled());
    f.dialog.List().topLevelItem(1)->setSelected(true);
    // Queued before the key press because the confirmation is asked while the key is being
    // handled.
    f.prompt.queueAnswer(plat::IDYES);
    // The delete key is meant for the list, so the list gets the focus first.
    f.dialog.List().setFocus();
    QTest::keyClick(&f.dialog.List(), Qt::Key_Delete);
    EXPECT_EQ(f.prompt.questions().back().caption, "Confirm removing from list");
    EXPECT_EQ(f.dialog.Rows(), 1);
}

} // namespace
