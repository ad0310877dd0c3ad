#include "tools/module-emulator/HitGenerator.h"
#include "tools/module-emulator/WireFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using emu::DeviceRecord;
using emu::HitGenerator;
using emu::HitOptions;
using Clock = HitGenerator::Clock;

std::uint16_t word(const DeviceRecord& r, int k) { return emu::loadBe16(r.data.data() + 2 * k); }
std::uint32_t longAt(const DeviceRecord& r, int k) { return word(r, k) | std::uint32_t{word(r, k + 1)} << 16; }

TEST(HitGeneratorTest, HitRecordsHaveTheAcquisitionLayout) {
    HitOptions options;
    options.channels = 6;
    options.modulesPerBoard = 4;
    options.ratePerChannel = 0; // flat out
    options.maxHits = 600;
    options.threshold = 40;
    options.tickUs = 10;
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    EXPECT_EQ(generator.generate(start + std::chrono::seconds(1), 10000, records), 600u);
    EXPECT_TRUE(generator.finished());
    std::map<std::pair<int, int>, int> perDevice;
    for (const DeviceRecord& r : records) {
        EXPECT_EQ(word(r, 0), 0xAF01);
        EXPECT_EQ(word(r, 1), 0);
        EXPECT_EQ(word(r, 13), 0);
        EXPECT_EQ(word(r, 14), 0);
        const emu::HitValues hit = HitGenerator::decodeHit(r.data.data());
        EXPECT_EQ(hit.ticks, longAt(r, 3));
        EXPECT_GE(hit.duration, 1);
        EXPECT_GE(hit.amplitude, 40);
        EXPECT_LE(hit.amplitude, 8191);
        EXPECT_LE(hit.rise, hit.duration + 2);
        EXPECT_GT(hit.energy, 0u);
        EXPECT_LT(hit.energy, std::uint64_t{1} << 48);
        ++perDevice[{r.group, r.module}];
    }
    // Six channels: modules 1-4 of board 1, modules 1-2 of board 2, evenly served.
    ASSERT_EQ(perDevice.size(), 6u);
    EXPECT_EQ((perDevice[{1, 4}]), 100);
    EXPECT_EQ((perDevice[{2, 2}]), 100);
    EXPECT_EQ(perDevice.count({2, 3}), 0u);
}

TEST(HitGeneratorTest, SameSeedSameHits) {
    HitOptions options;
    options.ratePerChannel = 500;
    const auto start = Clock::now();
    HitGenerator a(options, start), b(options, start);
    std::vector<DeviceRecord> ra, rb;
    a.generate(start + std::chrono::milliseconds(500), 100000, ra);
    b.generate(start + std::chrono::milliseconds(500), 100000, rb);
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i)
        EXPECT_EQ(ra[i].data, rb[i].data);
    options.seed = 2;
    HitGenerator c(options, start);
    std::vector<DeviceRecord> rc;
    c.generate(start + std::chrono::milliseconds(500), 100000, rc);
    EXPECT_FALSE(rc.size() == ra.size() && rc[0].data == ra[0].data);
}

TEST(HitGeneratorTest, RateAndTimeStampsFollowTheClock) {
    HitOptions options;
    options.channels = 4;
    options.ratePerChannel = 200;
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::seconds(2), 1000000, records);
    // 4 channels x 200/s x 2 s = 1600 on average; a Poisson count stays well within this.
    EXPECT_GT(records.size(), 1400u);
    EXPECT_LT(records.size(), 1800u);
    for (const DeviceRecord& r : records)
        EXPECT_LE(HitGenerator::decodeHit(r.data.data()).ticks, 2000000u);
    EXPECT_GT(generator.nextDue(), start + std::chrono::seconds(2));
}

TEST(HitGeneratorTest, AveragedRecordsCloseEachPeriodAfterItsHits) {
    HitOptions options;
    options.channels = 2;
    options.modulesPerBoard = 2;
    options.ratePerChannel = 50;
    options.averagePeriodMs = 1000;
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::milliseconds(2500), 100000, records);
    std::vector<std::uint32_t> hitsInPeriod(2, 0);
    int boundaries = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DeviceRecord& r = records[i];
        const int channel = r.module - 1;
        if (word(r, 0) == 0xAF01) {
            EXPECT_LT(HitGenerator::decodeHit(r.data.data()).ticks, (boundaries / 4 + 1) * 1000000u);
            ++hitsInPeriod[channel];
        } else if (word(r, 0) == 0xAF31) {
            EXPECT_EQ(longAt(r, 2), (boundaries / 4 + 1) * 1000000u);
            EXPECT_EQ(word(r, 7), hitsInPeriod[channel]); // events of the period
            ASSERT_LT(i + 1, records.size());
            EXPECT_EQ(word(records[i + 1], 0), 0xAF51);
            EXPECT_EQ(longAt(records[i + 1], 2), longAt(r, 2)); // same time in both
            hitsInPeriod[channel] = 0;
            boundaries += 2;
        }
    }
    EXPECT_EQ(boundaries, 8); // two periods x two channels x two records
}

