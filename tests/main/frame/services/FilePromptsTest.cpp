/*
 * Checks the file dialogs and the overwrite question asked when saving. A scripted chooser stands
 * in for the real dialog: it hands out queued picks and records what it was shown, while a
 * scripted prompt answers the questions. Together they show how often the dialog reopens and what
 * reaches the caller's path.
 */
#include "main/frame/services/FilePrompts.h"
#include "main/frame/services/FolderMemory.h"

#include "kernel/core/IFileChooser.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/MemoryProfileStore.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Picks the queued names in turn (an empty one cancels) and records where each dialog began.
class ScriptedChooser : public IFileChooser {
public:
    bool chooseFile(bool open, const std::string& filter, const std::string& extension,
                    fs::path& path) override
    {
        // On entry path holds the proposed start, so it is recorded before a pick overwrites it.
        shown.push_back({open, filter, extension, path});
        // An exhausted queue cancels as well, so a dialog that reopens too often ends instead of
        // looping. Cancelling leaves path as it was.
        if (picks.empty() || picks.front().empty()) {
            if (!picks.empty())
                picks.pop_front();
            return false;
        }
        path = picks.front();
        picks.pop_front();
        return true;
    }
    struct Shown {
        bool open;
        std::string filter, extension;
        fs::path start;
    };
    std::deque<fs::path> picks;
    std::vector<Shown> shown;
};

class FilePromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files must really exist, as the overwrite question depends on what is on disk.
        std::ofstream(dir / "old.qrd") << "x";
        std::ofstream(dir / "older.qrd") << "x";
    }
    int Save(fs::path& out)
    {
        return prompts.PromptFileName(out, 0, kFilter, "qrd", "run.qrd", dir.path());
    }

    // Pairs of a label and a pattern are separated by bars, and a double bar ends the list.
    static constexpr const char* kFilter = "Orvane data (*.qrd)|*.qrd|All files ( *.* )|*.*||";
    TempDir dir;
    plat::MemoryProfileStore profile;
    FolderMemory folders{profile, dir.path()};
    plat::ScriptedPrompt prompt{plat::IDNO};
    ScriptedChooser chooser;
    // Declared last because its initialiser uses chooser, folders and prompt, which have to be
    // constructed first.
    FilePrompts prompts{chooser, folders, sorvikStrings(), prompt};
};

TEST_F(FilePromptsTest, TheDialogStartsInTheFolderWithTheProposedName)
{
    chooser.picks = {dir / "new.qrd"};
    fs::path out;
    EXPECT_EQ(Save(out), 1);
    EXPECT_EQ(out, dir / "new.qrd");
    ASSERT_EQ(chooser.shown.size(), 1u);
    EXPECT_EQ(chooser.shown[0].start, dir / "run.qrd");
    EXPECT_EQ(chooser.shown[0].filter, kFilter);
    EXPECT_FALSE(chooser.shown[0].open);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(FilePromptsTest, SavingOntoAnExistingFileAsksOncePerChosenName)
{
    // No to old.qrd reopens the dialog, and Yes to older.qrd accepts it: two dialogs and two
    // questions in one call.
    prompt.queueAnswer(plat::IDNO);
    prompt.queueAnswer(plat::IDYES);
    chooser.picks = {dir / "old.qrd", dir / "older.qrd"};
    fs::path out;
    EXPECT_EQ(Save(out), 1);
    EXPECT_EQ(out, dir / "older.qrd");
    ASSERT_EQ(prompt.count(), 2u);
    EXPECT_EQ(prompt.questions()[0].text,
              "File " + (dir / "old.qrd").string() + " exist.\nDo you want to overwrite it?");
    EXPECT_EQ(prompt.questions()[1].text,
              "File " + (dir / "older.qrd").string() + " exist.\nDo you want to overwrite it?");
    EXPECT_EQ(chooser.shown.size(), 2u);
}

TEST_F(FilePromptsTest, NoThenCancelChoosesNothing)
{
    // The fixture's standing No rejects old.qrd, then the empty pick cancels the second dialog.
    // The result is 0 and out keeps its earlier value.
    chooser.picks = {dir / "old.qrd", ""};
    fs::path out = "kept";
    EXPECT_EQ(Save(out), 0);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(prompt.count(), 1u);
}

TEST_F(FilePromptsTest, OpeningAndThePlainDialogNeverAsk)
{
    chooser.picks = {dir / "old.qrd", "old.qrd"};
    fs::path out;
    EXPECT_EQ(prompts.PromptFileName(out, 1, kFilter, "qrd", "", {}), 1);
    EXPECT_EQ(out, dir / "old.qrd");
    // With neither folder nor name given, the start is the current folder with a trailing slash
    // and no file part.
    EXPECT_EQ(chooser.shown[0].start, dir.path() / ""); // the current folder
    // Saving is requested here and old.qrd exists, yet no question follows: only PromptFileName
    // asks before overwriting.
    EXPECT_EQ(prompts.ShowFileDialog(out, 0, kFilter, "qrd", "", dir.path()), 1);
    EXPECT_EQ(out, dir / "old.qrd"); // read against the current folder
    EXPECT_EQ(prompt.count(), 0u);
}

} // namespace
