#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The frame's time markers as the alarm markers use them.
class IAlarmMarkers {
public:
    virtual ~IAlarmMarkers() = default;

    // The number of marker texts, which numbers the next marker.
    virtual std::size_t MarkerTextCount() const = 0;
    // Adds a marker at the time to the time windows and appends an empty text for it.
    virtual void AddTimeMarker(std::int32_t seconds) = 0;
    // The text is taken over: an alarm may fire on every hit, and a copy would cost each marker.
    virtual void SetMarkerText(std::size_t marker, std::string textUtf8) = 0;
};
