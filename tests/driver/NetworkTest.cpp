/*
 * Runs the driver against emulated modules over TCP and checks both ends: the records the driver
 * hands to its reader, and the journal the emulator keeps of its own traffic. A test usually
 * starts an emulator, makes a GatewayHarness, connects, and pumps records with waitFor; a step
 * that does not pump leaves the records in the driver's ring. The frame builders supply bytes for
 * sendRaw where a test needs split, bulk or back-to-back frames. The tests share one
 * pelkor::Gateway instance, so counters, peak marks and the clock carry over unless a test resets
 * them.
 */
#include "GatewayHarness.h"

#include "driver/DriverLog.h"
#include "driver/Gateway.h"
#include "driver/Pelkor.h"
#include "platform/Clock.h"
#include "platform/TcpListener.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using emu::EmulatorOptions;
using emu::JournalEntry;
using Record = GatewayHarness::Record;

// Most significant byte first, the order of the length field and the sequence numbers in the
// frames below: 0xA1B2C3D4 becomes A1 B2 C3 D4. The casts drop the higher bits that each shift
// leaves.
std::vector<std::uint8_t> be32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// A device data frame (code 49) for group 1, module 2, carrying a sequence number.
std::vector<std::uint8_t> dataFrame(std::uint32_t seq) {
    const auto s = be32(seq);
    // Six bytes come before the data: type 29, sub 0, then two 16-bit numbers, group 1 and module
    // 2. The driver turns this pair into the record id 0x00010002.
    const std::uint8_t payload[] = {29, 0, 0, 1, 0, 2, s[0], s[1], s[2], s[3]};
    // The length counts the payload alone, not itself nor the bytes 49 and 0 behind it: 10 here,
    // in a frame of 4 + 2 + 10 = 16 bytes.
    const auto length = be32(sizeof payload);
    std::vector<std::uint8_t> frame = {length[0], length[1], length[2], length[3], 49, 0};
    for (std::uint8_t b : payload)
        frame.push_back(b);
    return frame;
}

auto received(std::uint8_t code) {
    // The code is captured by value, so the predicate stays usable after this function has
    // returned.
    return [code](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Received && e.code == code; };
}

// Collects the driver's diagnostic lines for the length of a test.
class LogCapture {
public:
    LogCapture() {
        // The sink captures this object's address, so the object must stay in place while the sink
        // is set. The lock lets a line come in from another thread while the test searches the
        // list.
        pelkor::DriverLog::setSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    // Takes the sink out before the members go; a line logged later would otherwise be written to
    // a destroyed vector.
    ~LogCapture() { pelkor::DriverLog::setSink({}); }
    bool contains(const std::string& text) {
        // Held for the whole search, since a push_back in between could move the strings and leave
        // the loop with dangling iterators.
        std::lock_guard lock(mutex_);
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The parameter picks how the emulator conducts the handshake, so one test body holds both forms
// to the same records and the same replies.
class HandshakeTest : public ::testing::TestWithParam<EmulatorOptions::Handshake> {};

TEST_P(HandshakeTest, EndsInTheDeviceListWithTheDeviceNumbers) {
    EmulatorOptions options;
    options.handshake = GetParam();
    options.deviceCount = 3;
    auto emulator = GatewayHarness::startEmulator(options);
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connect(*emulator);
    ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(12, key); }));

    // The kernel reads the connect request back, then the connection's progress.
    const int echo = gateway.indexOf([key](const Record& r) { return r.type == 8 && r.id == key; });
    // ASSERT and not EXPECT: a negative index means that nothing matched, and the lines below use
    // the value as an index.
    ASSERT_GE(echo, 0);
    EXPECT_EQ(gateway.records[echo].payload[0], 16);
    // The search starts at the echo, so a match proves the order as well as the presence.
    const int connected = gateway.indexOf([key](const Record& r) { return r.isStatus(10, key); }, echo);
    ASSERT_GT(connected, echo);
    // The text has to follow its status directly; another record in between fails the test.
    EXPECT_TRUE(gateway.records[connected + 1].isText("ORGM:Connect:OK"));
    const int list = gateway.indexOf([key](const Record& r) { return r.isStatus(12, key); });
    EXPECT_GT(list, connected);
    EXPECT_EQ(gateway.records[list].devices(), (std::vector<std::uint16_t>{1, 2, 3}));

