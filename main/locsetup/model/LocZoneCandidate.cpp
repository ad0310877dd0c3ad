#include "main/locsetup/model/LocZoneCandidate.h"

#include "main/locsetup/model/ZoneGeometry.h"

#include <utility>

namespace {

// Index of the corner pair (a, b) in the fixed order (0,1), (2,0), (2,1), (3,0), (3,1), (3,2).
int PairIndex(int a, int b)
{
    if (a < b)
        std::swap(a, b);
    // a is the larger corner: pairs of corner 1 start at 0, of 2 at 1, of 3 at 3.
    return a == 1 ? 0 : (a == 2 ? 1 : 3) + b;
}

bool SidesCross(const PlanePoint p[4])
{
    return SegmentsIntersect(p[0], p[3], p[1], p[2]) != 0 ||
           SegmentsIntersect(p[0], p[1], p[3], p[2]) != 0;
}

} // namespace

int LocZoneCandidate::ClassifyQuad()
{
    area = 1.0;
    dropped = -1;
    for (int i = 0; i < 4; ++i) {
        const int place = ZonePointTest(corner[i].x, corner[i].y, corner, i, 1);
        if (place == kOutsidePolygon)
            continue;
        dropped = i;
        area = place == kOnPolygonVertex ? 0.0 : 1.0;
        return 1;
    }
    return 0;
}

void LocZoneCandidate::OrderCorners(double distances[6])
{
    if (!SidesCross(corner))
        return;
    int order[4] = {0, 1, 3, 2};
    PlanePoint trial[4] = {corner[0], corner[1], corner[3], corner[2]};
    if (SidesCross(trial)) {
        order[1] = 2;
        order[2] = 1;
        order[3] = 3;
    }
    const PlanePoint oldCorners[4] = {corner[0], corner[1], corner[2], corner[3]};
    const std::int32_t oldSensors[4] = {sensor[0], sensor[1], sensor[2], sensor[3]};
    double oldDistances[6];
    for (int k = 0; k < 6; ++k)
        oldDistances[k] = distances[k];
    for (int k = 0; k < 4; ++k) {
        corner[k] = oldCorners[order[k]];
        sensor[k] = oldSensors[order[k]];
    }
    for (int a = 1; a < 4; ++a)
        for (int b = 0; b < a; ++b)
            distances[PairIndex(a, b)] = oldDistances[PairIndex(order[a], order[b])];
}

void LocZoneCandidate::ComputeCentreKey()
{
    std::int64_t sumX = 0, sumY = 0;
    for (int i = 0; i < 4; ++i)
        if (i != dropped) {
            sumX += corner[i].x;
            sumY += corner[i].y;
        }
    // Four times the centroid in integers: four corners sum to it, three need a third more.
    key[0] = dropped < 0 ? sumX : sumX + sumX / 3;
    key[1] = dropped < 0 ? sumY : sumY + sumY / 3;
}

int LocZoneCandidate::SetQuadFromSensors(TAG_LOC_QUAD& quad, const std::vector<TAG_LOC_SENSOR>& sensors)
{
    for (int i = 0; i < 4; ++i) {
        // A record naming no sensor of the list (a damaged group) keeps all its corners.
        if (quad.sensor[i] < 0 || static_cast<std::size_t>(quad.sensor[i]) >= sensors.size()) {
            dropped = -1;
            quad.extra = -1;
            return 0;
        }
        const TAG_LOC_SENSOR& s = sensors[static_cast<std::size_t>(quad.sensor[i])];
        corner[i] = {s.x, s.y};
    }
    const int result = ClassifyQuad();
    quad.extra = dropped < 0 ? -1 : quad.sensor[dropped];
    return result;
}
