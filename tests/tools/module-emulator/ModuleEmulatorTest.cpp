#include "tools/module-emulator/ModuleEmulator.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using emu::EmulatorOptions;
using emu::JournalEntry;
using emu::WireFrame;

std::string uniqueAddress() {
    static unsigned counter = 0;
    const unsigned n = static_cast<unsigned>(::getpid()) * 16 + counter++;
    return "127." + std::to_string((n / 254 >> 8) & 0xFF) + "." + std::to_string((n / 254) & 0xFF) +
           "." + std::to_string(n % 254 + 1);
}

// A plain TCP client that plays the driver's side by hand.
class Client {
public:
    // receiveBuffer above 0: the socket's receive buffer, fixed at that size.
    explicit Client(const emu::ModuleEmulator& emulator, int receiveBuffer = 0) {
        EXPECT_TRUE(socket_.open());
        if (receiveBuffer > 0) {
            EXPECT_EQ(::setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer), 0);
        }
        socket_.connect(emulator.ipv4(), emulator.port());
        std::vector<pollfd> fds{{socket_.fd(), POLLOUT, 0}};
        EXPECT_EQ(plat::pollFds(fds, 5000), 1);
        EXPECT_EQ(socket_.pendingError(), 0);
    }

    void send(std::uint8_t code, const std::vector<std::uint8_t>& payload = {}) {
        sendRaw(WireFrame::encode(code, payload));
    }
    void sendRaw(const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const plat::IoResult r = socket_.send(bytes.data() + done, bytes.size() - done);
            ASSERT_NE(r.status, plat::IoResult::Status::Error);
            done += r.bytes;
        }
    }
    // A frame sent whether or not the connection still takes it (a reset peer refuses it).
    void trySend(std::uint8_t code) {
        const std::vector<std::uint8_t> bytes = WireFrame::encode(code, {});
        static_cast<void>(socket_.send(bytes.data(), bytes.size()));
    }
    // The next frame, or a frame with code 255 after the time-out or a close.
    WireFrame next(int timeoutMs = 5000) {
        WireFrame frame;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!reader_.next(frame)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            std::vector<pollfd> fds{{socket_.fd(), POLLIN, 0}};
            if (left.count() <= 0 || plat::pollFds(fds, static_cast<int>(left.count())) != 1)
                return WireFrame{255, {}};
            std::uint8_t buffer[4096];
            const plat::IoResult r = socket_.receive(buffer, sizeof buffer);
            if (r.status == plat::IoResult::Status::Closed || r.status == plat::IoResult::Status::Error)
                return WireFrame{255, {}};
            reader_.feed(buffer, r.bytes);
        }
        return frame;
    }
    void close() { socket_.close(); }

    // Reads until the line falls silent; every frame until then must be no data frame.
    void expectNoDataUntilSilent(int silenceMs = 500) {
        for (WireFrame f = next(silenceMs); f.code != 255; f = next(silenceMs))
            EXPECT_NE(f.code, 49);
    }
    // Counts data frames until `most` of them came or the line fell silent.
    int countDataFrames(int most, int silenceMs = 3000) {
        int data = 0;
        while (data < most) {
            const WireFrame f = next(silenceMs);
            if (f.code == 255)
                break;
            data += f.code == 49;
        }
        return data;
    }

private:
    plat::TcpSocket socket_;
    emu::WireFrameReader reader_;
};

std::unique_ptr<emu::ModuleEmulator> start(EmulatorOptions options) {
    options.address = uniqueAddress();
    options.port = 0;
    auto emulator = std::make_unique<emu::ModuleEmulator>(options);
    std::string error;
    EXPECT_TRUE(emulator->start(&error)) << error;
    EXPECT_NE(emulator->port(), 0);
    return emulator;
}

TEST(ModuleEmulatorTest, ListensOnLoopbackOnly) {
    EmulatorOptions options;
    options.address = "10.0.0.1";
    options.port = 0;
    emu::ModuleEmulator emulator(options);
    std::string error;
    EXPECT_FALSE(emulator.start(&error));
    EXPECT_NE(error.find("loopback"), std::string::npos);
    options.address = "not an address";
    emu::ModuleEmulator other(options);
    EXPECT_FALSE(other.start(&error));
}

