/*
 * Stands in for what the alarm storage talks to, so that tests can set its inputs and read back
 * its outputs. The notifier records pictures, markers and log lines in order of arrival, the
 * conversions return simple fixed formulas, and the intervals serve per-channel numbers that a
 * test fills in. AlarmBuilder puts together the TAG_ALARM records that are handed to the storage.
 * The fakes' data members are public and unguarded, so tests change them between calls, not during
 * one.
 */
#pragma once

#include "common/CfgText.h"
#include "common/TagAlarm.h"
#include "kernel/acquisition/IHitConversions.h"
#include "kernel/alarms/IAlarmIntervalValues.h"
#include "kernel/alarms/IAlarmNotify.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The kernel as the alarm storage sees it: notifications and log lines are recorded.
class FakeAlarmNotify : public IAlarmNotify {
public:
    struct Sent {
        unsigned alarm;
        std::vector<std::uint32_t> items;
        // Lets whole vectors of Sent be compared with EXPECT_EQ, alarm index and items together.
        bool operator==(const Sent&) const = default;
    };

    // Starts as 1, running; tests put 3 here for paused, where markers and interval alarms must
    // stay away.
    int state = 1;
    std::vector<Sent> pictures, markers;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::size_t>> memFailed;

    void N_SendLDPicture(unsigned alarm, const std::vector<std::uint32_t>* items) override
    {
        // A null item list is stored as an empty one, so a comparison can't tell the two apart.
        pictures.push_back({alarm, items ? *items : std::vector<std::uint32_t>{}});
    }
    void N_SendAlarmMarker(unsigned alarm, const std::vector<std::uint32_t>* items) override
    {
        markers.push_back({alarm, items ? *items : std::vector<std::uint32_t>{}});
    }
    int GetSystemState() const override { return state; }
    void Log(const std::string& text) override { log.push_back(text); }
    int MemFailed(const std::string& label, std::size_t bytes) override
    {
        memFailed.emplace_back(label, bytes);
        return 0;
    }
};

class FakeConversions : public IHitConversions {
public:
    std::uint32_t flagWord = 0;
    int EnergyMode(std::uint32_t) const override { return 2; }
    // Half a dB per step: a raw amplitude of 150 reads as 75 dB.
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override { return hit.amplitude / 2.0; }
    double EnergyValue(const TAG_EV_DATA_OUT&, double e) const override { return e; }
    double EnergySecondValue(const TAG_EV_DATA_OUT&, double e) const override { return e; }
    std::uint32_t FlagWord() const override { return flagWord; }
};

// Interval values of channels; unset values are 0.
class FakeIntervals : public IAlarmIntervalValues {
public:
    // Raising this needs longer events and active vectors as well, because their getters use at()
    // and throw past the third entry.
    std::uint32_t channels = 3;
    std::vector<double> events = std::vector<double>(3, 0.0);
    std::vector<double> active = std::vector<double>(3, 0.0);
    std::map<std::pair<std::uint32_t, int>, double> parametric;
    std::uint32_t flagWord = 0;

    std::uint32_t ChannelCount() const override { return channels; }
    double Events(std::uint32_t ch) const override { return events.at(ch); }
    double TotalEvents() const override
    {
        double sum = 0;
        for (double e : events)
            sum += e;
        return sum;
    }
    double NoiseDb(std::uint32_t ch) const override { return 10.0 + ch; }
    double ActiveIntervals(std::uint32_t ch) const override { return active.at(ch); }
    double Energy(std::uint32_t ch) const override { return 100.0 * ch; }
    double TigSum(std::uint32_t) const override { return 0; }
    double Rate(std::uint32_t) const override { return 0; }
    double Parametric(std::uint32_t ch, int input) const override
    {
        // The pair is channel index from 0, then input number; pairs that were not set read as 0.
        auto it = parametric.find({ch, input});
        return it == parametric.end() ? 0.0 : it->second;
    }
    std::uint32_t FlagWord() const override { return flagWord; }
};

// Alarm records built condition by condition.
struct AlarmBuilder {
    TAG_ALARM alarm{};

    AlarmBuilder() { alarm.enabled = 1; }
    // Condition indexes count from 0. The link at an index joins that condition to the ones before
    // it, with 0 for AND and 1 for OR.
    AlarmBuilder& cond(int i, std::int32_t key, std::int32_t link = 0)
    {
        alarm.cond[i].key = key;
        alarm.cond[i].enabled = 1;
        alarm.link[i] = link;
        return *this;
    }
    // Only range slot 0 gets a bound, and the bound is inclusive: a low of 10 is met by exactly
    // 10. The upper side stays open.
    AlarmBuilder& atLeast(int i, std::int32_t key, double low, std::int32_t link = 0)
    {
        cond(i, key, link);
        alarm.cond[i].bounds[0] = COND_LOW_BOUND;
        alarm.cond[i].low[0] = low;
        return *this;
    }
    AlarmBuilder& marker()
    {
        alarm.sendMarker = 1;
        return *this;
    }
    AlarmBuilder& picture(std::uint8_t n)
    {
        alarm.picture = n;
        return *this;
    }
    AlarmBuilder& sound(const std::filesystem::path& path)
    {
        alarm.playSound = 1;
        WriteCfgText(path.u16string().c_str(), alarm.soundFile, sizeof alarm.soundFile);
        return *this;
    }
    AlarmBuilder& disabled()
    {
        alarm.enabled = 0;
        return *this;
    }
    // Lets a finished chain stand directly in a list of TAG_ALARM; the record is copied, so the
    // temporary builder may end afterwards.
    operator TAG_ALARM() const { return alarm; }
};
