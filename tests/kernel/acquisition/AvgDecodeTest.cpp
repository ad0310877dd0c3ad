/*
 * Feeds encoded averaged and auxiliary records to a CAcqDecoder and checks what reaches a fake
 * host: written records, accumulator contributions, interval ends, gains and noise history. The
 * two halves of a pair meet in the channel's record under construction, which is written and
 * cleared once both halves of one time are in. Expected times count 148 µs per tick from the start
 * of the host's basis. Host settings change between calls, so the order of calls matters.
 */
#include "FakeAcqHost.h"
#include "kernel/acquisition/CAcqDecoder.h"

#include <gtest/gtest.h>

namespace {

// Board 1 in the high half, module 2 in the low half; modules count from one, channels from zero.
constexpr std::uint32_t kDevice = 0x00010002; // channel 1

ParamRecord Ae(const acqenc::AvgAe& a, std::uint32_t deviceId = kDevice)
{
    return FromPayload(deviceId, acqenc::EncodeAvgAe(a));
}

ParamRecord Aux(const acqenc::AvgAux& a, std::uint32_t deviceId = kDevice)
{
    return FromPayload(deviceId, acqenc::EncodeAvgAux(a));
}

// The averaged half of a pair. Its noise counts as real (samples present, level above 1), and its
// status differs from that of AuxAt, so a test can tell which half came last.
acqenc::AvgAe AeAt(std::uint32_t ticks)
{
    acqenc::AvgAe a;
    a.ticks = ticks;
    a.noiseSamples = 50;
    a.noiseLevel = 9;
    a.gainOffset = -3;
    a.events = 12;
    a.lostEvents = 2;
    a.energy = 1000;
    a.status = 0x11;
    return a;
}

// The auxiliary half of a pair. Its sums 700 and 200 divide to 3.5, so integer and real division
// give different energies in the AvgEnergy cases.
acqenc::AvgAux AuxAt(std::uint32_t ticks)
{
    acqenc::AvgAux a;
    a.ticks = ticks;
    a.durationSum = 700;
    a.amplitudeSum = 3000;
    a.riseTimeSum = 90;
    a.tigSum = 200;
    a.maxAmplitude = 456;
    a.status = 0x22;
    return a;
}

TEST(AvgDecode, TwoRecordsOfOneTimeMakeOneAveragedRecord)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    ASSERT_TRUE(decoder.OnAvgData(Ae(AeAt(1000))));
    EXPECT_TRUE(host.written.empty()) << "half a pair is not written";
    ASSERT_TRUE(decoder.OnAvgAux(Aux(AuxAt(1000))));

    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_EV_AVG);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].body.size(), 72u);
    const auto r = written[0].as<TAG_EV_AVG_OUT>();
    EXPECT_EQ(r.sec, 1000u);
    EXPECT_EQ(r.usec, 148000u);
    EXPECT_EQ(r.channel, 1);
    EXPECT_EQ(r.noiseSamples, 50);
    EXPECT_EQ(r.noiseLevel, 9u);
    EXPECT_EQ(r.events, 12);
    EXPECT_EQ(r.lostEvents, 2);
    EXPECT_EQ(r.energy, 1000.0);
    EXPECT_EQ(r.durationSum, 700u);
    EXPECT_EQ(r.amplitudeSum, 3000u);
    EXPECT_EQ(r.riseTimeSum, 90u);
    EXPECT_EQ(r.tigSum, 200u);
    EXPECT_EQ(r.maxAmplitude, 456);
    EXPECT_EQ(r.status, 0x22) << "status of the record that came last";
    EXPECT_EQ(r.gain, 17) << "base gain 20 plus the offset -3";
    EXPECT_EQ(r.reserved1, 0u);

    // The first averaged record started the interval; the record under construction is clear.
    ASSERT_EQ(host.firstIntervals.size(), 1u);
    EXPECT_EQ(host.firstIntervals[0].usec, 148000);
    EXPECT_EQ(decoder.Building(1)->sec, 0u);
    const auto& acc = host.accumulators[1];
    EXPECT_EQ(acc.events, 12u);
    EXPECT_EQ(acc.noiseSum, 9u);
    EXPECT_EQ(acc.tig, 200u);
    EXPECT_EQ(acc.maxAmplitude, 456);
    EXPECT_EQ(host.gains, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 17}}));
}

// Equal ticks mark a repeat. The second record overwrites the fields under construction (events
// becomes 40), but the accumulator keeps the first record's 12 and the noise history gets no
// second entry; otherwise one time would count 52 events.
TEST(AvgDecode, RepeatedTicksEnterTheRecordButAreNotAccumulatedTwice)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    decoder.OnAvgData(Ae(AeAt(1000)));
    acqenc::AvgAe again = AeAt(1000);
    again.events = 40;
    decoder.OnAvgData(Ae(again));
    EXPECT_EQ(host.contributions.size(), 1u);
    EXPECT_EQ(host.accumulators[1].events, 12u);
    EXPECT_EQ(decoder.Building(1)->events, 40);
    EXPECT_EQ(host.noise.size(), 1u);
}