TEST(ModuleEmulatorTest, LockStepHandshakeAnswersEachStep) {
    EmulatorOptions options;
    options.deviceCount = 3;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    Client client(*emulator);
    EXPECT_EQ(client.next().code, 4);
    client.send(4);
    client.send(5, {0, 0, 0, 0});
    WireFrame f = client.next();
    EXPECT_EQ(f.code, 5);
    EXPECT_EQ(f.payload.size(), 4u);
    client.send(16);
    EXPECT_EQ(client.next().code, 16);
    client.send(17);
    EXPECT_EQ(client.next().code, 17);
    client.send(19, {0, 0, 0, 0});
    f = client.next();
    EXPECT_EQ(f.code, 19);
    EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{0, 0, 0, 3}));
    EXPECT_TRUE(emulator->waitRunning(1000));
    // Running: keep-alives are answered, commands journalled, nothing else answered.
    client.send(0);
    EXPECT_EQ(client.next().code, 1);
    client.send(48, {28, 2, 0, 1, 0, 9, 0, 0, 0, 45, 0, 0, 0, 120});
    client.send(12, {7});
    ASSERT_TRUE(emulator->journal().waitFor([](const JournalEntry& e) { return e.code == 12; }, 5000));
    bool sawCommand = false;
    for (const JournalEntry& e : emulator->journal().entries())
        if (e.isCommand()) {
            sawCommand = true;
            EXPECT_EQ(e.commandType(), 28);
            EXPECT_EQ(e.commandSub(), 2);
            EXPECT_EQ(e.commandIndex(), 1);
            EXPECT_EQ(e.commandValue(), 9);
            EXPECT_EQ(e.commandData(), (std::vector<std::uint8_t>{0, 0, 0, 45, 0, 0, 0, 120}));
        }
    EXPECT_TRUE(sawCommand);
    EXPECT_EQ(client.next(200).code, 255); // no reply to 48 or 12
}

TEST(ModuleEmulatorTest, BurstSendsTheWholeHandshakeAtOnce) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.deviceCount = 2;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    Client client(*emulator);
    const std::vector<std::uint8_t> expected = {4, 5, 16, 17, 19};
    for (std::uint8_t code : expected)
        EXPECT_EQ(client.next().code, code);
}

TEST(ModuleEmulatorTest, AcceptsSuccessiveConnectionsWithFreshSessions) {
    EmulatorOptions options;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    for (int round = 0; round < 3; ++round) {
        Client client(*emulator);
        EXPECT_EQ(client.next().code, 4);
        client.send(5, {0, 0, 0, 0});
        EXPECT_EQ(client.next().code, 5);
        client.close();
        ASSERT_TRUE(emulator->journal().waitFor(
            [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Closed; }, 5000, round + 1));
    }
    EXPECT_EQ(emulator->journal().count([](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Accepted; }), 3u);
    EXPECT_EQ(emulator->liveConnections(), 0u);
}

TEST(ModuleEmulatorTest, SendsKeepAliveAfterSilence) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Manual;
    options.keepAliveMs = 50;
    auto emulator = start(options);
    Client client(*emulator);
    EXPECT_EQ(client.next().code, 0);
}

TEST(ModuleEmulatorTest, OversizedFrameFromThePeerEndsTheSession) {
    EmulatorOptions options;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    Client client(*emulator);
    client.sendRaw({0x00, 0x04, 0x00, 0x41, 48, 0});
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Broken; }, 5000));
    WireFrame f;
    do
        f = client.next(2000);
    while (f.code != 255);
}

// An emulator sending `maxHits` hits on `channels` as fast as its connection takes them,
// from the handshake on (no driver here to start the acquisition).
// With `waveEvery`, a waveform follows every that many hits of a module whose capture starts.
std::unique_ptr<emu::ModuleEmulator> startFreeRunning(std::uint32_t channels, std::uint64_t maxHits,
                                                     const std::filesystem::path& hitJournal = {},
                                                     std::uint32_t waveEvery = 0) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    options.hitJournal = hitJournal;
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = channels;
    hits.ratePerChannel = 0;
    hits.maxHits = maxHits;
    hits.holdUntilStart = false;
    hits.waveformEveryHits = waveEvery;
    hits.waveformSamples = 50;
    emulator->startHits(hits);
    return emulator;
}

