/*
 * Keeps marker numbers and text entries in step: an insertion takes the entry count as its number,
 * appends an empty entry and then fills it.
 */
#include "main/frame/measurement/CMarkerList.h"

#include "main/frame/measurement/IMarkerHost.h"

CMarkerList::CMarkerList(IMarkerHost& host) : host_(host) {}

void CMarkerList::AddTimeMarker(std::int32_t seconds)
{
    host_.AddTimeMarkerToWindows(seconds);
    texts_.AddEmpty();
}

void CMarkerList::OnInsertMarker()
{
    // Taken before AddTimeMarker() appends: with three entries present the new marker is number 3,
    // the index Set() fills below.
    const auto n = static_cast<std::uint32_t>(texts_.size());
    const std::int32_t seconds = host_.InsertTimeMarker(n);
    AddTimeMarker(seconds);
    const auto text = host_.AskMarkerText(seconds);
    if (text && !text->empty())
        host_.InsertMarkerText(*text, n);
    if (text)
        texts_.Set(n, *text);
}

void CMarkerList::InsertMarkerText(const std::string& textUtf8)
{
    if (host_.GetSystemState() == 0 || textUtf8.empty())
        return;
    const auto n = static_cast<std::uint32_t>(texts_.size());
    AddTimeMarker(host_.InsertTimeMarker(n));
    host_.InsertMarkerText(textUtf8, n);
    texts_.Set(n, textUtf8);
}

std::string CMarkerList::GetMarkerText(std::size_t n) const
{
    return std::string(texts_.At(n));
}
