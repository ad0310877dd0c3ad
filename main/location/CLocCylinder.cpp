/*
 * Locates events on a vessel's unrolled shell and developed covers. CalculateAll sets the radii,
 * runs the base set-up and then gives the sensors their image positions for cover cells.
 * LoadTriangle or LoadQuadrangle classifies a cell and loads the solver, leaving leftCell_,
 * rightCell_ and reference_ for AcceptPoint, which must therefore follow for the same cell. Belt
 * mode takes another path: PrepareBeltModel fills the vessel model, and LocatePack turns a pack of
 * hits into at most one event.
 */
#include "main/location/CLocCylinder.h"

#include "main/location/LocTitle.h"
#include "main/location/VesselGeometry.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

CLocCylinder::CLocCylinder(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation)
    : CLocCellScheme(kernel, sink), vertical_(orientation != 0)
{
}

std::string CLocCylinder::MapTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Location/Size,[mm] [Cylinder]");
}

void CLocCylinder::CalculateAll()
{
    R_ = settings_.WidthMm * 0.5;
    L_ = settings_.LengthMm;
    // The covers' developed radii: the slant of the head in cell modes, its meridian arc
    // in belt mode. They are needed by every located point, so they are known from here on.
    auto coverRadius = [&](std::int32_t on, std::uint32_t h) {
        if (!on || R_ <= 0)
            return 0;
        if (settings_.CellKind == 2)
            return RoundToInt(R_ * QuarterEllipseLength(h / R_, 1000000));
        // A radius of 300 and a height of 400 give a slant of 500. The square is taken in double,
        // as a 32-bit one would wrap for heights above 65535.
        return RoundToInt(std::sqrt(R_ * R_ + double(h) * h));
    };
    s1_ = coverRadius(settings_.EndCap1On, settings_.EndCap1HeightMm);
    s2_ = coverRadius(settings_.EndCap2On, settings_.EndCap2HeightMm);
    CLocCellScheme::CalculateAll();
    if (settings_.CellKind != 2 && R_ > 0)
        CorrectDeltas();
    // Without a diameter there is no circumference to unroll.
    if (!(R_ > 0) || (settings_.CellKind == 2 && !vessel_.Prepared()))
        ready_ = 0;
}

// Across a cover, the straight path between two joint sensors is a chord of the developed disc,
// not a line on the band. So each joint sensor gets an image on the disc's rim, at the angle its
// arc stands for; kind 5 gets one on both sides. The lists keep an entry for each sensor, so
// sensor numbers index them.
void CLocCylinder::CorrectDeltas()
{
    const double h1 = settings_.EndCap1HeightMm, h2 = settings_.EndCap2HeightMm;
    const double c1 = settings_.EndCap1On ? R_ * std::sqrt((h1 / R_) * (h1 / R_) + 1) : 0;
    const double c2 = settings_.EndCap2On ? R_ * std::sqrt((h2 / R_) * (h2 / R_) + 1) : 0;
    const auto& sensors = settings_.Sensors;
    leftCentre_ = rightCentre_ = -1;
    leftImage_.clear();
    rightImage_.clear();
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        if (sensors[i].kind == 3)
            leftCentre_ = int(i);
        if (sensors[i].kind == 4)
            rightCentre_ = int(i);
        const PlanePoint own{sensors[i].x, sensors[i].y};
        const PlanePoint h = ToHorizontal(own);
        const double theta = h.y / R_;
        PlanePoint left = own, right = own;
        // With c1 = 500 and R_ = 300, a left-joint sensor at horizontal (1000, 471) has theta 1.57
        // and gets the image (500, 500), a quarter turn round the disc centred at (500, 0).
        if (sensors[i].kind == 1 || sensors[i].kind == 5)
            left = FromHorizontal({RoundToInt(std::cos(theta) * (h.x - c1)) + RoundToInt(c1),
                                   RoundToInt(std::sin(theta) * (h.x - c1))});
        if (sensors[i].kind == 2 || sensors[i].kind == 5) {
            // Signed offset from the right disc's centre, -c2 for a sensor on the joint. The sine
            // is negated below to make up for that sign, so the image stays on its arc's side.
            const double m = h.x - L_ - 2 * c1 - c2;
            right = FromHorizontal({RoundToInt(std::cos(theta) * m) + RoundToInt(2 * c1 + L_ + c2),
                                    -RoundToInt(std::sin(theta) * m)});
        }
        leftImage_.push_back(left);
        rightImage_.push_back(right);
    }
}