TEST(ModuleEmulatorTest, SyntheticHitsGoToRunningConnections) {
    auto emulator = startFreeRunning(3, 500);
    Client client(*emulator);
    int data = 0;
    for (;;) {
        const WireFrame f = client.next(3000);
        if (f.code == 255)
            break;
        if (f.code != 49)
            continue;
        ASSERT_EQ(f.payload.size(), 36u);
        EXPECT_EQ(f.payload[0], 29);
        EXPECT_EQ(emu::loadBe16(f.payload.data() + 6), 0xAF01);
        ++data;
        if (data == 500)
            break;
    }
    EXPECT_EQ(data, 500);
    // Counted once the write returned, which the reader may see first.
    EXPECT_TRUE(WaitUntil([&] { return emulator->hitsSent() == 500u; }, 5)) << emulator->hitsSent();
}

TEST(ModuleEmulatorTest, HeldHitsFlowOnlyBetweenStartAndStopToAllDevices) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    options.respondAsBoards = false; // a board's Start would be answered with a power request
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = 2;
    hits.ratePerChannel = 0;
    hits.maxHits = 50; // held until the Start, as by default
    emulator->startHits(hits);
    Client client(*emulator);
    // The handshake only: no data before the Start.
    client.expectNoDataUntilSilent();
    EXPECT_EQ(emulator->hitsSent(), 0u);
    // A Start to one board is not the start of acquisition.
    client.send(48, {28, 0, 0, 1, 0, 0, 0, 0, 0, 20});
    EXPECT_EQ(client.next(300).code, 255);
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    EXPECT_EQ(client.countDataFrames(50), 50);
    // Stop to all holds them again, and a new Start starts a fresh run.
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 21});
    EXPECT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.command && e.command->code() == 21; }, 5000));
    EXPECT_EQ(emulator->hitsSent(), 50u);
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    EXPECT_EQ(client.countDataFrames(50), 50);
    EXPECT_TRUE(WaitUntil([&] { return emulator->hitsSent() == 100u; }, 5)) << emulator->hitsSent();
}

// The lines of a hit journal, each split into its words.
std::vector<std::vector<std::string>> JournalLines(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return lines;
}

// Two acquisitions of 50 held hits each, with the journal on: every hit sent has its line, in
// the acquisition that sent it, and so has every waveform, naming the hit it follows; each
// acquisition's start and end have theirs, with the moment. Whether the second acquisition
// repeats the first one's hits is the case's.
struct JournalCase {
    bool reseed;
    bool secondRepeatsFirst;
};

class HitJournalTest : public testing::TestWithParam<JournalCase> {};

