/*
 * Drives the data manager's reading thread with scripted back-ends instead of a driver. A test
 * pushes records into the gateway or board fake, the data thread reads and decodes them, and the
 * handlers leave entries in `deliveries`. Because that happens on another thread, tests poll with
 * `WaitUntil` before they look at results. The later tests cover `WaitDataDrained`, called from
 * the UI thread, from the data thread itself and from the test's thread, and the count of hits
 * lost since a measurement began.
 */
#include "DataManFixture.h"

#include <future>

using namespace datatest;

namespace {

// Builds the shortest payload that is decoded as a hit: 30 bytes whose first big-endian word is
// 0xAF01, the code that leads to `OnHit`. The marker follows in bytes 2 and 3, high byte first, so
// 0x0102 is stored as 01 02.
std::vector<std::uint8_t> HitPayload(std::uint16_t marker)
{
    std::vector<std::uint8_t> payload(30, 0);
    payload[0] = 0xAF;
    payload[1] = 0x01;
    payload[2] = std::uint8_t(marker >> 8);
    payload[3] = std::uint8_t(marker);
    return payload;
}

} // namespace

TEST_F(DataManTest, GatewayThreadDrainsEveryRecordOfOneSignal)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    std::vector<ScriptedGateway::Item> items;
    // Each record gets its own source, 0x00010001 up to 0x00010032, so the loop below can prove
    // that order is kept and none is missing.
    for (std::uint16_t i = 0; i < 50; ++i)
        items.push_back({1, 0x00010001u + i, GW_DEVICE_DATA, 0, HitPayload(i)});
    // Queued last and of another type: finding it at index 50 shows that order holds across record
    // types too.
    items.push_back({1, 0x42, GW_STATUS, 1, {9, 9}});
    gateway.Push(std::move(items));

    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 51; }));
    const auto all = deliveries.All();
    for (std::uint16_t i = 0; i < 50; ++i) {
        EXPECT_EQ(all[i].handler, "OnHit");
        EXPECT_EQ(all[i].source, 0x00010001u + i);
    }
    EXPECT_EQ(all[50].handler, "OnGatewayStatus");
    EXPECT_TRUE(kernel.Log().empty());
}

TEST_F(DataManTest, AFailedReadLogsOneLineAndTheThreadGoesOnWaiting)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    // The first field is the result of the read: 1 delivers a record, -1 is a failure. The good
    // hit comes first, so it has already been delivered once the log line appears.
    gateway.Push({{1, 1, GW_DEVICE_DATA, 0, HitPayload(1)}, {-1, 0, 0, 0, {}}});
    ASSERT_TRUE(WaitUntil([&] { return kernel.Log().size() == 1; }));
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:Error receiving data");
    EXPECT_EQ(deliveries.Size(), 1u);

    gateway.Push({{1, 2, GW_DEVICE_DATA, 0, HitPayload(2)}});
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 2; }));
    EXPECT_TRUE(dm->IsDataThreadRunning());
    // Still one line: the earlier failure is not reported again while the thread reads on.
    EXPECT_EQ(kernel.Log().size(), 1u);
}

TEST_F(DataManTest, DestructionStopsTheThreadBeforeTheGatewayIsDone)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    EXPECT_FALSE(dm->StartBoardThread(nullptr));
    gateway.Push({{1, 1, GW_DEVICE_DATA, 0, HitPayload(1)}});
    // Waiting for a delivery proves that the thread is up and reading before the manager is
    // destroyed.
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 1; }));
    dm.reset();
    EXPECT_EQ(gateway.doneCalls.load(), 1);
    // Records queued after the end reach nobody.
    gateway.Push({{1, 2, GW_DEVICE_DATA, 0, HitPayload(2)}});
    EXPECT_EQ(deliveries.Size(), 1u);
}