// Goes by the sensors' kinds alone, so it does not depend on the centre indices that CorrectDeltas
// sets. Sensor numbers outside the list are passed over.
int CLocCylinder::RingSum(int cell, bool* hasCentre) const
{
    *hasCentre = false;
    int sum = 0;
    auto visit = [&](std::int32_t s) {
        if (s < 0 || std::size_t(s) >= settings_.Sensors.size())
            return;
        const std::int32_t kind = settings_.Sensors[std::size_t(s)].kind;
        if (kind == 3 || kind == 4)
            *hasCentre = true;
        sum += kind == 1 ? 1 : (kind == 2 ? -1 : 0);
    };
    if (settings_.CellKind != 0)
        for (std::int32_t s : settings_.Triangles.at(std::size_t(cell)).sensor)
            visit(s);
    else
        for (std::int32_t s : settings_.Quadrangles.at(std::size_t(cell)).sensor)
            visit(s);
    return sum;
}

// Sets at most one flag. A cover centre decides at once; otherwise the whole cell must lie on one
// joint ring. Kinds 1, 1, 1 sum to 3 and make a left cell, while 1, 1, 2 sum to 1 and leave a
// shell cell.
void CLocCylinder::ClassifyCell(int cell)
{
    leftCell_ = rightCell_ = false;
    const bool quad = settings_.CellKind == 0;
    const int size = quad ? 4 : 3;
    const std::int32_t* sensors =
        quad ? settings_.Quadrangles.at(std::size_t(cell)).sensor : settings_.Triangles.at(std::size_t(cell)).sensor;
    int sum = 0;
    for (int i = 0; i < size; ++i) {
        if (sensors[i] == leftCentre_) {
            leftCell_ = true;
            return;
        }
        if (sensors[i] == rightCentre_) {
            rightCell_ = true;
            return;
        }
        const std::int32_t kind =
            std::size_t(sensors[i]) < settings_.Sensors.size() ? settings_.Sensors[std::size_t(sensors[i])].kind : 0;
        sum += kind == 1 ? 1 : (kind == 2 ? -1 : 0);
        if (sum == size)
            leftCell_ = true;
        if (sum == -size)
            rightCell_ = true;
    }
}

// The reference is a position counted from 1: sensors 4, 7, 9 with reference 2 are reordered to 7,
// 4, 9. A reference outside the cell only fills order; the solver's vectors and reference_ keep
// their earlier values.
void CLocCylinder::LoadCellVectors(int* order, const std::int32_t* sensors, int size, int reference)
{
    for (int i = 0; i < size; ++i)
        order[i] = sensors[i];
    if (reference < 1 || reference > size)
        return;
    std::swap(order[0], order[reference - 1]);
    reference_ = order[0];
    const std::vector<PlanePoint>* images = leftCell_ ? &leftImage_ : (rightCell_ ? &rightImage_ : nullptr);
    for (int i = 1; i < size; ++i) {
        PlanePoint v = PairDiff(order[i], order[0]);
        // In a cover cell both ends come from the same image list, so that the vectors lie in one
        // disc's plane.
        if (images != nullptr && std::size_t(std::max(order[i], order[0])) < images->size())
            v = {(*images)[std::size_t(order[i])].x - (*images)[std::size_t(order[0])].x,
                 (*images)[std::size_t(order[i])].y - (*images)[std::size_t(order[0])].y};
        solver_.SetVector(i - 1, v.x, v.y);
    }
}

void CLocCylinder::LoadTriangle(int* order, int cell, int reference)
{
    ClassifyCell(cell);
    LoadCellVectors(order, settings_.Triangles.at(std::size_t(cell)).sensor, 3, reference > 3 ? 0 : reference);
}

void CLocCylinder::LoadQuadrangle(int* order, int cell, int reference)
{
    ClassifyCell(cell);
    LoadCellVectors(order, settings_.Quadrangles.at(std::size_t(cell)).sensor, 4, reference);
}

void CLocCylinder::ComputeSquares()
{
    CLocCellScheme::ComputeSquares();
    const int size = settings_.CellKind == 0 ? 4 : 3;
    shellCells_.assign(CellAreas().size(), 0);
    for (std::size_t c = 0; c < shellCells_.size(); ++c) {
        if (!CellValid(int(c)))
            continue;
        bool centre = false;
        const int sum = RingSum(int(c), &centre);
        shellCells_[c] = !centre && sum != size && sum != -size;
    }
}

