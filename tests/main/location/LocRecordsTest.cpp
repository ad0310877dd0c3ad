/*
 * Pins the defaults and copying of the location group record and the exact bytes of a criterion
 * file. The file tests share one pair of areas, built by a helper, and either read words of the
 * built image at fixed offsets or damage the image and parse it again. An image is a 100-byte head
 * whose last word is the area count, followed by 560 bytes for each area. Lists passed to the
 * parser start with a known size, so a replaced list can be told from one left alone.
 */
#include "main/location/CriterionFile.h"
#include "main/location/TagLocGroup.h"

#include "common/TagFileHdr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

TEST(TagLocGroup, NewRecordHoldsTheDefaults)
{
    // The constructor argument is the residual tolerance; a group made without one gets 200, as
    // the last check shows.
    const TAG_LOC_GROUP g(250);
    EXPECT_EQ(g.Valid, 1);
    EXPECT_EQ(g.CellKind, 1);
    EXPECT_EQ(g.VelocityMs, 3000);
    EXPECT_EQ(g.LengthMm, 0);
    EXPECT_EQ(g.WidthMm, 10);
    EXPECT_EQ(g.HeightMm, 10);
    EXPECT_EQ(g.TypeScale, 200);
    EXPECT_EQ(g.SensorImageSize, 3);
    EXPECT_EQ(g.FilterKeep, 1);
    EXPECT_EQ(g.AmpWindowAveraged, 1);
    EXPECT_DOUBLE_EQ(g.AttenuationDbM, 1.5);
    EXPECT_EQ(g.SpreadLimitDb, 10u);
    EXPECT_EQ(g.BeltCount, 3u);
    EXPECT_EQ(g.MinCellSizeMm, 10);
    EXPECT_EQ(g.MaxAreaSize, 10000);
    EXPECT_EQ(g.MinPackHits, 3);
    EXPECT_EQ(g.MaxHitsUsed, 3);
    EXPECT_EQ(g.VelocityMaxMs, 6000);
    EXPECT_EQ(g.VelocityMinMs, 1000);
    EXPECT_EQ(g.ResidualToleranceMm, 250);
    EXPECT_EQ(TAG_LOC_GROUP().ResidualToleranceMm, 200);
}

TEST(TagLocGroup, PictureGroupChoosesItsSensorListByCellKind)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PICTURE;
    // The two lists differ in length, so the count alone shows which one was chosen.
    g.Sensors.resize(2);
    g.Sensors3D.resize(5);
    g.CellKind = 0;
    EXPECT_TRUE(g.UsesSpatialSensors());
    EXPECT_EQ(g.UsedSensorCount(), 5u);
    g.CellKind = 1;
    EXPECT_FALSE(g.UsesSpatialSensors());
    EXPECT_EQ(g.UsedSensorCount(), 2u);
}

TEST(TagLocGroup, CopyOwnsItsBuffers)
{
    TAG_LOC_GROUP a;
    // Four floats make two points, which is the count checked at the end.
    a.AttenPoints = {0.0f, 90.0f, 1.0f, 70.0f};
    a.MapCfg = {1, 2, 3};
    a.Areas.push_back(MakeDefaultLocArea());
    TAG_LOC_GROUP b = a;
    // Writing through the copy and reading the original back would expose a buffer that both
    // records share.
    b.AttenPoints[1] = 10.0f;
    b.MapCfg[0] = 9;
    b.Areas[0].integralValue = 77;
    EXPECT_EQ(a.AttenPoints[1], 90.0f);
    EXPECT_EQ(a.MapCfg[0], 1);
    EXPECT_EQ(a.Areas[0].integralValue, 0u);
    EXPECT_EQ(b.AttenPointCount(), 2u);
}

