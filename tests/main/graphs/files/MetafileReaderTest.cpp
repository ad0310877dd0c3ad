/*
 * Builds enhanced and placeable Windows metafiles byte by byte and checks the pictures
 * MetafileReader makes of them. A picture is a list of steps whose fields point into shared tables
 * of pens, brushes, fonts, points and text, with coordinates already in picture units. The helpers
 * below look up what a step refers to. Other tests damage lengths, counts and headers to show
 * which files are refused as a whole and which only lose a record.
 */
#include "main/graphs/files/MetafileReader.h"

#include "TempDir.h"
#include "TestMetafiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace {

using Op = MetafileStep::Op;

// Comparing the whole list of operations shows a step that is missing, added or out of order,
// which checks of single steps would let through.
std::vector<Op> ops(const MetafilePicture& picture)
{
    std::vector<Op> result;
    for (const MetafileStep& s : picture.steps)
        result.push_back(s.op);
    return result;
}

// Copies the step's span of the shared point table into a vector, which can be compared with a
// list. A step index beyond the list throws.
std::vector<GdiPoint> pointsOf(const MetafilePicture& picture, std::size_t step)
{
    const auto span = picture.Points(picture.steps.at(step));
    return {span.begin(), span.end()};
}

// The step's value is an index into the picture's pens. Both lookups use at(), so a wrong index
// throws instead of reading past the end; the reference holds as long as the picture lives.
const GdiPen& penOf(const MetafilePicture& picture, std::size_t step)
{
    return picture.pens.at(picture.steps.at(step).value);
}

const GdiBrush& brushOf(const MetafilePicture& picture, std::size_t step)
{
    return picture.brushes.at(picture.steps.at(step).value);
}

const GdiFont& fontOf(const MetafilePicture& picture, std::size_t step)
{
    return picture.fonts.at(picture.steps.at(step).value);
}

// Copies the characters out, so the result does not depend on the picture's life.
std::string textOf(const MetafilePicture& picture, std::size_t step)
{
    return std::string(picture.Text(picture.steps.at(step)));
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
    // Creating a pen or brush adds no step; only selecting and drawing do, so six records give
    // four steps. The stock object needs no creation at all.
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Pen, Op::Brush, Op::Polygon, Op::Pen}));
    EXPECT_EQ(penOf(*picture, 0), (GdiPen{PS_SOLID, 3, 0x0000FF}));
    EXPECT_EQ(brushOf(*picture, 1), (GdiBrush{BS_SOLID, 0x00FF00}));
    EXPECT_EQ(pointsOf(*picture, 2), (std::vector<GdiPoint>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_TRUE(penOf(*picture, 3).isNull());
}

TEST(MetafileReaderTest, TheRecordedMappingTurnsLogicalUnitsIntoPictureUnits)
{
    // 1000 logical units span 100 picture units, with Y turned over and the origin at (50, 150).
    // The line's end (500, 1000) lands at 50 + 50 = 100 and 150 - 100 = 50, and the text at (100,
    // 200) lands at (60, 130).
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
    EXPECT_EQ(pointsOf(*picture, 0)[0], (GdiPoint{50, 150}));
    EXPECT_EQ(pointsOf(*picture, 1)[0], (GdiPoint{100, 50}));
    EXPECT_EQ(pointsOf(*picture, 2), (std::vector<GdiPoint>{{50, 150}, {70, 140}}));
    EXPECT_EQ(pointsOf(*picture, 3)[0], (GdiPoint{60, 130}));
    EXPECT_EQ(textOf(*picture, 3), "OK");
}

TEST(MetafileReaderTest, FontsComeWithTheirFaceAndHeightsStayInRange)
{
    // Lays out a font record's body for handle 3: the height, three zero fields, the weight 700,
    // eight single-byte fields of which the first turns italic on, and a face name of 32 UTF-16
    // units filled up with zeros.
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
    // Both fonts use handle 3, so the second creation replaces the first, and each selection must
    // take the font the handle held at that moment. The lowest 32-bit height has no positive
    // counterpart, so it has to be brought into range with its sign kept.
    emf.record(82, font(-12)).select(3).record(82, font(std::numeric_limits<std::int32_t>::min())).select(3);
    const auto picture = MetafileReader::Parse(emf.bytes());
    ASSERT_TRUE(picture);
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Font, Op::Font}));
    EXPECT_EQ(fontOf(*picture, 0).height, -12);
    EXPECT_EQ(fontOf(*picture, 0).weight, 700);
    EXPECT_TRUE(fontOf(*picture, 0).italic);
    EXPECT_EQ(fontOf(*picture, 0).faceName, "Serif");
    EXPECT_LT(fontOf(*picture, 1).height, 0);
    EXPECT_GE(fontOf(*picture, 1).height, -(1 << 28));
}

