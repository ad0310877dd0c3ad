#include "DataManFixture.h"

using namespace datatest;

namespace {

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
    for (std::uint16_t i = 0; i < 50; ++i)
        items.push_back({1, 0x00010001u + i, GW_DEVICE_DATA, 0, HitPayload(i)});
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
    gateway.Push({{1, 1, GW_DEVICE_DATA, 0, HitPayload(1)}, {-1, 0, 0, 0, {}}});
    ASSERT_TRUE(WaitUntil([&] { return kernel.Log().size() == 1; }));
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:Error receiving data");
    EXPECT_EQ(deliveries.Size(), 1u);

    gateway.Push({{1, 2, GW_DEVICE_DATA, 0, HitPayload(2)}});
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 2; }));
    EXPECT_TRUE(dm->IsDataThreadRunning());
    EXPECT_EQ(kernel.Log().size(), 1u);
}

TEST_F(DataManTest, DestructionStopsTheThreadBeforeTheGatewayIsDone)
{
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    EXPECT_FALSE(dm->StartBoardThread(nullptr));
    gateway.Push({{1, 1, GW_DEVICE_DATA, 0, HitPayload(1)}});
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 1; }));
    dm.reset();
    EXPECT_EQ(gateway.doneCalls.load(), 1);
    // Records queued after the end reach nobody.
    gateway.Push({{1, 2, GW_DEVICE_DATA, 0, HitPayload(2)}});
    EXPECT_EQ(deliveries.Size(), 1u);
}

TEST_F(DataManTest, BoardThreadPollsAndDispatchesFixedStrideRecords)
{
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
    ASSERT_TRUE(WaitUntil([&] { return board.calls.load() > calls + 2; }));
    dm->StopDataThread();
    EXPECT_FALSE(dm->IsDataThreadRunning());
}

TEST_F(DataManTest, BoardErrorMessagesPostedToTheDataManagerReachTheHardware)
{
    ASSERT_NE(dm->WindowHandle(), 0u);
    messenger.post(dm->WindowHandle(), CDataMan::WM_AE_ERR_MESSAGE, 0x1234, 0x00050001);
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 1; }));
    const auto all = deliveries.All();
    EXPECT_EQ(all[0].handler, "OnDeviceMessage");
    EXPECT_EQ(all[0].value, 0x1234u);
    EXPECT_EQ(all[0].source, 0x00050001u);
}
