/*
 * Checks how measurement file names are put together from a base, a counter and an extension, and
 * how a finished path is taken apart again. The tables run one input per row and print that input
 * when a row fails, so a broken case can be found without a debugger.
 */
#include "main/frame/measurement/FileNaming.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNaming, NumbersTheBaseWithAtLeastTwoDigits)
{
    // The counter is padded to two digits but not cut: 7 gives 07, while 123 keeps its three
    // digits.
    EXPECT_EQ(FileNaming::NumberedName("/data/Tank", 7, "qrd"), "/data/Tank#07.qrd");
    EXPECT_EQ(FileNaming::NumberedName("/data/Tank", 123, "qrd"), "/data/Tank#123.qrd");
    EXPECT_EQ(FileNaming::NumberedName("aem07_03_18", 1, "osc"), "aem07_03_18#01.osc");
}

TEST(FileNaming, AddsTheExtensionOnlyWhereItIsMissing)
{
    // A bare trailing point counts as a missing extension, while a different one such as .dat is
    // kept. The point in /a.b belongs to the folder.
    const struct {
        const char* typed;
        const char* named;
    } cases[] = {
        {"Test", "Test.qrd"},
        {"Test.", "Test.qrd"},
        {"Test.qrd", "Test.qrd"},
        {"/a.b/Test", "/a.b/Test.qrd"},
        {"Test.dat", "Test.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNaming::WithExtension(c.typed, "qrd"), c.named) << c.typed;
}

TEST(FileNaming, FollowsTheNameAFileReallyGot)
{
    const struct {
        const char* path;
        const char* base;
        int counter;
    } cases[] = {
        {"/data/Tank#05.qrd", "/data/Tank", 5},
        {"/data/Tank.qrd", "/data/Tank", 0},
        {"/data/Tank", "/data/Tank", 0},
        {"/data/Tank#x.qrd", "/data/Tank", 0},
        {"/data/Tank# 12abc.qrd", "/data/Tank", 12},
        {"/data/A#1#09.qrd", "/data/A#1", 9},
        // A folder's "#" or point is neither number nor extension.
        {"/run#7 data/Tank.qrd", "/run#7 data/Tank", 0},
        {"/run#7 data/Tank#03.qrd", "/run#7 data/Tank", 3},
        {"/run#7 data/Tank", "/run#7 data/Tank", 0},
        {"/v1.2/Tank", "/v1.2/Tank", 0},
        {"/v1.2#5/T#1.x#2.qrd", "/v1.2#5/T#1.x", 2},
    };
    for (const auto& c : cases) {
        // The last # of the file name splits off the counter: /data/A#1#09.qrd gives base
        // /data/A#1 and counter 9. Without digits after it the counter is 0.
        const auto named = FileNaming::FromPath(c.path);
        EXPECT_EQ(named.base, c.base) << c.path;
        EXPECT_EQ(named.counter, c.counter) << c.path;
    }
}

} // namespace
