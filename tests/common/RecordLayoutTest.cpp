/*
 * Pins the stored bytes of the file header and of the no-value float, so that a change in field
 * order, size, padding or byte order makes a test fail.
 */
#include "common/NoValue.h"
#include "common/TagAeTime.h"
#include "common/TagFileHdr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RecordLayout, FileHeaderBytesAreLittleEndianAtTheirOffsets)
{
    TAG_FILE_HDR header = MakeFileHeader(FILE_TYPE_OSC, 21, 0);
    header.flags = 1;
    unsigned char bytes[sizeof header];
    std::memcpy(bytes, &header, sizeof header);
    const unsigned char start[] = {0x13, 0x13, 0x55, 0xAA, 21, 0, 0, 0, 0, 0, 0, 0,
                                   0x02, 0xAA, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, start, sizeof start), 0);
    for (std::size_t i = 24; i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
}

TEST(RecordLayout, NoValueHasItsStoredBitPattern)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &NO_VALUE, 4);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[3], 0xC4);
    EXPECT_TRUE(IsNoValue(NO_VALUE));
    EXPECT_FALSE(IsNoValue(0.0f));
    // A top byte of 0xC4 sets the sign but not all the exponent bits, so the marker compares like
    // any number and passes a NaN check unnoticed; code must ask IsNoValue.
    EXPECT_LT(NO_VALUE, -900.0f);  // a plain negative number, not NaN
}

} // namespace
