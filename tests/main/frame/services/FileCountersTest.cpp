/*
 * Checks that file names and counters are kept within a day and start afresh on another. The day
 * is compared as a text stored in the profile beside the values, so the tests pass fixed day texts
 * instead of using the clock.
 */
#include "main/frame/services/FileCounters.h"

#include "platform/MemoryProfileStore.h"

#include "LocalNoon.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Values = std::tuple<std::string, std::string, int, int>;

// Puts the four values in one tuple so that a single comparison covers them; expected tuples must
// keep this order, data before SDO in both pairs.
Values ValuesOf(const FileCounters& counters)
{
    return {counters.BaseDataName, counters.BaseSDOName, counters.NumDataFile, counters.NumSDOFile};
}


TEST(FileCounters, TheDayTextHasTwoDigitsForEachField)
{
    EXPECT_EQ(FileCounters::DayText(LocalNoon(2018, 3, 7)), "aem07_03_18");
    EXPECT_EQ(FileCounters::DayText(LocalNoon(2026, 12, 31)), "aem31_12_26");
}

TEST(FileCounters, ANewDayResetsBothNamesAndBothCounters)
{
    plat::MemoryProfileStore profile;
    profile.setString("Files", "Date", "aem06_03_18");
    profile.setString("Files", "BaseDataName", "vessel");
    profile.setString("Files", "BaseSDOName", "vesselosc");
    profile.setInt("Files", "NumDataFile", 7);
    profile.setInt("Files", "NumSDOFile", 4);

    FileCounters counters;
    counters.Read(profile, "aem07_03_18");
    EXPECT_EQ(ValuesOf(counters), Values("aem07_03_18", "aem07_03_18", 1, 1));

    FileCounters fresh;
    // An empty profile has no stored date, which counts as a new day: names become the day text
    // and counters start at 1, not 0.
    fresh.Read(plat::MemoryProfileStore{}, "aem07_03_18");
    EXPECT_EQ(fresh.BaseDataName, "aem07_03_18");
    EXPECT_EQ(fresh.NumSDOFile, 1);
}

TEST(FileCounters, TheSameDayKeepsWhatWasWritten)
{
    plat::MemoryProfileStore profile;
    FileCounters written;
    written.BaseDataName = "/data/run/vessel.qrd";
    written.BaseSDOName = "vesselosc";
    written.NumDataFile = 7;
    written.NumSDOFile = 4;
    // Write must store the day along with the values; otherwise the Read below would see a new day
    // and reset them.
    written.Write(profile, "aem07_03_18");
    EXPECT_EQ(profile.getString("Files", "BaseDataName"), "vessel"); // the name part only

    FileCounters read;
    read.Read(profile, "aem07_03_18");
    EXPECT_EQ(ValuesOf(read), Values("vessel", "vesselosc", 7, 4));
}

} // namespace
