/*
 * Checks that location set-up bodies survive writing and reading unchanged, that bodies of older
 * sub-versions are read with the right defaults, and that damaged or unbuildable ones are refused.
 * Groups from GroupOf go through LfgFile::BuildBody and back through Parse, while old layouts are
 * put together word by word with LfgBytes, because BuildBody takes no sub-version. Parse is told
 * the sub-version beside the bytes, and the two must agree or the fields shift. CompleteLists is
 * tried separately, on sensor lists shorter than their scheme needs.
 */
#include "LfgBytes.h"

#include "main/locsetup/model/LfgFile.h"

#include "common/CfgText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The word that opens a body carries these two bits above the channel count, so 16 channels give
// 0x300010. Bit 0x200000 announces the stored height: a body tagged 0x100000 is laid out without
// one.
constexpr std::uint32_t kBothMarks = 0x300000;

// Channels count from 0, so 16 admits 0 to 15 and a sensor on 16 is already out of reach. A group
// stored on page 5 of these four pages comes back on newGroupPage, 2.
LfgFile::ReadOptions Options(std::uint32_t channels = 16)
{
    LfgFile::ReadOptions o;
    o.channelCount = channels;
    o.pageCount = 4;
    o.newGroupPage = 2;
    return o;
}

bool Parse(const std::vector<std::uint8_t>& body, std::uint32_t subVersion, LfgFile::Content* out,
           const LfgFile::ReadOptions& options = Options())
{
    // A refused body leaves out as it was, and an accepted one replaces what an earlier call put
    // there. The tests rely on both when they reuse one Content.
    return LfgFile::ParseBody(body.data(), body.size(), subVersion, options, out);
}

TAG_LOC_SENSOR Planar(std::int32_t channel, std::int32_t kind, std::int32_t x, std::int32_t y)
{
    return {channel, kind, x, y, 0x123456};
}

TAG_LOC_AREA Area(const char* name, std::uint8_t position)
{
    TAG_LOC_AREA a = MakeDefaultLocArea();
    WriteCfgUtf8(name, a.name, sizeof a.name);
    a.namePosition = position;
    return a;
}

// A group of the type with something in every list the type keeps.
TAG_LOC_GROUP GroupOf(std::int32_t type)
{
    TAG_LOC_GROUP g;
    g.SchemeType = type;
    g.Name = "G" + std::to_string(type);
    g.OutputFile = "/data/g" + std::to_string(type) + ".qrd";
    // Adding the type makes the sizes differ from group to group, so a reader that lost its place
    // or mixed two groups would change the rewritten bytes.
    g.LengthMm = 3000 + type;
    g.WidthMm = 2000 + type;
    g.HeightMm = 1000 + type;
    g.VelocityMs = 3100 + type;
    g.TypeScale = 400 + type;
    g.FilterZOn = 1;
    g.FilterZMin = -5;
    g.FilterZMax = 77;
    g.RunOnWindowOn = 1;
    g.PackParams.objectSizeMm = 1234;
    std::strcpy(g.PackParams.channelList, "1,3,5-8");
    g.GateOn = 1;
    g.GateTrend = 2;
    g.GateChannel = 3;
    g.AmpCheckDb = -3;
    g.Page = 1;
    g.MapCfg = {1, 2, 3};
    g.AmpGraphCfg = {9, 8};
    g.HasModelFile = 1;
    g.ModelFile = "tank.ase";
    g.AreasOn = 1;
    // The first area needs a name position other than 0. With 0 there the reader would overwrite
    // the position and display bits of the whole list, and the round trip would no longer be
    // exact.
    g.Areas = {Area("Weld", 3), Area("Nozzle", 0)};
    g.AttenPoints = {1.0f, 80.0f, 3.0f, 60.0f};
    // Spatial schemes leave here with the planar sensor list and the cell lists still empty, so a
    // group has just one kind of sensor record filled.
    if (g.UsesSpatialSensors()) {
        g.Sensors3D = {{0, 0, 10, 20, 30, 1}, {4, 0, 40, 50, 60, 2}, {7, 0, 70, 80, 90, 3}, {9, 0, 1, 2, 3, 4}};
        g.SensorCount = 4;
        return g;
    }
    // The corners of a 1000 mm square. Each sensor's index equals its channel, which lets the
    // cells below use the same numbers for both halves of their records.
    g.Sensors = {Planar(0, 0, 0, 0), Planar(1, 0, 1000, 0), Planar(2, 0, 0, 1000), Planar(3, 0, 1000, 1000)};
    g.SensorCount = 4;
    if (type != LOC_LINEAR) {
        // CellKind decides which list CellCount speaks of: 0 counts the single quadrangle, 1 the
        // two triangles. Both lists are filled, but the count must fit the chosen one.
        g.CellKind = type == LOC_BOTTOM ? 0 : 1;
        g.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{1, 2, 3}, {1, 2, 3}}};
        g.Quadrangles = {{{0, 1, 3, 2}, {0, 1, 3, 2}, -1}};
        g.CellCount = g.CellKind != 0 ? 2 : 1;
    }
    return g;
}

