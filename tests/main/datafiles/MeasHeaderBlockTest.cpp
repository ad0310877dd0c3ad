/*
 * Checks how the measurement header is turned into configuration block 25 and back. The block has
 * two forms: a full image of 3864 bytes, and an older packed one with length-prefixed texts,
 * eleven values, a 672-byte pre-filter and an optional tail of 32 bytes. A small builder puts
 * together packed blocks, whole or damaged. Most reads go into a header filled with a marker byte,
 * so that fields which were set, cleared or left alone can be told apart.
 */
#include "main/datafiles/MeasHeaderBlock.h"

#include "common/CfgText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the packed form of block 25 as older programs stored it.
class LegacyBlock {
public:
    // A packed text is a 32-bit byte count followed by the characters, with no terminator.
    LegacyBlock& text(const std::string& bytes) { return text(bytes, static_cast<std::uint32_t>(bytes.size())); }
    // The declared count may differ from the bytes that follow, which is how a damaged block is
    // made.
    LegacyBlock& text(const std::string& bytes, std::uint32_t declared)
    {
        u32(declared);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Least significant byte first, whatever the machine's own order.
    LegacyBlock& u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    LegacyBlock& i16(std::int16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
        return *this;
    }
    LegacyBlock& bytes(std::size_t count, std::uint8_t value)
    {
        out.insert(out.end(), count, value);
        return *this;
    }
    // Texts, then the eleven values (seconds 2 at the fifth), then the pre-filter.
    static LegacyBlock Standard(const std::string& object = "Tank 3")
    {
        // With the default name this comes to 40 bytes of texts, 44 of values and 672 of
        // pre-filter: 756 in all.
        LegacyBlock block;
        block.text(object).text("Ivanov").text("Ref-1").text("comment");
        // In order: time limit 5 h 30 min, time scale 1 h 15 min, averaging 2 s, the four "no
        // data" switches 0, 1, 0, 1, then 25 waves to record and the pre-filter switched on.
        for (std::uint32_t v : {5u, 30u, 1u, 15u, 2u, 0u, 1u, 0u, 1u, 25u, 1u})
            block.u32(v);
        block.bytes(672, 0x6B);
        return block;
    }
    // Must be called last, as it appends. Four limits of 4 bytes, six 16-bit switches and the stop
    // reason make 16 + 12 + 4 = 32 bytes.
    LegacyBlock& Tail()
    {
        u32(500).u32(6000).u32(700).u32(80);
        for (std::int16_t s : {0, 1, 1, 0, 1, 1})
            i16(s);
        return u32(3);
    }
    std::vector<std::uint8_t> out;
};

std::string Text(const char* field, int size)
{
    const std::u16string text = ReadCfgText(field, size);
    // Narrows each UTF-16 unit to one char, so it is right for ASCII text only.
    return std::string(text.begin(), text.end());
}

// 0xEE in each byte lets a test see which fields a read has touched. The averaging unit is the
// exception: it is set to 1, microseconds, because a packed block carries no unit and leaves the
// frame's in place.
TAG_MEAS_HEADER Garbage()
{
    TAG_MEAS_HEADER header;
    std::memset(&header, 0xEE, sizeof header);
    header.averagingUnit = 1;
    return header;
}

TEST(MeasHeaderBlock, FullImageRoundTripsByteForByte)
{
    TAG_MEAS_HEADER header = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
    std::strcpy(header.objectName, "Vessel");
    header.stopReason = 4;
    header.pulsesSum = -1;
    const std::vector<std::uint8_t> block = MeasHeaderBlock::ToBlock(header);
    ASSERT_EQ(block.size(), 3864u);

    // Starts from the marker bytes, so a byte that was not restored would show up in the
    // comparison.
    TAG_MEAS_HEADER back = Garbage();
    ASSERT_TRUE(MeasHeaderBlock::FromBlock(block, back));
    EXPECT_EQ(std::memcmp(&back, &header, sizeof header), 0);
}

TEST(MeasHeaderBlock, FullImageAlwaysEndsWithTheMicrosecondUnit)
{
    struct Case {
        std::uint32_t unit, interval, expectedInterval;
    };
    // Unit 0 is seconds and is converted: 2 becomes 2000000. Another unit, even the odd 5, leaves
    // the interval as it is, and the unit ends as 1 in each case.
    for (const Case c : {Case{5, 250000, 250000}, Case{1, 250000, 250000}, Case{0, 2, 2000000}}) {
        TAG_MEAS_HEADER header{};
        header.averagingUnit = c.unit;
        header.averagingUs = c.interval;
        TAG_MEAS_HEADER back{};
        ASSERT_TRUE(MeasHeaderBlock::FromBlock(MeasHeaderBlock::ToBlock(header), back));
        EXPECT_EQ(back.averagingUnit, 1u) << c.unit;
        EXPECT_EQ(back.averagingUs, c.expectedInterval) << c.unit;
    }
}

TEST(MeasHeaderBlock, NormalisingSecondsHappensOnce)
{
    TAG_MEAS_HEADER header{};
    header.averagingUnit = 0;
    header.averagingUs = 2;
    MeasHeaderBlock::NormaliseAveraging(header);
    EXPECT_EQ(header.averagingUs, 2000000u);
    EXPECT_EQ(header.averagingUnit, 1u);
    // The first call has set the unit to 1, so this one must change nothing. Without that mark the
    // interval would be multiplied a second time.
    MeasHeaderBlock::NormaliseAveraging(header);
    EXPECT_EQ(header.averagingUs, 2000000u);
}

TEST(MeasHeaderBlock, SecondsBeyondTheStoredRangeSaturate)
{
    EXPECT_EQ(MeasHeaderBlock::SecondsToMicroseconds(1000), 1000000000u);
    // 4295 s would be 4295000000 us, above the 32-bit maximum of 4294967295, so the result stops
    // at the maximum instead of wrapping. 4294 s is the last value that fits.
    EXPECT_EQ(MeasHeaderBlock::SecondsToMicroseconds(4295),
              std::numeric_limits<std::uint32_t>::max());
}

TEST(MeasHeaderBlock, DefaultsOfANewFrame)
{
    const TAG_MEAS_HEADER header = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&header);
    auto u32At = [&](std::size_t offset) {
        std::uint32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    };
    EXPECT_EQ(u32At(4), 1u);
    EXPECT_EQ(Text(header.cfgFileName, 255), "sorvik.cfg");
    for (std::size_t offset : {3092u, 3096u, 3100u, 3104u, 3116u, 3120u})
        EXPECT_EQ(u32At(offset), 1u) << offset;
    // Everything else is zero.
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < sizeof header; ++i)
        nonZero += bytes[i] != 0;
    // Seven words hold 1, the one at offset 4 and the six in the list, and each has a single
    // nonzero byte. The file name adds its ten characters, so 17 bytes in all. A new default has
    // to be counted here.
    EXPECT_EQ(nonZero, 7u + std::strlen("sorvik.cfg"));
}

