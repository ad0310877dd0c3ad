/*
 * Drives the exported ORGM_ functions and the single Gateway instance behind them, from start to
 * stop. Some tests let a GatewayHarness drain the ring; others pass ORGM_Init their own event so
 * that they decide when records are taken. Control records queued with ORGM_Ctrl come back through
 * the data ring with the assigned key as their id, and that echo is how several tests see the
 * driver at work. The instance lives as long as the process, so keys and refusal counts carry over
 * and are compared with values read at the start of a test. A second ORGM_Init is refused while
 * the gateway runs, so a test has to stop what it started.
 */
#include "GatewayHarness.h"

#include "driver/Gateway.h"
#include "driver/Pelkor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Record = GatewayHarness::Record;

TEST(GatewayTest, ExportsRefuseOutsideInitAndDone) {
    std::uint32_t id = 0, length = 0;
    std::uint8_t type = 0, sub = 0;
    std::uint8_t buffer[64];
    const std::uint8_t payload[4] = {1, 2, 3, 4};
    std::uint32_t key = 0;
    EXPECT_EQ(ORGM_Done(), -1);
    EXPECT_EQ(ORGM_Ctrl(1, 0, 4, payload, &key), -1);
    EXPECT_EQ(ORGM_Cmd(0, 28, 0, 4, payload), -1);
    EXPECT_EQ(ORGM_GetData(&id, &type, &sub, &length, buffer, sizeof buffer), -1);
    // The refused start must leave the gateway stopped, or the ORGM_Init below would return -1 as
    // a second start does.
    EXPECT_EQ(ORGM_Init(nullptr), -1);

    plat::Event event(plat::Event::Reset::Auto);
    ASSERT_EQ(ORGM_Init(&event), 0);
    // Refusing the second start must not disturb the first: one start record is found below, and
    // then the ring is empty.
    EXPECT_EQ(ORGM_Init(&event), -1);
    // The start announces itself.
    ASSERT_TRUE(event.wait(5000));
    ASSERT_EQ(ORGM_GetData(&id, &type, &sub, &length, buffer, sizeof buffer), 1);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(id, 0u);
    // Nine characters and the terminating zero make 10 bytes, which is what lets the buffer be
    // compared as a C string.
    ASSERT_EQ(length, 10u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "ORGM:Init");
    EXPECT_EQ(ORGM_GetData(&id, &type, &sub, &length, buffer, sizeof buffer), 0);
    // Bad arguments give -1 even though the ring is empty, so a caller can tell them from the 0
    // that means nothing to take.
    EXPECT_EQ(ORGM_GetData(nullptr, &type, &sub, &length, buffer, sizeof buffer), -1);
    EXPECT_EQ(ORGM_GetData(&id, &type, &sub, &length, buffer, 0), -1);
    EXPECT_EQ(ORGM_Ctrl(1, 0, 4, nullptr, &key), -1);
    EXPECT_EQ(ORGM_Cmd(0, 28, 0, 4, nullptr), -1);

    EXPECT_EQ(ORGM_Done(), 0);
    EXPECT_EQ(ORGM_Done(), -1);
    EXPECT_EQ(ORGM_Ctrl(1, 0, 4, payload, &key), -1);
    EXPECT_EQ(ORGM_GetData(&id, &type, &sub, &length, buffer, sizeof buffer), -1);
    // And it starts again after a stop.
    ASSERT_EQ(ORGM_Init(&event), 0);
    EXPECT_EQ(ORGM_Done(), 0);
}

TEST(GatewayTest, ControlKeysCountOnFrom66051AndEveryRecordIsEchoed) {
    GatewayHarness gateway;
    // Keys count on for the life of the process, whatever other tests used before.
    const std::uint32_t first = pelkor::Gateway::instance().nextControlKey();
    EXPECT_GE(first, 66051u);
    std::uint32_t key = 0;
    // A length without payload fails the checks and does not use a key.
    EXPECT_EQ(ORGM_Ctrl(1, 0, 4, nullptr, &key), -1);
    const std::uint8_t payload[3] = {7, 8, 9};
    std::uint32_t keys[3] = {};
    for (auto& k : keys)
        ASSERT_EQ(ORGM_Ctrl(1, 2, 3, payload, &k), 1);
    // This holds if neither reading nextControlKey nor the refused call above moved the counter.
    EXPECT_EQ(keys[0], first);
    EXPECT_EQ(keys[1], first + 1);
    EXPECT_EQ(keys[2], first + 2);
    // The collected records also include the start's text, which has type 4, hence the filter on
    // type here and in the loop below.
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 1; }, 10000, 3));
    int seen = 0;
    for (const Record& r : gateway.records)
        if (r.type == 1) {
            // Records are matched to keys by their order of arrival, so this also checks that
            // echoes come back in the order they were queued.
            EXPECT_EQ(r.id, keys[seen++]);
            EXPECT_EQ(r.sub, 2);
            EXPECT_EQ(r.payload, (std::vector<std::uint8_t>{7, 8, 9}));
        }
}

