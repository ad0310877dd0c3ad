/*
 * Tests the builder that covers a flat sensor layout with triangles or quadrangles that do not
 * overlap. A builder gets its sensors and zone form first; RebuildZones then lists the candidate
 * corner combinations, orders them, and accepts or rejects each against those already taken.
 * Accepted candidates become records in Triangles or Quadrangles, depending on the form, while the
 * whole candidate list stays readable with its accepted flags. Small layouts are checked by
 * hand-worked numbers, and random ones against a separate exact clipping routine.
 */
#include "main/locsetup/model/PlanarZoneBuilder.h"

#include "main/locsetup/model/ZoneGeometry.h"

#include "ClipOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TAG_LOC_SENSOR Sensor(std::int32_t channel, std::int32_t x, std::int32_t y)
{
    return {channel, 0, x, y, 0};
}

// The corners run round the square, so index and channel agree and the diagonals are 0–2 and 1–3.
std::vector<TAG_LOC_SENSOR> Square()
{
    return {Sensor(0, 0, 0), Sensor(1, 10, 0), Sensor(2, 10, 10), Sensor(3, 0, 10)};
}

// A set ignores corner order, so a test can compare which sensors a zone uses. The values are
// indices into the sensor list, not channels.
std::set<std::int32_t> Members(const TAG_LOC_TRIANGLE& z)
{
    return {z.sensor[0], z.sensor[1], z.sensor[2]};
}

std::set<std::int32_t> Members(const TAG_LOC_QUAD& z)
{
    return {z.sensor[0], z.sensor[1], z.sensor[2], z.sensor[3]};
}

// Passes on the candidate's dropped corner as well, so the clipping works on the outline the zone
// really covers and not on all its stored corners.
std::vector<PlanePoint> Polygon(const LocZoneCandidate& c)
{
    return clip_oracle::UsedPolygon(c.corner, c.dropped);
}

// Sensors and form have to be set before RebuildZones, which reads both. A refused rebuild fails
// the calling test, so layouts with too many combinations must not come through here.
PlanarZoneBuilder Built(std::vector<TAG_LOC_SENSOR> sensors, std::int32_t form)
{
    PlanarZoneBuilder builder;
    builder.SetSensors(std::move(sensors));
    builder.SetZoneForm(form);
    EXPECT_TRUE(builder.RebuildZones());
    return builder;
}

// Records every call, so a test sees what a progress window would have shown.
class RecordingProgress : public IZoneBuildProgress {
public:
    void Begin(Step step, std::uint32_t count) override
    {
        calls.push_back((step == FillingCandidates ? "fill " : "test ") + std::to_string(count));
        // Reset for each step; otherwise the second step's first percentages would fail the growth
        // check in Advance.
        last = 0;
    }
    void Advance(int percent) override
    {
        EXPECT_GT(percent, last); // each step starts at 0 and only grows
        EXPECT_LE(percent, 100);
        last = percent;
        percents.push_back(percent);
    }
    void End() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<int> percents;
    int last = 0;
};

