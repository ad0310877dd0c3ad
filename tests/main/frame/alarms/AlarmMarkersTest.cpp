#include "AlarmRecords.h"
#include "FakeAlarmKernel.h"
#include "main/frame/alarms/AlarmParamList.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmNotifications.h"
#include "main/datafiles/SorvikStrings.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    FakeAlarmKernel kernel;
    FakeMarkers markers;
    FakeLocation location;
    CAlarmList alarms;
    CAlarmNotifications notifications{alarms, kernel, markers, location, sorvikStrings()};

    void Set(std::vector<TAG_ALARM> records) { alarms.Replace(records, kernel); }
};

TEST(AlarmMarkers, AmplitudeAlarmNamesItsValue)
{
    Fixture f;
    f.Set({AlarmRecord("Amplitude, [dB]").range(0, 5, 0, 60, 100).marker()});
    const std::uint32_t words[] = {0, 4, 5, 72};
    f.notifications.OnAlarmMarker(words);
    ASSERT_EQ(f.markers.texts.size(), 1u);
    EXPECT_EQ(f.markers.texts[0], "Amplitude, [dB]\nAmplitude, [dB]: 72");
    EXPECT_EQ(f.markers.times, std::vector<std::int32_t>{42});
    EXPECT_EQ(f.kernel.timeMarkers, std::vector<std::uint32_t>{0});
    ASSERT_EQ(f.kernel.markerTexts.size(), 1u);
    EXPECT_EQ(f.kernel.markerTexts[0].first, f.markers.texts[0]);
    EXPECT_EQ(f.kernel.markerTexts[0].second, 0u);
}