TEST_P(HitJournalTest, EveryHitSentHasItsLineAndEachStartDrawsAsAsked) {
    TempDir dir;
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    options.respondAsBoards = false;
    options.hitJournal = dir / "hits.txt";
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = 2;
    hits.ratePerChannel = 0;
    hits.maxHits = 50;
    hits.seed = 9;
    hits.reseedEachStart = GetParam().reseed;
    hits.waveformEveryHits = 5;
    hits.waveformSamples = 20;
    emulator->startHits(hits);
    Client client(*emulator);
    client.expectNoDataUntilSilent();
    // Capture on input 1 of board 1's module 1 (channel 0).
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 26, 0, 0, 0, 1});
    for (int acquisition = 0; acquisition < 2; ++acquisition) {
        client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
        // The hits, and the waveforms after every fifth of module 1's, until the line is quiet.
        EXPECT_GT(client.countDataFrames(1000, 1000), 50);
        client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 21});
        EXPECT_TRUE(WaitUntil([&] { return emulator->hitsSent() == 50u * (acquisition + 1); }, 5));
    }
    const std::uint64_t wavesSent = emulator->waveformsSent();
    ASSERT_GE(wavesSent, 2u);
    // The second stop's line follows its command.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto lines = JournalLines(options.hitJournal);
            return std::any_of(lines.begin(), lines.end(), [](const auto& w) { return w.size() == 3 && w[0] == "stop" && w[1] == "2"; });
        },
        5));
    std::vector<std::vector<std::string>> values[2];
    std::multiset<std::vector<std::string>> markedHits; // acquisition, channel, ticks
    std::vector<std::vector<std::string>> waves;
    std::map<std::string, std::vector<long long>> moments; // "start 1" → its milliseconds
    long long lastMoment = 0;
    for (const auto& words : JournalLines(options.hitJournal)) {
        ASSERT_FALSE(words.empty());
        if (words[0] == "start" || words[0] == "stop") {
            ASSERT_EQ(words.size(), 3u);
            const long long ms = std::stoll(words[2]);
            EXPECT_GE(ms, lastMoment) << "the moments follow each other";
            lastMoment = ms;
            moments[words[0] + " " + words[1]].push_back(ms);
            continue;
        }
        if (words[0] == "wave") {
            ASSERT_EQ(words.size(), 5u);
            EXPECT_EQ(words[2], "0");
            EXPECT_EQ(words[4], "1") << "the input captured";
            waves.push_back({words[1], words[2], words[3]});
            continue;
        }
        ASSERT_EQ(words.size(), 10u);
        EXPECT_EQ(words[0], "hit");
        const int acquisition = std::stoi(words[1]);
        ASSERT_TRUE(acquisition == 1 || acquisition == 2) << words[1];
        EXPECT_LT(std::stoi(words[2]), 2);
        if (std::stoul(words[9]) & 0x0800)
            markedHits.insert({words[1], words[2], words[3]});
        // The captured flag aside, the values are the seed's.
        std::vector<std::string> drawn(words.begin() + 2, words.end() - 1);
        values[acquisition - 1].push_back(drawn);
    }
    ASSERT_EQ(values[0].size(), 50u);
    ASSERT_EQ(values[1].size(), 50u);
    EXPECT_EQ(values[0] == values[1], GetParam().secondRepeatsFirst);
    // Each waveform names the marked hit it followed, and every marked hit has its waveform.
    ASSERT_EQ(waves.size(), wavesSent);
    for (const auto& wave : waves)
        EXPECT_TRUE(markedHits.count(wave)) << wave[0] << " " << wave[1] << " " << wave[2];
    EXPECT_EQ(markedHits.size(), waves.size());
    for (const char* line : {"start 1", "stop 1", "start 2", "stop 2"})
        EXPECT_EQ(moments[line].size(), 1u) << line;
}

INSTANTIATE_TEST_SUITE_P(ByDefaultOrReseeded, HitJournalTest,
                         testing::Values(JournalCase{false, true}, JournalCase{true, false}),
                         [](const testing::TestParamInfo<JournalCase>& info) {
                             return std::string(info.param.reseed ? "Reseeded" : "SameSeed");
                         });

// A reader that takes nothing: the hits fill its socket and then the emulator's own buffer,
// where the generator waits. Returns once it has waited a while.
constexpr std::uint64_t kStalledHits = 300000;

std::unique_ptr<emu::ModuleEmulator> startStalled(std::unique_ptr<Client>& client) {
    // 12.6 MB on the wire: more than both sockets hold.
    auto emulator = startFreeRunning(4, kStalledHits);
    client = std::make_unique<Client>(*emulator, 65536);
    EXPECT_TRUE(WaitUntil([&] { return emulator->secondsWaitedOnFullSockets() > 0; }, 20));
    return emulator;
}

TEST(ModuleEmulatorTest, HitsCountAsSentOnlyOnceWrittenAndTheWaitOnAFullSocketIsTimed) {
    std::unique_ptr<Client> client;
    auto emulator = startStalled(client);
    const std::uint64_t stalledAt = emulator->hitsSent();
    const double waited = emulator->secondsWaitedOnFullSockets();
    ASSERT_TRUE(WaitUntil([&] { return emulator->secondsWaitedOnFullSockets() >= waited + 0.05; }, 5));
    EXPECT_EQ(emulator->hitsSent(), stalledAt) << "nothing more is written while the reader stalls";
    EXPECT_LT(stalledAt, kStalledHits);

    // The reader takes everything: every hit arrives, and the count follows it exactly.
    const int received = client->countDataFrames(static_cast<int>(kStalledHits));
    EXPECT_EQ(static_cast<std::uint64_t>(received), kStalledHits);
    EXPECT_TRUE(WaitUntil([&] { return emulator->hitsSent() == kStalledHits; }, 5)) << emulator->hitsSent();
    std::uint64_t perDevice = 0;
    for (const auto& [device, count] : emulator->sentCounts().hitsByDevice)
        perDevice += count;
    EXPECT_EQ(perDevice, kStalledHits);
    EXPECT_EQ(emulator->recordsSent(), kStalledHits);
    // Once the generator finished, the wait is over and its total stands.
    EXPECT_GE(emulator->secondsWaitedOnFullSockets(), waited + 0.05);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const double total = emulator->secondsWaitedOnFullSockets();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return emulator->secondsWaitedOnFullSockets() == total;
        },
        5));
}