TEST(MeasHeaderBlock, LegacyBlockWithoutTailTakesTheDefaultLimits)
{
    LegacyBlock block = LegacyBlock::Standard();
    TAG_MEAS_HEADER header = Garbage();
    ASSERT_TRUE(MeasHeaderBlock::FromBlock(block.out, header));

    EXPECT_EQ(Text(header.objectName, 255), "Tank 3");
    EXPECT_EQ(Text(header.operatorName, 255), "Ivanov");
    EXPECT_EQ(Text(header.reference, 255), "Ref-1");
    EXPECT_EQ(Text(header.comments, 1000), "comment");
    EXPECT_EQ(header.commentLength, 7u);
    EXPECT_EQ(header.maxTimeHours, 5u);
    EXPECT_EQ(header.maxTimeMinutes, 30u);
    EXPECT_EQ(header.timeScaleHours, 1u);
    EXPECT_EQ(header.timeScaleMinutes, 15u);
    // The packed form stores seconds, so its 2 is multiplied on reading even though the frame's
    // unit already says microseconds.
    EXPECT_EQ(header.averagingUs, 2000000u);
    EXPECT_EQ(header.averagingUnit, 1u); // the frame's, as it was
    EXPECT_EQ(header.noDataFile, 0u);
    EXPECT_EQ(header.noParamData, 1u);
    EXPECT_EQ(header.noNoiseData, 0u);
    EXPECT_EQ(header.noOscData, 1u);
    EXPECT_EQ(header.oscWavesToRecord, 25u);
    EXPECT_EQ(header.usePreFilter, 1u);
    EXPECT_EQ(header.preFilter[0], 0x6B);
    EXPECT_EQ(header.preFilter[671], 0x6B);

    // Without a tail the limits are set to defaults and not left at the marker bytes. Stopping at
    // the time limit is the only switch that is on.
    EXPECT_EQ(header.maxPulses, 50u);
    EXPECT_EQ(header.maxCounts, 1000u);
    EXPECT_EQ(header.maxFileSizeKb, 100u);
    EXPECT_EQ(header.maxOscWaves, 10u);
    EXPECT_EQ(header.stopAtTime, 1);
    EXPECT_EQ(header.stopAtPulses, 0);
    EXPECT_EQ(header.stopAtCounts, 0);
    EXPECT_EQ(header.stopAtFileSize, 0);
    EXPECT_EQ(header.stopAtOscWaves, 0);
    EXPECT_EQ(header.autoRestart, 0);
    EXPECT_EQ(header.stopReason, 0u);

    // Fields the packed form does not carry keep their values.
    EXPECT_EQ(header.startTime, static_cast<std::int32_t>(0xEEEEEEEEu));
    EXPECT_EQ(header.cfgFileName[0], static_cast<char>(0xEE));
}