TEST(LfgFile, EveryTypeReadsBackEqualAndRewritesByteForByte)
{
    std::vector<TAG_LOC_GROUP> groups;
    // Types are added in order from 0, so a group's index is its type and groups[LOC_CYLINDER]
    // below finds the right one.
    for (std::int32_t type = 0; type <= LOC_RVS_WALL; ++type)
        groups.push_back(GroupOf(type));
    // The curved schemes with what their blocks add.
    groups[LOC_CYLINDER].BeltCount = 2;
    groups[LOC_CYLINDER].Orientation = 1;
    groups[LOC_CYLINDER].EndCap1On = 1;
    groups[LOC_CYLINDER].EndCap1HeightMm = 500;
    // Each of the two belts is closed by a copy of one of its sensors, one circumference back:
    // 2000 mm across gives 6283 mm round, so y 0 becomes -6283 and y 1000 becomes -5283. With the
    // four sensors that makes the six records checked below.
    groups[LOC_CYLINDER].Sensors.push_back(Planar(0, 0, 0, -6283));
    groups[LOC_CYLINDER].Sensors.push_back(Planar(2, 0, 0, -5283));
    groups[LOC_CONE].Sensors.push_back(Planar(0, 0, 5, 5));
    groups[LOC_SPHERE].Orientation = 1;
    groups[LOC_SPHERE].Sensors.push_back(Planar(1, 7, 0, 0));
    // Counts the record just appended. SensorCount stays 4, so the reader needs this number to
    // know that a fifth record follows.
    groups[LOC_SPHERE].ExtraSensors = 1;
    ClusterMapSettings legend;
    legend.cellWidth = 150;
    legend.cellDepth = 90;
    legend.relativeMode = 2;
    legend.countPalette[4] = 0xABCDEF;

    const std::vector<std::uint8_t> body = LfgFile::BuildBody(legend, groups, 16);
    std::uint32_t tag = 0;
    // The tag is copied out because a byte vector promises no alignment for a 32-bit read. The
    // comparison expects the machine to be little-endian, like the file.
    std::memcpy(&tag, body.data(), 4);
    EXPECT_EQ(tag, kBothMarks + 16);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(body, 8, &read));
    ASSERT_EQ(read.groups.size(), groups.size());
    EXPECT_FALSE(read.inaccessibleChannels);
    EXPECT_EQ(read.legend.cellWidth, 150);
    EXPECT_EQ(read.legend.cellDepth, 90);
    EXPECT_EQ(read.legend.relativeMode, 2);
    EXPECT_EQ(read.legend.countPalette[4], 0xABCDEFu);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        const TAG_LOC_GROUP& a = groups[i];
        const TAG_LOC_GROUP& b = read.groups[i];
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.OutputFile, a.OutputFile);
        EXPECT_EQ(b.SchemeType, a.SchemeType);
        EXPECT_EQ(b.Sensors.size(), a.UsesSpatialSensors() ? 0u : a.Sensors.size());
        EXPECT_EQ(b.Sensors3D.size(), a.Sensors3D.size());
        // A linear scheme keeps no cells, so its count has to come back as 0 whatever the group
        // held before writing.
        EXPECT_EQ(b.CellCount, a.SchemeType == LOC_LINEAR ? 0u : a.CellCount);
        EXPECT_EQ(b.AttenPoints, a.AttenPoints);
        EXPECT_EQ(b.MapCfg, a.MapCfg);
        EXPECT_EQ(b.AmpGraphCfg, a.AmpGraphCfg);
        EXPECT_EQ(b.ModelFile, "tank.ase");
        ASSERT_EQ(b.AreaCount(), 2u);
        EXPECT_EQ(AreaDisplayName(b.Areas[1]), "Nozzle");
        EXPECT_EQ(b.FilterZMax, 77);
        EXPECT_EQ(b.PackParams.objectSizeMm, 1234u);
        EXPECT_EQ(b.GateTrend, 2);
        EXPECT_EQ(b.Page, 1);
    }
    EXPECT_EQ(read.groups[LOC_CYLINDER].Orientation, 1);
    EXPECT_EQ(read.groups[LOC_CYLINDER].Sensors.size(), 6u);
    EXPECT_EQ(read.groups[LOC_SPHERE].ExtraSensors, 1);
    EXPECT_EQ(read.groups[LOC_BOTTOM].Quadrangles.size(), 1u);
    // Writing the read groups again covers the fields not compared one by one above: any value
    // lost or altered by the reader would show as a different byte.
    EXPECT_EQ(LfgFile::BuildBody(read.legend, read.groups, 16), body);
}