TEST(MetafileReaderTest, LengthsAndOffsetsBeyondTheFileFailIt)
{
    const std::string good = TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes();
    // The undamaged file must parse, so that each refusal below comes from the one change made to
    // it.
    ASSERT_TRUE(MetafileReader::Parse(good));

    std::string truncated = good.substr(0, good.size() - 24);
    EXPECT_FALSE(MetafileReader::Parse(truncated)) << "declared size beyond the bytes";

    std::string longRecord = good;
    // The enhanced header takes 88 bytes, so the polygon record starts there. Its size is at
    // offset 4, and its point count at 24, after 8 bytes of type and size and 16 of bounds.
    longRecord[88 + 4] = 0x7F;  // the polygon record's size
    EXPECT_FALSE(MetafileReader::Parse(longRecord));

    std::string manyPoints = good;
    manyPoints[88 + 24] = 0x40;  // point count beyond the record
    EXPECT_FALSE(MetafileReader::Parse(manyPoints));

    std::string oddSize = good;
    // Record sizes in an enhanced metafile are multiples of four bytes, which two more bytes
    // break.
    oddSize[88 + 4] = static_cast<char>(oddSize[88 + 4] + 2);
    EXPECT_FALSE(MetafileReader::Parse(oddSize));

    TestEmf text(10, 10);
    // Claims 1000 characters while the record ends right where the string should start.
    text.record(84, LeBytes().i32(0).i32(0).i32(0).i32(0).u32(1).u32(0).u32(0)
                        .i32(1).i32(1).u32(1000).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0));
    EXPECT_FALSE(MetafileReader::Parse(text.bytes())) << "a string beyond its record";
}

TEST(MetafileReaderTest, APlaceableMetafileMapsItsWindowOntoTheBoundingBox)
{
    TestWmf wmf;
    // Windows metafile records give y before x. The window of 2000 by 1000 units goes onto a box
    // of 200 by 100, so (200, 100) becomes (20, 10).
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
    EXPECT_EQ(brushOf(*picture, 0).color, 0x0000FFu);
    EXPECT_EQ(pointsOf(*picture, 1), (std::vector<GdiPoint>{{20, 10}, {100, 10}, {100, 50}}));
    EXPECT_EQ(pointsOf(*picture, 2)[0], (GdiPoint{100, 50}));
    // The byte C6 is a Cyrillic letter in code page 1251, and comes out as its two UTF-8 bytes.
    EXPECT_EQ(textOf(*picture, 2), "ab\xD0\x96");
}

TEST(MetafileReaderTest, AWindowsMetafileWithoutThePlaceableHeaderIsRefused)
{
    TestWmf wmf;
    wmf.polygon({{1, 1}, {9, 1}, {9, 9}});
    // The same records pass with the placeable header, so the refusal on the next line is due to
    // its absence alone.
    EXPECT_TRUE(MetafileReader::Parse(wmf.bytes(true)));
    EXPECT_FALSE(MetafileReader::Parse(wmf.bytes(false)));
    EXPECT_FALSE(MetafileReader::Parse(""));
    EXPECT_FALSE(MetafileReader::Parse(wmf.bytes(true, 0, 100))) << "an empty box";

    std::string shortRecord = wmf.bytes(true);
    // The placeable header takes 22 bytes and the standard one 18, so the first record, which
    // opens with its size, starts at byte 40.
    shortRecord[22 + 18] = 0x7F;  // the polygon record's size in words
    EXPECT_FALSE(MetafileReader::Parse(shortRecord));
}