    // The module saw our greeting and the replies 5, 16, 17, 19 in this order.
    ASSERT_TRUE(emulator->journal().waitFor(received(19), 5000));
    // Filled after the wait for reply 19, because the device list can reach the reader before the
    // module has journaled the driver's last reply. What the module sent itself is left out.
    std::vector<std::uint8_t> codes;
    for (const JournalEntry& e : emulator->journal().entries())
        if (e.kind == JournalEntry::Kind::Received)
            codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{4, 5, 16, 17, 19}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, HandshakeTest,
                         ::testing::Values(EmulatorOptions::Handshake::LockStep,
                                           EmulatorOptions::Handshake::Burst));

TEST(NetworkTest, DeviceDataBecomesRecordsWithDeviceKeys) {
    EmulatorOptions options;
    options.deviceCount = 2;
    auto emulator = GatewayHarness::startEmulator(options);
    GatewayHarness gateway;
    gateway.connectRunning(*emulator);
    // Behind type and sub come the device's index on this connection and the low half of the id:
    // index 2 with 0x0102 comes out as id 0x00020102.
    emulator->sendDeviceData(29, 3, 2, 0x0102, {1, 2, 3});
    emulator->sendDeviceData(17, 0, 0, 0, {9});
    emulator->sendDeviceData(29, 0, 3, 1, {4}); // no third device: dropped
    // A marker behind the others. Frames on one connection arrive in order, so once type 30 is
    // seen the dropped frame has been dealt with, and the count of one record of type 29 below
    // does not depend on timing.
    emulator->sendDeviceData(30, 0, 1, 0, {0, 0, 1, 2});
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 30; }));
    const int a = gateway.indexOf([](const Record& r) { return r.type == 29; });
    ASSERT_GE(a, 0);
    EXPECT_EQ(gateway.records[a].id, 0x00020102u);
    EXPECT_EQ(gateway.records[a].sub, 3);
    EXPECT_EQ(gateway.records[a].payload, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(gateway.count([](const Record& r) { return r.type == 29; }), 1u);
    const int b = gateway.indexOf([](const Record& r) { return r.type == 17; });
    ASSERT_GE(b, 0);
    // Sent with device index 0, so the id has no device number in its high half; for device 1 it
    // would be 0x00010000 or more.
    EXPECT_EQ(gateway.records[b].id, 1u);
}

TEST(NetworkTest, FrameSplitAcrossReceivesIsParsedOnceComplete) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    gateway.connectRunning(*emulator);
    const auto frame = dataFrame(0xA1B2C3D4);
    // The 16 bytes go out in three pieces: the length alone, then bytes 4 to 8, then the last 7.
    // One cut falls inside the six-byte header and the other inside the group number, where a
    // parser that takes a receive for a whole frame would go wrong.
    emulator->sendRaw({frame.begin(), frame.begin() + 4});
    // Keeps the pieces apart. Without the pause TCP could deliver them in one receive, and the
    // test would prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    emulator->sendRaw({frame.begin() + 4, frame.begin() + 9});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Takes in what the driver has put out so far, so that the count of zero means no early record
    // and not merely an unread one.
    gateway.pump(0);
    EXPECT_EQ(gateway.count([](const Record& r) { return r.type == 29; }), 0u);
    emulator->sendRaw({frame.begin() + 9, frame.end()});
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 29; }));
    const int i = gateway.indexOf([](const Record& r) { return r.type == 29; });
    EXPECT_EQ(gateway.records[i].payload, (std::vector<std::uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(gateway.records[i].id, 0x00010002u);
}

TEST(NetworkTest, TwoHundredFramesInOneBurstAreAllParsedInOrder) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    gateway.connectRunning(*emulator);
    std::vector<std::uint8_t> burst;
    for (std::uint32_t i = 0; i < 200; ++i) {
        const auto f = dataFrame(i);
        burst.insert(burst.end(), f.begin(), f.end());
    }
    // One write of 200 * 16 = 3200 bytes, so a single receive can hold many frames and may end in
    // the middle of one.
    emulator->sendRaw(burst);
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 29; }, 10000, 200));
    std::uint32_t next = 0;
    for (const Record& r : gateway.records)
        if (r.type == 29) {
            ASSERT_EQ(r.payload.size(), 4u);
            // Compares the low 16 bits of the sequence number, which is enough for 0 to 199; the
            // last one arrives as 00 00 00 C7.
            EXPECT_EQ(r.payload[3] | r.payload[2] << 8, static_cast<int>(next));
            ++next;
        }
    EXPECT_EQ(next, 200u);
}

