/*
 * Maps points located in the flat fan of the wall to map positions and decides whether they count
 * for a cell. CalculateAll derives the apex distances and arc factor first, because ConeMapPoint
 * reads them for the sensors in ComputeSquares and for each located point. ComputeSquares keeps
 * the mapped cells that PointInCell tests, and AcceptPoint takes one solution through mapping,
 * cell test and wrap. With unusable geometry the mapped lists stay empty, so no cell holds a
 * point.
 */
#include "main/location/CLocCone.h"

#include "main/location/LocTitle.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CLocCone::CLocCone(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation)
    : CLocCellScheme(kernel, sink), orientation_(orientation)
{
}

std::string CLocCone::MapTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Location/Size,[mm] [Cone]");
}

void CLocCone::CalculateAll()
{
    r1_ = settings_.WidthMm / 2.0;
    r2_ = settings_.HeightMm / 2.0;
    length_ = settings_.LengthMm;
    // Equal radii put the apex at infinity, a zero length makes no wall: both would divide
    // by zero below, so such a cone locates nothing.
    geometry_ = length_ > 0 && r1_ != r2_;
    mapped_.clear();
    if (geometry_) {
        // Axial distance to the apex per mm of radius. With W 400, H 200 and L 1000 the radii are
        // 200 and 100, k is 10, and the apex lies 2000 from end 1 and 1000 from end 2, so
        // direction_ is -1.
        const double k = length_ / std::fabs(r1_ - r2_);
        apex1_ = RoundToInt(r1_ * k);
        apex2_ = RoundToInt(r2_ * k);
        if (apex2_ < apex1_) {
            direction_ = -1;
            offset_ = 0;
        } else {
            direction_ = 1;
            // Close to zero: it takes up the millimetre that rounding the two apex distances may
            // leave between their difference and the length.
            offset_ = length_ + std::min(apex1_, apex2_) - std::max(apex1_, apex2_);
        }
        arcFactor_ = std::numbers::pi * std::max(r1_, r2_) / std::max(apex1_, apex2_);
    }
    CLocCellScheme::CalculateAll();
    if (!geometry_)
        ready_ = 0;
}

// Works in polar terms about the apex: w is the distance from it and theta the angle off the axis.
// With apex1_ 2000, direction_ -1 and offset_ 0, the horizontal point (500, 800) has l = -1500, w
// = 1700 and theta 0.49, and becomes (300, 833).
void CLocCone::ConeMapPoint(PlanePoint& point) const
{
    const bool vertical = orientation_ != 0;
    const double u = vertical ? -double(point.y) : double(point.x);
    const double b = vertical ? double(point.x) : double(point.y);
    const double l = apex1_ * direction_ + (u - offset_);
    const double w = std::hypot(l, b);
    double theta = w == 0 ? 0.0 : std::asin(b / w);
    // asin covers only a quarter turn either way, so a point level with the apex or beyond it gets
    // its angle completed to the half turn on b's side.
    if (apex1_ <= direction_ * (offset_ - u))
        theta = b > 0 ? std::numbers::pi - theta : -std::numbers::pi - theta;
    const double G = u + direction_ * w * (1 - std::cos(theta));
    const double H = theta * w;
    if (vertical)
        point = {RoundToInt(H), -RoundToInt(G)};
    else
        point = {RoundToInt(G), RoundToInt(H)};
}

std::vector<PlanePoint> CLocCone::MappedCorners(int cell) const
{
    std::vector<PlanePoint> corners;
    if (settings_.CellKind != 0) {
        const auto& t = settings_.Triangles.at(std::size_t(cell));
        for (int i = 0; i < 3; ++i)
            corners.push_back(mapped_.at(std::size_t(t.sensor[i])));
    } else {
        const auto& q = settings_.Quadrangles.at(std::size_t(cell));
        for (int i = 0; i < 4; ++i)
            corners.push_back(mapped_.at(std::size_t(q.sensor[i])));
    }
    return corners;
}

void CLocCone::ComputeSquares()
{
    CLocCellScheme::ComputeSquares();
    mapped_.clear();
    mappedAreas_.clear();
    mappedCells_.clear();
    if (!geometry_)
        return;
    for (std::uint32_t i = 0; i < settings_.Sensors.size(); ++i) {
        PlanePoint p{settings_.Sensors[i].x, settings_.Sensors[i].y};
        ConeMapPoint(p);
        mapped_.push_back(p);
    }
    for (int c = 0; c < int(CellAreas().size()); ++c) {
        // An invalid cell still gets an entry, since both lists are indexed by cell number.
        if (!CellValid(c)) {
            mappedAreas_.push_back(0);
            mappedCells_.push_back(CellShape{});
            continue;
        }
        const std::vector<PlanePoint> p = MappedCorners(c);
        // Kept for PointInCell, which runs up to nine times per cell and event.
        mappedCells_.push_back(MakeShape(p));
        std::uint64_t area = DoubledTriangleArea(p[0], p[1], p[2]);
        if (p.size() == 4)
            area += DoubledTriangleArea(p[0], p[2], p[3]);
        mappedAreas_.push_back(area);
    }
}

