/*
 * Builds `TAG_ALARM` records for tests in one chained expression, such as
 * `AlarmRecord("A").range(0, 5, 0, 40, 60).marker()`. Each setter changes the held record and
 * returns the builder, which converts to a copy of the record wherever one is needed.
 */
#pragma once

#include "common/CfgText.h"
#include "common/TagAlarm.h"
#include "platform/Utf.h"

#include <string>

// Alarm records for the tests, condition by condition.
struct AlarmRecord {
    TAG_ALARM alarm{};

    // Starts enabled, with no action and no picture group or area.
    explicit AlarmRecord(const std::string& name)
    {
        alarm.enabled = 1;
        alarm.group = 0xFFFF;
        alarm.area = -1;
        WriteCfgText(plat::toUtf16(name).c_str(), alarm.name, sizeof alarm.name);
    }
    // Sets both bounds of one of the row's ranges. The link is written at every call, so a second
    // range on a row joined by OR must pass 1 again.
    AlarmRecord& range(int row, std::int32_t key, int range, double low, double high, std::int32_t link = 0)
    {
        TAG_ALARM_COND& c = alarm.cond[row];
        c.key = key;
        c.enabled = 1;
        c.low[range] = low;
        c.high[range] = high;
        c.bounds[range] = COND_LOW_BOUND | COND_HIGH_BOUND;
        alarm.link[row] = link;
        return *this;
    }
    // Leaves the bounds alone, as an event has no value to compare.
    AlarmRecord& event(int row, std::int32_t key, const std::string& paramName = {})
    {
        alarm.cond[row].key = key;
        alarm.cond[row].enabled = 1;
        WriteCfgText(plat::toUtf16(paramName).c_str(), alarm.cond[row].name, sizeof alarm.cond[row].name);
        return *this;
    }
    AlarmRecord& named(int row, const std::string& paramName)
    {
        WriteCfgText(plat::toUtf16(paramName).c_str(), alarm.cond[row].name, sizeof alarm.cond[row].name);
        return *this;
    }
    AlarmRecord& marker()
    {
        alarm.sendMarker = 1;
        return *this;
    }
    AlarmRecord& picture(std::uint16_t group, std::int32_t area, std::uint8_t cancel)
    {
        alarm.picture = 1;
        alarm.group = group;
        alarm.area = area;
        alarm.areaAction = cancel;
        return *this;
    }
    AlarmRecord& sound(const std::string& path)
    {
        alarm.playSound = 1;
        WriteCfgText(plat::toUtf16(path).c_str(), alarm.soundFile, sizeof alarm.soundFile);
        return *this;
    }
    AlarmRecord& inactive()
    {
        alarm.enabled = 0;
        return *this;
    }
    operator TAG_ALARM() const { return alarm; }
};
