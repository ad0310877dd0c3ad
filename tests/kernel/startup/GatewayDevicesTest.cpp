// The network device table of block 37 and the gateway requests made from it.
#include "StartupFakes.h"

#include "kernel/hardware/CGatewayDevices.h"

namespace {

std::vector<std::uint8_t> Table(std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = 0; r < count; ++r) {
        NetDeviceRecord rec{};
        rec.address[0] = 10;
        rec.address[1] = 1;
        rec.address[2] = 2;
        rec.address[3] = static_cast<std::uint8_t>(r + 3);
        rec.connectionKey = 99;
        rec.lineNumbers[0] = 5;
        rec.deviceKeys[0] = 6;
        const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
        bytes.insert(bytes.end(), p, p + sizeof rec);
    }
    return bytes;
}

} // namespace

TEST(GatewayDevices, LoadingClearsTheRunTimeFields)
{
    auto bytes = Table(2);
    KeyedRequests requests;
    CGatewayDevices devices(bytes, requests);
    devices.ClearRunTime();
    const NetDeviceRecord r = devices.Record(1);
    EXPECT_EQ(r.connectionKey, 0u);
    EXPECT_EQ(r.lineNumbers[0], 0);
    EXPECT_EQ(r.deviceKeys[0], 0);
    // The address is configuration, not run-time data, so it must survive: record 1 has 1 + 3 = 4
    // as its last byte.
    EXPECT_EQ(r.address[3], 4);
}

TEST(GatewayDevices, ConnectRequestsCarryTheAddressAndKeepTheKeys)
{
    auto bytes = Table(2);
    KeyedRequests requests;
    CGatewayDevices devices(bytes, requests);
    EXPECT_TRUE(devices.ConnectAll().empty());
    ASSERT_EQ(requests.controls.size(), 2u);
    // The second request carries the address of record 1 after its first two bytes.
    EXPECT_EQ(requests.controls[1], (std::vector<std::uint8_t>{16, 0, 10, 1, 2, 4}));
    EXPECT_EQ(devices.Record(0).connectionKey, 0x00010203u);
    // A request that was accepted but not yet answered leaves the state at -1.
    EXPECT_EQ(devices.Record(1).state, -1);
    EXPECT_EQ(devices.FindConnection(0x00010204), 1);
    EXPECT_EQ(devices.FindConnection(7), -1);
    // State 1 marks record 1 as closed, so DisconnectAll adds one request, for record 0, to the
    // two already made.
    devices.SetState(1, 1);
    EXPECT_TRUE(devices.DisconnectAll());
    ASSERT_EQ(requests.controls.size(), 3u) << "a closed record is not asked again";
    // After the first two bytes comes the connection key 0x00010203, most significant byte first.
    EXPECT_EQ(requests.controls[2], (std::vector<std::uint8_t>{8, 0, 0, 1, 2, 3}));
}

TEST(GatewayDevices, LineNumbersAreGivenOnceByRecordPosition)
{
    auto bytes = Table(2);
    KeyedRequests requests;
    CGatewayDevices devices(bytes, requests);
    devices.ClearRunTime();
    // Key 23 goes to position 2 of record 1, the place LineNumber(1, 2) reads below.
    devices.SetDeviceKeys(1, {21, 22, 23});
    std::uint32_t counter = 3;
    // The counter works both ways: it goes in as 3 and comes back as the number given, or as 0
    // when the key already had one.
    EXPECT_EQ(devices.GetDeviceAddress(23, &counter), "10.1.2.4");
    EXPECT_EQ(counter, 13u);
    EXPECT_EQ(devices.LineNumber(1, 2), 13);
    EXPECT_EQ(devices.FindDeviceKey(23), 13);
    counter = 3;
    devices.GetDeviceAddress(23, &counter);
    EXPECT_EQ(counter, 0u) << "already numbered";
    // An unknown key gives the zero address, and the counter may be null.
    EXPECT_EQ(devices.GetDeviceAddress(77, nullptr), "0.0.0.0");
    // The low half, 0x0016, is 22, a key that is in the table but was never numbered.
    EXPECT_EQ(devices.FindDeviceKey(0x00050016), 0) << "slot 22 has no line number";
}

TEST(GatewayDevices, OnlyWholeRecordsCount)
{
    auto bytes = Table(1);
    // The 40 extra bytes are less than one record, so they must not raise the count.
    bytes.resize(bytes.size() + 40);
    KeyedRequests requests;
    CGatewayDevices devices(bytes, requests);
    EXPECT_EQ(devices.Count(), 1u);
    EXPECT_EQ(devices.Record(3).state, 0) << "beyond the table: an empty record";
}
