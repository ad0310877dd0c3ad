#include "main/graphs/files/MetafileReader.h"

#include "TempDir.h"
#include "TestMetafiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace {

using Op = MetafileCommand::Op;

std::vector<Op> ops(const MetafilePicture& picture)
{
    std::vector<Op> result;
    for (const MetafileCommand& c : picture.commands)
        result.push_back(c.op);
    return result;
}

TEST(MetafileReaderTest, AnEnhancedMetafilesPolygonComesWithItsPenAndBrush)
{
    const std::string bytes = TestEmf(100, 80)
                                  .createPen(1, 0, 3, 0x0000FF)
                                  .createBrush(2, 0x00FF00)
                                  .select(1)
                                  .select(2)
                                  .polygon({{10, 10}, {50, 10}, {50, 50}})
                                  .select(0x80000008)  // the null pen
                                  .bytes();
    const auto picture = MetafileReader::Parse(bytes);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->enhanced);
    EXPECT_EQ(picture->bounds, (GdiRect{0, 0, 100, 80}));
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Pen, Op::Brush, Op::Polygon, Op::Pen}));
    EXPECT_EQ(picture->commands[0].pen, (GdiPen{PS_SOLID, 3, 0x0000FF}));
    EXPECT_EQ(picture->commands[1].brush, (GdiBrush{BS_SOLID, 0x00FF00}));
    EXPECT_EQ(picture->commands[2].points, (std::vector<GdiPoint>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_TRUE(picture->commands[3].pen.isNull());
}

TEST(MetafileReaderTest, TheRecordedMappingTurnsLogicalUnitsIntoPictureUnits)
{
    TestEmf emf(200, 200);
    emf.record(17, LeBytes().u32(MM_ANISOTROPIC))
        .record(9, LeBytes().i32(1000).i32(1000))    // window extent
        .record(11, LeBytes().i32(100).i32(-100))    // viewport extent: Y up
        .record(12, LeBytes().i32(50).i32(150))      // viewport origin
        .record(27, LeBytes().i32(0).i32(0))         // move to
        .record(54, LeBytes().i32(500).i32(1000))    // line to
        .record(43, LeBytes().i32(0).i32(0).i32(200).i32(100))
        .record(84, LeBytes().i32(0).i32(0).i32(0).i32(0).u32(1).u32(0).u32(0)
                        .i32(100).i32(200).u32(2).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0)
                        .u16('O').u16('K'));
    const auto picture = MetafileReader::Parse(emf.bytes());
    ASSERT_TRUE(picture);
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::MoveTo, Op::LineTo, Op::Rectangle, Op::Text}));
    EXPECT_EQ(picture->commands[0].points[0], (GdiPoint{50, 150}));
    EXPECT_EQ(picture->commands[1].points[0], (GdiPoint{100, 50}));
    EXPECT_EQ(picture->commands[2].points, (std::vector<GdiPoint>{{50, 150}, {70, 140}}));
    EXPECT_EQ(picture->commands[3].points[0], (GdiPoint{60, 130}));
    EXPECT_EQ(picture->commands[3].text, "OK");
}

TEST(MetafileReaderTest, FontsComeWithTheirFaceAndHeightsStayInRange)
{
    const auto font = [](std::int32_t height) {
        LeBytes f;
        f.u32(3).i32(height).i32(0).i32(0).i32(0).i32(700).raw(std::string("\1\0\0\0\0\0\0\0", 8));
        for (const char c : std::string("Serif"))
            f.u16(static_cast<unsigned char>(c));
        for (int i = 5; i < 32; ++i)
            f.u16(0);
        return f;
    };
    TestEmf emf(10, 10);
    emf.record(82, font(-12)).select(3).record(82, font(std::numeric_limits<std::int32_t>::min())).select(3);
    const auto picture = MetafileReader::Parse(emf.bytes());
    ASSERT_TRUE(picture);
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Font, Op::Font}));
    EXPECT_EQ(picture->commands[0].font.height, -12);
    EXPECT_EQ(picture->commands[0].font.weight, 700);
    EXPECT_TRUE(picture->commands[0].font.italic);
    EXPECT_EQ(picture->commands[0].font.faceName, "Serif");
    EXPECT_LT(picture->commands[1].font.height, 0);
    EXPECT_GE(picture->commands[1].font.height, -(1 << 28));
}

