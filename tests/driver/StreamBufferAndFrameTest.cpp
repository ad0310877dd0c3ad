/*
 * Checks the path of framed bytes in both directions: DeviceFrame builds frames into a
 * StreamBuffer, and FrameParser cuts received bytes back into frames. A frame is a big-endian
 * payload length of four bytes, a code, a zero byte and the payload. Builders add a frame whole or
 * not at all. The parser reports how many bytes it consumed, and the caller drops those and offers
 * the rest again, which is how split frames and the limit on frames per call are handled.
 */
#include "driver/DeviceFrame.h"
#include "driver/StreamBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

using pelkor::DeviceFrame;
using pelkor::FrameParser;
using pelkor::StreamBuffer;

struct Frame {
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
};

// The length counts the payload alone, without the six header bytes. The byte at index 5 is not
// assigned because the vector already starts out as zeros.
std::vector<std::uint8_t> frameBytes(std::uint8_t code, std::vector<std::uint8_t> payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::vector<std::uint8_t> out(6 + payload.size());
    out[0] = n >> 24;
    out[1] = (n >> 16) & 0xFF;
    out[2] = (n >> 8) & 0xFF;
    out[3] = n & 0xFF;
    out[4] = code;
    std::copy(payload.begin(), payload.end(), out.begin() + 6);
    return out;
}

// Frames are added to the vector without clearing it, so several calls can collect one stream.
// Each payload is copied, so it stays usable after the input bytes are gone.
FrameParser::Result parseAll(const std::vector<std::uint8_t>& bytes, std::vector<Frame>& frames,
                             std::uint32_t maxFrames = DeviceFrame::kMaxFramesPerParse) {
    return FrameParser::parse(
        bytes.data(), static_cast<std::uint32_t>(bytes.size()), DeviceFrame::kMaxReceivedPayload,
        [&](std::uint8_t code, const std::uint8_t* p, std::uint32_t n) {
            frames.push_back({code, std::vector<std::uint8_t>(p, p + n)});
        },
        maxFrames);
}

TEST(StreamBufferTest, AppendConsumeAndCompaction) {
    StreamBuffer buffer;
    buffer.allocate(100);
    ASSERT_TRUE(buffer.hasStorage());
    std::vector<std::uint8_t> data(60, 7);
    EXPECT_EQ(buffer.append(data.data(), 60), 60u);
    EXPECT_EQ(buffer.append(data.data(), 41), 0u); // more than the free 40 bytes
    // Appending nothing also gives 0, so the return value alone does not tell it from a refusal.
    EXPECT_EQ(buffer.append(data.data(), 0), 0u);
    EXPECT_EQ(buffer.data()[60], 0); // terminating zero after the data
    buffer.consume(30);
    // The consumed 30 do not exceed the free 40: the data stay where they are.
    EXPECT_EQ(buffer.offset(), 30u);
    buffer.consume(20);
    // Now the consumed 50 exceed the free 40: the data move to the front.
    EXPECT_EQ(buffer.offset(), 0u);
    EXPECT_EQ(buffer.length(), 10u);
    buffer.consume(10);
    EXPECT_EQ(buffer.offset(), 0u);
    EXPECT_EQ(buffer.length(), 0u);
    buffer.release();
    EXPECT_EQ(buffer.append(data.data(), 1), 0u);
}

TEST(DeviceFrameTest, BuildersWriteTheHeaderAndRespectTheLimits) {
    StreamBuffer out;
    out.allocate();
    ASSERT_TRUE(DeviceFrame::appendEmpty(out, 4));
    const std::uint8_t zeros[4] = {};
    ASSERT_TRUE(DeviceFrame::appendWithPayload(out, 5, zeros, 4));
    const std::uint8_t sub[6] = {28, 2, 0, 1, 0, 0};
    const std::uint8_t word[8] = {0, 0, 0, 0x2D, 0, 0, 0, 0x78};
    // Both parts form one payload, so the length field holds 6 + 8 = 14 and the frame takes 20
    // bytes.
    ASSERT_TRUE(DeviceFrame::appendCommand(out, 48, sub, 6, word, 8));
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 4, 0,  0, 0, 0, 4, 5, 0, 0, 0, 0, 0,
                                                0, 0, 0, 14, 48, 0, 28, 2, 0, 1, 0, 0,
                                                0, 0, 0, 0x2D, 0, 0, 0, 0x78};
    ASSERT_EQ(out.length(), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.length()), expected);

    std::vector<std::uint8_t> big(DeviceFrame::kMaxData + 1);
    EXPECT_FALSE(DeviceFrame::appendWithPayload(out, 49, big.data(), DeviceFrame::kMaxData + 1));
    // Here the first part is too long at 65 bytes, while the second is only one byte; the next
    // call has the sizes the other way round.
    EXPECT_FALSE(DeviceFrame::appendCommand(out, 48, big.data(), 65, big.data(), 1));
    EXPECT_FALSE(DeviceFrame::appendCommand(out, 48, sub, 6, big.data(), DeviceFrame::kMaxData + 1));
    EXPECT_EQ(out.length(), expected.size()); // refused frames leave nothing behind
}

