/*
 * Tests the import of sensor coordinates from text files of lines split by a bar: a sensor field
 * first, then one or two coordinates. Number parsing and sensor lookup are tested alone, then
 * whole files are written to a temporary directory and applied to a sensor list. Apply changes the
 * sensors in place and returns how many it moved; lines it cannot match are skipped without
 * stopping the import.
 */
#include "main/locsetup/model/SensorCoordImport.h"

#include "TempDir.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

namespace {

// Names in the module form: module 2, channels counted from 1 with two digits, "(kind)".
std::string ModuleName(const TAG_LOC_SENSOR& s)
{
    // Channel 4 of kind 2 becomes 2.05(2); kind 0 adds no suffix.
    char name[32];
    std::snprintf(name, sizeof name, "2.%02d", s.channel + 1);
    return s.kind != 0 ? std::string(name) + "(" + std::to_string(s.kind) + ")" : std::string(name);
}

std::vector<std::uint8_t> Narrow(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(SensorCoordImport, ParseNumberLineCountsTheNonZeroNumbersAndKeepsTheSecond)
{
    struct Case {
        std::u16string text;
        int count;
        std::int32_t second;
    };
    // Zeros are not counted, so 0.3 holds one number and the second keeps its preset -7. An empty
    // part is skipped, so 2..05 reads like 2.05, and a minus does not separate, so 2-05 counts as
    // one.
    const std::vector<Case> cases{
        {u"5", 1, -7},       {u"2.05", 2, 5},     {u"2..05", 2, 5},   {u"0", 0, -7},
        {u"abc", 0, -7},     {u"1/2/3", 3, 2},    {u"2-05", 1, -7},   {u"0.3", 1, -7},
        {u"r7_8", 2, 8},     {u"  3 ", 1, -7},
    };
    for (const Case& c : cases) {
        std::int32_t second = -7;
        EXPECT_EQ(ParseNumberLine(c.text, kChannelNameSeparators, second), c.count);
        EXPECT_EQ(second, c.second);
    }
    std::int32_t kind = 0;
    EXPECT_EQ(ParseNumberLine(u"5(2)", u"(", kind), 2);
    EXPECT_EQ(kind, 2);
}

TEST(SensorCoordImport, AFieldNamesAChannelWithItsKindOrAFullName)
{
    const std::vector<TAG_LOC_SENSOR> sensors{{4, 0, 0, 0, 0}, {4, 2, 0, 0, 0}, {6, 0, 0, 0, 0}, {4, 2, 0, 0, 0}};
    // A plain number is the channel counted from 1, so 5 finds channel 4, with the kind in
    // brackets. A full name must match the text exactly: 2.07 is channel 6, but 2.7 is nothing.
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u"5", ModuleName), 0);
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u" 5(2) ", ModuleName), 1) << "the first of equal ones";
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u"2.07", ModuleName), 2) << "by name, not by number";
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u"2.7", ModuleName), -1);
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u"1.2.7", ModuleName), -1);
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 4, u"0", ModuleName), -1);
    EXPECT_EQ(SensorCoordImport::FindSensor(sensors, 2, u"7", ModuleName), -1) << "beyond the count";
}

TEST(SensorCoordImport, LinesMoveTheSensorsTheyNameInNarrowAndWideFiles)
{
    TempDir dir;
    // Only three of these lines move a sensor: 5, 5(2) and 7, the last with its unit ignored. The
    // header, the zero, the letter, the empty field and the line without a bar are passed over.
    const std::string text = "Channel|X\r\n5|1500\r\n5(2)|1500\r\n0|300\r\nx|400\r\n|700\r\nno separator\r\n7|250 mm\r\n";
    TempDir::WriteAll(dir / "narrow.txt", Narrow(text));
    TempDir::WriteAll(dir / "wide.txt", Utf16Bytes(text));
    for (const char* name : {"narrow.txt", "wide.txt"}) {
        std::vector<TAG_LOC_SENSOR> sensors{{4, 0, 10, 0, 0}, {4, 2, 20, 0, 0}, {6, 0, 30, 0, 0}, {0, 0, 40, 0, 0}};
        EXPECT_EQ(SensorCoordImport::Apply(dir / name, 1, sensors, sensors.size(), ModuleName), 3) << name;
        EXPECT_EQ(sensors[0].x, 1500) << name;
        EXPECT_EQ(sensors[1].x, 1500) << name;
        EXPECT_EQ(sensors[2].x, 250) << name;
        EXPECT_EQ(sensors[3].x, 40) << name << ": a channel field 0 names nothing";
    }
}

TEST(SensorCoordImport, PlaneLinesCarryBothCoordinatesAndTheHeaderIsNeverData)
{
    TempDir dir;
    // The first line would be valid data for channel 4 but is skipped as the header, so its 9 must
    // not appear. In 2.06 the full name points to channel 5.
    TempDir::WriteAll(dir / "p.txt", Narrow("5|9|9\n5(1)|1200|300\n|10|10\n5|100|-250\n2.06|7|8\n3|5\n6\n"));
    std::vector<TAG_LOC_SENSOR> sensors{{4, 0, 0, 0, 0}, {4, 1, 0, 0, 0}, {5, 0, 1, 1, 0}, {2, 0, 3, 3, 0}};
    EXPECT_EQ(SensorCoordImport::Apply(dir / "p.txt", 2, sensors, sensors.size(), ModuleName), 3);
    EXPECT_EQ(sensors[0].x, 100);
    EXPECT_EQ(sensors[0].y, -250);
    EXPECT_EQ(sensors[1].x, 1200);
    EXPECT_EQ(sensors[1].y, 300);
    EXPECT_EQ(sensors[2].x, 7);
    EXPECT_EQ(sensors[2].y, 8);
    EXPECT_EQ(sensors[3].x, 3) << "a line without its Y is left out";

    TempDir::WriteAll(dir / "header.txt", Narrow("5|100|100\n"));
    // A file of one line holds only a header and gives nothing; a file that does not exist gives
    // the same empty result.
    EXPECT_TRUE(SensorCoordImport::Read(dir / "header.txt", 2).empty());
    EXPECT_TRUE(SensorCoordImport::Read(dir / "missing.txt", 2).empty());
}

} // namespace
