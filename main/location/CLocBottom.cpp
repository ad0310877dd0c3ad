/*
 * Locates on a flat disc centred on the origin. CalculateAll derives the disc's radius from the
 * width, and points are then judged by squared distance against that radius plus the height
 * setting. The map and model layouts read the same radius, so CalculateAll has to run before them.
 */
#include "main/location/CLocBottom.h"

#include "main/location/LocTitle.h"

#include "common/RoundToInt.h"

CLocBottom::CLocBottom(ILocKernel& kernel, ILocGroupSink* sink) : CLocCellScheme(kernel, sink) {}

std::string CLocBottom::MapTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Location/Size,[mm] [Bottom]");
}

std::string CLocBottom::ModelTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - 3D Model of location [Bottom]");
}

std::int64_t CLocBottom::AcceptanceRadiusSq() const
{
    // A width of 2000 and a height of 500 give 1000 + 500 = 1500, squared 2250000. The sum is
    // 64-bit because squares of radii above 46340 no longer fit 32 bits.
    const std::int64_t r = std::int64_t(bottomRadius_) + settings_.HeightMm;
    return r * r;
}

void CLocBottom::CalculateAll()
{
    // Comes first, since AcceptanceRadiusSq reads it.
    bottomRadius_ = RoundToInt(settings_.WidthMm * 0.5);
    // The disc is known as soon as the geometry is: events located before the map is laid
    // out are judged against it too.
    radiusSq_ = AcceptanceRadiusSq();
    CLocCellScheme::CalculateAll();
}

LocMapLayout CLocBottom::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = LOC_BOTTOM;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = settings_.HeightMm;
    layout.extent2 = bottomRadius_;
    layout.ring = bottomRadius_;
    layout.mapOption = settings_.MapOption;
    layout.sensors = settings_.Sensors;
    return layout;
}

bool CLocBottom::SetupMapWindow(ILocGroupSink::Window window, int reset, int isAmplitude, int value)
{
    // Taken again so that a height changed since CalculateAll counts.
    radiusSq_ = AcceptanceRadiusSq();
    return CLocCellScheme::SetupMapWindow(window, reset, isAmplitude, value);
}

bool CLocBottom::InBottomDisc(PlanePoint point) const
{
    // Widened before multiplying. The edge belongs to the disc: with radius 1500, (900, 1200)
    // gives exactly 2250000 and is accepted, (901, 1200) is not.
    const std::int64_t x = point.x, y = point.y;
    return x * x + y * y <= radiusSq_;
}

bool CLocBottom::AcceptPoint(PlanePoint& point, int)
{
    return InBottomDisc(point);
}

bool CLocBottom::Setup3DWindow()
{
    LocModelLayout layout;
    const bool belts = settings_.CellKind == 2;
    layout.schemeType = LOC_BOTTOM;
    layout.cellKind = settings_.CellKind;
    layout.sensorCount = settings_.SensorCount;
    if (!belts) {
        layout.originShiftX = settings_.OriginShiftXMm;
        layout.originShiftY = settings_.OriginShiftYMm;
    }
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.height = settings_.HeightMm == 0 ? 10 : settings_.HeightMm; // a flat model still has a height
    layout.scale = belts ? settings_.MinCellSizeMm : settings_.TypeScale;
    layout.radius = bottomRadius_;
    // Plane sensors win; spatial ones stand in with their z dropped.
    if (!settings_.Sensors.empty())
        layout.sensors = settings_.Sensors;
    else
        for (const auto& s : settings_.Sensors3D)
            layout.sensors.push_back({s.channel, s.kind, s.x, s.y, s.colour});
    return sink_ == nullptr || sink_->SetupModel(layout);
}