TEST_F(DataManTest, BoardThreadPollsAndDispatchesFixedStrideRecords)
{
    // Three records packed 24 bytes apart, the stride in force when none was set. The source is at
    // offset 0 and the code at offset 4, both in host byte order, unlike the big-endian gateway
    // payloads. Record 2 thus starts at byte 48 with source 0x00010003.
    std::vector<std::uint8_t> bytes(3 * 24, 0);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t source = 0x00010001u + i;
        const std::uint16_t code = i == 1 ? 0xAF21 : 0xAF01;
        std::memcpy(bytes.data() + 24 * i, &source, 4);
        std::memcpy(bytes.data() + 24 * i + 4, &code, 2);
    }
    board.Push({bytes, 3});
    ASSERT_TRUE(dm->StartBoardThread(&board));
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 3; }));
    const auto all = deliveries.All();
    EXPECT_EQ(all[0].handler, "OnHit");
    EXPECT_EQ(all[1].handler, "OnChanStatus");
    EXPECT_EQ(all[2].source, 0x00010003u);
    // It keeps polling while the back-end has nothing, and stops when asked.
    const int calls = board.calls.load();
    // Nothing more is pushed, so the count can only grow by empty polls; at least three are
    // required.
    ASSERT_TRUE(WaitUntil([&] { return board.calls.load() > calls + 2; }));
    dm->StopDataThread();
    EXPECT_FALSE(dm->IsDataThreadRunning());
}

TEST_F(DataManTest, BoardErrorMessagesPostedToTheDataManagerReachTheHardware)
{
    ASSERT_NE(dm->WindowHandle(), 0u);
    // The two message arguments come out as the value and the source of `OnDeviceMessage`. Posting
    // doesn't wait for the window to handle the message, hence the wait below.
    messenger.post(dm->WindowHandle(), CDataMan::WM_AE_ERR_MESSAGE, 0x1234, 0x00050001);
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 1; }));
    const auto all = deliveries.All();
    EXPECT_EQ(all[0].handler, "OnDeviceMessage");
    EXPECT_EQ(all[0].value, 0x1234u);
    EXPECT_EQ(all[0].source, 0x00050001u);
}

namespace {

// Runs WaitDataDrained on the UI thread, as a stop does, and returns its answer with the
// records decoded by the time it returned.
struct DrainAnswer {
    bool drained = false;
    std::size_t decoded = 0;
    std::chrono::milliseconds took{0};
};

// Posts the wait to the messenger's loop and blocks the caller until it has answered. `decoded` is
// read right after the wait returns, still on the UI thread, so that records decoded while the
// caller wakes up are not counted.
DrainAnswer WaitDrainedOnUi(plat::LoopMessenger& messenger, CDataMan& dm, const DeliveryLog& deliveries,
                            int timeoutMs)
{
    std::promise<DrainAnswer> answer;
    messenger.postCall([&] {
        const auto start = std::chrono::steady_clock::now();
        DrainAnswer a;
        a.drained = dm.WaitDataDrained(timeoutMs);
        a.decoded = deliveries.Size();
        a.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        answer.set_value(a);
    });
    auto future = answer.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return future.get();
}

std::vector<ScriptedGateway::Item> Hits(std::uint16_t count)
{
    std::vector<ScriptedGateway::Item> items;
    for (std::uint16_t i = 0; i < count; ++i)
        items.push_back({1, 0x00010001u, GW_DEVICE_DATA, 0, HitPayload(i)});
    return items;
}

} // namespace

TEST_F(DataManTest, AWaitForTheDataThreadReturnsOnlyOnceEveryQueuedRecordIsDecoded)
{
    // A slow decoder that tells a window of each hit: the waiting UI thread must serve it.
    const auto window = MakeWindow(1);
    // At 3 ms a hit, 60 hits need at least 180 ms, so the wait begins with work outstanding.
    // `send` returns only after the window has handled the message; a wait that merely blocked the
    // UI thread would stall the decoder until the timeout.
    decoder.afterHit = [&](const std::uint8_t*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        messenger.send(window, 0x8001, 0, 0);
    };
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    gateway.Push(Hits(60));

    const DrainAnswer answer = WaitDrainedOnUi(messenger, *dm, deliveries, 20000);
    EXPECT_TRUE(answer.drained);
    EXPECT_EQ(answer.decoded, 60u);
    // One message per hit reached the window, so all sends were served.
    EXPECT_EQ(Received_().size(), 60u);
    EXPECT_TRUE(kernel.Log().empty());
}