bool CLocCylinder::PointInCell(PlanePoint point, int cell) const
{
    // Cells that hold a cover centre or lie on one joint ring never hold a shell point; of
    // the others the first in list order that holds the point is its cell.
    auto holds = [&](int c) { return shellCells_[std::size_t(c)] && CellHolds(point, c); };
    if (cell < 0 || std::size_t(cell) >= shellCells_.size() || !holds(cell))
        return false;
    for (int c = 0; c < cell; ++c)
        if (holds(c))
            return false;
    return true;
}

// The band starts at 2·s1_ because the left disc takes up that width. Around, it reaches a full
// turn down, not half, so cells laid across the seam keep their points until Wrap. With R_ = 300
// the limits are -1885 and 942.
bool CLocCylinder::CylinderRangeTest(PlanePoint point) const
{
    const PlanePoint h = ToHorizontal(point);
    return 2 * s1_ <= h.x && h.x <= RoundToInt(L_) + 2 * s1_ && RoundToInt(-2 * kPi * R_) <= h.y &&
           h.y <= RoundToInt(kPi * R_);
}

void CLocCylinder::Wrap(PlanePoint& point) const
{
    // With R_ = 300, a position of -1000 lies below -942 and becomes -1000 + 1885 = 885.
    std::int32_t& around = vertical_ ? point.x : point.y;
    if (around < RoundToInt(-kPi * R_))
        around += RoundToInt(2 * kPi * R_);
}

// sx and sy lie in the left image plane. A solution inside the disc is on the cover and is taken
// as it stands, without the range and cell tests; one outside has run onto the shell and is
// carried back to the band.
bool CLocCylinder::LeftCoverMap(PlanePoint& point, double sx, double sy, int cell) const
{
    const double u = vertical_ ? -sy : sx, w = vertical_ ? sx : sy;
    if ((u - s1_) * (u - s1_) + w * w <= double(s1_) * s1_) {
        point = {RoundToInt(sx), RoundToInt(sy)};
        return true;
    }
    // The distance past the rim becomes the distance past the joint: with s1_ = 500, the
    // horizontal solution (500, 700) gives rho 700 and axial position 1200, 200 beyond the joint
    // at 1000.
    const double rho = std::hypot(u - s1_, w);
    const std::int32_t axial = RoundToInt(rho + s1_);
    const std::int32_t around = u == 0 ? RoundToInt(R_ * kPi / 2) : RoundToInt(R_ * std::atan2(w, u - s1_));
    point = FromHorizontal({axial, around});
    if (!CylinderRangeTest(point) || !NearCell(point, cell))
        return false;
    Wrap(point);
    return true;
}

bool CLocCylinder::RightCoverMap(PlanePoint& point, double sx, double sy, int cell) const
{
    const double u = vertical_ ? -sy : sx, w = vertical_ ? sx : sy;
    // The right joint's axial position; the disc's centre lies s2_ further on.
    const double g = L_ + 2 * s1_;
    if ((u - s2_ - g) * (u - s2_ - g) + w * w <= double(s2_) * s2_) {
        point = {RoundToInt(sx), RoundToInt(sy)};
        return true;
    }
    const double rho = std::hypot(u - s2_ - g, w);
    // How far the solution lies from the joint into the shell. With g = 3000 and s2_ = 500, the
    // horizontal solution (2800, 0) gives rho 700, m 200 and axial position 2800.
    const std::int32_t m = RoundToInt(rho - s2_);
    const std::int32_t around = u == 0 ? RoundToInt(R_ * kPi / 2) : RoundToInt(R_ * std::atan2(w, s2_ + g - u));
    point = FromHorizontal({RoundToInt(g) - m, around});
    if (!CylinderRangeTest(point) || !NearCell(point, cell))
        return false;
    Wrap(point);
    return true;
}