TEST(MetafileReaderTest, LengthsAndOffsetsBeyondTheFileFailIt)
{
    const std::string good = TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes();
    ASSERT_TRUE(MetafileReader::Parse(good));

    std::string truncated = good.substr(0, good.size() - 24);
    EXPECT_FALSE(MetafileReader::Parse(truncated)) << "declared size beyond the bytes";

    std::string longRecord = good;
    longRecord[88 + 4] = 0x7F;  // the polygon record's size
    EXPECT_FALSE(MetafileReader::Parse(longRecord));

    std::string manyPoints = good;
    manyPoints[88 + 24] = 0x40;  // point count beyond the record
    EXPECT_FALSE(MetafileReader::Parse(manyPoints));

    std::string oddSize = good;
    oddSize[88 + 4] = static_cast<char>(oddSize[88 + 4] + 2);
    EXPECT_FALSE(MetafileReader::Parse(oddSize));

    TestEmf text(10, 10);
    text.record(84, LeBytes().i32(0).i32(0).i32(0).i32(0).u32(1).u32(0).u32(0)
                        .i32(1).i32(1).u32(1000).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0));
    EXPECT_FALSE(MetafileReader::Parse(text.bytes())) << "a string beyond its record";
}

TEST(MetafileReaderTest, APlaceableMetafileMapsItsWindowOntoTheBoundingBox)
{
    TestWmf wmf;
    wmf.record(0x020B, LeBytes().i16(0).i16(0))        // window origin (y, x)
        .record(0x020C, LeBytes().i16(1000).i16(2000)) // window extent (y, x)
        .record(0x02FC, LeBytes().u16(0).u32(0x0000FF).u16(0))
        .record(0x012D, LeBytes().u16(0))
        .polygon({{200, 100}, {1000, 100}, {1000, 500}})
        .record(0x0521, LeBytes().u16(3).raw(std::string("ab\xC6") + '\0').i16(500).i16(1000));
    const auto picture = MetafileReader::Parse(wmf.bytes(true, 200, 100));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->enhanced);
    EXPECT_EQ(picture->bounds, (GdiRect{0, 0, 200, 100}));
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Brush, Op::Polygon, Op::Text}));
    EXPECT_EQ(picture->commands[0].brush.color, 0x0000FFu);
    EXPECT_EQ(picture->commands[1].points, (std::vector<GdiPoint>{{20, 10}, {100, 10}, {100, 50}}));
    EXPECT_EQ(picture->commands[2].points[0], (GdiPoint{100, 50}));
    EXPECT_EQ(picture->commands[2].text, "ab\xD0\x96");
}

TEST(MetafileReaderTest, AWindowsMetafileWithoutThePlaceableHeaderIsRefused)
{
    TestWmf wmf;
    wmf.polygon({{1, 1}, {9, 1}, {9, 9}});
    EXPECT_TRUE(MetafileReader::Parse(wmf.bytes(true)));
    EXPECT_FALSE(MetafileReader::Parse(wmf.bytes(false)));
    EXPECT_FALSE(MetafileReader::Parse(""));
    EXPECT_FALSE(MetafileReader::Parse(wmf.bytes(true, 0, 100))) << "an empty box";

    std::string shortRecord = wmf.bytes(true);
    shortRecord[22 + 18] = 0x7F;  // the polygon record's size in words
    EXPECT_FALSE(MetafileReader::Parse(shortRecord));
}

TEST(MetafileReaderTest, FilesAreReadUpToTheSizeLimit)
{
    TempDir dir;
    const std::string bytes = TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes();
    std::ofstream(dir / "p.emf", std::ios::binary) << bytes;
    EXPECT_TRUE(MetafileReader::Read(dir / "p.emf"));
    EXPECT_FALSE(MetafileReader::Read(dir / "missing.emf"));
    EXPECT_FALSE(MetafileReader::Read(dir.path()));

    std::ofstream(dir / "big.emf", std::ios::binary) << bytes;
    std::filesystem::resize_file(dir / "big.emf", MetafileReader::kMaxFileBytes + 1);
    EXPECT_FALSE(MetafileReader::Read(dir / "big.emf"));
}

} // namespace
