#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What inserting a time marker needs: the kernel's marker records and system state, the
// frame's time windows, and the marker text dialog (empty when cancelled).
class IMarkerHost {
public:
    virtual ~IMarkerHost() = default;
    virtual int GetSystemState() = 0;
    // Stores the time-marker record; the marker's time in whole seconds from the start.
    virtual std::int32_t InsertTimeMarker(std::uint32_t marker) = 0;
    virtual void InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) = 0;
    // Every time window draws the marker at that time.
    virtual void AddTimeMarkerToWindows(std::int32_t seconds) = 0;
    // Runs the marker text dialog, captioned with the marker's time in whole seconds from the
    // start; the text on OK, nothing on Cancel.
    virtual std::optional<std::string> AskMarkerText(std::int32_t seconds) = 0;
};