// A device data frame for group 1, module 2, whose record carries a sequence number and
// fills out to `recordBytes` bytes of payload.
std::vector<std::uint8_t> bulkDataFrame(std::uint32_t seq, std::uint32_t recordBytes) {
    const std::uint8_t head[] = {49, 0, 29, 0, 0, 1, 0, 2};
    // 0x5A fills the data behind the sequence number. recordBytes must be at least 4, or the last
    // copy below would run past the end of the frame.
    std::vector<std::uint8_t> frame(4 + sizeof head + recordBytes, 0x5A);
    // Sub-header and data, without the length field and the two bytes after it: 4096 for 4090
    // bytes of data, in a frame of 4102.
    const auto length = be32(6 + recordBytes);
    const auto s = be32(seq);
    std::copy(length.begin(), length.end(), frame.begin());
    std::copy(std::begin(head), std::end(head), frame.begin() + 4);
    std::copy(s.begin(), s.end(), frame.begin() + 4 + sizeof head);
    return frame;
}

// `frames` bulk data frames numbered from 0, back to back.
std::vector<std::uint8_t> bulkBurst(std::uint32_t frames, std::uint32_t recordBytes) {
    std::vector<std::uint8_t> burst;
    // 12 is what a frame has around its data: 4 length bytes and the 8 of its head.
    burst.reserve(std::size_t{frames} * (12 + recordBytes));
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto f = bulkDataFrame(i, recordBytes);
        burst.insert(burst.end(), f.begin(), f.end());
    }
    return burst;
}

TEST(NetworkTest, AReaderThatFallsBehindHoldsTheModuleBackAndLosesNothing) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    gateway.connectRunning(*emulator);
    pelkor::Gateway& driver = pelkor::Gateway::instance();
    // The counter belongs to the shared instance and may hold refusals from earlier tests, so it
    // is compared with this value and not with zero.
    const std::uint64_t refusedBefore = driver.dataRecordsRefused();
    // An old peak would otherwise satisfy ringNearlyFull at once, before this burst has filled
    // anything.
    driver.resetDataRingHighWater();

    // A quarter more than the data ring holds, sent while nobody reads the ring.
    constexpr std::uint32_t kRecordBytes = 4090;
    // A record is reckoned as 4100 bytes of ring, its 4090 of data and 10 more. The division comes
    // first, so it is the number of whole records that grows by a quarter: 100 would become 125.
    const std::uint32_t frames = pelkor::Gateway::kDataRingCapacity / (kRecordBytes + 10) * 5 / 4;
    emulator->sendRaw(bulkBurst(frames, kRecordBytes));
    const auto ringNearlyFull = [&] {
        return driver.dataRingHighWater() > pelkor::Gateway::kDataRingCapacity - 2 * pelkor::Gateway::kNonHitReserve;
    };
    // Sleeps without pumping, because a pump would empty the ring and the reader would no longer
    // lag behind. It gives up after about 20 seconds.
    for (int waited = 0; !ringNearlyFull() && waited < 20000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ringNearlyFull()) << "the ring filled while the reader stalled";
    // The frames that found no room stayed with TCP; the reader catches up and gets them all.
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 29; }, 30000, frames));
    std::uint32_t next = 0;
    for (const Record& r : gateway.records)
        if (r.type == 29) {
            ASSERT_EQ(r.payload.size(), kRecordBytes);
            // Each byte is widened before its shift; a byte promoted to int and shifted by 24
            // could reach the sign bit.
            const std::uint32_t seq = std::uint32_t{r.payload[0]} << 24 | std::uint32_t{r.payload[1]} << 16 |
                                      std::uint32_t{r.payload[2]} << 8 | r.payload[3];
            ASSERT_EQ(seq, next);
            ++next;
        }
    EXPECT_EQ(next, frames);
    // The sequence check above would show a gap; this checks the driver's own count of refusals as
    // well.
    EXPECT_EQ(driver.dataRecordsRefused(), refusedBefore);
}

