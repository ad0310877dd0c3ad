/*
 * Exercises a byte ring that stores records, a ten-byte header and its payload, and hands them
 * back in order through a handler. A record stays in one piece: when the tail of the ring cannot
 * take it, a filler of type 0 covers the tail and the record goes to position 0. The reader gets
 * that filler as a pop of its own, so the tests expect one extra pop at a wrap. To get a tail of a
 * chosen size, emptyAt first moves both positions of an empty ring.
 */
#include "driver/RingQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using pelkor::RecordHeader;
using pelkor::RingQueue;

constexpr std::int32_t kH = RingQueue::kHeaderSize;

struct Popped {
    int result = 0;
    RecordHeader header;
    std::vector<std::uint8_t> payload;
};

// Copies the payload inside the handler, so a test can compare it after the read position has
// moved on. The handler gives 1, so a result of 0 comes from pop itself.
Popped popOne(RingQueue& ring) {
    Popped p;
    p.result = ring.pop([&](const RecordHeader& h, const std::uint8_t* data) {
        p.header = h;
        p.payload.assign(data, data + h.length);
        return 1;
    });
    return p;
}

// Values count up from the seed and wrap at 256: bytes(3, 255) gives 255, 0, 1. A shifted payload
// then fails to compare equal.
std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(seed + i);
    return v;
}

// Moves both positions of an empty ring to `at` by appending and popping one record.
void emptyAt(RingQueue& ring, std::int32_t at) {
    // The appended record has at least a header, so a position below kH cannot be reached; for 150
    // the payload is 140 bytes. A failed assertion leaves only this helper, not the calling test.
    ASSERT_GE(at, kH);
    const auto filler = bytes(static_cast<std::size_t>(at - kH));
    ASSERT_EQ(ring.append(7, 0, 0, filler.data(), static_cast<std::uint32_t>(filler.size())), 1);
    ASSERT_EQ(popOne(ring).result, 1);
    ASSERT_EQ(ring.readPosition(), at);
    ASSERT_EQ(ring.writePosition(), at);
}

TEST(RingQueueTest, EmptyRingPopsZero) {
    RingQueue ring(1000);
    ASSERT_TRUE(ring.valid());
    EXPECT_EQ(popOne(ring).result, 0);
    EXPECT_TRUE(ring.empty());
}

TEST(RingQueueTest, RecordRoundTripsWithBigEndianHeader) {
    int notified = 0;
    RingQueue ring(1000, [&] { ++notified; });
    const auto payload = bytes(33, 9);
    ASSERT_EQ(ring.append(29, 3, 0x00050102, payload.data(), 33), 1);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ring.writePosition(), 33 + kH);
    const Popped p = popOne(ring);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.header.type, 29);
    EXPECT_EQ(p.header.sub, 3);
    EXPECT_EQ(p.header.id, 0x00050102u);
    EXPECT_EQ(p.payload, payload);
    EXPECT_TRUE(ring.empty());
}

TEST(RingQueueTest, ExactTailFitWrapsBecauseTheTestIsStrict) {
    RingQueue ring(200);
    emptyAt(ring, 150);
    // 50 bytes left: a 40-byte payload needs exactly 50 and so goes to the start.
    const auto payload = bytes(40);
    ASSERT_EQ(ring.append(5, 0, 1, payload.data(), 40), 1);
    EXPECT_EQ(ring.writePosition(), 50);
    const Popped filler = popOne(ring);
    EXPECT_EQ(filler.header.type, 0);
    EXPECT_EQ(filler.header.length, 40u); // T - 10
    EXPECT_EQ(ring.readPosition(), 0);
    EXPECT_EQ(popOne(ring).payload, payload);
}

TEST(RingQueueTest, ExactTailFitIsRefusedWhenTheReaderIsAtTheStart) {
    RingQueue ring(200);
    const auto first = bytes(140);
    ASSERT_EQ(ring.append(5, 0, 1, first.data(), 140), 1); // write at 150, read at 0
    const auto payload = bytes(40);
    // The tail of 50 is refused as an exact fit, and there is no room before a reader at 0, so the
    // append fails without leaving a filler.
    EXPECT_EQ(ring.append(5, 0, 2, payload.data(), 40), -1);
    EXPECT_EQ(ring.writePosition(), 150);
    EXPECT_EQ(ring.readPosition(), 0);
}

TEST(RingQueueTest, FiveBytesBeforeTheEndGiveAFillerOfLengthZero) {
    RingQueue ring(200);
    // Only 5 bytes remain, too few for a header, yet the reader still gets a filler with zero
    // fields and moves on to position 0.
    emptyAt(ring, 195);
    const auto payload = bytes(20);
    ASSERT_EQ(ring.append(5, 0, 1, payload.data(), 20), 1);
    const Popped filler = popOne(ring);
    EXPECT_EQ(filler.result, 1);
    EXPECT_EQ(filler.header.type, 0);
    EXPECT_EQ(filler.header.sub, 0);
    EXPECT_EQ(filler.header.id, 0u);
    EXPECT_EQ(filler.header.length, 0u);
    EXPECT_EQ(ring.readPosition(), 0);
    const Popped record = popOne(ring);
    EXPECT_EQ(record.payload, payload);
    EXPECT_TRUE(ring.empty());
}