// A hit limit ends the hits, not the modules' periods: the period in progress at the last hit
// is still closed, so the averaged records count every hit; with neither left, nothing is due.
TEST(HitGeneratorTest, AveragedRecordsGoOnAfterTheHitLimit) {
    HitOptions options;
    options.channels = 2;
    options.modulesPerBoard = 2;
    options.ratePerChannel = 0;
    options.maxHits = 301;
    options.averagePeriodMs = 1000;
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::milliseconds(500), 100000, records);
    EXPECT_TRUE(generator.finished());
    EXPECT_EQ(records.size(), 301u);
    EXPECT_EQ(generator.nextDue(), start + std::chrono::seconds(1));
    generator.generate(start + std::chrono::milliseconds(2500), 100000, records);
    std::uint32_t counted = 0;
    int averaged = 0;
    for (const DeviceRecord& r : records)
        if (word(r, 0) == 0xAF31) {
            counted += word(r, 7);
            ++averaged;
        }
    EXPECT_EQ(averaged, 4) << "two periods closed on each channel";
    EXPECT_EQ(counted, 301u);

    options.averagePeriodMs = 0;
    HitGenerator plain(options, start);
    records.clear();
    plain.generate(start + std::chrono::seconds(3), 100000, records);
    EXPECT_EQ(records.size(), 301u);
    EXPECT_EQ(plain.nextDue(), Clock::time_point::max());
}

} // namespace

namespace {

// Three channels 500 mm apart, no random hits: only the calibrators speak.
HitOptions CalibratorLine()
{
    HitOptions options;
    options.channels = 3;
    options.ratePerChannel = 1e-9;
    options.sensorSpacingMm = 500;
    options.velocityMs = 5000;
    options.pulseAmplitude = 4000;
    options.attenuationDbPerM = 6;
    options.tickUs = 1;
    return options;
}

std::vector<emu::HitValues> HitsOf(const std::vector<DeviceRecord>& records, std::uint16_t module)
{
    std::vector<emu::HitValues> out;
    for (const DeviceRecord& r : records)
        if (word(r, 0) == 0xAF01 && r.module == module)
            out.push_back(HitGenerator::decodeHit(r.data.data()));
    return out;
}


TEST(HitGeneratorTest, ACalibratorPulseIsHeardByTheOthersTimedByDistance) {
    HitOptions options = CalibratorLine();
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    generator.setCalibrator(0, true, start + std::chrono::milliseconds(100));
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::milliseconds(2050), 1000, records);
    EXPECT_EQ(generator.pulses(), 2u); // 0.1 and 1.1 s: one a second until a speed comes
    const auto own = HitsOf(records, 1), near = HitsOf(records, 2), far = HitsOf(records, 3);
    ASSERT_EQ(own.size(), 2u);
    ASSERT_EQ(near.size(), 2u);
    ASSERT_EQ(far.size(), 2u);
    EXPECT_EQ(own[0].amplitude, 0);
    EXPECT_EQ(own[0].ticks, 100000u);
    EXPECT_EQ(near[0].ticks, 100000u + 100); // 0.5 m at 5000 m/s
    EXPECT_EQ(far[0].ticks, 100000u + 200);
    EXPECT_EQ(own[1].ticks, 1100000u);
    // Weaker with distance: 3 dB and 6 dB below the pulse.
    EXPECT_EQ(near[0].amplitude, std::lround(4000 * std::pow(10.0, -3.0 / 20)));
    EXPECT_EQ(far[0].amplitude, std::lround(4000 * std::pow(10.0, -6.0 / 20)));

    // Stopped, it fires no more; a speed of 10 gives a pulse every 2 s.
    generator.setCalibrator(0, false, start + std::chrono::milliseconds(2060));
    generator.setCalibratorSpeed(1, 10);
    generator.setCalibrator(1, true, start + std::chrono::milliseconds(3000));
    records.clear();
    generator.generate(start + std::chrono::milliseconds(7500), 1000, records);
    EXPECT_EQ(generator.pulses(), 5u); // 3, 5 and 7 s
    const auto emitted = HitsOf(records, 2);
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[1].ticks - emitted[0].ticks, 2000000u);
    EXPECT_EQ(HitsOf(records, 1).size(), 3u); // channel 0 now only listens
}