TEST(NetworkTest, FramesAModuleSentBeforeClosingItsEndReachTheRingWhenItHasRoomAgain) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connectRunning(*emulator);
    pelkor::Gateway& driver = pelkor::Gateway::instance();
    driver.resetDataRingHighWater();

    // A few frames more than the data ring holds, sent while nobody reads the ring; then the
    // module closes its end, while the last frames still wait for room.
    constexpr std::uint32_t kRecordBytes = 4090;
    // Eight records more than fit at 4100 bytes each. That is few enough for the socket buffers to
    // take the rest, so the module can finish writing although the driver has stopped reading.
    const std::uint32_t frames = pelkor::Gateway::kDataRingCapacity / (kRecordBytes + 10) + 8;
    emulator->sendRaw(bulkBurst(frames, kRecordBytes));
    // The raw write shows in the journal as Sent with code 0xFF. A close before that could cut the
    // burst short, and the count at the end would then fail for a reason outside the driver.
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Sent && e.code == 0xFF; }, 20000))
        << "the module wrote every frame";
    const auto ringNearlyFull = [&] {
        return driver.dataRingHighWater() > pelkor::Gateway::kDataRingCapacity - 2 * pelkor::Gateway::kNonHitReserve;
    };
    for (int waited = 0; !ringNearlyFull() && waited < 20000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ringNearlyFull());
    // Closed after the ring has nearly filled, so the driver meets the end of the stream with
    // frames still waiting. Closed earlier, the frames might all have had room.
    emulator->closeConnections();
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Closed; }, 5000));
    // Time for the driver to read the close while the ring is still full.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(13, key); }, 30000));
    const int removed = gateway.indexOf([key](const Record& r) { return r.isStatus(13, key); });
    std::uint32_t before = 0;
    // Stops at the removal, so a data record that came after status 13 is not counted and makes
    // the totals differ.
    for (int i = 0; i < removed; ++i)
        before += gateway.records[static_cast<std::size_t>(i)].type == 29 ? 1 : 0;
    EXPECT_EQ(before, frames) << "every frame sent before the close, ahead of the removal";
}

TEST(NetworkTest, OversizedLengthClosesTheConnectionAtOnce) {
    // Declared first and so destroyed last: the sink stays in place while the gateway shuts down.
    LogCapture log;
    EmulatorOptions options;
    options.deviceCount = 2;
    auto emulator = GatewayHarness::startEmulator(options);
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connectRunning(*emulator);
    // 262209, one above 0x40000 + 64. Six header bytes are sent and no payload, so the driver has
    // to decide by the length alone; if it waited for the rest, the removal would not come.
    std::vector<std::uint8_t> header = be32(0x40000 + 64 + 1);
    header.push_back(49);
    header.push_back(0);
    emulator->sendRaw(header);
    ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(13, key); }));
    const int removed = gateway.indexOf([key](const Record& r) { return r.isStatus(13, key); });
    EXPECT_TRUE(gateway.records[removed - 1].isText("ORGM:Disconnect"));
    EXPECT_EQ(gateway.records[removed].devices(), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_TRUE(log.contains("exceeds"));
    EXPECT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Closed; }, 5000));
}

TEST(NetworkTest, PeerCloseGivesDisconnectAndRemovedWithTheDevices) {
    EmulatorOptions options;
    options.deviceCount = 3;
    auto emulator = GatewayHarness::startEmulator(options);
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connectRunning(*emulator);
    emulator->closeConnections();
    ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(13, key); }));
    const int removed = gateway.indexOf([key](const Record& r) { return r.isStatus(13, key); });
    EXPECT_TRUE(gateway.records[removed - 1].isText("ORGM:Disconnect"));
    EXPECT_EQ(gateway.records[removed].devices(), (std::vector<std::uint16_t>{1, 2, 3}));

    // The devices are free again: a new connection gets the same numbers.
    const std::uint32_t again = gateway.connect(*emulator);
    // Looks for the key of the second connect, so the list found is the new one and not the record
    // still held from the first.
    ASSERT_TRUE(gateway.waitFor([again](const Record& r) { return r.isStatus(12, again); }));
    const int list = gateway.indexOf([again](const Record& r) { return r.isStatus(12, again); });
    EXPECT_EQ(gateway.records[list].devices(), (std::vector<std::uint16_t>{1, 2, 3}));
}