bool CLocCone::PointInCell(PlanePoint point, int cell) const
{
    // On the mapped positions; without them nothing can be tested.
    auto holds = [&](int c) {
        if (!CellValid(c))
            return false;
        return ShapeHolds(point, mappedCells_[std::size_t(c)], mappedAreas_[std::size_t(c)]);
    };
    // Expects a mapped point. Where cells overlap, the first in list order claims it.
    if (cell < 0 || cell >= int(mappedAreas_.size()) || !holds(cell))
        return false;
    for (int c = 0; c < cell; ++c)
        if (holds(c))
            return false;
    return true;
}

bool CLocCone::AcceptPoint(PlanePoint& point, int cell)
{
    ConeMapPoint(point);
    // Tested before the wrap, because the mapped cells keep their unwrapped arcs.
    if (!NearCell(point, cell))
        return false;
    const bool vertical = orientation_ != 0;
    const double a = vertical ? -double(point.y) : double(point.x);
    std::int32_t& e = vertical ? point.x : point.y;
    // v is the distance from the apex and t half a turn there. With apex1_ 2000, direction_ -1 and
    // arcFactor_ 0.314, a = 500 gives v = 1500 and t = 471, so an arc of -600 becomes -600 + 942 =
    // 342.
    const double v = direction_ * a + apex1_;
    const std::int32_t t = RoundToInt(v * arcFactor_);
    if (e < -t)
        e += 2 * t;
    return true;
}

std::vector<TAG_LOC_SENSOR> CLocCone::LayoutSensors() const
{
    std::vector<TAG_LOC_SENSOR> sensors;
    if (!settings_.Sensors.empty()) {
        sensors = settings_.Sensors;
        // Without usable geometry mapped_ is empty and the sensors keep their fan positions.
        for (std::size_t i = 0; i < sensors.size() && i < mapped_.size(); ++i) {
            sensors[i].x = mapped_[i].x;
            sensors[i].y = mapped_[i].y;
        }
        return sensors;
    }
    // A belt layout keeps its sensors as spatial records, already in map coordinates.
    const bool vertical = orientation_ != 0;
    for (const TAG_LOC_SENSOR3D& s : settings_.Sensors3D)
        sensors.push_back({s.channel, s.kind, vertical ? s.y : s.x, vertical ? s.x : s.y, s.colour});
    return sensors;
}

LocMapLayout CLocCone::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = LOC_CONE;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    const std::int32_t radius = RoundToInt(std::max(r1_, r2_));
    layout.extent1 = orientation_ != 0 ? radius : settings_.LengthMm;
    layout.extent2 = orientation_ != 0 ? settings_.LengthMm : radius;
    // Half circumferences of the two ends: a radius of 200 gives 628.
    layout.ring = RoundToInt(r1_ * std::numbers::pi);
    layout.ring2 = RoundToInt(r2_ * std::numbers::pi);
    if (settings_.CellKind != 2) {
        layout.originShiftX = settings_.OriginShiftXMm;
        layout.originShiftY = settings_.OriginShiftYMm;
    }
    layout.mapOption = settings_.MapOption;
    layout.sensors = LayoutSensors();
    return layout;
}

bool CLocCone::Setup3DWindow()
{
    if (sink_ == nullptr)
        return true;
    const bool belts = settings_.CellKind == 2;
    LocModelLayout layout;
    layout.schemeType = LOC_CONE;
    layout.cellKind = settings_.CellKind;
    layout.sensorCount = settings_.SensorCount;
    layout.sensorImageSize = settings_.SensorImageSize;
    if (!belts) {
        layout.originShiftX = settings_.OriginShiftXMm;
        layout.originShiftY = settings_.OriginShiftYMm;
    }
    layout.length = settings_.LengthMm;
    layout.scale = belts ? settings_.MinCellSizeMm : settings_.TypeScale;
    // The two end radii; the larger is the model's radius.
    layout.width = RoundToInt(r1_);
    layout.height = RoundToInt(r2_);
    layout.radius = RoundToInt(std::max(r1_, r2_));
    layout.sensors = LayoutSensors();
    return sink_->SetupModel(layout);
}