TEST(LfgFile, TheHeaderCarriesTheControllerAndTheSavingProgramsVersion)
{
    // The second argument, the saving program's version, ends up in the flags field, where
    // 0x00040500 stands for 5.04.
    const TAG_FILE_HDR h = LfgFile::MakeHeader(0x01006202, 0x00040500);
    EXPECT_EQ(h.signature, FILE_SIGNATURE);
    EXPECT_EQ(h.version, 33u);
    EXPECT_EQ(h.subVersion, 8u);
    EXPECT_EQ(h.fileType, 0xAA03u);
    EXPECT_EQ(h.controllerVersion, 0x01006202u);
    EXPECT_EQ(h.flags, 0x00040500u);
    EXPECT_TRUE(std::all_of(std::begin(h.reserved), std::end(h.reserved), [](std::uint8_t b) { return b == 0; }));
}

TEST(LfgFile, ASubVersionZeroFileGetsTheDefaultsOfItsTime)
{
    LfgBytes f;
    // The tag is the bare channel count, so neither mark is set and the group head below is
    // written without the fields they announce. The legend gives a cell width and height; the
    // depth has no place in it and reads as 200.
    f.u32(16).legend(0, 250, 260).u32(1);
    LfgBytes::Head head;
    head.sensorCount = 3;
    f.groupHead(head, 0, false, false);
    f.sensor(0, 0, 0, 0).sensor(1, 0, 1000, 0).sensor(2, 0, 0, 500);
    // A triangle is six words, three sensor indexes followed by their three channels.
    f.u32(1).i32(0).i32(1).i32(2).i32(0).i32(1).i32(2); // one triangle
    f.groupTail(0);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 0, &read));
    EXPECT_EQ(read.legend.cellWidth, 250);
    EXPECT_EQ(read.legend.cellHeight, 260);
    EXPECT_EQ(read.legend.cellDepth, 200);
    EXPECT_EQ(read.legend.relativeMode, 0);
    const TAG_LOC_GROUP& g = read.groups.at(0);
    EXPECT_EQ(g.CellKind, 1);
    EXPECT_EQ(g.ResidualToleranceMm, 250); // the cluster size X
    EXPECT_EQ(g.VelocityMaxMs, 6000);
    EXPECT_EQ(g.VelocityMinMs, 1000);
    EXPECT_EQ(g.MinCellSizeMm, 10);
    EXPECT_EQ(g.HeightMm, 0);
    EXPECT_EQ(g.FilterZOn, 0);
    EXPECT_EQ(g.RunOnWindowOn, 0);
    EXPECT_EQ(g.PackParams.objectSizeMm, 0u);
    EXPECT_TRUE(g.Areas.empty());
    EXPECT_TRUE(g.AttenPoints.empty());
    EXPECT_EQ(g.Triangles.size(), 1u);
    EXPECT_EQ(g.BeltCount, 2u);
}

