#pragma once

#include "common/TagAlarm.h"

#include <cstdint>
#include <string>
#include <vector>

class CAlarmList;
class IAlarmKernel;
class IAlarmLocation;
class IAlarmMarkers;

namespace plat {
class StringTable;
}

// The frame's side of a fired alarm: the marker (notification 19) and the picture area
// (notification 20). Both take the kernel's word block: the alarm's number, the block's
// word count (these two included), then the items.
class CAlarmNotifications {
public:
    CAlarmNotifications(const CAlarmList& alarms, IAlarmKernel& kernel, IAlarmMarkers& markers,
                        IAlarmLocation& location, const plat::StringTable& strings);

    void OnAlarmMarker(const std::uint32_t* words);
    void OnPicture(const std::uint32_t* words);

    // The marker text of alarm k for the matched (key, value) pairs.
    std::string MarkerText(std::uint32_t k, const std::uint32_t* pairs, std::uint32_t pairCount);

private:
    // An alarm's name as its last marker read it, with the field it was read from.
    struct NameOfAlarm {
        bool read = false;
        std::uint8_t field[sizeof TAG_ALARM::name] = {};
        std::string text;
    };

    // The marker text into text_.
    void ComposeMarkerText(std::uint32_t k, const std::uint32_t* pairs, std::uint32_t pairCount);
    const std::string& AlarmName(std::uint32_t k, const TAG_ALARM& alarm);

    const CAlarmList& alarms_;
    IAlarmKernel& kernel_;
    IAlarmMarkers& markers_;
    IAlarmLocation& location_;
    const plat::StringTable& strings_;
    std::vector<NameOfAlarm> names_;
    // The text being put together, and a parametric input's name while it is appended.
    std::string text_;
    std::string parName_;
};
