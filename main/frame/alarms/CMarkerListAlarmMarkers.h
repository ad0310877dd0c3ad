#pragma once

#include "main/frame/alarms/IAlarmMarkers.h"

class CMarkerList;

// The alarm markers on the frame's marker list: a marker goes into the time windows with an
// empty text, which the alarm's text then fills.
class CMarkerListAlarmMarkers final : public IAlarmMarkers {
public:
    explicit CMarkerListAlarmMarkers(CMarkerList& markers) : markers_(markers) {}

    std::size_t MarkerTextCount() const override;
    void AddTimeMarker(std::int32_t seconds) override;
    void SetMarkerText(std::size_t marker, std::string_view textUtf8) override;

private:
    CMarkerList& markers_;
};
