/*
 * Checks the order in which folders are searched for a configuration file, and when the operator
 * is asked. A file found in the given, load or current folder is returned without a question;
 * failing that, the default in the program folder is offered, and an empty path means starting
 * without one. The fixture lays out these folders in a temporary one and answers through a
 * scripted prompt.
 */
#include "main/frame/services/ConfigFileSearch.h"
#include "main/frame/services/FolderMemory.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/MemoryProfileStore.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class ConfigFileSearchTest : public ::testing::Test {
protected:
    // The folders must exist before Touch is called, since an ofstream creates files but not
    // folders.
    void SetUp() override
    {
        for (const char* folder : {"current", "program", "load"})
            fs::create_directory(dir / folder);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a search begins.
    static void Touch(const fs::path& file) { std::ofstream(file) << "cfg"; }
    fs::path Find(const fs::path& given, const fs::path& loadFolder = {})
    {
        ConfigFileSearch search(sorvikStrings(), folders, prompt);
        return search.Find(given, loadFolder, program);
    }

    TempDir dir;
    // The trailing slashes matter: the expected questions put the file name straight after
    // program.string().
    fs::path current = dir.path() / "current/";
    fs::path program = dir.path() / "program/";
    plat::MemoryProfileStore profile;
    FolderMemory folders{profile, current};
    // Yes is the standing answer; one queued with queueAnswer is used before it.
    plat::ScriptedPrompt prompt{plat::IDYES};
};

TEST_F(ConfigFileSearchTest, WithoutAFileTheDefaultNameIsFoundInTheCurrentFolder)
{
    Touch(current / "sorvik.cfg");
    Touch(program / "sorvik.cfg");
    EXPECT_EQ(Find({}), current / "sorvik.cfg");
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ConfigFileSearchTest, TheProgramFoldersDefaultIsTakenOnlyWhenTheOperatorAgrees)
{
    Touch(program / "sorvik.cfg");
    EXPECT_EQ(Find({}), program / "sorvik.cfg");
    ASSERT_EQ(prompt.count(), 1u);
    const auto question = prompt.questions().front();
    EXPECT_EQ(question.text, "File sorvik.cfg not found in:\n[" + current.string() +
                                 "]\nDo you want to load default\n[" + program.string() +
                                 "sorvik.cfg]?");
    EXPECT_EQ(question.type, plat::MB_YESNO | plat::MB_ICONQUESTION);

    prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(Find({}), "");
}

TEST_F(ConfigFileSearchTest, NoConfigurationAnywhereStartsWithoutOneAndAsksNothing)
{
    // With no default in the program folder there is nothing to offer, hence no question.
    EXPECT_EQ(Find({}), "");
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ConfigFileSearchTest, AGivenFileIsLookedForInItsFolderThenTheCurrentOne)
{
    Touch(dir / "load" / "plant.cfg");
    EXPECT_EQ(Find(dir / "load" / "plant.cfg"), dir.path() / "load/plant.cfg");
    // A bare name goes to the load folder, then to the current folder.
    EXPECT_EQ(Find("plant.cfg", dir / "load/"), dir.path() / "load/plant.cfg");
    // Created only now, so that the lookups above could succeed through the load folder alone.
    Touch(current / "plant.cfg");
    EXPECT_EQ(Find("plant.cfg"), current / "plant.cfg");
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ConfigFileSearchTest, EachFolderSearchedIsListedOnce)
{
    Touch(program / "sorvik.cfg");
    prompt.queueAnswer(plat::IDNO);
    // The current folder is passed as the load folder as well, so it is searched under two roles
    // but must appear once in the question.
    EXPECT_EQ(Find("other.cfg", current), "");
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().front().text,
              "File other.cfg not found in:\n[" + current.string() +
                  "]\nDo you want to load default\n[" + program.string() + "sorvik.cfg]?");
}

} // namespace