TEST(ModuleEmulatorTest, AConnectionClosedWhileFullCountsOnlyWhatItsSocketTook) {
    std::unique_ptr<Client> client;
    auto emulator = startStalled(client);
    emulator->closeConnections();
    ASSERT_TRUE(WaitUntil([&] { return emulator->liveConnections() == 0; }, 5));
    // What the emulator still held when the connection closed never went out.
    const int received = client->countDataFrames(static_cast<int>(kStalledHits));
    EXPECT_EQ(static_cast<std::uint64_t>(received), emulator->hitsSent());
    EXPECT_LT(emulator->hitsSent(), kStalledHits);
}

// The modules' link ends with the emulator's stop while the host takes nothing, and the host
// speaks again once the emulator has gone, which resets the connection: the hits the socket
// took that never reached the host are taken back from the journal and the counts, so that
// the host has exactly the hits still counted as sent, each with its line.
TEST(ModuleEmulatorTest, AStopTakesBackTheJournalledHitsAndWaveformsTheHostNeverHad) {
    TempDir dir;
    const std::filesystem::path journal = dir / "hits.txt";
    auto emulator = startFreeRunning(4, kStalledHits, journal, 10);
    Client client(*emulator, 65536);
    // Capture on input 1 of board 1's module 1: a waveform after every tenth of its hits.
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 26, 0, 0, 0, 1});
    ASSERT_TRUE(WaitUntil([&] { return emulator->secondsWaitedOnFullSockets() > 0; }, 20));
    const std::uint64_t written = emulator->hitsSent();
    const std::uint64_t wavesWritten = emulator->waveformsSent();
    emulator->stop();
    client.trySend(0);
    std::uint64_t hits = 0, waves = 0;
    for (WireFrame f = client.next(1000); f.code != 255; f = client.next(1000))
        if (f.code == 49)
            ++(f.payload[0] == 31 ? waves : hits);
    EXPECT_EQ(hits, emulator->hitsSent());
    EXPECT_EQ(waves, emulator->waveformsSent());
    EXPECT_LT(emulator->hitsSent(), written) << "the stop came with hits on their way";
    EXPECT_LT(emulator->waveformsSent(), wavesWritten) << "the stop came with waveforms on their way";
    std::uint64_t hitLines = 0, waveLines = 0;
    for (const auto& words : JournalLines(journal)) {
        hitLines += words.at(0) == "hit" ? 1 : words.at(0) == "unsent" ? -1 : 0;
        waveLines += words.at(0) == "wave" ? 1 : words.at(0) == "unsentwave" ? -1 : 0;
    }
    EXPECT_EQ(hitLines, hits);
    EXPECT_EQ(waveLines, waves);
}

