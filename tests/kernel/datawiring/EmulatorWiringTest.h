#pragma once

// The wiring fixture against a module emulator: a measurement that starts now on one board,
// the decoded hits, and the end of the emulator's hits.
#include "WiringFixture.h"

#include "EmulatorLink.h"

namespace wiring {

class EmulatorWiringTest : public WiringTest {
protected:
    void TearDown() override
    {
        WiringTest::TearDown();
        Pelkor_SetModulePort(0);
    }

    // The kernel for one board of `channels` modules; the measurement starts on the current
    // whole second of the wall clock, as the modules count microseconds from their start.
    void BuildStartingNow(std::uint32_t channels)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        Build(channels, {static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()), 0});
    }

    // The emulator started; the kernel for its one board of `channels` modules, averaging
    // at the modules' period and writing a data file; the gateway connected to the emulator.
    void StartAndConnect(emu::ModuleEmulator& emulator, std::uint32_t channels, std::uint32_t periodMs)
    {
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        BuildStartingNow(channels);
        kernel->D_SetUpperLimitTime(0, 30, periodMs * 1000);
        OpenDataFile();
        StartGateway();
        ASSERT_TRUE(ConnectGateway(emulator));
    }

    // Synthetic hits on every channel of the board at the rate (0: as fast as the loopback
    // takes them), with averaged records at the period; they flow at once, since the gateway
    // alone starts no acquisition.
    static emu::HitOptions Hits(std::uint32_t channels, std::uint32_t periodMs, double ratePerChannel,
                                std::uint64_t seed)
    {
        emu::HitOptions hits;
        hits.channels = channels;
        hits.modulesPerBoard = channels;
        hits.ratePerChannel = ratePerChannel;
        hits.tickUs = 1;
        hits.averagePeriodMs = periodMs;
        hits.seed = seed;
        hits.holdUntilStart = false;
        return hits;
    }

    std::uint64_t HitsDecoded()
    {
        std::lock_guard guard(link->DataMan().Lock());
        return link->DataMan().HitsWritten();
    }

    // Stops the emulator's hits; true once nothing more is on its way out of it (its actions
    // run in order, so once a frame sent after the stop went out, nothing more is sent).
    static bool StopHits(emu::ModuleEmulator& emulator)
    {
        emulator.stopHits();
        emulator.sendFrame(0);
        return emulator.journal().waitFor(
            [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; }, 10000);
    }
};

} // namespace wiring
