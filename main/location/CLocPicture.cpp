/*
 * Shows sensor positions in a map or model window and holds the areas that have been put on it.
 * SetupWindows hands the sink one of two layouts, AddMark and RemoveMark keep marks_ and the
 * sink's display in step, and ProcessData clears per-block bits through the pointers in marks_.
 * Those pointers are not owned, so an area must be taken off here before its record goes away.
 */
#include "main/location/CLocPicture.h"

#include <algorithm>

CLocPicture::CLocPicture(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t cellKind)
    : CLocCalc(kernel, sink), cellKind_(cellKind)
{
}

std::string CLocPicture::Title(int number, const std::string& name) { return std::to_string(number) + ". " + name; }

// Gives 0 when the base call gives 0, -1 when a sensor's channel is out of range, and 1 otherwise.
// With 8 channels, channel 7 passes and channel 8 gives -1.
int CLocPicture::UpdateMaxChan(std::uint32_t channels)
{
    if (CLocCalc::UpdateMaxChan(channels) == 0)
        return 0;
    auto beyond = [&](std::int32_t c) { return c < 0 || std::uint32_t(c) >= channels; };
    if (IsModel()) {
        for (const TAG_LOC_SENSOR3D& s : settings_.Sensors3D)
            if (beyond(s.channel))
                return -1;
    } else {
        for (const TAG_LOC_SENSOR& s : settings_.Sensors)
            if (beyond(s.channel))
                return -1;
    }
    return 1;
}

void CLocPicture::ProcessData(std::uint32_t, int, int)
{
    bool any = false;
    for (TAG_LOC_AREA* area : marks_) {
        if (area->hitMark & 0x0F)
            any = true;
        // An area at 0xFF drops to 0xF0. The low bits must be tested before this line wipes them.
        area->hitMark = std::uint8_t(area->hitMark & 0xF0);
    }
    if (any && sink_)
        sink_->RedrawMaps();
}

int CLocPicture::SetupWindows(int resetMap, int)
{
    if (sink_ == nullptr)
        return 1;
    if (IsModel()) {
        LocModelLayout layout;
        layout.schemeType = LOC_PICTURE;
        layout.cellKind = 2;
        layout.sensorCount = sensorCount_;
        layout.sensorImageSize = settings_.SensorImageSize;
        layout.length = settings_.LengthMm;
        layout.width = settings_.WidthMm;
        layout.height = settings_.HeightMm;
        layout.scale = settings_.TypeScale;
        layout.sensors3D = settings_.Sensors3D;
        return sink_->SetupModel(layout) ? 1 : 0;
    }
    LocMapLayout layout;
    layout.schemeType = LOC_PICTURE;
    layout.sensorCount = sensorCount_;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = settings_.LengthMm;
    layout.extent2 = settings_.WidthMm;
    layout.typeScale = settings_.TypeScale;
    layout.sensors = settings_.Sensors;
    return sink_->SetupMap(ILocGroupSink::kMapWindow, layout, resetMap, 0) ? 1 : 0;
}

void CLocPicture::AddMark(TAG_LOC_AREA* area)
{
    if (area == nullptr || std::find(marks_.begin(), marks_.end(), area) != marks_.end())
        return;
    marks_.push_back(area);
    if (sink_)
        sink_->AddAreaMark(area);
}

void CLocPicture::RemoveMark(const TAG_LOC_AREA* area)
{
    if (area == nullptr)
        marks_.clear();
    else
        marks_.erase(std::remove(marks_.begin(), marks_.end(), area), marks_.end());
    // The sink is told even when the area was not in the list, and a null is passed on unchanged.
    if (sink_)
        sink_->RemoveAreaMark(area);
}