TEST(MetafileReaderTest, FilesAreReadUpToTheSizeLimitAndRefusalsSayWhy)
{
    using Refusal = MetafileReader::Refusal;
    TempDir dir;
    const std::string bytes = TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are resized or read.
    std::ofstream(dir / "p.emf", std::ios::binary) << bytes;
    std::ofstream(dir / "junk.emf", std::ios::binary) << "not a picture";
    std::ofstream(dir / "big.emf", std::ios::binary) << bytes;
    // The file still begins with a good picture and is one byte over the limit, so only its size
    // can get it refused.
    std::filesystem::resize_file(dir / "big.emf", MetafileReader::kMaxFileBytes + 1);
    EXPECT_TRUE(MetafileReader::Read(dir / "p.emf"));

    const struct {
        std::filesystem::path path;
        Refusal why;
    } refused[] = {
        {dir / "missing.emf", Refusal::Unreadable},
        {dir.path(), Refusal::Unreadable},
        {dir / "junk.emf", Refusal::NotAPicture},
        {dir / "big.emf", Refusal::TooLarge},
    };
    for (const auto& r : refused) {
        Refusal why = Refusal::Unreadable;
        EXPECT_FALSE(MetafileReader::Read(r.path, &why)) << r.path;
        EXPECT_EQ(why, r.why) << r.path;
    }
}

// A placeable metafile of brushes: create `count` (each its slot's number as red), then
// select `selected`.
TestWmf Brushes(std::uint16_t objects, int count, std::uint16_t selected)
{
    TestWmf wmf;
    // The header's object count is set apart from the number of brushes created, so a test can
    // make the table larger or smaller than what goes into it.
    wmf.objects(objects);
    for (int i = 0; i < count; ++i)
        wmf.record(0x02FC, LeBytes().u16(0).u32(static_cast<std::uint32_t>(i & 0xFF)).u16(0));
    wmf.record(0x012D, LeBytes().u16(selected));
    return wmf;
}

TEST(MetafileReaderTest, AWindowsMetafilesObjectTableHasTheHeadersObjectCount)
{
    // An embedded bitmap record of 65,536 words makes the largest-record field's low half 0.
    TestWmf bitmap = Brushes(2, 1, 0);
    // A record opens with three words, a 32-bit size and the function, so 65,533 words of data
    // bring it to 65,536.
    bitmap.record(0x0F43, LeBytes().raw(std::string(2 * (65536 - 3), '\0')));
    const struct {
        const char* what;
        std::string bytes;
        bool brushSelected;
    } cases[] = {
        {"more objects than words in the largest record", Brushes(12, 10, 9).bytes(true), true},
        {"a record of 65,536 words", bitmap.bytes(true), true},
        {"a brush beyond the table", Brushes(3, 4, 3).bytes(true), false},
    };
    for (const auto& c : cases) {
        const auto picture = MetafileReader::Parse(c.bytes);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(ops(*picture), c.brushSelected ? std::vector<Op>{Op::Brush} : std::vector<Op>{}) << c.what;
    }
}