TEST(GatewayTest, TooSmallBufferLosesTheRecordAndTheNextComesIntact) {
    GatewayHarness gateway;
    // The start's text has to be out of the ring first, or the first direct take below would
    // return it instead of the record that is too large.
    gateway.waitFor([](const Record& r) { return r.isText("ORGM:Init"); });
    std::vector<std::uint8_t> big(100, 0x5A);
    const std::uint8_t small[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(ORGM_Ctrl(1, 0, 100, big.data(), nullptr), 1);
    ASSERT_EQ(ORGM_Ctrl(2, 0, 5, small, nullptr), 1);

    std::uint32_t id = 0, length = 0;
    std::uint8_t type = 0, sub = 0;
    std::uint8_t buffer[64];
    // The fill differs from the payload's 0x5A, so even a partial copy would show in the first
    // byte.
    std::memset(buffer, 0xEE, sizeof buffer);
    int result = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A result of 0 means the echo has not reached the data ring yet. Both loops share one
    // deadline of 10 seconds, so a record that never comes fails the test instead of hanging it.
    while ((result = ORGM_GetData(&id, &type, &sub, &length, buffer, 64)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(buffer[0], 0xEE); // nothing was written
    while ((result = ORGM_GetData(&id, &type, &sub, &length, buffer, 64)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The failed take must have removed the 100-byte record whole. Left at the head it would give
    // -1 again, and half removed it would spoil the type and length read here.
    ASSERT_EQ(result, 1);
    EXPECT_EQ(type, 2);
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(buffer, small, 5), 0);
}

// The result 1 speaks of queueing alone, which is why type 99 gets it too; which types reach a
// module is tested with ModuleProtocol::sendCommand. The last call shows that a null payload is
// accepted when the length is 0.
TEST(GatewayTest, CommandsOfAnyTypeAreQueuedAndOnlyKnownTypesSent) {
    GatewayHarness gateway;
    const std::uint8_t word[4] = {0, 0, 0, 5};
    EXPECT_EQ(ORGM_Cmd(0, 28, 1, 4, word), 1);
    EXPECT_EQ(ORGM_Cmd(0, 99, 1, 4, word), 1);
    EXPECT_EQ(ORGM_Cmd(0, 28, 1, 0, nullptr), 1);
}

// Producers the driver cannot serve (the data ring is held) must not keep ORGM_Done from
// finishing: every wait gives way to the stop.
TEST(GatewayTest, DoneReturnsWithinItsBoundsWhileProducersAreBlocked) {
    plat::Event event(plat::Event::Reset::Auto);
    ASSERT_EQ(ORGM_Init(&event), 0);
    pelkor::Gateway& gateway = pelkor::Gateway::instance();
    // Nobody sets this event, so the test's hold on the data ring does not depend on the gateway's
    // own stop. The lock is kept until ORGM_Done has returned.
    plat::Event never(plat::Event::Reset::Manual);
    ASSERT_TRUE(gateway.dataLock().acquire(never, -1));

    const std::uint8_t payload[4] = {1, 2, 3, 4};
    // Taken by the control thread, whose echo then waits for the data ring while it holds
    // the control ring.
    ASSERT_EQ(ORGM_Ctrl(1, 0, 4, payload, nullptr), 1);
    // Gives the control thread time to take the record and get stuck. If the producer below came
    // earlier, it could find the control ring free and return 1 instead of blocking.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // 99 is none of the results expected from these calls, so it marks a thread that is still
    // inside its call.
    std::atomic<int> ctrlResult{99}, dataResult{99};
    std::thread producer([&] { ctrlResult = ORGM_Ctrl(1, 0, 4, payload, nullptr); });
    std::thread consumer([&] {
        std::uint32_t id, length;
        std::uint8_t type, sub, buffer[64];
        dataResult = ORGM_GetData(&id, &type, &sub, &length, buffer, sizeof buffer);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ctrlResult.load(), 99); // still blocked
    EXPECT_EQ(dataResult.load(), 99);

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(ORGM_Done(), 0);
    const auto took = std::chrono::steady_clock::now() - begin;
    // The time is taken before the joins, so it covers ORGM_Done alone. The joins make sure both
    // results are stored before they are checked.
    producer.join();
    consumer.join();
    // The parts add up to 16800 ms.
    EXPECT_LT(took, std::chrono::milliseconds(7500 + 2400 + 2400 + 4500));
    EXPECT_EQ(ctrlResult.load(), -1);
    EXPECT_EQ(dataResult.load(), -1);
    // The lock belongs to the shared instance and outlives the stop, so leaving it held would
    // block the tests that follow in this process.
    gateway.dataLock().release();
}

// FNV-1a over n bytes, relying on unsigned 32-bit wraparound. Its result depends on the order of
// the bytes, so swapped bytes are noticed as well as changed ones.
std::uint32_t checksum(const std::uint8_t* data, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

// Several kernel threads queue control records at once; the driver echoes each into the data
// ring; one consumer takes them. Every record arrives once, in its producer's order, intact.
TEST(GatewayTest, ManyProducersOneConsumerLoseNothing) {
    constexpr int kProducers = 4;
    constexpr std::uint32_t kPerProducer = 3000;
    // Bounds what can pile up in the data ring: 4 producers with 300 records of at most 507
    // payload bytes are 608400 bytes. The test expects no refusal at all, so raising the window or
    // the sizes may break it.
    constexpr std::uint32_t kWindow = 300; // records in flight per producer
    GatewayHarness gateway;
    const std::uint64_t refusedBefore = pelkor::Gateway::instance().dataRecordsRefused();

    std::atomic<std::uint32_t> received[kProducers] = {};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            std::vector<std::uint8_t> payload;
            std::uint32_t state = 12345u + p;
            for (std::uint32_t seq = 0; seq < kPerProducer; ++seq) {
                // With nothing received yet, numbers 0 to 299 pass and 300 waits until the
                // consumer has stored a 1.
                while (seq >= received[p].load() + kWindow)
                    std::this_thread::yield();
                state = state * 1103515245u + 12345u;
                // The size runs from 8 to 507. Eight bytes are the least that hold the sequence
                // number in front and the checksum at the end.
                const std::size_t size = 8 + (state >> 16) % 500;
                payload.assign(size, 0);
                payload[0] = static_cast<std::uint8_t>(seq >> 24);
                payload[1] = static_cast<std::uint8_t>(seq >> 16);
                payload[2] = static_cast<std::uint8_t>(seq >> 8);
                payload[3] = static_cast<std::uint8_t>(seq);
                // Fills what lies between number and checksum, which is nothing at size 8. The
                // shift stays at 23 or less, within the width of state.
                for (std::size_t i = 4; i < size - 4; ++i)
                    payload[i] = static_cast<std::uint8_t>(state >> (i % 24));
                const std::uint32_t sum = checksum(payload.data(), size - 4);
                std::memcpy(payload.data() + size - 4, &sum, 4);
                // The sub field carries the producer's number, by which the consumer tells the
                // streams apart. A retry sends the same payload again, so a full ring leaves no
                // gap in the numbers.
                while (ORGM_Ctrl(1, p, static_cast<std::int32_t>(size), payload.data(), nullptr) != 1)
                    std::this_thread::yield(); // the control ring is full: try again
            }
        });

    std::uint32_t expected[kProducers] = {};
    std::uint32_t total = 0, corrupted = 0, outOfOrder = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (total < kProducers * kPerProducer && std::chrono::steady_clock::now() < deadline) {
        gateway.pump(50);
        for (const Record& r : gateway.records) {
            // Skips the start's text and keeps n - 4 from wrapping below. An echo with a damaged
            // header is skipped too and then shows up as missing from the total.
            if (r.type != 1 || r.sub >= kProducers || r.payload.size() < 8)
                continue;
            const std::size_t n = r.payload.size();
            std::uint32_t sum;
            std::memcpy(&sum, r.payload.data() + n - 4, 4);
            corrupted += sum != checksum(r.payload.data(), n - 4);
            const std::uint32_t seq = std::uint32_t{r.payload[0]} << 24 | r.payload[1] << 16 |
                                      r.payload[2] << 8 | r.payload[3];
            // The expectation is set anew from the number received, so one gap counts once: after
            // 4, the arrival of 6 is counted, while the 7 behind it is in order again.
            outOfOrder += seq != expected[r.sub];
            expected[r.sub] = seq + 1;
            // Moves this producer's window on by one record.
            received[r.sub] = seq + 1;
            ++total;
        }
        // Without this the next round would count the same records again.
        gateway.records.clear();
    }
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_EQ(corrupted, 0u);
    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_EQ(gateway.getDataErrors, 0);
    EXPECT_EQ(pelkor::Gateway::instance().dataRecordsRefused(), refusedBefore);
}

} // namespace

TEST(GatewayTest, OneWakeUpServesABatchAndABlockTakesTheRecordsInOrder) {
    plat::Event event(plat::Event::Reset::Auto);
    ASSERT_EQ(ORGM_Init(&event), 0);
    pelkor::Gateway& gateway = pelkor::Gateway::instance();
    // The start's own record woke the reader; more records before it drains wake it no more.
    ASSERT_TRUE(event.wait(5000));
    // The lengths 1, 2 and 5 are queued, so the block has to pad each payload, to 4, 4 and 8
    // bytes.
    const std::uint8_t payloads[3][5] = {{1}, {2, 2}, {3, 3, 3, 3, 3}};
    for (std::uint32_t k = 0; k < 3; ++k)
        gateway.queueRecord(29, static_cast<std::uint8_t>(k), 100 + k, payloads[k], k == 2 ? 5 : k + 1);
    // The event reset itself when the wait above succeeded, so finding it set here would mean one
    // of the three records had signalled it.
    EXPECT_FALSE(event.wait(0));

    std::vector<std::uint8_t> block(4096);
    std::int32_t count = 0;
    ASSERT_EQ(ORGM_GetDataBlock(block.data(), static_cast<std::int32_t>(block.size()), &count), 1);
    ASSERT_EQ(count, 4); // the start's text, then the three
    std::size_t at = 0;
    std::vector<ORGM_BLOCK_RECORD> heads;
    for (std::int32_t i = 0; i < count; ++i) {
        // The head is copied out because the block is a plain byte buffer without a promise of
        // alignment for the struct.
        ORGM_BLOCK_RECORD head;
        std::memcpy(&head, block.data() + at, sizeof head);
        heads.push_back(head);
        if (i > 0) {
            EXPECT_EQ(std::memcmp(block.data() + at + sizeof head, payloads[i - 1], head.length), 0) << i;
        }
        // The head gives the true length, but the next record starts at a multiple of 4: a length
        // of 5 moves on by (5 + 3) & ~3 = 8 bytes, and the start's 10 by 12.
        at += sizeof head + ((head.length + 3) & ~3u);
    }
    EXPECT_EQ(heads[0].type, 4);
    for (std::uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(heads[k + 1].id, 100 + k);
        EXPECT_EQ(heads[k + 1].type, 29);
        EXPECT_EQ(heads[k + 1].sub, k);
        EXPECT_EQ(heads[k + 1].length, k == 2 ? 5u : k + 1);
    }
    // Drained: the reader found the ring empty, so the next record wakes it again.
    EXPECT_EQ(ORGM_GetDataBlock(block.data(), static_cast<std::int32_t>(block.size()), &count), 0);
    // An empty ring sets the count to 0 rather than leaving the 4 of the call before.
    EXPECT_EQ(count, 0);
    gateway.queueRecord(29, 0, 7, payloads[0], 1);
    EXPECT_TRUE(event.wait(5000));

    // A block too small for the first record loses it, as a single take would; the one behind
    // it stays, and the failed take lets the next record wake the reader.
    gateway.queueRecord(29, 0, 8, payloads[2], 5);
    // The block has room for a head and no payload, so record 7 with its single byte does not fit.
    // Record 8 is then the one the next call finds.
    EXPECT_EQ(ORGM_GetDataBlock(block.data(), static_cast<std::int32_t>(sizeof(ORGM_BLOCK_RECORD)), &count), -1);
    ASSERT_EQ(ORGM_GetDataBlock(block.data(), static_cast<std::int32_t>(block.size()), &count), 1);
    ASSERT_EQ(count, 1);
    ORGM_BLOCK_RECORD head;
    std::memcpy(&head, block.data(), sizeof head);
    EXPECT_EQ(head.id, 8u);
    EXPECT_EQ(ORGM_Done(), 0);
}

TEST(GatewayTest, HitsLeaveTheRingsLastBytesToOtherRecordsAndEachRefusalIsCountedBySource) {
    plat::Event event(plat::Event::Reset::Auto);
    ASSERT_EQ(ORGM_Init(&event), 0);
    pelkor::Gateway& gateway = pelkor::Gateway::instance();
    const std::uint64_t hitsBefore = gateway.dataRecordsRefused(0x10002, 29, 0xAF01);
    const std::uint64_t averagesBefore = gateway.dataRecordsRefused(0, 29, 0xAF31);
    // The first two payload bytes match the last argument of the refusal counts above: 0xAF and
    // 0x01 are counted as 0xAF01.
    std::uint8_t hit[30] = {0xAF, 0x01};
    std::uint8_t average[30] = {0xAF, 0x31};
    // Hits until the ring refuses them: the reserve is still free.
    std::uint64_t queued = 0;
    const std::uint64_t refusedBefore = gateway.dataRecordsRefused();
    // A record takes its payload and 10 bytes of header, here 40 in all. No more hits than this
    // could fit even without a reserve, so the loop ends even if no refusal comes.
    const std::uint64_t ringRecords = pelkor::Gateway::kDataRingCapacity / (sizeof hit + 10);
    // Nothing has been taken yet, so the start's text is still in the ring and is part of the mark
    // read later.
    gateway.resetDataRingHighWater();
    while (gateway.dataRecordsRefused() == refusedBefore && queued <= ringRecords) {
        gateway.queueRecord(29, 0, 0x10002, hit, sizeof hit);
        ++queued;
    }
    EXPECT_EQ(gateway.dataRecordsRefused(0x10002, 29, 0xAF01) - hitsBefore, 1u);
    // The ring held every hit but the refused one, and its high-water mark says so: all of it
    // but the reserve (and less than one more hit).
    const std::int32_t held = gateway.dataRingHighWater();
    constexpr std::int32_t kInitText = 10 + 10; // "ORGM:Init" with its header
    // The refused hit is in queued but not in the ring, hence the minus one: with 101 queued, 20 +
    // 100 * 40 = 4020 bytes.
    EXPECT_EQ(held, kInitText + static_cast<std::int32_t>((queued - 1) * (sizeof hit + 10)));
    EXPECT_GT(held, pelkor::Gateway::kDataRingCapacity - pelkor::Gateway::kNonHitReserve - static_cast<std::int32_t>(sizeof hit) - 20);
    EXPECT_LE(held, pelkor::Gateway::kDataRingCapacity - pelkor::Gateway::kNonHitReserve);
    const std::uint64_t reserveRecords = pelkor::Gateway::kNonHitReserve / (sizeof average + 10);
    // Queues one record fewer than the reserve holds, so none of these may be refused: with room
    // for 5, the loop runs 4 times.
    for (std::uint64_t k = 0; k + 1 < reserveRecords; ++k)
        gateway.queueRecord(29, 0, 0x10001, average, sizeof average);
    EXPECT_EQ(gateway.dataRecordsRefused(0, 29, 0xAF31), averagesBefore);
    EXPECT_EQ(gateway.dataRecordsRefused() - refusedBefore, 1u);
    // Once the reserve is gone as well, the other records are refused too, and counted.
    for (std::uint64_t k = 0; k < 10; ++k)
        gateway.queueRecord(29, 0, 0x10001, average, sizeof average);
    // After the loop above there is room for a few more records at most, so ten are enough to run
    // into the end of the ring.
    EXPECT_GT(gateway.dataRecordsRefused(0x10001, 29, 0xAF31), 0u);
    // Counts are kept apart by id and code: the refused hit was queued under 0x10002 and must not
    // appear under 0x10001.
    EXPECT_EQ(gateway.dataRecordsRefused(0x10001, 29, 0xAF01), 0u);
    EXPECT_EQ(ORGM_Done(), 0);
}