// The driver pauses by stopping the modules and continues by starting them again: a stopped
// module sends nothing, and its clock runs on, so that its first hit after the start carries
// the time that passed meanwhile.
TEST(ModuleEmulatorTest, AModuleStopHoldsItsHitsWhileItsClockRunsOn) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    options.respondAsBoards = false;
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = 1;
    hits.modulesPerBoard = 1;
    hits.ratePerChannel = 200;
    emulator->startHits(hits);
    Client client(*emulator);
    client.expectNoDataUntilSilent();
    const auto lastTicks = [&client](int silenceMs) {
        std::uint32_t ticks = 0;
        for (WireFrame f = client.next(silenceMs); f.code != 255; f = client.next(silenceMs))
            if (f.code == 49 && f.payload[0] == 29 && emu::loadBe16(f.payload.data() + 6) == 0xAF01)
                ticks = emu::HitGenerator::decodeHit(f.payload.data() + 6).ticks;
        return ticks;
    };
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.command && e.command->code() == 20; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.send(48, {28, 0, 0, 1, 0, 1, 0, 0, 0, 21});
    const std::uint32_t beforePause = lastTicks(300);
    ASSERT_GT(beforePause, 0u);
    const std::uint64_t sent = emulator->hitsSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(emulator->hitsSent(), sent) << "a stopped module sends nothing";
    client.send(48, {28, 0, 0, 1, 0, 1, 0, 0, 0, 20});
    WireFrame f;
    do
        f = client.next(3000);
    while (f.code != 255 && !(f.code == 49 && f.payload[0] == 29));
    ASSERT_EQ(f.code, 49);
    const std::uint32_t afterContinue = emu::HitGenerator::decodeHit(f.payload.data() + 6).ticks;
    EXPECT_GE(afterContinue, beforePause + 700000u) << "microsecond ticks since the start";
    // A Stop to every device ends acquisition: nothing more comes.
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 21});
    lastTicks(300);
    const std::uint64_t ended = emulator->hitsSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(emulator->hitsSent(), ended);
}

// A host that went away while its modules acquired or were paused (a program that died) leaves
// nothing behind: the next host's connection finds the modules stopped, nothing comes before
// its Start, and the Start begins their clock afresh, so that its hits fall into its
// measurement and not where the vanished host's clock would have them.
class VanishedHostTest : public testing::TestWithParam<bool> {};

TEST_P(VanishedHostTest, TheNextHostFindsTheModulesStoppedAndItsStartBeginsTheirClock) {
    const bool paused = GetParam();
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    options.respondAsBoards = false;
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = 1;
    hits.modulesPerBoard = 1;
    hits.ratePerChannel = 200;
    emulator->startHits(hits);
    const std::vector<std::uint8_t> startAll{28, 0, 0, 0, 0, 0, 0, 0, 0, 20};
    {
        Client first(*emulator);
        first.expectNoDataUntilSilent();
        first.send(48, startAll);
        EXPECT_GT(first.countDataFrames(20), 0);
        if (paused)
            first.send(48, {28, 0, 0, 1, 0, 1, 0, 0, 0, 21});
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        first.close();
    }
    ASSERT_TRUE(WaitUntil([&] { return emulator->liveConnections() == 0u; }, 5));
    const std::uint64_t sent = emulator->hitsSent();

    Client second(*emulator);
    EXPECT_EQ(second.countDataFrames(1, 500), 0) << "nothing before the next host's Start";
    EXPECT_EQ(emulator->hitsSent(), sent);
    second.send(48, startAll);
    WireFrame f;
    do
        f = second.next(3000);
    while (f.code != 255 && !(f.code == 49 && f.payload[0] == 29 && emu::loadBe16(f.payload.data() + 6) == 0xAF01));
    ASSERT_EQ(f.code, 49) << "the next host's Start starts the modules";
    EXPECT_LT(emu::HitGenerator::decodeHit(f.payload.data() + 6).ticks, 1000000u)
        << "microsecond ticks since the next host's Start";
}

INSTANTIATE_TEST_SUITE_P(AcquiringOrPaused, VanishedHostTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Paused" : "Acquiring"; });

// An emulator that sends its handshake at once and no keep-alive, holding `maxHits` hits on
// `channels` channels until the Start, a waveform of `samples` after every `every`-th hit of
// a module whose capture was started.
std::unique_ptr<emu::ModuleEmulator> startHeldWaveforms(std::uint32_t channels, std::uint32_t maxHits,
                                                        std::uint32_t every, std::uint32_t samples) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    emu::HitOptions hits;
    hits.channels = channels;
    hits.ratePerChannel = 0;
    hits.maxHits = maxHits;
    hits.holdUntilStart = true;
    hits.waveformEveryHits = every;
    hits.waveformSamples = samples;
    emulator->startHits(hits);
    return emulator;
}

