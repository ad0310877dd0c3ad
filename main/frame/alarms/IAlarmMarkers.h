#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The frame's time markers as the alarm markers use them.
class IAlarmMarkers {
public:
    virtual ~IAlarmMarkers() = default;

    // The number of marker texts, which numbers the next marker.
    virtual std::size_t MarkerTextCount() const = 0;
    // Adds a marker at the time to the time windows and appends an empty text for it.
    virtual void AddTimeMarker(std::int32_t seconds) = 0;
    // The list copies the text into storage of its own; a number beyond its last marker names
    // none and changes nothing.
    virtual void SetMarkerText(std::size_t marker, std::string_view textUtf8) = 0;
};
