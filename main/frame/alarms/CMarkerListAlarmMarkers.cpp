/*
 * Forwards the alarms' marker calls to the frame's marker list and its texts, keeping no markers
 * of its own.
 */
#include "main/frame/alarms/CMarkerListAlarmMarkers.h"

#include "main/frame/measurement/CMarkerList.h"


std::size_t CMarkerListAlarmMarkers::MarkerTextCount() const
{
    return markers_.Count();
}

void CMarkerListAlarmMarkers::AddTimeMarker(std::int32_t seconds)
{
    markers_.AddTimeMarker(seconds);
}

void CMarkerListAlarmMarkers::SetMarkerText(std::size_t marker, std::string_view textUtf8)
{
    markers_.Texts().Set(marker, textUtf8);
}
