/*
 * Checks how FolderMemory resolves typed paths and remembers a load and a save folder per file
 * kind in a profile. The fixture gives each test its own temporary directory and in-memory
 * profile, so no remembered folder carries over between tests. Existing folders are expected with
 * a trailing separator, and path equality counts it: "data" and "data/" differ.
 */
#include "main/frame/services/FolderMemory.h"

#include "platform/MemoryProfileStore.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class FolderMemoryTest : public ::testing::Test {
protected:
    // Runs after the members are built, so FolderMemory is constructed before these two folders
    // exist.
    void SetUp() override
    {
        fs::create_directory(dir / "data");
        fs::create_directory(dir / "other");
    }
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

    // The order of these members matters: folders is initialised from profile and dir, so both
    // must be declared above it.
    TempDir dir;
    plat::MemoryProfileStore profile;
    FolderMemory folders{profile, dir.path()};
};

TEST_F(FolderMemoryTest, CheckFolderTellsEmptyMissingAndExistingFolders)
{
    // The old value proves that blank input overwrites the output with an empty path.
    fs::path out = "stale";
    EXPECT_EQ(folders.CheckFolder("   ", &out), 0);
    EXPECT_EQ(out, "");
    // A missing folder still yields its trimmed text, without the base directory in front.
    EXPECT_EQ(folders.CheckFolder(" missing ", &out), -1);
    EXPECT_EQ(out, "missing");
    EXPECT_EQ(folders.CheckFolder(" data ", &out), 1);
    EXPECT_EQ(out, dir.path() / "data/");
    EXPECT_EQ(folders.CheckFolder((dir / "other/../data").string(), &out), 1);
    EXPECT_EQ(out, dir.path() / "data/");
    EXPECT_EQ(folders.GetCurFolder(), dir.path() / ""); // checking changes nothing
}

TEST_F(FolderMemoryTest, SplitPathGivesFolderAndName)
{
    fs::path folder, name;
    EXPECT_EQ(folders.SplitPath("data/a.qrd", &folder, &name), 1);
    EXPECT_EQ(folder, dir.path() / "data/");
    EXPECT_EQ(name, "a.qrd");
    // A bare name gives an empty folder, while an empty path below gives the base folder.
    EXPECT_EQ(folders.SplitPath("a.qrd", &folder, &name), 1);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "a.qrd");
    EXPECT_EQ(folders.SplitPath("", &folder, &name), 1);
    EXPECT_EQ(folder, dir.path() / "");
    EXPECT_EQ(folders.SplitPath("missing/a.qrd", &folder, &name), 0);
}

TEST_F(FolderMemoryTest, SetFolderWritesTheModesKeysWithATrailingSeparator)
{
    // Mode 2 writes both keys, 0 the save key and 1 the load key, so the three calls leave 2 + 1 +
    // 1 = 4 entries.
    folders.SetFolder("QRD", dir / "data" / "a.qrd", 2);
    EXPECT_EQ(profile.getString("Folders", "QRD_Load"), (dir.path() / "data/").string());
    EXPECT_EQ(profile.getString("Folders", "QRD_Save"), (dir.path() / "data/").string());
    folders.SetFolder("OSC", dir / "data" / "a.osc", 0);
    folders.SetFolder("CLB", dir / "other" / "a.clb", 1);
    EXPECT_EQ(profile.getString("Folders", "OSC_Save"), (dir.path() / "data/").string());
    EXPECT_EQ(profile.getString("Folders", "CLB_Load"), (dir.path() / "other/").string());
    EXPECT_EQ(profile.size(), 4u);

    // A folder that does not exist is not remembered, hence still 4 entries.
    folders.SetFolder("LFG", dir / "missing" / "a.lfg", 2);
    EXPECT_EQ(profile.size(), 4u);
}

TEST_F(FolderMemoryTest, GetFolderMakesTheRememberedFolderCurrent)
{
    EXPECT_EQ(folders.GetFolder("ASE", 0, ""), dir.path() / "");
    EXPECT_EQ(folders.GetCurFolder(), dir.path() / "");

    // The mode numbers differ between the two methods: SetFolder's 1 stores the load folder, which
    // GetFolder reads with 0.
    folders.SetFolder("QRD", dir / "data" / "x.qrd", 1);
    EXPECT_EQ(folders.GetFolder("QRD", 0, ""), dir.path() / "data/");
    EXPECT_EQ(folders.GetCurFolder(), dir.path() / "data/");
    // Without a remembered save folder the default path's folder is taken.
    EXPECT_EQ(folders.GetFolder("QRD", 1, dir / "other" / "y.qrd"), dir.path() / "other/");
    EXPECT_EQ(folders.GetCurFolder(), dir.path() / "other/");
}

TEST_F(FolderMemoryTest, FindFileInFoldersLooksNextToTheReferenceFirst)
{
    Touch(dir / "data" / "w.osc");
    Touch(dir / "other" / "w.osc");
    Touch(dir / "other" / "lone.osc");
    fs::path out;
    // The result 2 means the neighbour was taken although the named file exists as well; 1 means a
    // single candidate was found.
    EXPECT_EQ(folders.FindFileInFolders(dir / "data" / "a.qrd", {}, dir / "other" / "w.osc", out), 2);
    EXPECT_EQ(out, dir.path() / "data/w.osc");
    EXPECT_EQ(folders.FindFileInFolders(dir / "data" / "a.qrd", {}, "/elsewhere/w.osc", out), 1);
    EXPECT_EQ(out, dir.path() / "data/w.osc");
    EXPECT_EQ(folders.FindFileInFolders(dir / "data" / "a.qrd", {}, dir / "other" / "lone.osc", out), 1);
    EXPECT_EQ(out, dir.path() / "other/lone.osc");
    EXPECT_EQ(folders.FindFileInFolders(dir / "data" / "a.qrd", {}, "/elsewhere/none.osc", out), 0);
}

} // namespace