TEST(LfgFile, AStoredZeroOfTheSearchLimitsReadsAsItsDefault)
{
    LfgBytes f;
    f.u32(kBothMarks).legend(2, 200, 200).u32(1);
    // Sub-version 2 has room for the search limits, and the untouched Head stores zeros there. The
    // word after the head is an empty cell list.
    f.groupHead({}, 2, true, true).u32(0).groupTail(2);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 2, &read));
    const TAG_LOC_GROUP& g = read.groups.at(0);
    // The tolerance falls back to a fixed 150 here, although the cluster size is 200. A
    // sub-version 0 body, which has no such field, takes the cluster size instead, and its highest
    // velocity is 6000 rather than 7000.
    EXPECT_EQ(g.ResidualToleranceMm, 150);
    EXPECT_EQ(g.VelocityMaxMs, 7000);
    EXPECT_EQ(g.MinCellSizeMm, 10);
    EXPECT_EQ(g.MaxAreaSize, 10000);
    EXPECT_EQ(g.MinPackHits, 3);
    EXPECT_EQ(g.MaxHitsUsed, 3);
}

// One stored width of 700 and what WidthMm must be after reading it for the given sub-version and
// scheme.
struct WidthCase {
    std::uint32_t subVersion;
    std::int32_t type;
    std::int32_t width;
};

class OldWidth : public testing::TestWithParam<WidthCase> {};

// Files before sub-version 5 kept the radius of round schemes.
TEST_P(OldWidth, RoundSchemesOfOlderFilesStoredTheRadius)
{
    const WidthCase c = GetParam();
    LfgBytes f;
    f.u32(kBothMarks).legend(c.subVersion, 200, 200).u32(1);
    LfgBytes::Head head;
    head.schemeType = c.type;
    head.width = 700;
    f.groupHead(head, c.subVersion, true, true);
    // The scheme's own block stands between the group head and the cell count. Without it the
    // reader would take the cell count and the tail for block fields.
    if (c.type == LOC_CYLINDER)
        f.u32(0).u32(0).i32(0).u32(0).i32(0).i32(1).i32(0); // no belts, orientation 0
    if (c.type == LOC_SPHERE) {
        // The word that tells a cube net (1) from belts (0) exists from sub-version 3 on, so both
        // sub-versions listed below store it.
        if (c.subVersion >= 3)
            f.i32(1);
        f.i32(0); // a cube-net sphere without extra points
    }
    f.u32(0).groupTail(c.subVersion);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, c.subVersion, &read));
    EXPECT_EQ(read.groups.at(0).WidthMm, c.width);
}

// The cases sit on both sides of the change: in sub-version 4 a stored 700 is a radius and doubles
// to 1400 for the round schemes, while a plane keeps 700. In sub-version 5 the same 700 is already
// the diameter.
INSTANTIATE_TEST_SUITE_P(LfgFile, OldWidth,
                         testing::Values(WidthCase{4, LOC_SPHERE, 1400}, WidthCase{4, LOC_CYLINDER, 1400},
                                         WidthCase{4, LOC_BOTTOM, 1400}, WidthCase{4, LOC_PLANE, 700},
                                         WidthCase{5, LOC_SPHERE, 700}, WidthCase{5, LOC_CYLINDER, 700},
                                         WidthCase{5, LOC_BOTTOM, 700}));

