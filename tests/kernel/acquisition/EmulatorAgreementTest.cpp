/*
 * Sends the module emulator's records through CAcqDecoder and checks that they keep their meaning.
 * Each record becomes a ParamRecord by the gateway path, and the results are read from the
 * FakeAcqHost that the decoder calls. One test compares a single hit field by field, the other
 * sends hits and then the averages that cover them.
 */
#include "FakeAcqHost.h"
#include "kernel/acquisition/CAcqDecoder.h"
#include "tools/module-emulator/HitGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

// Puts the group in the upper 16 bits and the module in the lower ones, the form ChannelFromDevice
// takes apart again.
ParamRecord FromDevice(const emu::DeviceRecord& r)
{
    return *ParamRecord::FromGateway(std::uint32_t{r.group} << 16 | r.module, r.data.data(), r.data.size());
}

TEST(EmulatorAgreement, TheEmulatorsHitsDecodeToTheValuesItSent)
{
    emu::HitValues sent;
    sent.ticks = 6757;
    sent.duration = 480;
    sent.amplitude = 912;
    sent.rise = 33;
    sent.counts = 41;
    sent.energy = 0x0000ABCD12345678ull;
    FakeAcqHost host(8);
    CAcqDecoder decoder(host);
    ASSERT_EQ(decoder.OnHit(FromDevice(emu::HitGenerator::hitRecord(2, 3, sent))), CAcqDecoder::HitOutcome::Kept);
    ASSERT_EQ(host.stored.size(), 1u);
    const TAG_EV_DATA_OUT& h = host.stored[0];
    // Board 2, module 3 gives (2 - 1) * 4 + (3 - 1) = 6.
    EXPECT_EQ(h.channel, 6);
    EXPECT_EQ(h.duration, 480u);
    EXPECT_EQ(h.amplitude, 912);
    EXPECT_EQ(h.riseTime, 33u);
    EXPECT_EQ(h.counts, 41);
    EXPECT_EQ(HitEnergy(h), 0x0000ABCD12345678ull);
    // 6757 ticks of 148 µs are 1000036 µs, so the stamp carries into the next second and 36 µs
    // remain.
    EXPECT_EQ(h.usec, 6757u * HardwareTime::kDefaultQuant % 1000000);
}

TEST(EmulatorAgreement, TheEmulatorsAveragesMakeOneRecordPerChannelAndPeriod)
{
    using Clock = emu::HitGenerator::Clock;
    emu::HitOptions options;
    options.channels = 2;
    options.modulesPerBoard = 4;
    options.ratePerChannel = 0;
    options.averagePeriodMs = 1000;
    const Clock::time_point start{};
    emu::HitGenerator generator(options, start);
    std::vector<emu::DeviceRecord> records;
    generator.generate(start, 6, records);                                // six hits
    generator.generate(start + std::chrono::milliseconds(1000), 1, records); // the period's averages

    FakeAcqHost host(2);
    host.basis.quant = 1; // the emulator counts 1 µs per tick
    CAcqDecoder decoder(host);
    for (const auto& r : records)
        decoder.Dispatch(FromDevice(r));
    EXPECT_EQ(host.stored.size(), 6u);
    const auto averages = host.WrittenOfKind(CAcqDecoder::KIND_EV_AVG);
    ASSERT_EQ(averages.size(), 2u);
    std::uint32_t events = 0;
    // Only the sum is checked, not how the six hits spread over the two channels.
    for (const auto& w : averages)
        events += w.as<TAG_EV_AVG_OUT>().events;
    EXPECT_EQ(events, 6u);
}

} // namespace