TEST(MeasHeaderBlock, LegacyBlockWithTail)
{
    LegacyBlock block = LegacyBlock::Standard();
    block.Tail();
    TAG_MEAS_HEADER header = Garbage();
    ASSERT_TRUE(MeasHeaderBlock::FromBlock(block.out, header));
    // The same fields as in the block without a tail, now from the stored values. The stop at the
    // time limit is off here although the default has it on, so defaults must not win over the
    // tail.
    EXPECT_EQ(header.maxPulses, 500u);
    EXPECT_EQ(header.maxCounts, 6000u);
    EXPECT_EQ(header.maxFileSizeKb, 700u);
    EXPECT_EQ(header.maxOscWaves, 80u);
    EXPECT_EQ(header.stopAtTime, 0);
    EXPECT_EQ(header.stopAtPulses, 1);
    EXPECT_EQ(header.stopAtCounts, 1);
    EXPECT_EQ(header.stopAtFileSize, 0);
    EXPECT_EQ(header.stopAtOscWaves, 1);
    EXPECT_EQ(header.autoRestart, 1);
    EXPECT_EQ(header.stopReason, 3u);
}

TEST(MeasHeaderBlock, LegacyTextClearsTheWholeField)
{
    LegacyBlock block = LegacyBlock::Standard("abc");
    TAG_MEAS_HEADER header = Garbage();
    ASSERT_TRUE(MeasHeaderBlock::FromBlock(block.out, header));
    EXPECT_EQ(std::memcmp(header.objectName, "abc", 3), 0);
    // The rest of the field held 0xEE before, so zeros here mean that a longer old text cannot
    // show through behind a short new one.
    for (std::size_t i = 3; i < sizeof header.objectName; ++i)
        ASSERT_EQ(header.objectName[i], 0) << i;
}

TEST(MeasHeaderBlock, LegacyTextLongerThanItsFieldIsCutAtTheField)
{
    LegacyBlock block;
    // Only the copy is cut, not the step through the block: after 300 bytes of name the reader
    // must skip all 300, or the operator's name and everything behind it would be read from the
    // wrong place.
    block.text(std::string(300, 'x')).text("op").text("ref").text(std::string(1200, 'c'));
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 7u, 0u, 0u, 0u, 0u, 9u, 0u})
        block.u32(v);
    block.bytes(672, 0);
    TAG_MEAS_HEADER header = Garbage();
    const TAG_MEAS_HEADER before = header;
    ASSERT_TRUE(MeasHeaderBlock::FromBlock(block.out, header));
    EXPECT_EQ(header.objectName[254], 'x');
    EXPECT_EQ(Text(header.operatorName, 255), "op");
    // The stored length is that of the cut text, 1000, and not the 1200 declared in the block.
    EXPECT_EQ(header.commentLength, 1000u);
    EXPECT_EQ(header.comments[999], 'c');
    EXPECT_EQ(header.averagingUs, 7000000u);
    EXPECT_EQ(header.oscWavesToRecord, 9u);
    // The bytes right after the cut fields are untouched.
    EXPECT_EQ(std::memcmp(header.reserved773, before.reserved773, 3), 0);
    EXPECT_EQ(header.dataSource, before.dataSource);
}

TEST(MeasHeaderBlock, DamagedBlocksLeaveTheHeaderAsItWas)
{
    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back({});
    {
        LegacyBlock block;
        block.text("abc", 0xFFFFFFF0u); // a count past the block's end
        damaged.push_back(block.out);
    }
    {
        std::vector<std::uint8_t> cut = LegacyBlock::Standard().out;
        // All texts and values are still readable, and the fault shows only in the last byte. The
        // header must stay untouched even so, which rules out filling it in step by step.
        cut.pop_back(); // the pre-filter cut short
        damaged.push_back(cut);
    }
    {
        LegacyBlock block = LegacyBlock::Standard();
        // 8 of the tail's 32 bytes. A partial tail is an error and is not treated as a block
        // without one.
        block.u32(500).u32(6000); // a tail cut short
        damaged.push_back(block.out);
    }
    // One byte short of the full image, so it is not taken as one. Read as packed, its first count
    // is 0x11111111, far past the end. The 3 bytes below cannot even hold a count.
    damaged.push_back(std::vector<std::uint8_t>(3863, 0x11));
    damaged.push_back(std::vector<std::uint8_t>(3, 0x11));

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        TAG_MEAS_HEADER header = Garbage();
        const TAG_MEAS_HEADER before = header;
        EXPECT_FALSE(MeasHeaderBlock::FromBlock(damaged[i], header)) << i;
        // Compares the whole header, so a single field written before the damage was found would
        // fail.
        EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0) << i;
    }
}

} // namespace