// Sets a few fields to values unlike their defaults, so that each can be found at its offset in
// the file; the remaining fields keep what MakeDefaultLocArea gives.
std::vector<TAG_LOC_AREA> TwoAreas()
{
    std::vector<TAG_LOC_AREA> areas(2, MakeDefaultLocArea());
    // Five bytes take in the terminating zero.
    std::memcpy(areas[0].name, "Weld", 5);
    areas[0].xMin = -100;
    areas[0].xMax = 250;
    areas[0].integralValue = 12;
    areas[0].hitMark = 255;
    areas[1].zMax = 7;
    return areas;
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. Nothing checks the
// range, so callers assert the image size first.
std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST(CriterionFile, LayoutOfAWrittenFile)
{
    const std::vector<std::uint8_t> empty = CriterionFile::Build({}, 0x01006202);
    ASSERT_EQ(empty.size(), 100u);
    EXPECT_EQ(WordAt(empty, 0), 0xAA551313u);
    EXPECT_EQ(WordAt(empty, 4), 2u);
    EXPECT_EQ(WordAt(empty, 8), 0u);
    EXPECT_EQ(WordAt(empty, 12), 0xAA07u);
    EXPECT_EQ(WordAt(empty, 16), 0x01006202u);
    EXPECT_EQ(WordAt(empty, 96), 0u);

    const std::vector<std::uint8_t> two = CriterionFile::Build(TwoAreas(), 0);
    // 100 + 2 × 560 = 1220 bytes. The assertion ends the test before the reads below could run
    // past a shorter image.
    ASSERT_EQ(two.size(), 100u + 2 * 560);
    EXPECT_EQ(WordAt(two, 96), 2u);
    EXPECT_EQ(std::memcmp(two.data() + 100, "Weld", 5), 0);
    EXPECT_EQ(std::int32_t(WordAt(two, 100 + 108)), -100); // X minimum
    EXPECT_EQ(WordAt(two, 100 + 288 + 4), 10u);             // level-2 threshold
    EXPECT_EQ(WordAt(two, 100 + 300), 12u);                 // integral value as it ran
    EXPECT_EQ(two[100 + 363], 255);                         // hit mark
    EXPECT_EQ(WordAt(two, 100 + 560 + 120), 7u);            // second area's Z maximum
}

TEST(CriterionFile, WriteThenReadGivesTheSameBytes)
{
    const auto dir = std::filesystem::temp_directory_path() / "location_crg_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "areas.crg";
    ASSERT_EQ(CriterionFile::Save(path, TwoAreas(), 5), CriterionFile::Result::Ok);
    // The same 1220 bytes as the image in memory, so saving adds nothing round it.
    EXPECT_EQ(std::filesystem::file_size(path), 1220u);
    std::vector<TAG_LOC_AREA> loaded;
    ASSERT_EQ(CriterionFile::Load(path, &loaded), CriterionFile::Result::Ok);
    ASSERT_EQ(loaded.size(), 2u);
    // Building both lists again with the same second argument compares whatever the format stores,
    // without needing an equality operator on the record.
    EXPECT_EQ(CriterionFile::Build(loaded, 5), CriterionFile::Build(TwoAreas(), 5));

    // Saving over the longer file must cut it down to the bare head. The list still holds two
    // areas here, so finding it empty afterwards shows that loading replaces and does not append.
    ASSERT_EQ(CriterionFile::Save(path, {}, 5), CriterionFile::Result::Ok);
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    ASSERT_EQ(CriterionFile::Load(path, &loaded), CriterionFile::Result::Ok);
    EXPECT_TRUE(loaded.empty());
    std::filesystem::remove_all(dir);
}

// The first four words of a file in their stored order, at offsets 0, 4, 8 and 12, with the result
// and message number they must give.
struct HeaderCase {
    std::uint32_t signature, version, subVersion, type;
    CriterionFile::Result result;
    int message;
};

TEST(CriterionFile, HeaderChecks)
{
    using R = CriterionFile::Result;
    // Versions 1 and 2 are accepted, while their neighbours 0 and 3 and a sub-version of 1 are
    // refused. A wrong type word gives the same result as a wrong signature.
    const HeaderCase cases[] = {
        {0xAA551313u, 2, 0, 0xAA07, R::Ok, 0},
        {0xAA551313u, 1, 0, 0xAA07, R::Ok, 0},
        {0xAA551313u, 0, 0, 0xAA07, R::BadVersion, 10016},
        {0xAA551313u, 3, 0, 0xAA07, R::BadVersion, 10016},
        {0xAA551313u, 2, 1, 0xAA07, R::BadVersion, 10016},
        {0xAA551313u, 2, 0, 0xAA03, R::BadSignature, 10000},
        {0x12345678u, 2, 0, 0xAA07, R::BadSignature, 10000},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = CriterionFile::Build(TwoAreas(), 0);
        std::memcpy(bytes.data() + 0, &c.signature, 4);
        std::memcpy(bytes.data() + 4, &c.version, 4);
        std::memcpy(bytes.data() + 8, &c.subVersion, 4);
        std::memcpy(bytes.data() + 12, &c.type, 4);
        // Three entries differ from the two in the file, so success must leave two and refusal
        // three.
        std::vector<TAG_LOC_AREA> list(3);
        const R r = CriterionFile::Parse(bytes, &list);
        EXPECT_EQ(r, c.result) << c.version << "/" << c.subVersion << "/" << c.type;
        EXPECT_EQ(CriterionFile::MessageId(r), c.message);
        EXPECT_EQ(list.size(), r == R::Ok ? 2u : 3u); // a refused file leaves the list alone
    }
}

TEST(CriterionFile, CountTheFileDoesNotHoldIsRefusedAndTheListKept)
{
    std::vector<std::uint8_t> bytes = CriterionFile::Build(TwoAreas(), 0);
    std::vector<TAG_LOC_AREA> list(1);
    const std::uint32_t huge = 0xFFFFFFFFu;
    // The count now claims 4294967295 areas while 1120 bytes of area data follow it.
    std::memcpy(bytes.data() + 96, &huge, 4);
    EXPECT_EQ(CriterionFile::Parse(bytes, &list), CriterionFile::Result::Truncated);
    bytes = CriterionFile::Build(TwoAreas(), 0);
    // One byte short: the count still says two, but the second area is incomplete.
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(CriterionFile::Parse(bytes, &list), CriterionFile::Result::Truncated);
    // Fifty bytes end before the count at offset 96, so the head itself is incomplete.
    bytes.resize(50);
    EXPECT_EQ(CriterionFile::Parse(bytes, &list), CriterionFile::Result::Truncated);
    EXPECT_EQ(list.size(), 1u);

    const auto path = std::filesystem::temp_directory_path() / "location_crg_huge.crg";
    bytes = CriterionFile::Build(TwoAreas(), 0);
    std::memcpy(bytes.data() + 96, &huge, 4);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    EXPECT_EQ(CriterionFile::Load(path, &list), CriterionFile::Result::Truncated);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(CriterionFile::Load(path.string() + ".missing", &list), CriterionFile::Result::FileError);
    std::filesystem::remove(path);
}

} // namespace