TEST(ModuleEmulatorTest, WaveformsFollowEveryNthHitOnTheInputsWhoseCaptureWasStarted) {
    auto emulator = startHeldWaveforms(2, 40, 5, 12);
    Client client(*emulator);
    client.expectNoDataUntilSilent();
    // Capture on input 2 of board 1's module 1, started and stopped again on input 1; then
    // the Start of acquisition.
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 26, 0, 0, 0, 2});
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 26, 0, 0, 0, 1});
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 27, 0, 0, 0, 1});
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    int hitsSeen = 0;
    int waves = 0;
    int marked = 0;
    std::vector<std::uint8_t> lastHit;
    // Until the line falls silent: a waveform follows the hit that completed its count, and
    // that hit carries the captured flag (0x0800 in its flags word).
    for (WireFrame f = client.next(3000); f.code != 255; f = client.next(hitsSeen < 40 ? 3000 : 500)) {
        if (f.code != 49)
            continue;
        if (f.payload[0] == 29) {
            ++hitsSeen;
            if (emu::loadBe16(f.payload.data() + 6 + 24) & 0x0800)
                ++marked;
            lastHit = f.payload;
            continue;
        }
        ASSERT_EQ(f.payload[0], 31);
        ++waves;
        ASSERT_FALSE(lastHit.empty());
        EXPECT_EQ(emu::loadBe16(lastHit.data() + 4), 1) << "the hit before is the waveform's module's";
        EXPECT_TRUE(emu::loadBe16(lastHit.data() + 6 + 24) & 0x0800);
        // Board 1, module 1; 12 samples of input 2 after the 16-byte head.
        EXPECT_EQ(emu::loadBe16(f.payload.data() + 2), 1);
        EXPECT_EQ(emu::loadBe16(f.payload.data() + 4), 1);
        ASSERT_EQ(f.payload.size(), 6u + 16 + 2 * 12);
        EXPECT_EQ(emu::loadBe16(f.payload.data() + 8), 12);
        EXPECT_EQ(emu::loadBe16(f.payload.data() + 12), 2);
    }
    EXPECT_EQ(hitsSeen, 40);
    EXPECT_EQ(marked, waves);
    // Module 1 had half of the 40 hits: one waveform after every fifth.
    const std::uint64_t moduleHits = emulator->sentCounts().hitsByDevice[1u << 16 | 1];
    EXPECT_EQ(static_cast<std::uint64_t>(waves), moduleHits / 5);
    EXPECT_EQ(emulator->waveformsSent(), moduleHits / 5);
    EXPECT_EQ(emulator->sentCounts().waveformsByDevice[1u << 16 | 1], moduleHits / 5);
    EXPECT_EQ(emulator->sentCounts().waveformsByDevice.count(1u << 16 | 2), 0u);
}

// The scope shows each hit as a burst whose height follows the hit's amplitude in decibels:
// the full scale is the largest amplitude's decibels, so that a hit of 66 counts (36 dB) rises
// to 46 % of it rather than to less than 1 %.
TEST(ModuleEmulatorTest, AWaveformRisesAsHighAsItsHitsAmplitudeInDecibels) {
    auto emulator = startHeldWaveforms(1, 30, 1, 200);
    Client client(*emulator);
    client.expectNoDataUntilSilent();
    client.send(48, {28, 2, 0, 1, 0, 1, 0, 0, 0, 26, 0, 0, 0, 1});
    client.send(48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    const double fullScaleDb = 20 * std::log10(8191.0);
    int waves = 0;
    std::uint16_t amplitude = 0;
    for (WireFrame f = client.next(3000); f.code != 255; f = client.next(waves < 30 ? 3000 : 500)) {
        if (f.code != 49)
            continue;
        if (f.payload[0] == 29) {
            amplitude = emu::HitGenerator::decodeHit(f.payload.data() + 6).amplitude;
            continue;
        }
        ASSERT_EQ(f.payload[0], 31);
        ASSERT_EQ(f.payload.size(), 6u + 16 + 2 * 200);
        ++waves;
        int peak = 0;
        for (std::size_t i = 6 + 16; i < f.payload.size(); i += 2)
            peak = std::max(peak, std::abs(int(static_cast<std::int16_t>(emu::loadBe16(f.payload.data() + i)))));
        // The burst decays from its first swing on: its highest sample lies within a tenth
        // below the peak its amplitude asks for.
        const double wanted = 8191 * 20 * std::log10(double(amplitude)) / fullScaleDb;
        EXPECT_LE(peak, wanted + 1) << "amplitude " << amplitude;
        EXPECT_GE(peak, 0.9 * wanted) << "amplitude " << amplitude;
        EXPECT_GT(peak, 8191 / 4) << "a burst, not a flat line";
    }
    EXPECT_EQ(waves, 30);
}

TEST(ModuleEmulatorTest, DeviceDataOnRequest) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Manual;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    Client client(*emulator);
    ASSERT_TRUE(emulator->journal().waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Accepted; }, 5000));
    emulator->sendDeviceData(30, 1, 2, 0x0304, {0, 0, 0x10, 0x14});
    const WireFrame f = client.next();
    EXPECT_EQ(f.code, 49);
    EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{30, 1, 0, 2, 3, 4, 0, 0, 0x10, 0x14}));
}