TEST(DeviceFrameTest, FrameLargerThanTheFreeSpaceIsDroppedWhole) {
    StreamBuffer out;
    out.allocate(20);
    std::vector<std::uint8_t> payload(10);
    ASSERT_TRUE(DeviceFrame::appendWithPayload(out, 1, payload.data(), 10)); // 16 bytes
    // The payload byte alone would fit, but with its header the frame needs 7. The length must
    // stay at 16, so not even the header may be left behind.
    EXPECT_FALSE(DeviceFrame::appendWithPayload(out, 1, payload.data(), 0 + 1)); // 7 > 4 free
    EXPECT_EQ(out.length(), 16u);
}

TEST(FrameParserTest, SplitFrameWaitsForItsLastByte) {
    const auto whole = frameBytes(49, {1, 2, 3, 4, 5, 6, 7});
    std::vector<Frame> frames;
    // The whole frame has 13 bytes. Cuts 0 to 5 end inside the header and cuts 6 to 12 inside the
    // payload; each must consume nothing, so that the same bytes can be offered again once more
    // have arrived.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        const auto r = parseAll(part, frames);
        EXPECT_EQ(r.consumed, 0u) << cut;
        EXPECT_TRUE(frames.empty());
    }
    const auto r = parseAll(whole, frames);
    EXPECT_EQ(r.consumed, whole.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(FrameParserTest, TwoHundredFramesAreTakenAs128ThenTheRest) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 200; ++i) {
        const auto f = frameBytes(static_cast<std::uint8_t>(i), {});
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    std::vector<Frame> frames;
    const auto first = parseAll(bytes, frames);
    EXPECT_EQ(first.frames, 128u);
    EXPECT_EQ(first.consumed, 128u * 6);
    // The first call took 128 * 6 = 768 bytes, so the remainder starts exactly at a header and
    // holds the other 72 frames.
    const std::vector<std::uint8_t> rest(bytes.begin() + first.consumed, bytes.end());
    const auto second = parseAll(rest, frames);
    EXPECT_EQ(second.frames, 72u);
    ASSERT_EQ(frames.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(frames[i].code, static_cast<std::uint8_t>(i));
}

TEST(FrameParserTest, OversizedAndWrappingLengthsAreReported) {
    // The last two lengths wrap when the header size is added in 32 bits: 0xFFFFFFFA + 6 gives 0
    // and 0xFFFFFFFF + 6 gives 5, which would look like a frame that has already arrived. Only the
    // six header bytes are supplied, so the length must be reported without waiting for a payload.
    for (std::uint32_t length : {DeviceFrame::kMaxReceivedPayload + 1, 0xFFFFFFFFu, 0xFFFFFFFAu}) {
        std::vector<std::uint8_t> bytes = frameBytes(0, {});
        bytes[0] = length >> 24;
        bytes[1] = (length >> 16) & 0xFF;
        bytes[2] = (length >> 8) & 0xFF;
        bytes[3] = length & 0xFF;
        std::vector<Frame> frames;
        const auto r = parseAll(bytes, frames);
        EXPECT_TRUE(r.oversized) << length;
        EXPECT_EQ(r.badLength, length);
        EXPECT_TRUE(frames.empty());
    }
    // The largest a module may send is fine.
    std::vector<std::uint8_t> max = frameBytes(49, std::vector<std::uint8_t>(DeviceFrame::kMaxReceivedPayload));
    std::vector<Frame> frames;
    EXPECT_FALSE(parseAll(max, frames).oversized);
    EXPECT_EQ(frames.size(), 1u);
}

TEST(FrameParserTest, ZeroLengthFrameTakesSixBytes) {
    auto bytes = frameBytes(0, {});
    // This single byte is no full header, so it must stay unconsumed and yield no second frame.
    bytes.push_back(0); // the start of the next frame
    std::vector<Frame> frames;
    const auto r = parseAll(bytes, frames);
    EXPECT_EQ(r.consumed, 6u);
    EXPECT_EQ(frames.size(), 1u);
}

} // namespace
