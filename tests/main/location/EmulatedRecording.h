#pragma once

// A measurement recorded by the acquisition harness from a module emulator on a loopback
// address of the calling process, for the tests that replay one into location groups.
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include "common/TagEvDataOut.h"
#include "kernel/data/DataRecords.h"
#include "platform/TcpSocket.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace loc_test {

struct EmulatedRun {
    std::uint32_t channels = 2;
    double ratePerChannel = 100;
    std::uint32_t seed = 5;
    // Added to the process id, so that two suites of one process use two addresses.
    std::uint32_t addressSalt = 0;
};

// Records about two seconds of emulated hits on the run's channels into out/run; the
// harness's report (ok false with the cause when the emulator or the recording failed).
inline AcquisitionHarness::Report RecordEmulatedRun(const std::filesystem::path& out, const EmulatedRun& run)
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid()) + run.addressSalt;
    emu::EmulatorOptions eo;
    eo.address = plat::formatIpv4(0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1));
    eo.port = 0;
    eo.deviceCount = 1;
    eo.modulesPerDevice = run.channels;
    eo.keepAliveMs = 0;
    eo.respondAsBoards = true;
    emu::ModuleEmulator emulator(eo);
    emu::InfoAnswer quantum;
    quantum.value = 1000000;
    emulator.info().set(emu::InfoLevel::Board, 0x10c101, quantum);
    AcquisitionHarness::Report failed;
    if (!emulator.start(&failed.error))
        return failed;
    AcquisitionHarness::Options ho;
    ho.address = emulator.options().address;
    ho.port = emulator.port();
    ho.out = out / "run";
    std::filesystem::create_directories(ho.out);
    ho.averagingUs = 500000;
    ho.onStarted = [&] {
        emu::HitOptions hits;
        hits.channels = run.channels;
        hits.modulesPerBoard = run.channels;
        hits.ratePerChannel = run.ratePerChannel;
        hits.tickUs = 1;
        hits.averagePeriodMs = 500;
        hits.seed = run.seed;
        emulator.startHits(hits);
    };
    ho.runUntilStop = [&](const std::function<std::uint64_t()>&) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        emulator.stopHits();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    AcquisitionHarness harness(ho);
    AcquisitionHarness::Report report = harness.Run();
    emulator.stop();
    return report;
}

// The first hit record of a recorded data file's bytes after its heads (headBytes long), as
// the pattern of the hits a test writes after them; none when the file holds no whole one.
inline std::optional<TAG_EV_DATA_OUT> FirstHit(const std::vector<char>& file, std::size_t headBytes)
{
    for (std::size_t at = headBytes; at + 4 <= file.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, file.data() + at, 4);
        const std::size_t length = tag >> 16;
        if ((tag & 0xFFFF) == KIND_EV_DATA && length == sizeof(TAG_EV_DATA_OUT) && at + 4 + length <= file.size()) {
            TAG_EV_DATA_OUT hit{};
            std::memcpy(&hit, file.data() + at + 4, sizeof hit);
            return hit;
        }
        at += 4 + length;
    }
    return std::nullopt;
}

} // namespace loc_test
