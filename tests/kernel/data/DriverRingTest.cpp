// The data manager against the real driver: records injected into the driver's data ring,
// and hits that a module emulator sends over a loopback connection.
#include "DataManFixture.h"
#include "OscFakes.h"

#include "driver/Gateway.h"
#include "driver/Pelkor.h"
#include "kernel/data/CPelkorGateway.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <unistd.h>

using namespace datatest;

namespace {

class DriverRingTest : public DataManTest {
protected:
    // The data manager stops the driver (ORGM_Done) when it ends: end it while the adapter
    // is still there.
    void TearDown() override { dm.reset(); }

    void StartGateway()
    {
        ASSERT_EQ(dm->InitGateway(&driver), 0);
        ASSERT_TRUE(dm->StartGatewayThread());
    }

    void Inject(std::uint8_t type, std::uint8_t sub, std::uint32_t id,
                const std::vector<std::uint8_t>& payload)
    {
        pelkor::Gateway::instance().queueRecord(type, sub, id, payload.data(),
                                                static_cast<std::uint32_t>(payload.size()));
    }

    // Deliveries of the named handlers only (the driver queues records of its own too).
    std::vector<Delivery> Of(std::initializer_list<const char*> names)
    {
        std::vector<Delivery> out;
        for (const Delivery& d : deliveries.All())
            for (const char* name : names)
                if (d.handler == name)
                    out.push_back(d);
        return out;
    }

    static std::vector<std::uint8_t> HitPayload(std::uint16_t amplitude)
    {
        std::vector<std::uint8_t> p(30, 0);
        p[0] = 0xAF;
        p[1] = 0x01;
        p[10] = std::uint8_t(amplitude >> 8); // word 5: amplitude (offset 14 of the record)
        p[11] = std::uint8_t(amplitude);
        return p;
    }

    CPelkorGateway driver;
};

std::uint32_t UniqueLoopback()
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid());
    return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
}

} // namespace

TEST_F(DriverRingTest, RecordsInjectedIntoTheDriverRingAreDispatchedByType)
{
    // Waveforms go to the data manager's own capture, which announces them to list 2.
    hardware.Configure(hardware.channels, 4);
    dm->H_UpdateMaxChan();
    ASSERT_EQ(dm->QueryStart(), 1);
    const auto oscWindow = MakeWindow(2);
    dm->RegisterHandler(HLIST_OSC, oscWindow, WM_QUERYOSC);
    ClearReceived();

    StartGateway();
    Inject(4, 1, 0, {'h', 'i', 0});         // a driver text: dropped
    Inject(29, 0, 0x00010002, HitPayload(0x1234));
    Inject(29, 0, 0x00010003, std::vector<std::uint8_t>(28, 0)); // too short: dropped
    Inject(30, 0, 0x00010002, {0x00, 0x00, 0x01, 0x02});
    Inject(9, 12, 0x00010203, {0, 1, 2, 3, 12, 0, 0, 0});
    Inject(31, 0, 0x00010002, OscPayload(2, {10, -20, 30, -40}));

    ASSERT_TRUE(WaitUntil([&] { return !Received_().empty(); }));
    EXPECT_EQ(Received_()[0].wParam, std::uintptr_t{1} << 16 | 1u);
    const auto got = Of({"OnHit", "OnDeviceMessage", "OnGatewayStatus"});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].handler, "OnHit");
    EXPECT_EQ(got[0].source, 0x00010002u);
    std::uint16_t amplitude;
    std::memcpy(&amplitude, got[0].bytes.data() + 14, 2);
    EXPECT_EQ(amplitude, 0x1234);
    EXPECT_EQ(got[1].handler, "OnDeviceMessage");
    EXPECT_EQ(got[1].value, 258u);
    EXPECT_EQ(got[2].handler, "OnGatewayStatus");
    EXPECT_EQ(got[2].source, 0x00010203u);
    std::int16_t* samples = nullptr;
    dm->D_GetOSCData(&samples);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(std::vector<std::int16_t>(samples, samples + 4), (std::vector<std::int16_t>{10, -20, 30, -40}));
    dm.reset(); // before the waveform hosts go
}

TEST_F(DriverRingTest, AFailedReadGivesOneLineAndTheThreadKeepsRunning)
{
    StartGateway();
    // Larger than the data thread's 64 KB buffer: the driver drops it and reports -1.
    Inject(29, 0, 0x00010002, std::vector<std::uint8_t>(70000, 0));
    ASSERT_TRUE(WaitUntil([&] { return kernel.Log().size() == 1; }));
    EXPECT_EQ(kernel.Log()[0], "DATAMAN:Error receiving data");

    Inject(29, 0, 0x00010004, HitPayload(7));
    ASSERT_TRUE(WaitUntil([&] { return Of({"OnHit"}).size() == 1; }));
    EXPECT_EQ(Of({"OnHit"})[0].source, 0x00010004u);
    EXPECT_TRUE(dm->IsDataThreadRunning());
    EXPECT_EQ(kernel.Log().size(), 1u);
}

TEST_F(DriverRingTest, HitsFromAModuleEmulatorReachTheDecoder)
{
    emu::EmulatorOptions options;
    options.address = plat::formatIpv4(UniqueLoopback());
    options.port = 0;
    options.handshake = emu::EmulatorOptions::Handshake::Burst;
    options.deviceCount = 1;
    emu::ModuleEmulator emulator(options);
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;

    StartGateway();
    const std::uint32_t a = emulator.ipv4();
    const std::uint16_t port = emulator.port();
    const std::uint8_t request[8] = {16, 0, std::uint8_t(a >> 24), std::uint8_t(a >> 16),
                                     std::uint8_t(a >> 8), std::uint8_t(a), std::uint8_t(port >> 8),
                                     std::uint8_t(port)};
    ASSERT_EQ(ORGM_Ctrl(8, 0, sizeof request, request, nullptr), 1);
    ASSERT_TRUE(emulator.waitRunning(10000));

    emu::HitOptions hits;
    hits.channels = 4;
    hits.ratePerChannel = 0;
    hits.maxHits = 500;
    hits.holdUntilStart = false; // the test's driver starts no acquisition
    emulator.startHits(hits);
    ASSERT_TRUE(WaitUntil([&] { return Of({"OnHit"}).size() == 500; }));
    std::vector<bool> seen(4, false);
    for (const Delivery& d : Of({"OnHit"})) {
        const std::uint32_t module = d.source & 0xFFFF;
        ASSERT_GE(module, 1u);
        ASSERT_LE(module, 4u);
        seen[module - 1] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true));
    EXPECT_FALSE(Of({"OnGatewayStatus"}).empty());
    dm.reset(); // stops the thread, then the driver
    EXPECT_FALSE(pelkor::Gateway::instance().started());
    emulator.stop();
}
