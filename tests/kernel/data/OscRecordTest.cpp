// Checks of an oscillogram record before anything of it is copied.
#include "OscFakes.h"

#include "kernel/data/COscRecord.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

struct ParseCase {
    const char* name;
    std::uint16_t input;
    std::uint32_t samples;
    int payloadDelta; // bytes added to (negative: cut from) the payload
    std::uint32_t capacity;
    COscRecord::Check expected;
};

class OscRecordParse : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(OscRecordParse, ChecksInputCountAndPayload)
{
    const ParseCase& c = GetParam();
    std::vector<std::uint8_t> p = OscPayload(c.input, std::vector<std::int16_t>(c.samples, 5));
    p.resize(static_cast<std::size_t>(static_cast<long>(p.size()) + c.payloadDelta));
    COscRecord record;
    // The 2 is the number of inputs, so inputs 1 and 2 exist while 0 and 3 do not; the capacity is
    // in samples, not bytes.
    EXPECT_EQ(record.Parse(p.data(), static_cast<std::uint32_t>(p.size()), 2, c.capacity), c.expected);
}

// The bounds are hit exactly: a 16-byte head without samples passes even for a capacity of 0, and
// 15 bytes are too short. Eight samples need 32 bytes, so 31 and 30 are refused, while surplus
// bytes are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, OscRecordParse,
    ::testing::Values(ParseCase{"whole", 1, 8, 0, 8, COscRecord::Check::Ok},
                      ParseCase{"secondInput", 2, 8, 0, 8, COscRecord::Check::Ok},
                      ParseCase{"extraBytesIgnored", 1, 4, 3, 8, COscRecord::Check::Ok},
                      ParseCase{"noSamples", 1, 0, 0, 0, COscRecord::Check::Ok},
                      ParseCase{"headOnlyPart", 1, 0, -1, 8, COscRecord::Check::TooShort},
                      ParseCase{"inputZero", 0, 8, 0, 8, COscRecord::Check::NoSuchInput},
                      ParseCase{"inputThree", 3, 8, 0, 8, COscRecord::Check::NoSuchInput},
                      ParseCase{"moreThanTheBuffer", 1, 9, 0, 8, COscRecord::Check::TooManySamples},
                      ParseCase{"lastSampleHalfThere", 1, 8, -1, 8, COscRecord::Check::SamplesMissing},
                      ParseCase{"lastSampleMissing", 1, 8, -2, 8, COscRecord::Check::SamplesMissing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OscRecord, AWildSampleCountCannotWrapPastTheChecks)
{
    std::vector<std::uint8_t> p = OscPayload(1, {1, 2});
    // 0x80000001 samples: twice that wraps to 2 in 32 bits.
    p[0] = 0x80;
    // Bytes 0 to 3 hold the count, high byte first. The payload really has 4 bytes of samples, so
    // a size wrapped to 2 would pass; with the capacity at its maximum only the payload check can
    // refuse the record.
    p[3] = 0x01;
    COscRecord record;
    EXPECT_EQ(record.Parse(p.data(), static_cast<std::uint32_t>(p.size()), 2, 0xFFFFFFFF),
              COscRecord::Check::SamplesMissing);
}

TEST(OscRecord, HeadFieldsAndSamplesAreBigEndian)
{
    // The ticks travel as two 16-bit words, the low one first: 0x00050007 is sent as 0x0007, then
    // 0x0005. Input 2 is read back as 1, counted from 0.
    const std::vector<std::uint8_t> p = OscPayload(2, {0x0102, -2, 32767}, 0x00050007, 0x1000, 0xBEEF);
    COscRecord record;
    ASSERT_EQ(record.Parse(p.data(), static_cast<std::uint32_t>(p.size()), 2, 16), COscRecord::Check::Ok);
    EXPECT_EQ(record.Samples(), 3u);
    EXPECT_EQ(record.Input(), 1u);
    EXPECT_EQ(record.Flags(), 0x1000);
    EXPECT_EQ(record.Fraction(), 0xBEEF);
    EXPECT_EQ(record.Ticks(), 0x00050007u);
    // The fourth element is a guard: it must still be 9 after three samples are copied.
    std::int16_t out[4] = {9, 9, 9, 9};
    record.CopySamples(out);
    EXPECT_EQ(out[0], 0x0102);
    EXPECT_EQ(out[1], -2);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], 9);
}