TEST(NetworkTest, ConnectWhereNobodyListensReportsErrorThenRemoval) {
    const std::uint32_t address = GatewayHarness::uniqueLoopback();
    std::uint16_t port = 0;
    {
        // Port 0 lets the system choose a free port; the probe holds it just long enough to learn
        // the number.
        plat::TcpListener probe;
        ASSERT_TRUE(probe.listen(address, 0));
        port = probe.port();
    } // closed again: nobody listens there now
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connect(address, port);
    ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(13, key); }));
    const int error = gateway.indexOf([key](const Record& r) { return r.isStatus(14, key); });
    // Four records in a row are checked from this index: the error status, its text, the
    // disconnect text and the removal. The removal names no devices, as no handshake took place to
    // number any.
    ASSERT_GE(error, 0);
    EXPECT_TRUE(gateway.records[error + 1].isText("ORGM:Connect:Error"));
    EXPECT_TRUE(gateway.records[error + 2].isText("ORGM:Disconnect"));
    EXPECT_TRUE(gateway.records[error + 3].isStatus(13, key));
    EXPECT_TRUE(gateway.records[error + 3].devices().empty());
    EXPECT_EQ(gateway.count([key](const Record& r) { return r.isStatus(10, key); }), 0u);
}

TEST(NetworkTest, RemovingTheFirstOfThreeConnectionsKeepsTheOthersReachable) {
    EmulatorOptions options;
    options.deviceCount = 2;
    std::unique_ptr<emu::ModuleEmulator> emulators[3];
    for (auto& e : emulators)
        e = GatewayHarness::startEmulator(options);
    // Declared after the emulators, so it is destroyed before them and the modules are still there
    // while it closes.
    GatewayHarness gateway;
    std::uint32_t keys[3];
    for (int i = 0; i < 3; ++i)
        keys[i] = gateway.connectRunning(*emulators[i]); // devices 1-2, 3-4, 5-6

    gateway.close(keys[0]);
    ASSERT_TRUE(gateway.waitFor([&](const Record& r) { return r.isStatus(13, keys[0]); }));

    const std::uint8_t word[4] = {0, 0, 0, 20};
    // Device 6 is index 2 on the third connection, and the module receives that index, not the 6.
    // The return value 1 does not tell whether a connection took the command: the call for the
    // released device 1 returns it too.
    ASSERT_EQ(ORGM_Cmd(0x00060000, 28, 1, 4, word), 1); // the third connection's second device
    ASSERT_EQ(ORGM_Cmd(0x00030000, 28, 1, 4, word), 1); // the second connection's first device
    ASSERT_EQ(ORGM_Cmd(0x00010000, 28, 1, 4, word), 1); // released: goes nowhere
    auto command = [](const JournalEntry& e) { return e.isCommand(); };
    ASSERT_TRUE(emulators[2]->journal().waitFor(command, 5000));
    ASSERT_TRUE(emulators[1]->journal().waitFor(command, 5000));
    const auto third = emulators[2]->journal().entries();
    for (const auto& e : third)
        if (e.isCommand()) {
            EXPECT_EQ(e.commandType(), 28);
            EXPECT_EQ(e.commandSub(), 1);
            EXPECT_EQ(e.commandIndex(), 2);
            EXPECT_EQ(e.commandData(), (std::vector<std::uint8_t>{0, 0, 0, 20}));
        }
    for (const auto& e : emulators[1]->journal().entries()) {
        if (e.isCommand()) {
            EXPECT_EQ(e.commandIndex(), 1);
        }
    }
    EXPECT_EQ(emulators[0]->journal().count(command), 0u);

    // Data from the moved connection still carries its own device numbers.
    emulators[2]->sendDeviceData(29, 0, 1, 4, {7});
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 29; }));
    const int i = gateway.indexOf([](const Record& r) { return r.type == 29; });
    // The third connection's first device stays number 5: the numbers do not move down to fill the
    // gap the first connection left.
    EXPECT_EQ(gateway.records[i].id, 0x00050004u);
}

