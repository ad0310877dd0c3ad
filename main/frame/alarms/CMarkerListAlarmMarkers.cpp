#include "main/frame/alarms/CMarkerListAlarmMarkers.h"

#include "main/frame/measurement/CMarkerList.h"

#include <utility>

std::size_t CMarkerListAlarmMarkers::MarkerTextCount() const
{
    return markers_.Count();
}

void CMarkerListAlarmMarkers::AddTimeMarker(std::int32_t seconds)
{
    markers_.AddTimeMarker(seconds);
}

void CMarkerListAlarmMarkers::SetMarkerText(std::size_t marker, std::string textUtf8)
{
    if (marker < markers_.Texts().size())
        markers_.Texts()[marker] = std::move(textUtf8);
}