TEST(AlarmMarkers, SystemEventLineOnlyWhenTheAlarmIsNamedOtherwise)
{
    struct Case {
        const char* alarmName;
        const char* text;
    } cases[] = {
        {"Calibration started", "Calibration started"},
        {"  Test ", "Test\nCalibration started"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Set({AlarmRecord(c.alarmName).event(0, 42).marker()});
        const std::uint32_t words[] = {0, 4, 42, 0};
        f.notifications.OnAlarmMarker(words);
        ASSERT_EQ(f.markers.texts.size(), 1u);
        EXPECT_EQ(f.markers.texts[0], c.text);
    }
}

TEST(AlarmMarkers, ChannelShelfAndNumberingFollowTheMarkerTexts)
{
    Fixture f;
    f.Set({AlarmRecord("A").marker(), AlarmRecord("B").marker()});
    f.markers.AddTimeMarker(1); // one marker text exists already
    const std::uint32_t words[] = {1, 8, 2, 3, 56, 1, 15, 9};
    f.notifications.OnAlarmMarker(words);
    EXPECT_EQ(f.markers.texts[1], "B\nChannel: Ch-3\nOn shelf\nCounts: 9");
    EXPECT_EQ(f.kernel.timeMarkers, std::vector<std::uint32_t>{1});
    // An alarm outside the list is ignored.
    const std::uint32_t outside[] = {2, 2};
    f.notifications.OnAlarmMarker(outside);
    EXPECT_EQ(f.markers.texts.size(), 2u);
}

TEST(AlarmPictures, StrikeCancelAndIgnoredAlarms)
{
    Fixture f;
    f.location.groups = {"Map", "Tank"};
    f.location.pictures = {true, false};
    f.Set({AlarmRecord("strike").picture(1, 3, 0), AlarmRecord("all").picture(0, -2, 1),
           AlarmRecord("none").picture(0, -1, 0), AlarmRecord("bad group").picture(2, 0, 0)});
    for (std::uint32_t k = 0; k < 5; ++k) {
        const std::uint32_t words[] = {k, 2};
        f.notifications.OnPicture(words);
    }
    const std::vector<std::tuple<int, int, int>> expected{{1, 3, 1}, {0, -2, -1}};
    EXPECT_EQ(f.location.marked, expected);
}

TEST(AlarmParamList, OrderAndParametricInputsBySystemType)
{
    FakeAlarmKernel kernel;
    auto items = FillAlarmParamList(kernel, sorvikStrings());
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(items[0].key, 59);
    EXPECT_EQ(items[2].key, 2);
    EXPECT_EQ(items[2].name, "Channel");
    EXPECT_EQ(items.back().key, 58);
    const auto count = [](const std::vector<AlarmParamItem>& list, std::int32_t key) {
        return std::count_if(list.begin(), list.end(), [key](const AlarmParamItem& i) { return i.key == key; });
    };
    EXPECT_EQ(count(items, 1003), 1);
    kernel.systemType = 3;
    items = FillAlarmParamList(kernel, sorvikStrings());
    EXPECT_EQ(count(items, 1003), 0);
    EXPECT_EQ(count(items, 1002), 1);
}

// A marker names only its own keys: an alarm on amplitude asks the kernel for no parametric
// input's name (it fires on every hit it matches), one on a parametric input for that name.
TEST(AlarmMarkers, AMarkerLooksUpOnlyTheNamesOfItsOwnKeys)
{
    Fixture f;
    f.Set({AlarmRecord("Amp").range(0, 5, 0, 60, 100).marker(), AlarmRecord("Par").range(0, 1002, 0, 1, 9).marker()});
    const std::uint32_t amplitude[] = {0, 4, 5, 72};
    f.notifications.OnAlarmMarker(amplitude);
    EXPECT_EQ(f.kernel.parNameQueries, 0);
    const std::uint32_t parametric[] = {1, 4, 1002, 7};
    f.notifications.OnAlarmMarker(parametric);
    EXPECT_EQ(f.kernel.parNameQueries, 1);
    ASSERT_EQ(f.markers.texts.size(), 2u);
    EXPECT_EQ(f.markers.texts[1], "Par\nParam 2: 7");
}

// Each marker names the alarm, its inputs and its channel as they are when it fires, however
// many markers came before: an alarm renamed in the manager (to a name of the same length)
// names its next marker by the new name, two alarms firing in turn keep their own names, and
// an input or channel renamed by a new configuration shows in the next marker.
TEST(AlarmMarkers, EachMarkerNamesTheAlarmAndItsInputsAsTheyAreWhenItFires)
{
    Fixture f;
    const auto crack = [](const char* name) { return AlarmRecord(name).range(0, 5, 0, 60, 100).marker(); };
    const AlarmRecord leak = AlarmRecord("Leak").range(0, 2, 0, 1, 4).range(1, 1002, 0, 1, 9).marker();
    f.Set({crack("Crack"), leak});
    const std::uint32_t crackWords[] = {0, 4, 5, 72};
    const std::uint32_t leakWords[] = {1, 6, 2, 3, 1002, 7};
    f.notifications.OnAlarmMarker(crackWords);
    f.notifications.OnAlarmMarker(leakWords);
    f.notifications.OnAlarmMarker(crackWords);
    f.Set({crack("Brack"), leak});
    f.kernel.parNamePrefix = "Pressure ";
    f.kernel.channels[2] = "Ch-9";
    f.notifications.OnAlarmMarker(crackWords);
    f.notifications.OnAlarmMarker(leakWords);
    const std::vector<std::string> expected{
        "Crack\nAmplitude, [dB]: 72", "Leak\nChannel: Ch-3\nParam 2: 7", "Crack\nAmplitude, [dB]: 72",
        "Brack\nAmplitude, [dB]: 72", "Leak\nChannel: Ch-9\nPressure 2: 7"};
    EXPECT_EQ(f.markers.texts, expected);
    ASSERT_EQ(f.kernel.markerTexts.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(f.kernel.markerTexts[n].first, expected[n]) << n;
        EXPECT_EQ(f.kernel.markerTexts[n].second, n);
    }
}

// One key's name is the name the whole list gives it, on every system type; keys the list
// leaves out have none.
TEST(AlarmParamList, OneKeysNameIsItsNameInTheList)
{
    FakeAlarmKernel kernel;
    for (int systemType : {1, 3}) {
        kernel.systemType = systemType;
        const auto items = FillAlarmParamList(kernel, sorvikStrings());
        for (const AlarmParamItem& item : items)
            EXPECT_EQ(AlarmParamName(kernel, sorvikStrings(), item.key), item.name) << item.key;
        EXPECT_EQ(AlarmParamName(kernel, sorvikStrings(), 1004), "") << "the fourth input is never listed";
        EXPECT_EQ(AlarmParamName(kernel, sorvikStrings(), 1003).empty(), systemType == 3);
        EXPECT_EQ(AlarmParamName(kernel, sorvikStrings(), 12345), "");
    }
}

} // namespace
