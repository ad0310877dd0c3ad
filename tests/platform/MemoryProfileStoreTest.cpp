/*
 * Checks that the in-memory profile store returns what was set under a section and key, and that a
 * getter falls back to the caller's default, or to an empty optional for binary, when nothing
 * fitting is stored. Each test builds its own store, so no state passes between them.
 */
#include "platform/MemoryProfileStore.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryProfileStore, MissingValuesGiveDefaultsAndWriteNothing)
{
    plat::MemoryProfileStore store;
    EXPECT_EQ(store.getString("Folders", "QRD_Load", "/data/"), "/data/");
    EXPECT_EQ(store.getInt("Files", "Count", -4), -4);
    EXPECT_FALSE(store.getBinary("Settings", "Page").has_value());
    // A read that falls back must not store its default.
    EXPECT_EQ(store.size(), 0u);
}

TEST(MemoryProfileStore, KeepsValuesPerSectionAndKey)
{
    plat::MemoryProfileStore store;
    ASSERT_TRUE(store.setString("Folders", "QRD_Load", "/home/op/\xD0\x96/"));
    // The same key in another section must not overwrite the first.
    ASSERT_TRUE(store.setString("Files", "QRD_Load", "other"));
    ASSERT_TRUE(store.setInt("Files", "Count", -12));
    const std::uint8_t block[] = {0, 1, 255};
    ASSERT_TRUE(store.setBinary("Settings", "Page", block));
    EXPECT_EQ(store.getString("Folders", "QRD_Load"), "/home/op/\xD0\x96/");
    EXPECT_EQ(store.getString("Files", "QRD_Load"), "other");
    EXPECT_EQ(store.getInt("Files", "Count", 0), -12);
    EXPECT_EQ(store.getBinary("Settings", "Page"), (std::vector<std::uint8_t>{0, 1, 255}));
}

TEST(MemoryProfileStore, ValuesOfAnotherTypeGiveTheDefault)
{
    plat::MemoryProfileStore store;
    store.setString("S", "text", "12abc");
    store.setString("S", "number", "34");
    const std::uint8_t block[] = {1};
    store.setBinary("S", "block", block);
    // Leading digits are not enough: "12abc" gives 7, not 12.
    EXPECT_EQ(store.getInt("S", "text", 7), 7);
    EXPECT_EQ(store.getInt("S", "number", 7), 34);
    EXPECT_EQ(store.getInt("S", "block", 7), 7);
    EXPECT_EQ(store.getString("S", "block", "d"), "d");
    EXPECT_FALSE(store.getBinary("S", "number").has_value());
    EXPECT_EQ(store.getInt("S", "huge", 5), 5);
    store.setString("S", "huge", "99999999999");
    // 99999999999 exceeds 2147483647, the 32-bit maximum, so the default returns instead of a
    // wrapped number.
    EXPECT_EQ(store.getInt("S", "huge", 5), 5);
}

} // namespace