TEST(MetafileReaderTest, CreatedObjectsTakeTheLowestFreeSlot)
{
    TestWmf wmf;
    const auto brush = [&wmf](std::uint32_t colour) { wmf.record(0x02FC, LeBytes().u16(0).u32(colour).u16(0)); };
    const auto select = [&wmf](std::uint16_t slot) { wmf.record(0x012D, LeBytes().u16(slot)); };
    wmf.objects(3);
    brush(1), brush(2), brush(3);             // slots 0, 1, 2
    // Slot 1 is freed before slot 0, so a table that reused slots in the order of their freeing
    // would put brush 4 into slot 1.
    wmf.record(0x01F0, LeBytes().u16(1));     // delete slot 1
    wmf.record(0x01F0, LeBytes().u16(0));     // and slot 0
    brush(4), brush(5), brush(6);             // slots 0, 1, then none free
    select(0), select(1), select(2);
    const auto picture = MetafileReader::Parse(wmf.bytes(true));
    ASSERT_TRUE(picture);
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Brush, Op::Brush, Op::Brush}));
    EXPECT_EQ(brushOf(*picture, 0).color, 4u);
    EXPECT_EQ(brushOf(*picture, 1).color, 5u);
    // Brush 6 found no free slot and was dropped, so slot 2 still holds brush 3.
    EXPECT_EQ(brushOf(*picture, 2).color, 3u);
}

// Every object-creating record of a full table looks for a free slot: a file of them reads in
// time proportional to its length (a search of the whole table for each took minutes).
TEST(MetafileReaderTest, AFullObjectTableTakesManyMoreCreationsInItsStride)
{
    // The first 65,535 brushes fill the table and the other 150,000 find it full. Slot 65534 keeps
    // the brush it got first, whose red is 65534 & 0xFF = 254.
    const int creations = 65535 + 150000;
    TestWmf wmf = Brushes(65535, creations, 65534);
    const auto picture = MetafileReader::Parse(wmf.bytes(true));
    ASSERT_TRUE(picture);
    ASSERT_EQ(ops(*picture), (std::vector<Op>{Op::Brush}));
    EXPECT_EQ(brushOf(*picture, 0).color, 65534u & 0xFF);
}

TEST(MetafileReaderTest, AnObjectSelectedOftenIsKeptOnce)
{
    TestWmf wmf;
    wmf.record(0x02FA, LeBytes().u16(0).i16(1).i16(0).u32(0xFF));
    for (int i = 0; i < 100; ++i)
        wmf.record(0x012D, LeBytes().u16(0));
    auto picture = MetafileReader::Parse(wmf.bytes(true));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->steps.size(), 100u);
    EXPECT_EQ(picture->pens.size(), 1u);

    TestEmf emf(10, 10);
    // Taking turns shows that a font is found again even when another was selected in between.
    for (int i = 0; i < 100; ++i)
        emf.select(0x80000000u + 10 + i % 2);  // two stock fonts, in turn
    picture = MetafileReader::Parse(emf.bytes());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->steps.size(), 100u);
    EXPECT_EQ(picture->fonts.size(), 2u);
}

TEST(MetafileReaderTest, ShapesOfFewerThanTwoPointsAreLeftOut)
{
    TestWmf wmf;
    wmf.polygon({{1, 1}}).record(0x0325, LeBytes().u16(0)).polygon({{1, 1}, {5, 5}});
    const auto picture = MetafileReader::Parse(wmf.bytes(true));
    ASSERT_TRUE(picture);
    EXPECT_EQ(ops(*picture), (std::vector<Op>{Op::Polygon}));
    // The dropped shapes leave no points behind: the two stored belong to the last polygon.
    EXPECT_EQ(picture->points.size(), 2u);
}

TEST(MetafileReaderTest, EnhancedBoundsAtTheEndOfTheRangeDoNotWrap)
{
    std::string bytes = TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes();
    // Replaces four bytes by four, so the file's length and its declared sizes stay right.
    const auto put = [&bytes](std::size_t at, std::int32_t v) { bytes.replace(at, 4, LeBytes().i32(v).str()); };
    put(72, 0);  // no reference device: the bounds give the picture's rectangle
    put(16, std::numeric_limits<std::int32_t>::max());
    put(20, std::numeric_limits<std::int32_t>::max());
    const auto picture = MetafileReader::Parse(bytes);
    ASSERT_TRUE(picture);
    // The edges must stop at 2147483647, since adding even one would wrap them round to negative
    // values.
    EXPECT_EQ(picture->bounds, (GdiRect{0, 0, std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::max()}));
}

} // namespace