TEST(NetworkTest, BroadcastCommandReachesEveryConnection) {
    auto a = GatewayHarness::startEmulator();
    auto b = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    gateway.connectRunning(*a);
    gateway.connectRunning(*b);
    // Key 0 goes to each connection with index and value still 0. A command without data takes a
    // null pointer together with length 0.
    ASSERT_EQ(ORGM_Cmd(0, 28, 0, 0, nullptr), 1);
    for (auto* e : {a.get(), b.get()}) {
        ASSERT_TRUE(e->journal().waitFor([](const JournalEntry& j) { return j.isCommand(); }, 5000));
        for (const auto& j : e->journal().entries())
            if (j.isCommand()) {
                EXPECT_EQ(j.commandIndex(), 0);
                EXPECT_EQ(j.commandValue(), 0);
            }
    }
}

TEST(NetworkTest, CloseWithAnUnknownKeyChangesNothing) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    const std::uint32_t key = gateway.connectRunning(*emulator);
    // The one connection's key is 1000 lower, so this matches none. The data sent next shows that
    // the connection still works, and the search for sub 13 looks at no key, so a removal under a
    // different one would count too.
    gateway.close(key + 1000);
    emulator->sendDeviceData(29, 0, 1, 1, {1});
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 29; }));
    EXPECT_EQ(gateway.count([](const Record& r) { return r.type == 9 && r.sub == 13; }), 0u);
    EXPECT_EQ(emulator->liveConnections(), 1u);
}

TEST(NetworkTest, DefaultPortSetterServesRequestsWithoutAPort) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    // The setter returns the port it replaces: 3820 here, and the emulator's own in the last line,
    // where 0 takes it out again.
    EXPECT_EQ(Pelkor_SetModulePort(emulator->port()), 3820);
    const std::uint32_t address = emulator->ipv4();
    // Two lead bytes and the address, highest byte first. No port follows, so the driver has to
    // use the one just set.
    const std::uint8_t payload[6] = {16, 0, static_cast<std::uint8_t>(address >> 24),
                                     static_cast<std::uint8_t>(address >> 16),
                                     static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address)};
    std::uint32_t key = 0;
    ASSERT_EQ(ORGM_Ctrl(8, 0, 6, payload, &key), 1);
    EXPECT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(12, key); }));
    EXPECT_EQ(Pelkor_SetModulePort(0), emulator->port());
}

// An unanswered connect ends after about 20 s instead of the system's two minutes. The
// listener's queue is kept full so that the driver's connect is never answered.
TEST(NetworkTest, UnansweredConnectGivesUpAfterTheTimeLimit) {
    const std::uint32_t address = GatewayHarness::uniqueLoopback();
    plat::TcpListener listener;
    // The last argument asks for the shortest queue. The listener accepts nothing, so the filler's
    // connection stays in it.
    ASSERT_TRUE(listener.listen(address, 0, 0));
    plat::TcpSocket filler;
    ASSERT_TRUE(filler.open());
    filler.connect(address, listener.port());
    // A connecting socket turns writable when the attempt ends, well or badly; pendingError below
    // tells which. The filler must hold its place before the driver tries.
    std::vector<pollfd> fds{{filler.fd(), POLLOUT, 0}};
    ASSERT_EQ(plat::pollFds(fds, 5000), 1);
    ASSERT_EQ(filler.pendingError(), 0);

    plat::ManualClock clock;
    // Set before the connect, so that the time limit is reckoned by the manual clock from the
    // start. This clock stands still until advance is called, which spares the test the real 20
    // seconds.
    pelkor::Gateway::instance().link().setClock(&clock);
    {
        GatewayHarness gateway;
        const std::uint32_t key = gateway.connect(address, listener.port());
        // The predicate matches nothing, so this pumps for the full 1.5 seconds of real time:
        // enough for the connect to begin, and for an answer to show if the system gives one.
        gateway.waitFor([](const Record&) { return false; }, 1500);
        if (gateway.count([key](const Record& r) { return r.isStatus(10, key); }) > 0) {
            // The skip returns from the function, so the reset after the block would not run; the
            // local clock is taken out of the link here first.
            pelkor::Gateway::instance().link().setClock(nullptr);
            GTEST_SKIP() << "the system answered the connect despite the full queue";
        }
        EXPECT_EQ(gateway.count([key](const Record& r) { return r.isStatus(14, key); }), 0u);
        // The whole limit in one step. The check above has shown that no error was reported while
        // the clock stood still.
        clock.advance(std::chrono::milliseconds(pelkor::NetworkLink::kConnectTimeoutMs));
        ASSERT_TRUE(gateway.waitFor([key](const Record& r) { return r.isStatus(13, key); }));
        const int error = gateway.indexOf([key](const Record& r) { return r.isStatus(14, key); });
        ASSERT_GE(error, 0);
        EXPECT_TRUE(gateway.records[error + 1].isText("ORGM:Connect:Error"));
    }
    pelkor::Gateway::instance().link().setClock(nullptr);
}

} // namespace