TEST(RingQueueTest, ThirtyBytesBeforeTheEndAndAFortyByteRecordGiveAFillerOfTwenty) {
    RingQueue ring(200);
    emptyAt(ring, 170);
    const auto payload = bytes(30); // a 40-byte record
    // The record needs 40 bytes and the tail has 30, so the filler's length is 30 - 10 = 20.
    ASSERT_EQ(ring.append(5, 0, 1, payload.data(), 30), 1);
    const Popped filler = popOne(ring);
    EXPECT_EQ(filler.header.type, 0);
    EXPECT_EQ(filler.header.length, 20u);
    EXPECT_EQ(ring.readPosition(), 0);
    EXPECT_EQ(popOne(ring).payload, payload);
}

TEST(RingQueueTest, RefusedAppendLeavesTheRingUnchanged) {
    RingQueue ring(200);
    const auto a = bytes(90);
    ASSERT_EQ(ring.append(5, 0, 1, a.data(), 90), 1); // 0..100
    ASSERT_EQ(ring.append(5, 0, 2, a.data(), 40), 1); // 100..150
    ASSERT_EQ(popOne(ring).result, 1);                // read at 100
    // Wraps to the start: the reader at 100 leaves 100 bytes, a 100-byte record needs more.
    const auto big = bytes(90);
    const std::int32_t read = ring.readPosition();
    const std::int32_t write = ring.writePosition();
    EXPECT_EQ(ring.append(5, 0, 3, big.data(), 90), -1);
    EXPECT_EQ(ring.readPosition(), read);
    EXPECT_EQ(ring.writePosition(), write);
    // Reader ahead of the writer: a record that would reach it is refused too.
    ASSERT_EQ(ring.append(5, 0, 4, big.data(), 60), 1); // filler at 150, record 0..70
    EXPECT_EQ(ring.append(5, 0, 5, big.data(), 20), -1); // 70 + 30 = 100 is not < 100
    EXPECT_EQ(ring.writePosition(), 70);
    // One byte less fits: 70 + 29 = 99 is still below the reader at 100.
    ASSERT_EQ(ring.append(5, 0, 6, big.data(), 19), 1);
    const Popped second = popOne(ring);
    EXPECT_EQ(second.header.id, 2u);
    EXPECT_EQ(popOne(ring).header.type, 0); // the filler
    EXPECT_EQ(popOne(ring).header.id, 4u);
    EXPECT_EQ(popOne(ring).header.id, 6u);
    EXPECT_TRUE(ring.empty());
}

TEST(RingQueueTest, HandlerResultIsReturnedAndTheRecordRemovedAnyway) {
    RingQueue ring(200);
    const auto a = bytes(10);
    ASSERT_EQ(ring.append(1, 0, 1, a.data(), 10), 1);
    ASSERT_EQ(ring.append(1, 0, 2, a.data(), 10), 1);
    EXPECT_EQ(ring.pop([](const RecordHeader&, const std::uint8_t*) { return -1; }), -1);
    EXPECT_EQ(popOne(ring).header.id, 2u);
}

TEST(RingQueueTest, QueueWithoutStorageRefusesEverything) {
    RingQueue ring(0);
    EXPECT_FALSE(ring.valid());
    const auto a = bytes(4);
    EXPECT_EQ(ring.append(1, 0, 0, a.data(), 4), -1);
    EXPECT_EQ(ring.pop(), -1);
}

TEST(RingQueueTest, LengthWithoutPayloadAndOversizeAreRefused) {
    RingQueue ring(100);
    EXPECT_EQ(ring.append(1, 0, 0, nullptr, 4), -1);
    const auto a = bytes(100);
    // With its header the record takes 110 bytes, more than the whole ring, so even an empty ring
    // refuses it.
    EXPECT_EQ(ring.append(1, 0, 0, a.data(), 100), -1);
    EXPECT_EQ(ring.append(1, 0, 0, nullptr, 0), 1); // an empty record is fine
}

// Many wraps with records of varying size: nothing is lost, reordered or damaged.
TEST(RingQueueTest, LongRunOfVaryingRecordsSurvivesWraps) {
    RingQueue ring(997);
    std::uint32_t nextIn = 0, nextOut = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::uint32_t size = (round * 37) % 120;
        auto payload = bytes(size, static_cast<std::uint8_t>(nextIn));
        // The id goes up only after a successful append, so a refused record leaves no gap and the
        // ids read back must be consecutive. The payload starts at the low byte of the id, so the
        // reader can check it from the header alone.
        if (ring.append(9, 0, nextIn, payload.data(), size) == 1)
            ++nextIn;
        // Two pops for every three append attempts let the ring fill up, so refusals are met as
        // well as wraps.
        if (round % 3 != 0) {
            ring.pop([&](const RecordHeader& h, const std::uint8_t* data) {
                // A filler uses up this round's pop and must not advance nextOut.
                if (h.type == 0)
                    return 1;
                EXPECT_EQ(h.id, nextOut);
                for (std::uint32_t i = 0; i < h.length; ++i)
                    EXPECT_EQ(data[i], static_cast<std::uint8_t>(h.id + i));
                ++nextOut;
                return 1;
            });
        }
    }
    EXPECT_GT(nextOut, 10000u);
}

} // namespace
