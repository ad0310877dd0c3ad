/*
 * Drives the driver's ORGM_ functions for tests and gathers what they deliver. Construction
 * initialises the driver with an event; pump waits on that event and moves the queued records into
 * a growing list, which the counting, searching and waiting methods examine with predicates.
 * Connections are opened and closed by control messages whose payload is built byte by byte, and
 * the key returned on opening identifies the connection in later status records. Emulators are
 * started on loopback addresses of their own for the driver to connect to.
 */
#include "GatewayHarness.h"

#include "driver/Pelkor.h"
#include "platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

// Reads big-endian; the caller makes sure that the bytes exist.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

bool GatewayHarness::Record::isText(const char* text) const {
    // The terminating zero belongs to the payload, so a two-letter text needs three bytes.
    const std::size_t n = std::strlen(text) + 1;
    return type == 4 && payload.size() == n && std::memcmp(payload.data(), text, n) == 0;
}

bool GatewayHarness::Record::isStatus(std::uint8_t status, std::uint32_t key) const {
    // The status must appear both in the record's sub field and in the payload, after the four
    // bytes of the key.
    return type == 9 && sub == status && payload.size() >= 6 && be32(payload.data()) == key &&
           payload[4] == status;
}

std::vector<std::uint16_t> GatewayHarness::Record::devices() const {
    std::vector<std::uint16_t> list;
    if (payload.size() < 8)
        return list;
    const std::uint16_t n = be16(payload.data() + 6);
    // Bounded by the announced number and by the bytes present: a payload of 12 bytes that
    // announces 3 devices yields 2.
    for (std::size_t i = 0; i < n && 8 + 2 * i + 1 < payload.size(); ++i)
        list.push_back(be16(payload.data() + 8 + 2 * i));
    return list;
}

GatewayHarness::GatewayHarness() {
    started_ = ORGM_Init(&event_) == 0;
    EXPECT_TRUE(started_);
}

GatewayHarness::~GatewayHarness() {
    // Only a driver that was initialised is shut down; the port is reset in either case.
    if (started_) {
        EXPECT_EQ(ORGM_Done(), 0);
    }
    Pelkor_SetModulePort(0);
}

void GatewayHarness::pump(int waitMs) {
    // The queue is read even when the wait runs out without a signal.
    event_.wait(waitMs);
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        Record r;
        std::uint32_t length = 0;
        // 1 means a record was delivered; anything else ends the draining, and negative results
        // are counted as errors as well.
        const int result = ORGM_GetData(&r.id, &r.type, &r.sub, &length, buffer.data(),
                                        static_cast<std::int32_t>(buffer.size()));
        if (result < 0)
            ++getDataErrors;
        if (result != 1)
            break;
        // Copied out, as the next round reuses the buffer.
        r.payload.assign(buffer.begin(), buffer.begin() + length);
        if (r.type != 0) // fillers carry nothing
            records.push_back(std::move(r));
    }
}

std::size_t GatewayHarness::count(const Predicate& predicate) const {
    std::size_t n = 0;
    for (const Record& r : records)
        n += predicate(r) ? 1 : 0;
    return n;
}

int GatewayHarness::indexOf(const Predicate& predicate, int from) const {
    // Starting after an earlier hit lets a test check the order of records; the start must not be
    // negative.
    for (int i = from; i < static_cast<int>(records.size()); ++i)
        if (predicate(records[i]))
            return i;
    return -1;
}

bool GatewayHarness::waitFor(const Predicate& predicate, int timeoutMs, std::size_t wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Pumps before looking at the clock, so even a timeout of 0 gets one try. Records gathered
        // earlier count too, so a match already in the list ends the wait at once.
        pump(20);
        if (count(predicate) >= wanted)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

std::uint32_t GatewayHarness::connect(std::uint32_t ipv4, std::uint16_t port) {
    const std::uint8_t payload[8] = {16,
                                     0,
                                     static_cast<std::uint8_t>(ipv4 >> 24),
                                     static_cast<std::uint8_t>(ipv4 >> 16),
                                     static_cast<std::uint8_t>(ipv4 >> 8),
                                     static_cast<std::uint8_t>(ipv4),
                                     static_cast<std::uint8_t>(port >> 8),
                                     static_cast<std::uint8_t>(port)};
    std::uint32_t key = 0;
    EXPECT_EQ(ORGM_Ctrl(8, 0, sizeof payload, payload, &key), 1);
    return key;
}

std::uint32_t GatewayHarness::connect(const emu::ModuleEmulator& emulator) {
    return connect(emulator.ipv4(), emulator.port());
}

std::uint32_t GatewayHarness::connectRunning(const emu::ModuleEmulator& emulator) {
    const std::uint32_t key = connect(emulator);
    // On a timeout the expectation fails, but the key is still returned.
    EXPECT_TRUE(waitFor([key](const Record& r) { return r.isStatus(12, key); }));
    return key;
}

void GatewayHarness::close(std::uint32_t key) {
    const std::uint8_t payload[6] = {8,
                                     0,
                                     static_cast<std::uint8_t>(key >> 24),
                                     static_cast<std::uint8_t>(key >> 16),
                                     static_cast<std::uint8_t>(key >> 8),
                                     static_cast<std::uint8_t>(key)};
    EXPECT_EQ(ORGM_Ctrl(8, 0, sizeof payload, payload, nullptr), 1);
}

std::uint32_t GatewayHarness::uniqueLoopback() {
    static std::uint32_t counter = 0;
    // 127.A.B.C from the process id and a counter; C stays within 1..254.
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid()) * 16 + counter++;
    // For process id 1000 and counter 0, n is 16000, which gives c = 253 and ab = 62, so
    // 127.0.62.253. Each process id has 16 values before the next one's begin.
    const std::uint32_t c = n % 254 + 1;
    const std::uint32_t ab = (n / 254) & 0xFFFF;
    return 0x7F000000u | ab << 8 | c;
}

std::unique_ptr<emu::ModuleEmulator> GatewayHarness::startEmulator(emu::EmulatorOptions options) {
    // Address and port given by the caller are replaced. Port 0 lets the system choose a free one,
    // so connecting has to ask the emulator for its port.
    options.address = plat::formatIpv4(uniqueLoopback());
    options.port = 0;
    auto emulator = std::make_unique<emu::ModuleEmulator>(options);
    std::string error;
    EXPECT_TRUE(emulator->start(&error)) << error;
    return emulator;
}
