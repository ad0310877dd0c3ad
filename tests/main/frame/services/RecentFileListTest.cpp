/*
 * Exercises a most-recently-used list of paths: order, capacity, storage in a profile and
 * shortened menu names. Index 0 is the newest entry, while the stored keys count from 1. Entries()
 * copies a list out through count() and at(), so one comparison covers both content and order.
 */
#include "main/frame/services/RecentFileList.h"

#include "platform/MemoryProfileStore.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Entries(const RecentFileList& list)
{
    std::vector<fs::path> entries;
    for (int i = 0; i < list.count(); ++i)
        entries.push_back(list.at(i));
    return entries;
}

TEST(RecentFileList, NewestFirstWithoutDuplicates)
{
    RecentFileList list("Recent File List", "File%d", 10, 30);
    list.Add("/data/a.qrd");
    list.Add("/data/b.qrd");
    // A relative name is joined to the folder passed with it.
    list.Add("c.qrd", "/work/");
    EXPECT_EQ(Entries(list), (std::vector<fs::path>{"/work/c.qrd", "/data/b.qrd", "/data/a.qrd"}));
    list.Add("/data/x/../a.qrd"); // the same file moves to the top
    EXPECT_EQ(Entries(list), (std::vector<fs::path>{"/data/a.qrd", "/work/c.qrd", "/data/b.qrd"}));
    list.Remove(1);
    EXPECT_EQ(Entries(list), (std::vector<fs::path>{"/data/a.qrd", "/data/b.qrd"}));
}

TEST(RecentFileList, AFullListDropsItsOldestEntry)
{
    RecentFileList list("Recent SDO File List", "SDOFile%d", 6, 30);
    // Eight additions to a list of six push out 1 and 2, leaving 8 down to 3; index 6 is past the
    // end and reads as an empty path.
    for (int i = 1; i <= 8; ++i)
        list.Add("/w/" + std::to_string(i) + ".osc");
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.at(0), "/w/8.osc");
    EXPECT_EQ(list.at(5), "/w/3.osc");
    EXPECT_EQ(list.at(6), "");
}

TEST(RecentFileList, KeptInTheProfileUnderNumberedEntries)
{
    plat::MemoryProfileStore profile;
    RecentFileList list("Recent SDO File List", "SDOFile%d", 6, 30);
    list.Add("/w/1.osc");
    list.Add("/w/2.osc");
    list.WriteList(profile);
    EXPECT_EQ(profile.getString("Recent SDO File List", "SDOFile1"), "/w/2.osc");
    EXPECT_EQ(profile.getString("Recent SDO File List", "SDOFile2"), "/w/1.osc");
    // The default "none" would come back for an absent key, so the empty result shows that unused
    // slots are written too.
    EXPECT_EQ(profile.getString("Recent SDO File List", "SDOFile3", "none"), "");

    RecentFileList read("Recent SDO File List", "SDOFile%d", 6, 30);
    read.ReadList(profile);
    EXPECT_EQ(Entries(read), Entries(list));
}

TEST(RecentFileList, MenuNamesAreShortened)
{
    RecentFileList list("Recent File List", "File%d", 10, 30);
    list.Add("/measurements/2018/march/vessel/run.qrd");
    list.Add("/data/a.qrd");
    list.Add("/m/averyveryveryverylongfilename.qrd");
    // Even the bare name is longer than 30 characters here, yet it is kept whole.
    EXPECT_EQ(list.DisplayName(0, "/"), "averyveryveryverylongfilename.qrd");
    // An entry inside the given folder shows its name alone, from another folder its path.
    EXPECT_EQ(list.DisplayName(1, "/data"), "a.qrd");
    EXPECT_EQ(list.DisplayName(1, "/work/"), "/data/a.qrd");
    EXPECT_EQ(list.DisplayName(2, "/"), "/measurements/.../run.qrd");
}

} // namespace
