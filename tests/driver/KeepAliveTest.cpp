#include "GatewayHarness.h"

#include "driver/ConnectionTable.h"
#include "driver/NetworkLink.h"
#include "driver/RecordSink.h"
#include "driver/StopLock.h"

#include <gtest/gtest.h>

namespace {

using emu::EmulatorOptions;
using emu::JournalEntry;

class CountingSink : public pelkor::RecordSink {
public:
    void queueRecord(std::uint8_t type, std::uint8_t sub, std::uint32_t, const void*, std::uint32_t) override {
        deviceLists += type == 9 && sub == 12;
    }
    int deviceLists = 0;
};

// Runs network passes by hand, so that passes can be counted.
class PassRunner {
public:
    PassRunner() { link.setIdleWaitMs(5); }
    void pass() { link.runPass(stop); }

    pelkor::ConnectionTable table;
    CountingSink sink;
    pelkor::StopLock lock;
    pelkor::NetworkLink link{table, sink, lock};
    plat::Event stop{plat::Event::Reset::Manual};
};

auto keepAlive = [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Received && e.code == 0; };

TEST(KeepAliveTest, IdleRunningConnectionSendsOneAfterThirtyQuietPasses) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    auto emulator = GatewayHarness::startEmulator(options);
    PassRunner runner;
    ASSERT_TRUE(runner.lock.acquire(runner.stop, 0));
    runner.link.connect(emulator->ipv4(), emulator->port(), 1);
    runner.lock.release();
    for (int i = 0; i < 2000 && runner.sink.deviceLists == 0; ++i)
        runner.pass();
    ASSERT_EQ(runner.sink.deviceLists, 1);
    // The last traffic was our reply to the module's last handshake frame, sent in the pass
    // just run. Thirty quiet passes count the connection down; the 31st sends the keep-alive.
    for (int i = 0; i < 30; ++i)
        runner.pass();
    EXPECT_FALSE(emulator->journal().waitFor(keepAlive, 200));
    runner.pass();
    EXPECT_TRUE(emulator->journal().waitFor(keepAlive, 5000));
    EXPECT_EQ(emulator->journal().count(keepAlive), 1u);
}

TEST(KeepAliveTest, ConnectionThatIsNotRunningSendsNone) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Manual; // the module never answers
    options.keepAliveMs = 0;
    auto emulator = GatewayHarness::startEmulator(options);
    PassRunner runner;
    ASSERT_TRUE(runner.lock.acquire(runner.stop, 0));
    runner.link.connect(emulator->ipv4(), emulator->port(), 1);
    runner.lock.release();
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Accepted; }, 5000));
    for (int i = 0; i < 100; ++i)
        runner.pass();
    // Only our greeting went out.
    EXPECT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Received && e.code == 4; }, 5000));
    EXPECT_FALSE(emulator->journal().waitFor(keepAlive, 200));
}

} // namespace