TEST_F(DataManTest, AWaitForADataThreadThatCannotDecodeIsBoundedAndLaterSucceeds)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    DrainAnswer held;
    {
        // The data thread stalls on the data manager's lock with hits still in the ring.
        std::unique_lock guard(dm->Lock());
        gateway.Push(Hits(5));
        // The guard is released only after this call returns. A wait that itself blocked on the
        // data manager's lock would therefore never come back, instead of giving up after 300 ms.
        held = WaitDrainedOnUi(messenger, *dm, deliveries, 300);
    }
    EXPECT_FALSE(held.drained);
    EXPECT_GE(held.took.count(), 300);
    EXPECT_LT(held.decoded, 5u);

    // The timed-out wait discarded nothing: with the lock free, the same five hits are decoded and
    // a second wait succeeds.
    const DrainAnswer released = WaitDrainedOnUi(messenger, *dm, deliveries, 20000);
    EXPECT_TRUE(released.drained);
    EXPECT_EQ(released.decoded, 5u);
}

TEST_F(DataManTest, AWaitReturnsAtOnceWithoutADataThreadOrOnIt)
{
    // Even a limit of 0 ms gives true when there is no thread to wait for.
    EXPECT_TRUE(dm->WaitDataDrained(0));
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    // A limit reached while decoding stops the system from the data thread itself.
    std::atomic<int> answeredOnDataThread{-1};
    // The hook runs inside the decoding of a hit, so waiting here for that hit to finish could
    // never succeed. -1 means no answer yet.
    decoder.afterHit = [&](const std::uint8_t*) { answeredOnDataThread = dm->WaitDataDrained(60000) ? 1 : 0; };
    gateway.Push(Hits(1));
    ASSERT_TRUE(WaitUntil([&] { return answeredOnDataThread.load() != -1; }));
    EXPECT_EQ(answeredOnDataThread.load(), 1);
    // Called from a thread other than the UI's, it waits too.
    gateway.Push(Hits(3));
    EXPECT_TRUE(dm->WaitDataDrained(20000));
    EXPECT_EQ(deliveries.Size(), 4u);
}

TEST_F(DataManTest, AWaitAlsoTakesTheHitsThatArriveAMomentAfterTheRingRanEmpty)
{
    // The modules' last hits, still in the driver's buffers or on the network when they were
    // told to stop, reach the ring just after it was drained: they belong to the measurement.
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    gateway.Push(Hits(5));
    // The second batch is pushed about 20 ms after the first five hits were decoded. A wait that
    // ended the moment the ring was empty would answer 5 instead of 5 + 7 = 12.
    std::thread stragglers([&] {
        if (WaitUntil([&] { return deliveries.Size() == 5; }))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gateway.Push(Hits(7));
    });
    const DrainAnswer answer = WaitDrainedOnUi(messenger, *dm, deliveries, 20000);
    stragglers.join();
    EXPECT_TRUE(answer.drained);
    EXPECT_EQ(answer.decoded, 12u);
}

TEST_F(DataManTest, HitsLostCountsTheDriversRefusalsSinceTheMeasurementBegan)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    dm->H_UpdateMaxChan();
    gateway.refused = 7; // of an earlier measurement
    // Starting takes the driver's running total as the baseline: 7 here, so a total of 10 gives 10
    // - 7 = 3 lost. The second start moves the baseline to 10 and the result returns to 0.
    ASSERT_EQ(dm->QueryStart(), 1);
    EXPECT_EQ(dm->HitsLost(), 0u);
    gateway.refused = 10;
    EXPECT_EQ(dm->HitsLost(), 3u);
    ASSERT_EQ(dm->QueryStart(), 1);
    EXPECT_EQ(dm->HitsLost(), 0u) << "a new measurement starts with none lost";
}
