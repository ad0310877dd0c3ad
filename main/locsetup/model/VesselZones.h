#pragma once

#include "main/location/TagLocElements.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The sensor points and location zones of the vessel schemes (cylinder, cone, sphere) on the
// unrolled vessel surface. A point table holds the group's sensors first, then the points
// the layout adds (copies where the surface is cut, poles); zones name their corners by index
// into it and keep their channels ascending.
//
// Point kinds: 0 shell, 1 left rim, 2 right rim, 3 left cover centre, 4 right cover centre,
// 5 both rims, 6 and 7 the sphere's poles. A cover centre shares a zone only with points of
// its own cover's rim. Zone classes: 0 shell, 1 along the left rim, 2 along the right rim,
// 3 the left cover, 4 the right cover.
class VesselZones {
public:
    // Zone records sorted by channel as they are built.
    static TAG_LOC_TRIANGLE Triangle(const std::vector<TAG_LOC_SENSOR>& points, std::int32_t p, std::int32_t q,
                                     std::int32_t r);
    static TAG_LOC_QUAD Quad(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t corners[4],
                             std::int32_t dropped = -1);

    // 1-based place of a point among a zone's corners, 0 when it is none of them.
    static int CornerPosition(const std::int32_t* corners, int count, std::int32_t point);
    // Every corner on one cover: kinds 1, 3, 5 count +1, kinds 2, 4 count −1, and the sum is
    // the number of corners or its negative. A corner index outside the table counts nothing.
    static bool IsOneSided(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t* corners, int count);
    static std::int32_t ClassOf(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t* corners, int count);

    // The first of the first `pointCount` points with the record's channel, x and y, or −1.
    static std::int32_t FindSensor(const std::vector<TAG_LOC_SENSOR>& points, std::size_t pointCount,
                                   const TAG_LOC_SENSOR& record);
    // Whether an added point (index from sensorCount to pointCount) has this channel.
    static bool HasSensorKey(const std::vector<TAG_LOC_SENSOR>& points, std::size_t sensorCount,
                             std::size_t pointCount, std::int32_t channel);
    // The belt's point whose y is closest to y; the first of equally close ones.
    static std::optional<TAG_LOC_SENSOR> NearestByY(const std::vector<TAG_LOC_SENSOR>& belt, std::int32_t y);
    // The cosine of the angle at r in the triangle p, q, r; 1 when a side at r has no length.
    static double AngleCosine(const TAG_LOC_SENSOR& p, const TAG_LOC_SENSOR& q, const TAG_LOC_SENSOR& r);

    // The zones the operator may add: corners of different channels whose kinds may share a
    // zone, none that an existing zone already covers (the same corners, or for a zone on one
    // cover the same channels), each offered once.
    static std::vector<TAG_LOC_TRIANGLE> TriangleCandidates(const std::vector<TAG_LOC_SENSOR>& points,
                                                            const std::vector<TAG_LOC_TRIANGLE>& existing);
    static std::vector<TAG_LOC_QUAD> QuadCandidates(const std::vector<TAG_LOC_SENSOR>& points,
                                                    const std::vector<TAG_LOC_QUAD>& existing);

    // Zones between two belts (rings of points in order round the vessel), appended: the
    // triangles walk both belts, always closing the triangle with the wider angle at its new
    // point; the quadrangles join each neighbouring pair of the shorter belt to the points of
    // the other belt nearest in y. A zone with a corner the table lacks is skipped.
    static void BuildBeltTriangles(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_SENSOR>& a,
                                   const std::vector<TAG_LOC_SENSOR>& b, std::vector<TAG_LOC_TRIANGLE>& zones);
    static void BuildBeltQuads(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_SENSOR>& a,
                               const std::vector<TAG_LOC_SENSOR>& b, std::vector<TAG_LOC_QUAD>& zones);

    // The greatest zone size, 0 without zones: a triangle's longest side, a quadrangle's
    // greatest corner distance (truncated to whole mm). A zone naming a point the table lacks
    // counts nothing.
    static std::uint32_t MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points,
                                     const std::vector<TAG_LOC_TRIANGLE>& zones);
    static std::uint32_t MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_QUAD>& zones);
    // The distance from q to the farthest of the corners, truncated; a vertical vessel's q is
    // first turned into the stored frame, (y, −x).
    static std::uint32_t MaxDistanceTo(const std::vector<TAG_LOC_SENSOR>& corners, TAG_LOC_SENSOR q, bool vertical);
    // Points taken as pairs (segments): the pairs of the greatest and the smallest key (y, or
    // x for a vertical vessel; the first wins ties) written to the first four places as a
    // quadrilateral whose sides do not cross: greatest pair's first and second point, the
    // smallest pair's second and first. Fewer than two pairs change nothing.
    static void OuterPairsQuad(std::vector<TAG_LOC_SENSOR>& points, bool vertical);

    // Of zones generated over a development's points (the sensors, then the wrap points from
    // index sensorCount), those that belong to it: a zone off the seam (some corner's channel
    // has no wrap point) unless it lies on a cover or a rim, and a zone on the seam only when
    // it lies within the wrap points' band (across coordinate: y, or x for a vertical vessel)
    // and another generated zone joins the same channels, the one it repeats.
    static std::vector<TAG_LOC_TRIANGLE> KeepAroundWraps(const std::vector<TAG_LOC_SENSOR>& points,
                                                         std::size_t sensorCount,
                                                         const std::vector<TAG_LOC_TRIANGLE>& generated, bool vertical);
    static std::vector<TAG_LOC_QUAD> KeepAroundWraps(const std::vector<TAG_LOC_SENSOR>& points, std::size_t sensorCount,
                                                     const std::vector<TAG_LOC_QUAD>& generated, bool vertical);

    // Whether two quadrangles have the same four corners, in any order.
    static bool SameCorners(const TAG_LOC_QUAD& a, const TAG_LOC_QUAD& b);

    // A point given another channel: every zone has the two channels exchanged and is sorted.
    static void SwapChannels(std::vector<TAG_LOC_TRIANGLE>& zones, std::int32_t a, std::int32_t b);
    static void SwapChannels(std::vector<TAG_LOC_QUAD>& zones, std::int32_t a, std::int32_t b);
};