TEST(AvgDecode, RecordHalfAnIntervalPastTheStartEndsTheInterval)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    decoder.OnAvgData(Ae(AeAt(0))); // (1000 s, 0 µs) starts the interval
    decoder.OnAvgData(Ae(AeAt(3378)));
    EXPECT_TRUE(host.intervalEnds.empty()) << "499,944 µs is not yet half of 1 s";
    decoder.OnAvgData(Ae(AeAt(3379)));
    ASSERT_EQ(host.intervalEnds.size(), 1u);
    // The end carries the time of the record that crossed the mark, 3379 × 148 µs, not the nominal
    // half second.
    EXPECT_EQ(host.intervalEnds[0].usec, 500092);
    // Accumulated after the end, into the new interval.
    EXPECT_EQ(host.accumulators[1].records[0], 1u);
    EXPECT_EQ(host.accumulators[1].lastTicks[0], 3379u);
}

// EndInterval hands control to the host, which may change its channel count before returning. The
// decoder has to check the channel again afterwards: with one channel left, channel 1 no longer
// exists and its record must not be accumulated.
TEST(AvgDecode, AStorageRebuiltDuringTheIntervalEndStopsTheRecord)
{
    // The windows shrank the channel count while the cycle ended.
    struct Shrinking : FakeAcqHost {
        using FakeAcqHost::FakeAcqHost;
        void EndInterval(TAG_AETIME t) override
        {
            FakeAcqHost::EndInterval(t);
            channels = 1;
        }
    } shrinking;
    CAcqDecoder second(shrinking);
    second.OnAvgData(Ae(AeAt(0)));
    const std::size_t before = shrinking.contributions.size();
    // 4000 × 148 = 592,000 µs is past the half second, so this record triggers the end and is then
    // dropped.
    second.OnAvgData(Ae(AeAt(4000)));
    EXPECT_EQ(shrinking.intervalEnds.size(), 1u);
    EXPECT_EQ(shrinking.contributions.size(), before);
}

TEST(AvgDecode, ContinuityDropsRecordsFarFromBothLastTimes)
{
    FakeAcqHost host;
    host.basis.start = {990, 0};
    host.now = {1000, 700000}; // the pairs start at (1000 s, 0 µs)
    host.autoEndIntervals = false;
    CAcqDecoder decoder(host);

    ASSERT_TRUE(decoder.OnAvgData(Ae(AeAt(80406))));   // 1001.900088: near current
    EXPECT_EQ(host.contributions.size(), 1u);
    ASSERT_TRUE(decoder.OnAvgData(Ae(AeAt(66554))));   // 999.849992: far from current, near previous
    EXPECT_EQ(host.contributions.size(), 2u);
    EXPECT_FALSE(decoder.OnAvgData(Ae(AeAt(94257))));  // 1003.950036: far from both
    EXPECT_EQ(host.contributions.size(), 2u);
    // Each code keeps its own pair: the auxiliary record still starts from the wall clock.
    EXPECT_FALSE(decoder.OnAvgAux(Aux(AuxAt(94257))));
    EXPECT_TRUE(decoder.OnAvgAux(Aux(AuxAt(80406))));
}

// After a reset the pairs start again where the measurement's time stands, the interval start,
// whatever the wall clock says: a program decoding a backlog is seconds behind it.
TEST(AvgDecode, PairsRestartFromTheIntervalStartAfterAReset)
{
    FakeAcqHost host;
    host.autoEndIntervals = false;
    CAcqDecoder decoder(host);
    ASSERT_TRUE(decoder.OnAvgData(Ae(AeAt(1000))));
    host.intervalStart = {5000, 0};
    host.now = {9000, 0};
    decoder.ResetStorages();
    // The basis still starts at 1000 s, so 2000 ticks give 1000.296 s.
    EXPECT_FALSE(decoder.OnAvgData(Ae(AeAt(2000)))) << "1000 s is far from the new interval start";
    host.basis.start = {4999, 0};
    // With the moved basis, 3000 ticks give 4999.444 s, 0.556 s before the interval start.
    EXPECT_TRUE(decoder.OnAvgData(Ae(AeAt(3000)))) << "5000 s is the interval start, 4000 s behind the clock";
}

// A zero interval start stands for no interval, so the wall clock takes its place. 3000 ticks land
// at 4999.444 s, within a second of 5000.3 s, and are accepted.
TEST(AvgDecode, PairsStartFromTheWallClockWhileNoIntervalExists)
{
    FakeAcqHost host;
    host.autoEndIntervals = false;
    host.intervalStart = {};
    host.now = {5000, 300000};
    host.basis.start = {4999, 0};
    CAcqDecoder decoder(host);
    EXPECT_FALSE(decoder.OnAvgData(Ae(AeAt(10000000)))) << "4,999 + 1,480 s is far from the clock";
    EXPECT_TRUE(decoder.OnAvgData(Ae(AeAt(3000))));
}

// An energy mode and an order of records, with the energy each record must add in turn. Modes 0
// and 2 add it with the averaged record; mode 1 needs fields of both halves, so it adds with
// whichever comes second.
struct EnergyCase {
    const char* name;
    int mode;
    bool auxFirst;
    std::uint32_t tig;
    double firstAdds;
    double secondAdds;
};

