/*
 * Pins down how window registrations are stored and numbered. `Register` returns a handle that
 * encodes list and index, `UnRegister` takes that handle to free the entry, and `GetHandlerList`
 * copies out a list's entries. As 0 is never a valid handle, it serves as the refusal.
 */
#include "kernel/data/CHandlerLists.h"

#include <gtest/gtest.h>

// List 6 starts at 6 * 256 = 1536. Freeing 1537 opens index 1, which the next registration takes,
// so windows 14 and 15 replace 12 and 13 and the list stays at three entries.
TEST(HandlerLists, HandlesAreListTimes256PlusIndexAndFreedEntriesAreReused)
{
    CHandlerLists lists;
    EXPECT_EQ(lists.Register(6, 11, 0x4580), 1536u);
    EXPECT_EQ(lists.Register(6, 12, 0x4580), 1537u);
    EXPECT_EQ(lists.Register(6, 13, 0x4580), 1538u);

    lists.UnRegister(1537);
    EXPECT_EQ(lists.Register(6, 14, 0x4580), 1537u);
    lists.UnRegister(1538);
    EXPECT_EQ(lists.Register(6, 15, 0x4580), 1538u);

    std::vector<CHandlerLists::Entry> entries;
    ASSERT_TRUE(lists.GetHandlerList(6, &entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].window, 14u);
    EXPECT_EQ(entries[2].window, 15u);
    EXPECT_EQ(entries[2].message, 0x4580u);
    EXPECT_EQ(entries[2].inUse, 1);
}

TEST(HandlerLists, ListNumbersOutsideOneToEightAreRefused)
{
    CHandlerLists lists;
    EXPECT_EQ(lists.Register(0, 1, 1), 0u);
    EXPECT_EQ(lists.Register(9, 1, 1), 0u);
    EXPECT_EQ(lists.Register(1, 1, 1), 256u);
    EXPECT_EQ(lists.Register(8, 1, 1), 2048u);
    std::vector<CHandlerLists::Entry> entries;
    EXPECT_FALSE(lists.GetHandlerList(0, &entries));
    EXPECT_FALSE(lists.GetHandlerList(9, &entries));
}

TEST(HandlerLists, OutOfRangeHandlesChangeNothing)
{
    CHandlerLists lists;
    for (int i = 0; i < 5; ++i)
        lists.Register(1, 100 + i, 7);
    // In turn: list 9, index 5 of a list whose last index is 4, list 0, and a value far beyond all
    // lists.
    for (std::uint32_t handle : {0x09FFu, 0x0105u, 0x0000u, 0xFFFFFFFFu})
        lists.UnRegister(handle);
    std::vector<CHandlerLists::Entry> entries;
    ASSERT_TRUE(lists.GetHandlerList(1, &entries));
    ASSERT_EQ(entries.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entries[i].window, plat::Messenger::Handle(100 + i));
}

TEST(HandlerLists, A257thRegistrationIsRefusedInsteadOfAliasingTheNextList)
{
    CHandlerLists lists;
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(lists.Register(3, 1000 + i, 1), 3 * 256 + i);
    // Index 256 would give 3 * 256 + 256 = 1024, which is also the first handle of list 4.
    EXPECT_EQ(lists.Register(3, 5000, 1), 0u);
    std::vector<CHandlerLists::Entry> entries;
    ASSERT_TRUE(lists.GetHandlerList(4, &entries));
    EXPECT_TRUE(entries.empty());
    // A freed entry makes room again.
    lists.UnRegister(3 * 256 + 255);
    EXPECT_EQ(lists.Register(3, 5000, 1), 3u * 256 + 255);
}
