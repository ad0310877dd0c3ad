/*
 * Runs the device interface against the real driver gateway and an emulated set of modules, and
 * checks both directions of traffic. SetUp starts the emulator first, then the gateway, and then
 * sends the connect command and waits until the devices are registered, since commands need a live
 * connection. Calls on the interface end up in the emulator's journal, which commands() reads.
 * Answers come back through the gateway's data ring, which pump() empties into records for
 * waitRecord to search. TearDown closes the interface before it stops the gateway.
 */
#include "kernel/hardware/PelkorDeviceApi.h"

#include "driver/Pelkor.h"
#include "platform/Event.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

using emu::DecodedCommand;
using emu::JournalEntry;

struct GatewayRecord {
    std::uint32_t id = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// The driver's gateway started for one test, connected to an emulator on a loopback address
// of its own, with the records of the data ring collected as the kernel's reader would.
class PelkorDeviceApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emu::EmulatorOptions options;
        options.address = plat::formatIpv4(uniqueLoopback());
        // Port 0 lets the system choose a free port, so the real one is read back from the
        // emulator after start.
        options.port = 0;
        options.deviceCount = 2;
        options.keepAliveMs = 0;
        emulator = std::make_unique<emu::ModuleEmulator>(options);
        std::string error;
        ASSERT_TRUE(emulator->start(&error)) << error;
        ASSERT_EQ(ORGM_Init(&event), 0);
        started = true;
        const std::uint32_t ip = emulator->ipv4();
        const std::uint16_t port = emulator->port();
        // The address and port are split by shifts, high byte first, so the bytes do not depend on
        // the host's byte order.
        const std::uint8_t connect[8] = {16, 0, std::uint8_t(ip >> 24), std::uint8_t(ip >> 16), std::uint8_t(ip >> 8),
                                         std::uint8_t(ip), std::uint8_t(port >> 8), std::uint8_t(port)};
        ASSERT_EQ(ORGM_Ctrl(8, 0, sizeof connect, connect, nullptr), 1);
        // Status 12: the connection's devices are registered.
        ASSERT_TRUE(waitRecord([](const GatewayRecord& r) { return r.type == 9 && r.payload.size() > 4 && r.payload[4] == 12; }));
    }

    void TearDown() override
    {
        // The result is ignored because a test may have closed the interface already. The gateway
        // is stopped only if it was started, since TearDown also runs after a failed SetUp.
        api.Pelkor_Close();
        if (started) {
            EXPECT_EQ(ORGM_Done(), 0);
        }
    }

    static std::uint32_t uniqueLoopback()
    {
        // Derives the address from the process id so that test processes running side by side get
        // different ones. The last octet is n % 254 + 1, from 1 to 254, which avoids 0 and 255.
        // Process id 1000 gives 3 for the third octet and 239 for the last.
        const std::uint32_t n = static_cast<std::uint32_t>(::getpid());
        return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
    }

    void pump(int waitMs)
    {
        event.wait(waitMs);
        std::vector<std::uint8_t> buffer(0x40000 + 64);
        // The event resets itself after one wait, and one signal may stand for several records, so
        // the ring is read until it has no more to give.
        for (;;) {
            GatewayRecord r;
            std::uint8_t sub = 0;
            std::uint32_t length = 0;
            if (ORGM_GetData(&r.id, &r.type, &sub, &length, buffer.data(), static_cast<std::int32_t>(buffer.size())) != 1)
                return;
            r.payload.assign(buffer.begin(), buffer.begin() + length);
            records.push_back(std::move(r));
        }
    }

    // Searches all records collected so far on each round, so one that arrived during an earlier
    // wait still counts. Waiting in steps of 20 ms keeps the deadline in force even if no event is
    // signalled.
    template <class Predicate>
    bool waitRecord(Predicate predicate, int timeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pump(20);
            for (const GatewayRecord& r : records)
                if (predicate(r))
                    return true;
        }
        return false;
    }

    // Waits for at least this many commands but returns all that are in the journal, so a test
    // comparing the exact size also catches extra ones. Journal entries that carry no command are
    // left out.
    std::vector<DecodedCommand> commands(std::size_t atLeast)
    {
        EXPECT_TRUE(emulator->journal().waitFor([](const JournalEntry& e) { return e.command.has_value(); }, 10000,
                                                atLeast));
        std::vector<DecodedCommand> seen;
        for (const JournalEntry& e : emulator->journal().entries())
            if (e.command)
                seen.push_back(*e.command);
        return seen;
    }

    plat::Event event{plat::Event::Reset::Auto};
    bool started = false;
    std::unique_ptr<emu::ModuleEmulator> emulator;
    std::vector<GatewayRecord> records;
    PelkorDeviceApi api;
};