TEST(LfgFile, ABottomWithoutTheHeightMarkTookItsHeightFromTheLength)
{
    LfgBytes f;
    // Only the lower mark is set, so the group head is written without a height and the reader has
    // to find it elsewhere.
    f.u32(0x100000).legend(6, 200, 200).u32(1);
    LfgBytes::Head head;
    head.schemeType = LOC_BOTTOM;
    head.length = 450;
    f.groupHead(head, 6, false, true).u32(0).u32(0).groupTail(6);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 6, &read));
    EXPECT_EQ(read.groups.at(0).HeightMm, 450);
    // The length is moved, not copied: 450 becomes the height and 0 stays behind.
    EXPECT_EQ(read.groups.at(0).LengthMm, 0);
}

TEST(LfgFile, AnOldQuadrangleGetsItsNinthWordAndSortedChannels)
{
    LfgBytes f;
    f.u32(kBothMarks).legend(2, 200, 200).u32(1);
    LfgBytes::Head head;
    // Kind 0 makes the reader take the cells as quadrangles.
    head.cellKind = 0;
    head.sensorCount = 4;
    f.groupHead(head, 2, true, true);
    f.sensor(1, 0, 0, 0).sensor(2, 0, 1, 0).sensor(3, 0, 1, 1).sensor(4, 0, 0, 1);
    // One quadrangle of eight words: sensor indexes 7, 2, 5, 1, then channels 9, 3, 6, 4. The
    // pairs are 7 with 9, 2 with 3, 5 with 6 and 1 with 4.
    f.u32(1).i32(7).i32(2).i32(5).i32(1).i32(9).i32(3).i32(6).i32(4);
    f.groupTail(2);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 2, &read));
    const TAG_LOC_QUAD& q = read.groups.at(0).Quadrangles.at(0);
    // Sorting by channel gives 3, 4, 6, 9, and each sensor index has to travel with its channel,
    // hence 2, 1, 5, 7. Sorting the two halves apart would give 1, 2, 5, 7 here.
    EXPECT_EQ(std::vector<std::int32_t>(q.sensor, q.sensor + 4), (std::vector<std::int32_t>{2, 1, 5, 7}));
    EXPECT_EQ(std::vector<std::int32_t>(q.channel, q.channel + 4), (std::vector<std::int32_t>{3, 4, 6, 9}));
    EXPECT_EQ(q.extra, -1);
}

TEST(LfgFile, ABeltSphereHoldsItsGorePoints)
{
    LfgBytes f;
    f.u32(kBothMarks).legend(8, 200, 200).u32(1);
    LfgBytes::Head head;
    head.schemeType = LOC_SPHERE;
    head.sensorCount = 14;
    f.groupHead(head, 8, true, true).i32(0).u32(3); // belt mode, 3 belts
    // The head announces 14 sensors, but 18 more records follow them for the gores. Every record
    // has its own number as y, so finding 31 in the last one shows that none was skipped.
    for (int i = 0; i < 32; ++i)
        f.sensor(i < 14 ? i : 0, 0, i, i);
    f.u32(0).groupTail(8);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 8, &read));
    EXPECT_EQ(read.groups.at(0).Sensors.size(), 32u); // 14 + 4 × 5 − 2
    EXPECT_EQ(read.groups.at(0).Sensors[31].y, 31);
}

TEST(LfgFile, SensorsBeyondTheSystemAndPagesBeyondTheDialogAreMarked)
{
    LfgBytes f;
    f.u32(kBothMarks).legend(8, 200, 200).u32(1);
    LfgBytes::Head head;
    head.schemeType = LOC_LINEAR;
    head.sensorCount = 2;
    // Channel 16 is the first one past a system of 16 channels, and the second argument of
    // groupTail stores page 5.
    f.groupHead(head, 8, true, true).sensor(0, 0, 0, 0).sensor(16, 0, 100, 0).u32(0).groupTail(8, 5);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(f.data, 8, &read));
    EXPECT_TRUE(read.inaccessibleChannels);
    EXPECT_EQ(read.groups.at(0).Page, 2); // the new-group page
    // The same bytes read with 17 channels raise no flag, so the mark depends on the running
    // system and not on the file.
    ASSERT_TRUE(Parse(f.data, 8, &read, Options(17)));
    EXPECT_FALSE(read.inaccessibleChannels);
}