TEST(HitGeneratorTest, DeafChannelsAndSilentCalibrators) {
    HitOptions options = CalibratorLine();
    options.deafChannels = {2};
    options.silentCalibrators = {1};
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    generator.setCalibrator(0, true, start);
    generator.setCalibrator(1, true, start);
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::milliseconds(500), 1000, records);
    EXPECT_EQ(generator.pulses(), 1u);
    EXPECT_EQ(HitsOf(records, 1).size(), 1u);
    EXPECT_EQ(HitsOf(records, 2).size(), 1u);
    EXPECT_TRUE(HitsOf(records, 3).empty());
}

// A quiet channel sends no random hit, at a rate as at the unlimited one; a pulse still
// reaches it unless it is deaf too.
TEST(HitGeneratorTest, QuietChannelsSendOnlyThePulsesThatReachThem) {
    for (const double rate : {200.0, 0.0}) {
        SCOPED_TRACE(rate);
        HitOptions options = CalibratorLine();
        options.ratePerChannel = rate;
        options.quietChannels = {1, 2};
        options.deafChannels = {2};
        const auto start = Clock::now();
        HitGenerator generator(options, start);
        generator.setCalibrator(0, true, start);
        std::vector<DeviceRecord> records;
        generator.generate(start + std::chrono::milliseconds(500), 1000, records);
        EXPECT_GT(HitsOf(records, 1).size(), 10u) << "the channel that is not quiet";
        const auto quiet = HitsOf(records, 2);
        ASSERT_EQ(quiet.size(), 1u) << "the pulse alone";
        EXPECT_EQ(quiet[0].ticks, 100u);
        EXPECT_TRUE(HitsOf(records, 3).empty()) << "quiet and deaf";
    }
}

TEST(HitGeneratorTest, AveragedRecordsCarryEachChannelsNoise) {
    HitOptions options = CalibratorLine();
    options.averagePeriodMs = 1000;
    options.noiseLevels = {20, 200};
    const auto start = Clock::now();
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    generator.generate(start + std::chrono::milliseconds(1500), 1000, records);
    std::map<std::uint16_t, std::uint16_t> levels;
    for (const DeviceRecord& r : records)
        if (word(r, 0) == 0xAF31)
            levels[r.module] = word(r, 5); // the noise level
    EXPECT_EQ(levels[1], 20);
    EXPECT_EQ(levels[2], 200);
    EXPECT_EQ(levels[3], 20);
}

// A pause stops the modules in the middle of a period. Each averaged record counts the hits of
// its own period only: when the stop outlasts the period, the period's record is the first
// the modules send again, under its own time, and the next period's record counts the hits
// after the start; when the stop ends within the period, the period goes on and its record
// counts the hits before and after the stop.
struct HeldCase {
    const char* name;
    int stopMs, startMs; // from the generator's start
    std::vector<std::uint32_t> recordSeconds;
};

class HeldPeriods : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldPeriods, EachRecordCountsTheHitsOfItsPeriod) {
    HitOptions options;
    options.channels = 1;
    options.modulesPerBoard = 1;
    options.ratePerChannel = 200;
    options.averagePeriodMs = 1000;
    const auto start = Clock::now();
    const auto at = [start](int ms) { return start + std::chrono::milliseconds(ms); };
    HitGenerator generator(options, start);
    std::vector<DeviceRecord> records;
    generator.generate(at(GetParam().stopMs), 100000, records);
    generator.skipHeld(at(GetParam().stopMs), at(GetParam().startMs));
    generator.generate(at(GetParam().startMs + 1500), 100000, records);
    std::vector<std::uint32_t> hitTicks, recordSeconds;
    for (const DeviceRecord& r : records) {
        if (word(r, 0) == 0xAF01) {
            hitTicks.push_back(HitGenerator::decodeHit(r.data.data()).ticks);
        } else if (word(r, 0) == 0xAF31) {
            const std::uint32_t end = longAt(r, 2);
            recordSeconds.push_back(end / 1000000);
            const auto inPeriod = std::count_if(hitTicks.begin(), hitTicks.end(), [end](std::uint32_t t) {
                return t < end && t >= end - 1000000;
            });
            EXPECT_EQ(word(r, 7), static_cast<std::uint16_t>(inPeriod)) << "the record of " << end / 1000000 << " s";
        }
    }
    EXPECT_EQ(recordSeconds, GetParam().recordSeconds);
}

INSTANTIATE_TEST_SUITE_P(Stops, HeldPeriods,
                         testing::Values(HeldCase{"OutlastingThePeriod", 1400, 3600, {1, 2, 4, 5}},
                                         HeldCase{"WithinThePeriod", 1200, 1700, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
