#pragma once

#include "platform/Event.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Starts the driver's gateway for one test and collects what it delivers, the way the
// kernel's data thread does: wait for the event, then take records until the ring is empty.
class GatewayHarness {
public:
    struct Record {
        std::uint32_t id = 0;
        std::uint8_t type = 0;
        std::uint8_t sub = 0;
        std::vector<std::uint8_t> payload;

        bool isText(const char* text) const;
        bool isStatus(std::uint8_t status, std::uint32_t key) const;
        // The device numbers of a status 12 or 13 record.
        std::vector<std::uint16_t> devices() const;
    };
    using Predicate = std::function<bool(const Record&)>;

    GatewayHarness();
    ~GatewayHarness();

    // Drains the ring, waiting for the event at most waitMs first.
    void pump(int waitMs = 50);
    // Pumps until `count` collected records satisfy the predicate; false after timeoutMs.
    bool waitFor(const Predicate& predicate, int timeoutMs = 10000, std::size_t count = 1);
    std::size_t count(const Predicate& predicate) const;
    // Index of the first collected record that satisfies the predicate, or -1.
    int indexOf(const Predicate& predicate, int from = 0) const;

    // Connect request to the emulator (its address and port); returns the connection key.
    std::uint32_t connect(const emu::ModuleEmulator& emulator);
    std::uint32_t connect(std::uint32_t ipv4, std::uint16_t port);
    void close(std::uint32_t key);
    // Connects and waits for the device list; returns the key.
    std::uint32_t connectRunning(const emu::ModuleEmulator& emulator);

    // A loopback address of its own for each emulator a test process starts (tests run in
    // parallel processes).
    static std::uint32_t uniqueLoopback();
    static std::unique_ptr<emu::ModuleEmulator> startEmulator(emu::EmulatorOptions options = {});

    std::vector<Record> records;
    int getDataErrors = 0;

private:
    plat::Event event_{plat::Event::Reset::Auto};
    bool started_ = false;
};