TEST(LfgFile, AreasWithoutANamePositionGetTheNameAboveAndTheValueShown)
{
    TAG_LOC_GROUP g = GroupOf(LOC_PLANE);
    // The first area decides for the list. Its position 0 makes the reader reset both areas, so B
    // loses its own position 4 as well.
    g.Areas = {Area("A", 0), Area("B", 4)};
    g.Areas[0].valueDisplay = 0;
    g.Areas[0].nameDisplay = 1;
    LfgFile::Content read;
    ASSERT_TRUE(Parse(LfgFile::BuildBody({}, {g}, 16), 8, &read));
    for (const TAG_LOC_AREA& a : read.groups.at(0).Areas) {
        EXPECT_EQ(a.namePosition, 9);
        EXPECT_EQ(a.valueDisplay, 1);
        EXPECT_EQ(a.nameDisplay, 0);
    }
    // With the order turned round the first area has a position, so nothing is reset and B keeps
    // its 0.
    g.Areas = {Area("A", 4), Area("B", 0)};
    ASSERT_TRUE(Parse(LfgFile::BuildBody({}, {g}, 16), 8, &read));
    EXPECT_EQ(read.groups.at(0).Areas[1].namePosition, 0);
}

// A count the rest of the body cannot hold is refused before anything is allocated.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    // Overwrites four bytes in place without a range check, so at + 4 must not pass the end of the
    // vector.
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(LfgFile, CountsTheBodyCannotHoldAreRefused)
{
    TAG_LOC_GROUP plane = GroupOf(LOC_PLANE);
    plane.SensorCount = 4;
    const std::vector<std::uint8_t> sound = LfgFile::BuildBody({}, {plane}, 16);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(sound, 8, &read));
    // Where the counts lie in a sub-version 8 body of one plane group.
    const std::size_t groupCount = 4 + 88;
    // The tag takes 4 bytes, the legend 88 and the group count 4, so the first group starts at 96.
    // Its sensor count then lies at 516, and after four records of 20 bytes the cell count lies at
    // 600.
    const std::size_t groupStart = groupCount + 4;
    const std::size_t sensorCount = groupStart + 420;
    const std::size_t cellCount = sensorCount + 4 + 4 * 20;
    // Two triangles of 24 bytes and 304 bytes of fixed fields lie between the cell count and this
    // block's length word.
    const std::size_t mapBlock = cellCount + 4 + 2 * 24 + 40 + 4 + 260;
    // Areas and points are found from the end, since the variable blocks before them make counting
    // from the front awkward. The body ends with two points of 8 bytes behind their count,
    // preceded by two areas of 560 bytes behind theirs.
    const std::size_t areaCount = sound.size() - 4 - 2 * 8 - 4 - 2 * 560;
    const std::size_t pointCount = sound.size() - 4 - 2 * 8;
    // These checks prove that the offsets still hit the counts. If the layout changes they fail
    // here, instead of letting the patches below damage some other field. One byte is enough
    // because the counts are small and stored low byte first.
    ASSERT_EQ(sound[sensorCount], 4);
    ASSERT_EQ(sound[cellCount], 2);
    ASSERT_EQ(sound[mapBlock], 3);
    ASSERT_EQ(sound[mapBlock + 4], 1);
    ASSERT_EQ(sound[areaCount], 2);
    ASSERT_EQ(sound[pointCount], 2);
    struct Patch {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Some values also aim at 32-bit arithmetic: 0x40000000 points of 8 bytes make 2^33, which
    // wraps to 0. Three areas are only just too many, needing 1680 bytes where 1140 are left.
    const Patch patches[] = {
        {"groups", groupCount, 0x10000000},
        {"sensors", sensorCount, 0x7FFFFFFF},
        {"cells", cellCount, 1000},
        {"block", mapBlock, 0xFFFFFFF0},
        {"areas", areaCount, 3},
        {"points", pointCount, 0x40000000},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<std::uint8_t> bad = sound;
        PutWord(bad, p.at, p.value);
        // The odd cell width shows whether a refused body wrote anything into the result, the
        // legend included, which comes before all the patched counts.
        LfgFile::Content untouched;
        untouched.legend.cellWidth = 1;
        EXPECT_FALSE(Parse(bad, 8, &untouched));
        EXPECT_EQ(untouched.legend.cellWidth, 1);
        EXPECT_TRUE(untouched.groups.empty());
    }
    // The cuts fall inside the tag, inside the first group's head, in the middle, and one byte
    // before the end.
    for (std::size_t cut : {std::size_t(3), groupStart + 10, sound.size() / 2, sound.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> shorter(sound.begin(), sound.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(Parse(shorter, 8, &read));
    }
}

TEST(LfgFile, ABeltSphereWithoutBeltsIsRefused)
{
    LfgBytes f;
    f.u32(kBothMarks).legend(8, 200, 200).u32(1);
    LfgBytes::Head head;
    head.schemeType = LOC_SPHERE;
    head.sensorCount = 2;
    // Belt mode with a belt count of 0. The number of gore records depends on the belts, so no
    // valid list length follows from this.
    f.groupHead(head, 8, true, true).i32(0).u32(0);
    f.sensor(0, 0, 0, 0).sensor(1, 0, 0, 0).u32(0).groupTail(8);
    LfgFile::Content read;
    EXPECT_FALSE(Parse(f.data, 8, &read));
}

// A belt-mode sphere of the diameter and smallest cell, its sensors as the test gives them.
TAG_LOC_GROUP BeltSphere(std::int32_t widthMm, std::int32_t cellMm)
{
    TAG_LOC_GROUP g = GroupOf(LOC_SPHERE);
    g.CellKind = 2;
    g.BeltCount = 1;
    g.WidthMm = widthMm;
    g.MinCellSizeMm = cellMm;
    g.Sensors.clear();
    g.Sensors3D = {{0, 0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0, 0}, {2, 0, 2000, 500, 0, 0}, {3, 0, 3000, -500, 0, 0}};
    g.SensorCount = 4;
    // CompleteLists runs before the group is written, so that a later refusal comes from the
    // sphere's size and not from a short sensor list.
    EXPECT_TRUE(LfgFile::CompleteLists(g, true, 16));
    return g;
}

TEST(LfgFile, AGroupTheLocationCannotBuildRefusesTheFile)
{
    TAG_LOC_GROUP farApart = GroupOf(LOC_PLANE);
    // The highest and lowest 32-bit values, whose distance does not fit in 32 bits.
    farApart.Sensors[0].x = 2147483647;
    farApart.Sensors[1].x = -2147483647 - 1;
    TAG_LOC_GROUP deep = GroupOf(LOC_3DIM);
    // 2^30 is the first coordinate out of reach; on z it is refused just as on the other axes.
    deep.Sensors3D[2].z = 1 << 30;
    TAG_LOC_GROUP atTheEnds = GroupOf(LOC_PLANE);
    // One inside the limit on both sides is accepted. The two sensors are then 2^31 - 2 apart,
    // which still fits in a signed 32-bit number.
    atTheEnds.Sensors[0].x = (1 << 30) - 1;
    atTheEnds.Sensors[1].x = -(1 << 30) + 1;
    const struct {
        const char* what;
        TAG_LOC_GROUP group;
        // What counts for a sphere is its diameter over the smallest cell: 1000 and 2500 cells
        // across are accepted, 10000 are refused.
        bool read;
    } cases[] = {
        {"sensors at the ends of 32 bits", farApart, false},
        {"a sensor deeper than the location reaches", deep, false},
        {"sensors at the ends of the location's reach", atTheEnds, true},
        {"a sphere 2000 km across on 1 mm cells", BeltSphere(2000000000, 1), false},
        {"a sphere 10 m across on 1 mm cells", BeltSphere(10000, 1), false},
        {"a sphere 10 m across on 10 mm cells", BeltSphere(10000, 10), true},
        {"a sphere 25 m across on 10 mm cells", BeltSphere(25000, 10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A sound linear group goes first, so a refusal of the second group must also drop one
        // that was already read.
        const std::vector<std::uint8_t> body = LfgFile::BuildBody({}, {GroupOf(LOC_LINEAR), c.group}, 16);
        LfgFile::Content read;
        read.legend.cellWidth = 7;
        EXPECT_EQ(Parse(body, 8, &read), c.read);
        EXPECT_EQ(read.groups.size(), c.read ? 2u : 0u);
        if (!c.read) {
            EXPECT_EQ(read.legend.cellWidth, 7) << "nothing of a refused file is taken";
        }
    }
}

TEST(LfgFile, ACylinderRingOfOneSensorGetsItsOwnWrapPoint)
{
    // Two belts: a ring of two sensors with its wrap point, and a ring of one.
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_CYLINDER;
    g.LengthMm = 3000;
    g.WidthMm = 1000;
    g.BeltCount = 2;
    g.SensorCount = 3;
    // The circumference of 1000 mm is 3142, so the last record is sensor 0 of the first ring moved
    // to y -1571. The second ring, channel 2 alone at x 1500, has no such record yet.
    g.Sensors = {Planar(0, 0, 500, 1571), Planar(1, 0, 500, -1), Planar(2, 0, 1500, 1571),
                 Planar(0, 0, 500, 1571 - 3142)};
    TAG_LOC_GROUP written = g;
    // Three sensors and one wrap point for each of the two rings make five records; the missing
    // fifth is appended as a copy of channel 2. Work is done on a copy because g is the starting
    // point of the later steps too.
    ASSERT_TRUE(LfgFile::CompleteLists(written, true, 16));
    ASSERT_EQ(written.Sensors.size(), 5u);
    EXPECT_EQ(written.Sensors[4].channel, 2);
    EXPECT_EQ(written.Sensors[4].x, 1500);
    EXPECT_EQ(written.Sensors[4].y, 1571 - 3142);
    LfgFile::Content read;
    ASSERT_TRUE(Parse(LfgFile::BuildBody({}, {written}, 16), 8, &read));
    EXPECT_EQ(read.groups.at(0).Sensors.size(), 5u);
    EXPECT_EQ(read.groups.at(0).Sensors[4].y, 1571 - 3142);

    // A vertical vessel keeps its rings along y and goes round along x.
    TAG_LOC_GROUP vertical = g;
    // Swapping x and y turns the layout to match the orientation, so the new wrap point is moved
    // along x instead of y.
    vertical.Orientation = 1;
    for (TAG_LOC_SENSOR& s : vertical.Sensors)
        std::swap(s.x, s.y);
    ASSERT_TRUE(LfgFile::CompleteLists(vertical, true, 16));
    EXPECT_EQ(vertical.Sensors[4].x, 1571 - 3142);

    // Out of date, or with nothing to copy, the list is not written.
    TAG_LOC_GROUP selected = g;
    selected.Sensors.resize(3);
    // The second argument tells whether the lists are up to date. With false even sensors that
    // could be completed are turned down.
    EXPECT_FALSE(LfgFile::CompleteLists(selected, false, 16));
    selected.Sensors.clear();
    EXPECT_FALSE(LfgFile::CompleteLists(selected, true, 16));
}

TEST(LfgFile, OtherShortListsAreCompletedWithCopiesOfTheirLastRecord)
{
    TAG_LOC_GROUP g = GroupOf(LOC_PLANE);
    // Two more sensors than the four records held, so records 4 and 5 both become copies of record
    // 3.
    g.SensorCount = 6;
    ASSERT_TRUE(LfgFile::CompleteLists(g, true, 16));
    ASSERT_EQ(g.Sensors.size(), 6u);
    EXPECT_EQ(g.Sensors[5].x, g.Sensors[3].x);
    EXPECT_EQ(g.Sensors[5].channel, g.Sensors[3].channel);
    TAG_LOC_GROUP sphere;
    sphere.SchemeType = LOC_SPHERE;
    sphere.SensorCount = 1;
    sphere.Sensors = {Planar(0, 0, 0, 0)};
    EXPECT_FALSE(LfgFile::CompleteLists(sphere, true, 16)); // a belt sphere of one sensor has no gores
}

} // namespace