TEST(ModuleEmulatorTest, AnswersInformationQueriesByAddressUnlessWithheld) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Manual;
    options.keepAliveMs = 0;
    options.modulesPerDevice = 6;
    auto emulator = start(options);
    emulator->info().withhold(0x1000010);
    Client client(*emulator);
    // Board 2 (module 0) asks for its module count; module 3 of board 2 for its limits.
    client.send(48, {16, 0, 0, 2, 0, 0, 0, 0x10, 0x20, 0x10});
    WireFrame f = client.next();
    ASSERT_EQ(f.code, 49);
    EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{17, 0, 0, 2, 0, 0, 0, 0x10, 0x20, 0x10, 0, 0, 0, 0,
                                                    0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 6}));
    client.send(48, {16, 0, 0, 2, 0, 3, 0x01, 0x00, 0x00, 0x10}); // withheld
    client.send(48, {16, 0, 0, 2, 0, 3, 0x01, 0x20, 0x00, 0x10});
    f = client.next();
    ASSERT_EQ(f.code, 49);
    ASSERT_EQ(f.payload.size(), 6u + 24u);
    EXPECT_EQ(emu::loadBe16(f.payload.data() + 2), 2);
    EXPECT_EQ(emu::loadBe16(f.payload.data() + 4), 3);
    EXPECT_EQ(emu::loadBe32(f.payload.data() + 6), 0x1200010u);
    EXPECT_EQ(emu::loadBe32(f.payload.data() + 6 + 16), 1u);
    EXPECT_EQ(emu::loadBe32(f.payload.data() + 6 + 20), 65535u);
    // Other commands are journalled, decoded, and never answered.
    client.send(48, {28, 3, 0, 1, 0, 2, 0, 0, 0, 44, 0, 0, 0, 1, 0, 0, 0x01, 0});
    EXPECT_EQ(client.next(200).code, 255);
    const auto entries = emulator->journal().entries();
    const JournalEntry& last = entries.back();
    ASSERT_TRUE(last.command.has_value());
    EXPECT_EQ(last.command->name(), "SetMaxDur");
    EXPECT_EQ(last.command->words, (std::vector<std::uint32_t>{44, 1, 256}));
    EXPECT_NE(last.describe().find("SetMaxDur sub 3 index 1 value 2 words 44 1 256"), std::string::npos);
}

} // namespace

TEST(ModuleEmulatorTest, ByDefaultABoardAcknowledgesItsBoardControlBlock) {
    EmulatorOptions options;
    options.handshake = EmulatorOptions::Handshake::Burst;
    options.keepAliveMs = 0;
    auto emulator = start(options);
    Client client(*emulator);
    client.expectNoDataUntilSilent();
    // A register block to board 1: [address 0][count 3][1][0][module 2][9][slot 3].
    std::vector<std::uint8_t> command = {22, 0, 0, 1, 0xFF, 0xFF};
    for (std::uint32_t word : {0u, 3u, 1u, 0u, 2u, 9u, 3u})
        for (int shift = 24; shift >= 0; shift -= 8)
            command.push_back(static_cast<std::uint8_t>(word >> shift));
    client.send(48, command);
    WireFrame f = client.next(3000);
    while (f.code != 255 && f.code != 49)
        f = client.next(3000);
    ASSERT_EQ(f.code, 49);
    EXPECT_EQ(f.payload[0], 29);
    EXPECT_EQ(emu::loadBe16(f.payload.data() + 2), 1);
    EXPECT_EQ(emu::loadBe16(f.payload.data() + 6), 0xAF71);
    EXPECT_EQ(emu::loadBe16(f.payload.data() + 6 + 10), 3);
}