TEST_F(PelkorDeviceApiTest, CommandsThroughTheInterfaceReachTheModules)
{
    IDeviceApi& device = api;
    const std::uint32_t block[6] = {};
    EXPECT_EQ(device.Pelkor_Init(block), 0);
    // A second initialisation is refused with 17 and sends nothing, as does the second close below
    // with 16.
    EXPECT_EQ(device.Pelkor_Init(block), 17);
    EXPECT_EQ(device.Pelkor_SetThresh(0x00020000, 120), 0);
    EXPECT_EQ(device.Pelkor_SetMaxDur(0x00010003, 500, 0), 0);
    EXPECT_EQ(device.Pelkor_PrefPrmRange(0x00010001, 2, 10, 20), 0);
    const std::uint32_t regs[3] = {1, 0, 22};
    EXPECT_EQ(device.Pelkor_SetRegs(0x0001FFFF, 0, 3, 0, regs, sizeof regs), 0);
    EXPECT_EQ(device.Pelkor_Start(0), 0);
    EXPECT_EQ(device.Pelkor_Close(), 0);
    EXPECT_EQ(device.Pelkor_Close(), 16);

    const auto seen = commands(8);
    ASSERT_EQ(seen.size(), 8u);
    struct Expected {
        std::uint8_t type, sub;
        std::uint16_t index, value;
        std::vector<std::uint32_t> words;
    };
    // The calls give eight commands because the range call is sent as two, 82 with the lower bound
    // and 83 with the upper. The high half of an address becomes index and the low half value:
    // 0x00010003 gives 1 and 3. For type 28, sub is 1 with no address, 2 for a board and 3 for a
    // module.
    const Expected expected[] = {
        {28, 1, 0, 0, {5}},
        {28, 2, 2, 0, {45, 120}},
        {28, 3, 1, 3, {44, 500, 0}},
        {28, 3, 1, 1, {82, 2, 10}},
        {28, 3, 1, 1, {83, 2, 20}},
        {22, 0, 1, 0xFFFF, {0, 3, 1, 0, 22}},
        {28, 1, 0, 0, {20}},
        {28, 0, 0, 0, {6}},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i].type) << i;
        EXPECT_EQ(seen[i].sub, expected[i].sub) << i;
        EXPECT_EQ(seen[i].index, expected[i].index) << i;
        EXPECT_EQ(seen[i].value, expected[i].value) << i;
        EXPECT_EQ(seen[i].words, expected[i].words) << i;
    }
}

TEST_F(PelkorDeviceApiTest, InformationComesAtOnceOrAsARecord)
{
    std::uint32_t answer[64] = {};
    std::uint32_t length = 0;
    // The driver's own version, before anything is initialised.
    EXPECT_EQ(api.Pelkor_GetInfo(0, 1, 0, answer, sizeof answer, &length), 0);
    EXPECT_EQ(length, 46u);
    EXPECT_EQ(answer[2], 0x01080605u);

    ASSERT_EQ(api.Pelkor_Init(nullptr), 0);
    // This query is answered in two steps: the call returns at once with 8 bytes and the code
    // 0x1003, and the content follows as a record of type 17.
    EXPECT_EQ(api.Pelkor_GetInfo(0x00020000, 0x102021, 0, answer, sizeof answer, &length), 0x1003);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(answer[1], 0x8000u);
    ASSERT_TRUE(waitRecord([](const GatewayRecord& r) { return r.type == 17; }));
    for (const GatewayRecord& r : records)
        if (r.type == 17) {
            EXPECT_EQ(r.id, 0x00020000u);
            ASSERT_EQ(r.payload.size(), 20u);
            EXPECT_EQ(r.payload[3], 0x21); // the query, big-endian
            EXPECT_EQ(r.payload[18], 0xAF);
            EXPECT_EQ(r.payload[19], 0x11);
        }
    // Starts at a value other than 0, so that the check below proves the call wrote the count.
    std::uint32_t count = 9;
    EXPECT_EQ(api.Pelkor_GetData(answer, sizeof answer, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(PelkorDeviceApiTest, FilterBankImageArrivesInWireOrder)
{
    ASSERT_EQ(api.Pelkor_Init(nullptr), 0);
    // A 16-byte header followed by 8 bytes of data; the second header word below gives that same
    // 8.
    std::vector<std::uint8_t> image(16 + 8, 0x5A);
    std::memcpy(image.data(), "ORNF", 4);
    const std::uint32_t header[3] = {0xAF08, 8, 3};
    std::memcpy(image.data() + 4, header, sizeof header); // little-endian host, as stored
    EXPECT_EQ(api.Pelkor_LoadFilterBank(0x00010000, image.data(), static_cast<std::uint32_t>(image.size())), 0);
    // One byte less than the header is refused with 2, and nothing is sent for it.
    EXPECT_EQ(api.Pelkor_LoadFilterBank(0x00010000, image.data(), 15), 2);
    const auto seen = commands(2);
    // One command from the initialisation and one for the accepted image.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, 24);
    // The four letters arrive reversed because the header is sent as 32-bit words with their bytes
    // swapped.
    EXPECT_EQ(std::string(seen[1].data.begin() + 4, seen[1].data.begin() + 8), "FNRO");
    EXPECT_TRUE(seen[1].filterBankIntact());
}

} // namespace