class AvgEnergy : public ::testing::TestWithParam<EnergyCase> {};

// In mode 1 the order changes the result: in integers 700 / 200 is 3 and 3 / 2 is 1, which gives
// 1000, while in real numbers 3.5 × 0.5 is 1.75, which gives 1750. A Tig sum of zero cannot
// divide, so the plain energy is added.
TEST_P(AvgEnergy, IsAddedByTheChannelsEnergyMode)
{
    const EnergyCase& c = GetParam();
    FakeAcqHost host;
    host.energyMode = c.mode;
    CAcqDecoder decoder(host);
    acqenc::AvgAux aux = AuxAt(1000);
    aux.tigSum = c.tig;
    if (c.auxFirst) {
        decoder.OnAvgAux(Aux(aux));
        decoder.OnAvgData(Ae(AeAt(1000)));
    } else {
        decoder.OnAvgData(Ae(AeAt(1000)));
        decoder.OnAvgAux(Aux(aux));
    }
    ASSERT_EQ(host.contributions.size(), 2u);
    EXPECT_DOUBLE_EQ(host.contributions[0].energy, c.firstAdds);
    EXPECT_DOUBLE_EQ(host.contributions[1].energy, c.secondAdds);
}

// Energy 1000, duration sum 700, Tig sum 200 unless said.
INSTANTIATE_TEST_SUITE_P(
    Modes, AvgEnergy,
    ::testing::Values(EnergyCase{"mode0_twice_the_energy", 0, false, 200, 2000, 0},
                      EnergyCase{"mode2_the_energy", 2, false, 200, 1000, 0},
                      EnergyCase{"mode2_aux_first", 2, true, 200, 0, 1000},
                      // From the auxiliary record, second: energy × ((700 / 200) / 2) in integers.
                      EnergyCase{"mode1_aux_second_integer_ratio", 1, false, 200, 0, 1000},
                      // From the averaged record, second: energy × 700 / 200 × 0.5.
                      EnergyCase{"mode1_ae_second_real_ratio", 1, true, 200, 0, 1750},
                      EnergyCase{"mode1_tig_zero_the_energy", 1, false, 0, 0, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// Below kGainOffsetVersion the record's offset of -3 is ignored: the gain field stays 0 and the
// host is told no gain. The noise history still needs one and gets the base gain 20.
TEST(AvgDecode, OlderControllersReportNoGainAndNoisePushesTheBaseGain)
{
    FakeAcqHost host;
    host.contrVersion = CAcqDecoder::kGainOffsetVersion - 1;
    CAcqDecoder decoder(host);
    decoder.OnAvgData(Ae(AeAt(1000)));
    EXPECT_EQ(decoder.Building(1)->gain, 0);
    EXPECT_TRUE(host.gains.empty());
    ASSERT_EQ(host.noise.size(), 1u);
    EXPECT_EQ(std::get<2>(host.noise[0]), 20);
}

// The level counts only if samples were taken and it is above 1. Otherwise 1 is pushed and the
// entry is marked as without noise, even for a level of 9 with no samples.
TEST(AvgDecode, NoiseHistoryTakesTheLevelOrOneAndMarksRealNoise)
{
    struct Case {
        std::uint16_t samples, level;
        std::uint32_t pushed;
        bool present;
    };
    for (const Case c : {Case{0, 9, 1, false}, Case{5, 1, 1, false}, Case{5, 9, 9, true}}) {
        FakeAcqHost host;
        CAcqDecoder decoder(host);
        acqenc::AvgAe a = AeAt(1000);
        a.noiseSamples = c.samples;
        a.noiseLevel = c.level;
        decoder.OnAvgData(Ae(a));
        ASSERT_EQ(host.noise.size(), 1u);
        EXPECT_EQ(std::get<1>(host.noise[0]), c.pushed);
        EXPECT_EQ(std::get<3>(host.noise[0]), c.present);
    }
}

// The switch stops only the writing; both halves still reach the accumulators.
TEST(AvgDecode, DontWriteDataKeepsThePairUnwritten)
{
    FakeAcqHost host;
    host.dontWriteData = true;
    CAcqDecoder decoder(host);
    decoder.OnAvgData(Ae(AeAt(1000)));
    decoder.OnAvgAux(Aux(AuxAt(1000)));
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(host.contributions.size(), 2u);
}

// A refused record leaves no trace: it adds nothing and does not start the first interval. The
// state goes back to 1 before the second call, so only the unknown board 9 can cause that refusal.
TEST(AvgDecode, StoppedSystemAndUnknownDevicesDecodeNothing)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    host.state = 0;
    EXPECT_FALSE(decoder.OnAvgData(Ae(AeAt(1000))));
    host.state = 1;
    EXPECT_FALSE(decoder.OnAvgAux(Aux(AuxAt(1000), 0x00090001)));
    EXPECT_TRUE(host.contributions.empty());
    EXPECT_TRUE(host.firstIntervals.empty());
}

} // namespace