bool CLocCylinder::AcceptPoint(PlanePoint& point, int cell)
{
    if (!leftCell_ && !rightCell_) {
        // Both tests use the band as the cells are laid out on it, so the wrap has to come last.
        if (!CylinderRangeTest(point) || !NearCell(point, cell))
            return false;
        Wrap(point);
        return true;
    }
    // The solution relative to the reference, moved onto the reference's cover image.
    const PlanePoint own = SensorPoint(reference_);
    const double rx = point.x - own.x, ry = point.y - own.y;
    // A cover map may overwrite its argument and still refuse, so it works on a copy and point
    // changes only on acceptance.
    PlanePoint result = point;
    if (leftCell_) {
        const PlanePoint image = leftImage_.at(std::size_t(reference_));
        if (!LeftCoverMap(result, rx + image.x, ry + image.y, cell))
            return false;
    }
    if (rightCell_) {
        const PlanePoint image = rightImage_.at(std::size_t(reference_));
        if (!RightCoverMap(result, rx + image.x, ry + image.y, cell))
            return false;
    }
    point = result;
    return true;
}

LocMapLayout CLocCylinder::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = LOC_CYLINDER;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = vertical_ ? RoundToInt(R_) : settings_.LengthMm;
    layout.extent2 = vertical_ ? settings_.LengthMm : RoundToInt(R_);
    layout.ring = s1_;
    layout.ring2 = s2_;
    if (settings_.CellKind != 2) {
        layout.originShiftX = settings_.OriginShiftXMm;
        layout.originShiftY = settings_.OriginShiftYMm;
    }
    layout.mapOption = settings_.MapOption;
    if (!settings_.Sensors.empty()) {
        layout.sensors = settings_.Sensors;
    } else {
        for (const TAG_LOC_SENSOR3D& s : settings_.Sensors3D)
            layout.sensors.push_back({s.channel, s.kind, vertical_ ? s.y : s.x, vertical_ ? s.x : s.y, s.colour});
    }
    return layout;
}

// The model takes the map's sensors and the developed covers; in belt mode, where there is
// no origin shift, the heads' heights stand in its place.
bool CLocCylinder::Setup3DWindow()
{
    if (sink_ == nullptr)
        return true;
    const bool belts = settings_.CellKind == 2;
    const LocMapLayout map = MapLayout();
    LocModelLayout layout;
    layout.schemeType = LOC_CYLINDER;
    layout.cellKind = settings_.CellKind;
    layout.sensorCount = settings_.SensorCount;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.length = settings_.LengthMm;
    layout.scale = belts ? settings_.MinCellSizeMm : settings_.TypeScale;
    layout.radius = RoundToInt(R_);
    layout.cover1 = settings_.EndCap1On ? s1_ : 0;
    layout.cover2 = settings_.EndCap2On ? s2_ : 0;
    if (belts) {
        layout.originShiftX = settings_.EndCap1On ? std::int32_t(settings_.EndCap1HeightMm) : 0;
        layout.originShiftY = settings_.EndCap2On ? std::int32_t(settings_.EndCap2HeightMm) : 0;
    } else {
        layout.originShiftX = settings_.OriginShiftXMm;
        layout.originShiftY = settings_.OriginShiftYMm;
    }
    layout.sensors = map.sensors;
    return sink_->SetupModel(layout);
}

// ---- belt mode --------------------------------------------------------------------------

void CLocCylinder::PrepareBeltModel()
{
    VesselInput in;
    in.firstCoverOn = settings_.EndCap1On ? 1 : 0;
    in.secondCoverOn = settings_.EndCap2On ? 1 : 0;
    in.h1Mm = settings_.EndCap1HeightMm;
    in.h2Mm = settings_.EndCap2HeightMm;
    in.radiusMm = settings_.WidthMm * 0.5;
    in.lengthMm = settings_.LengthMm;
    in.vFarMs = velocity_ * 1000;
    in.vNearMs = settings_.TypeScale;
    in.cellSizeMm = settings_.MinCellSizeMm;
    in.largestAreaM2 = settings_.MaxAreaSize;
    in.silentLimit = settings_.SilentLimitOn ? settings_.SilentMax : -1;
    // The order matters, because LocatePack names a hit's sensor by its position.
    for (std::uint32_t i = 0; i < settings_.SensorCount && i < settings_.Sensors3D.size(); ++i) {
        const TAG_LOC_SENSOR3D& s = settings_.Sensors3D[i];
        // A vertical vessel is turned end for end: with a length of 2000, x = 300 goes in as 1700.
        // LocatePack turns the results back.
        in.sensors.push_back({2, vertical_ ? settings_.LengthMm - double(s.x) : double(s.x), double(s.y), double(s.z)});
    }
    vessel_.Prepare(in);
}