TEST(PlanarZoneBuilder, SquareOrdersItsCandidatesAndBuildsTwoTriangles)
{
    // Declared before the builder, which holds its address, so it is also destroyed after it.
    RecordingProgress progress;
    PlanarZoneBuilder builder(&progress);
    builder.SetSensors(Square());
    builder.SetZoneForm(PlanarZoneBuilder::Triangular);
    ASSERT_TRUE(builder.RebuildZones());

    // Equal greatest distance and area: the later-generated candidate comes first.
    const std::vector<std::set<std::int32_t>> order = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    // Candidates are tried in list order. {1, 2, 3} is taken; {0, 2, 3} overlaps it by a quarter
    // of the square; {0, 1, 3} lies wholly across the diagonal 1–3 and is taken; {0, 1, 2}
    // overlaps both.
    const std::vector<int> taken = {1, 0, 1, 0};
    ASSERT_EQ(builder.Candidates().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const LocZoneCandidate& c = builder.Candidates()[i];
        EXPECT_EQ((std::set<std::int32_t>{c.sensor[0], c.sensor[1], c.sensor[2]}), order[i]) << i;
        EXPECT_EQ(c.accepted, taken[i]) << i;
        EXPECT_DOUBLE_EQ(c.area, 50.0);
    }

    ASSERT_EQ(builder.ZoneCount(), 2u);
    const auto& zones = builder.Triangles();
    // The records are ordered by centre key, not by acceptance: {1, 2, 3} was taken first but
    // stands second.
    EXPECT_EQ(Members(zones[0]), (std::set<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(Members(zones[1]), (std::set<std::int32_t>{1, 2, 3}));
    std::int64_t key[2];
    builder.RecordKey(zones[0], key);
    // The values match four times the centre coordinate, truncated: 4 × 10/3 = 13.33 gives 13, and
    // 4 × 20/3 = 26.67 gives 26 for the other zone.
    EXPECT_EQ(key[0], 13);
    EXPECT_EQ(key[1], 13);
    builder.RecordKey(zones[1], key);
    EXPECT_EQ(key[0], 26);
    EXPECT_EQ(key[1], 26);
    for (const TAG_LOC_TRIANGLE& z : zones)
        EXPECT_TRUE(z.channel[0] < z.channel[1] && z.channel[1] < z.channel[2]);
    EXPECT_EQ(builder.MaxZoneSpan(), 14u); // the diagonal, 14.14 truncated
    EXPECT_TRUE(builder.Quadrangles().empty());

    // Four sensors give four triples, and all four become candidates, so both steps announce the
    // same count.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"fill 4", "end", "test 4", "end"}));
    EXPECT_FALSE(progress.percents.empty());
}

TEST(PlanarZoneBuilder, SquareInTheRectangularFormIsOneZone)
{
    const PlanarZoneBuilder builder = Built(Square(), PlanarZoneBuilder::Rectangular);
    ASSERT_EQ(builder.Candidates().size(), 1u);
    EXPECT_DOUBLE_EQ(builder.Candidates()[0].area, 100.0);
    ASSERT_EQ(builder.ZoneCount(), 1u);
    const TAG_LOC_QUAD& zone = builder.Quadrangles()[0];
    EXPECT_EQ(Members(zone), (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(zone.extra, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(zone.channel[i], zone.channel[i + 1]);
    EXPECT_EQ(builder.MaxZoneSpan(), 14u);
    EXPECT_TRUE(builder.Triangles().empty());
}

TEST(PlanarZoneBuilder, AnInnerSensorMakesTheQuadrangleATriangle)
{
    // Channels out of index order, so the record's sort moves the indices.
    const PlanarZoneBuilder builder =
        Built({Sensor(7, 0, 0), Sensor(3, 2, 2), Sensor(5, 10, 0), Sensor(1, 0, 10)}, PlanarZoneBuilder::Rectangular);
    ASSERT_EQ(builder.ZoneCount(), 1u);
    const TAG_LOC_QUAD& zone = builder.Quadrangles()[0];
    // The extra field is -1 when all four sensors are real corners and otherwise points to the
    // inner one. Here that sensor has index 1 in the list and also place 1 in the sorted record.
    EXPECT_EQ(zone.extra, 1);
    // Sorted by channel, 1, 3, 5, 7 belong to sensors 3, 1, 2, 0; each index must travel with its
    // channel.
    const std::int32_t sensors[4] = {3, 1, 2, 0}, channels[4] = {1, 3, 5, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zone.sensor[i], sensors[i]);
        EXPECT_EQ(zone.channel[i], channels[i]);
    }
    // The inner sensor adds no area: what counts is the triangle of the outer three, 10 × 10 / 2.
    EXPECT_DOUBLE_EQ(builder.Candidates()[0].area, 50.0);
}

TEST(PlanarZoneBuilder, SeamCopiesNeverShareAZone)
{
    // A wall of channels 0 to 3 in two rows, with copies of 0 and 1 at the far end.
    const std::vector<TAG_LOC_SENSOR> wall = {Sensor(0, 0, 0),       Sensor(1, 1500, 0),
                                              Sensor(2, 750, 1000),  Sensor(3, 2250, 1000),
                                              Sensor(0, 3000, 0),    Sensor(1, 3750, 1000)};
    for (const std::int32_t form : {PlanarZoneBuilder::Triangular, PlanarZoneBuilder::Rectangular}) {
        const PlanarZoneBuilder builder = Built(wall, form);
        EXPECT_FALSE(builder.Candidates().empty());
        for (const LocZoneCandidate& c : builder.Candidates()) {
            // Two corners with the same channel would collapse into one set entry, so a full-sized
            // set shows that no candidate joins a sensor to its own copy.
            std::set<std::int32_t> channels;
            for (int i = 0; i < builder.CornersPerZone(); ++i)
                channels.insert(wall[std::size_t(c.sensor[i])].channel);
            EXPECT_EQ(channels.size(), std::size_t(builder.CornersPerZone())) << "form " << form;
        }
        EXPECT_GT(builder.ZoneCount(), 0u);
    }
}

TEST(PlanarZoneBuilder, ACollinearTripleIsOfferedButNeverBuilt)
{
    PlanarZoneBuilder builder =
        Built({Sensor(0, 0, 0), Sensor(1, 5, 0), Sensor(2, 10, 0)}, PlanarZoneBuilder::Triangular);
    EXPECT_EQ(builder.ZoneCount(), 0u);
    ASSERT_EQ(builder.Candidates().size(), 1u); // what the zone list offers as available
    EXPECT_EQ(builder.Candidates()[0].area, 0.0);
    EXPECT_EQ(builder.Candidates()[0].accepted, 0);
    EXPECT_EQ(builder.MaxZoneSpan(), 0u);

    // The zone list may still take it: its record goes in by centre key.
    EXPECT_EQ(builder.FindZone(builder.Candidates()[0]), -1);
    // This route takes a candidate of zero area that RebuildZones itself rejected. FindZone then
    // turns from -1 into the new record's index.
    builder.InsertByCentreKey(builder.Candidates()[0]);
    ASSERT_EQ(builder.ZoneCount(), 1u);
    EXPECT_EQ(builder.FindZone(builder.Candidates()[0]), 0);
    EXPECT_EQ(Members(builder.Triangles()[0]), (std::set<std::int32_t>{0, 1, 2}));
}

TEST(PlanarZoneBuilder, FewSensorsGiveNoZonesAndTooManyNoCandidates)
{
    PlanarZoneBuilder builder =
        Built({Sensor(0, 0, 0), Sensor(1, 5, 0), Sensor(2, 10, 7)}, PlanarZoneBuilder::Rectangular);
    // Three sensors cannot form a four-corner zone, but this counts as a successful rebuild with
    // empty results, unlike the refusal below.
    EXPECT_EQ(builder.ZoneCount(), 0u);
    EXPECT_TRUE(builder.Candidates().empty());

    std::vector<TAG_LOC_SENSOR> many;
    for (std::int32_t i = 0; i < 400; ++i)
        many.push_back(Sensor(i, i * 10, (i % 7) * 10));
    builder.SetSensors(many);
    builder.SetZoneForm(PlanarZoneBuilder::Triangular);
    // 400 × 399 × 398 / 6 triples. The refusal returns false and leaves both the candidates and
    // the zones empty.
    EXPECT_EQ(PlanarZoneBuilder::CombinationCount(400, PlanarZoneBuilder::Triangular), 10586800u);
    EXPECT_FALSE(builder.RebuildZones());
    EXPECT_TRUE(builder.Candidates().empty());
    EXPECT_EQ(builder.ZoneCount(), 0u);
}

// Random layouts of 12 sensors: no two built zones share a positive area (by exact
// clipping), in either form, and every zone is a candidate the builder took.
TEST(PlanarZoneBuilder, RandomLayoutsBuildZonesThatNeverOverlap)
{
    // The fixed seed makes the layouts repeat from run to run, though another standard library may
    // turn the same generator output into other coordinates.
    std::mt19937 random(12);
    std::uniform_int_distribution<int> coordinate(0, 100);
    for (int layout = 0; layout < 20; ++layout) {
        std::vector<TAG_LOC_SENSOR> sensors;
        for (std::int32_t i = 0; i < 12; ++i)
            sensors.push_back(Sensor(i, coordinate(random), coordinate(random)));
        for (const std::int32_t form : {PlanarZoneBuilder::Triangular, PlanarZoneBuilder::Rectangular}) {
            const PlanarZoneBuilder builder = Built(sensors, form);
            // Pointers into the builder's own candidate list, valid only while this builder lives
            // and is not rebuilt.
            std::vector<const LocZoneCandidate*> taken;
            for (const LocZoneCandidate& c : builder.Candidates())
                if (c.accepted)
                    taken.push_back(&c);
            ASSERT_EQ(taken.size(), builder.ZoneCount());
            ASSERT_GT(taken.size(), 0u);
            // Compares each pair once. Zones that merely touch along an edge or at a corner have a
            // common area of exactly 0 and pass.
            for (std::size_t i = 0; i < taken.size(); ++i)
                for (std::size_t j = i + 1; j < taken.size(); ++j)
                    ASSERT_EQ(
                        clip_oracle::Sign(clip_oracle::CommonTwiceArea(Polygon(*taken[i]), Polygon(*taken[j]))), 0)
                        << "layout " << layout << " form " << form;
        }
    }
}

} // namespace
