#pragma once

#include <cstdint>
#include <string>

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
    const CAlarmList& alarms_;
    IAlarmKernel& kernel_;
    IAlarmMarkers& markers_;
    IAlarmLocation& location_;
    const plat::StringTable& strings_;
};