// Returns 1 for an added event, and 0 for too few usable hits, no solution or a failed check.
// hits, records, sensors and memberIndex grow together, so one index means the same hit in all
// four.
int CLocCylinder::LocatePack(int, const std::uint32_t* channels, const std::uint32_t* indices, int count)
{
    if (count < 3 || !vessel_.Prepared())
        return 0;
    // At least three hits are used however low the setting: of six hits, a setting of 1 uses three
    // and a setting of 5 uses five.
    const int used = std::min(count, std::max(3, int(settings_.MaxHitsUsed)));
    std::vector<VesselHit> hits;
    std::vector<TAG_EV_DATA_OUT*> records;
    std::vector<int> sensors;
    std::vector<std::uint32_t> memberIndex;
    // Times count from the pack's first hit, even if its channel has no sensor here and the hit is
    // skipped below.
    const std::int64_t first = Arrival(hitBuffers_[channels[0]][indices[0]]);
    for (int m = 0; m < used; ++m) {
        int sensor = -1;
        for (std::size_t s = 0; s < sensorChannels_.size() && s < settings_.SensorCount; ++s)
            if (std::uint32_t(sensorChannels_[s]) == channels[m]) {
                sensor = int(s);
                break;
            }
        if (sensor < 0)
            continue;
        TAG_EV_DATA_OUT& h = hitBuffers_[channels[m]][indices[m]];
        hits.push_back({sensor, double(Arrival(h) - first), 0});
        records.push_back(&h);
        sensors.push_back(sensor);
        memberIndex.push_back(indices[m]);
    }
    if (hits.size() < 3 || vessel_.Locate(int(hits.size()), hits.data()) == 0)
        return 0;
    const VesselMapPoint mp = vessel_.ResultPoint();
    // From model to map coordinates: with s1_ = 500 and L_ = 2000, a model x of 1400 becomes 900
    // along a horizontal map, or a y of 1100 on a vertical one.
    const PlanePoint point = vertical_ ? PlanePoint{mp.y, RoundToInt(L_) - mp.x + s1_} : PlanePoint{mp.x - s1_, mp.y};
    const std::size_t n = hits.size();
    std::vector<double> amp(n), dist(n);
    for (std::size_t i = 0; i < n; ++i) {
        amp[i] = RoundToInt(AmpDb(*records[i]));
        dist[i] = hits[i].distance;
    }
    // Refuses the pack if a farther sensor is louder than a nearer one by more than the limit:
    // with a limit of 6, 60 near and 67 farther away fail.
    if (settings_.AmpCheckOn)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (dist[i] < dist[j] && amp[j] - amp[i] > settings_.AmpCheckDb)
                    return 0;
    const std::vector<double> att = PackAttenuations(amp, dist, 0.001);
    int amps[4] = {}, attens[4] = {};
    std::vector<std::uint16_t> spread;
    for (std::size_t i = 0; i < n; ++i) {
        // The amplitude traced back to the source: attenuation 4 over 2500 mm adds 10 to a
        // measured 60, giving 70. Without an attenuation the value is 0.
        const int a = att[i] == 0 ? 0 : RoundToInt(RoundToInt(att[i] * dist[i] * 0.001) + amp[i]);
        spread.push_back(std::uint16_t(a));
        // The two arrays have room for four hits, while the spread check gets them all.
        if (i < 4) {
            amps[i] = a;
            attens[i] = RoundToInt(att[i] * 10);
        }
    }
    if (settings_.SpreadCheckOn && !CheckAmplitudeSpread(spread.data(), int(n)))
        return 0;
    std::vector<PackMember> members;
    for (std::size_t i = 0; i < n; ++i)
        members.push_back({sensors[i], records[i], memberIndex[i], hits[i].time});
    AddPackEvent(members, point, 0, amps, attens);
    if (sink_ && settings_.Show3DWindow) {
        bool firstPoint = true;
        for (const VesselMapPoint& k : vessel_.KeptPoints()) {
            // The same change of coordinates as for the located point, so both agree in the model.
            const double ax = vertical_ ? L_ - k.x + s1_ : k.x - s1_;
            sink_->AddModelPoint(ax, k.y, 0, firstPoint ? 1 : 0);
            firstPoint = false;
        }
    }
    return 1;
}