namespace {

TEST(NetworkTest, LargeCommandLeavesInPiecesAndArrivesWhole) {
    auto emulator = GatewayHarness::startEmulator();
    GatewayHarness gateway;
    gateway.connectRunning(*emulator);
    // 262144 bytes, the most one command carries. The pattern differs from one block of 256 to the
    // next, where i * 7 alone would repeat: byte 0 is 0 and byte 256 is 1. A block that is lost or
    // sent twice therefore shows.
    std::vector<std::uint8_t> data(0x40000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    // Two at once fill most of the send buffer: more than a socket takes in one send, so the
    // rest of a partial send must stay queued.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(ORGM_Cmd(0x00010000, 22, static_cast<std::uint8_t>(i), static_cast<std::int32_t>(data.size()), data.data()), 1);
    // One byte over the limit. The call still returns 1, so the caller learns nothing from it; the
    // journal shows that the command did not go out.
    std::vector<std::uint8_t> tooBig(0x40001);
    ASSERT_EQ(ORGM_Cmd(0x00010000, 22, 9, static_cast<std::int32_t>(tooBig.size()), tooBig.data()), 1);
    auto command = [](const JournalEntry& e) { return e.isCommand(); };
    ASSERT_TRUE(emulator->journal().waitFor(command, 10000, 2));
    int n = 0;
    for (const JournalEntry& e : emulator->journal().entries())
        if (e.isCommand()) {
            // The sub serves as a sequence number, 0 and then 1, so this checks the order of the
            // two commands.
            EXPECT_EQ(e.commandSub(), n);
            EXPECT_TRUE(e.commandData() == data);
            ++n;
        }
    EXPECT_EQ(n, 2); // the oversized one was never sent
}

TEST(NetworkTest, DoneClosesTheConnectionsStillOpen) {
    auto emulator = GatewayHarness::startEmulator();
    {
        GatewayHarness gateway;
        // Left open on purpose: the end of the block destroys the harness, and the module must
        // then see its connection closed.
        gateway.connectRunning(*emulator);
        EXPECT_EQ(emulator->liveConnections(), 1u);
    }
    EXPECT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Closed; }, 5000));
}

TEST(NetworkTest, RequestBeyondFortyConnectionsIsReportedAsFailed) {
    EmulatorOptions options;
    // The test sends no handshake of its own, so the connections get as far as status 10 and stay
    // there, holding their places.
    options.handshake = EmulatorOptions::Handshake::Manual;
    options.keepAliveMs = 0;
    auto emulator = GatewayHarness::startEmulator(options);
    GatewayHarness gateway;
    std::uint32_t keys[41];
    for (auto& key : keys)
        key = gateway.connect(*emulator);
    // Index 40 is the forty-first request. connect still gave it a key, and the failure is
    // reported under that key: status 14 and 13, but no 10.
    const std::uint32_t last = keys[40];
    ASSERT_TRUE(gateway.waitFor([last](const Record& r) { return r.isStatus(13, last); }));
    EXPECT_EQ(gateway.count([last](const Record& r) { return r.isStatus(14, last); }), 1u);
    // Counts sub 10 under whatever key: forty must arrive, so the refused request has not cost an
    // earlier one its place.
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 9 && r.sub == 10; }, 10000, 40));
    EXPECT_EQ(gateway.count([last](const Record& r) { return r.isStatus(10, last); }), 0u);
}

} // namespace
