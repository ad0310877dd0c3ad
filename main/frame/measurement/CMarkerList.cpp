#include "main/frame/measurement/CMarkerList.h"

#include "main/frame/measurement/IMarkerHost.h"

CMarkerList::CMarkerList(IMarkerHost& host) : host_(host) {}

void CMarkerList::AddTimeMarker(std::int32_t seconds)
{
    host_.AddTimeMarkerToWindows(seconds);
    texts_.emplace_back();
}

void CMarkerList::OnInsertMarker()
{
    const auto n = static_cast<std::uint32_t>(texts_.size());
    const std::int32_t seconds = host_.InsertTimeMarker(n);
    AddTimeMarker(seconds);
    const auto text = host_.AskMarkerText(seconds);
    if (text && !text->empty())
        host_.InsertMarkerText(*text, n);
    texts_[n] = text.value_or(std::string());
}

void CMarkerList::InsertMarkerText(const std::string& textUtf8)
{
    if (host_.GetSystemState() == 0 || textUtf8.empty())
        return;
    const auto n = static_cast<std::uint32_t>(texts_.size());
    AddTimeMarker(host_.InsertTimeMarker(n));
    host_.InsertMarkerText(textUtf8, n);
    texts_[n] = textUtf8;
}

std::string CMarkerList::GetMarkerText(std::size_t n) const
{
    return n < texts_.size() ? texts_[n] : std::string();
}
