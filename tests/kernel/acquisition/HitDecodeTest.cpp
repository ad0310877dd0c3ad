/*
 * Checks what CAcqDecoder::OnHit does with one hit: whether it is accepted, how its fields are
 * converted, and where it then goes. Each test encodes a hit, usually a changed GoodHit, passes it
 * to a decoder on a fresh FakeAcqHost and reads back the outcome and the host's vectors.
 * Acceptance comes first; the pre-filter and the write switch only decide whether an accepted hit
 * reaches storage, alarms and the data stream.
 */
#include "FakeAcqHost.h"
#include "common/NoValue.h"
#include "kernel/acquisition/CAcqDecoder.h"

#include <gtest/gtest.h>

namespace {

using Outcome = CAcqDecoder::HitOutcome;

// The default device, board 1 and module 2, is channel 1 under the fake's mapping, so it exists on
// the default host of four channels.
ParamRecord HitRecord(const acqenc::Hit& hit, std::uint32_t deviceId = acqenc::DeviceId(1, 2))
{
    return FromPayload(deviceId, acqenc::EncodeHit(hit));
}

// Meets every acceptance rule on a default host, so a test changes only the field it is about. The
// energy is not zero, which keeps the replacement by the squared amplitude out of the other tests.
acqenc::Hit GoodHit()
{
    acqenc::Hit h;
    h.duration = 100;
    h.amplitude = 300;
    h.rise = 20;
    h.counts = 7;
    h.energy = 5000;
    return h;
}

struct AcceptanceCase {
    const char* name;
    int state;
    std::uint32_t deviceId;
    std::uint16_t amplitude;
    std::uint16_t duration;
    std::uint16_t rise;
    std::uint16_t fraction;       // the hit's time is (1000 s, fraction µs)
    TAG_AETIME intervalStart;
    Outcome expected;
};

class HitAcceptance : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(HitAcceptance, KeepsOrDropsAsTheRulesSay)
{
    const AcceptanceCase& c = GetParam();
    FakeAcqHost host(8);
    host.state = c.state;
    // Lower than the fake's default, to put the limit between the table's 1000 and 1001.
    host.maxAmplitude = 1000;
    host.intervalStart = c.intervalStart;
    CAcqDecoder decoder(host);
    acqenc::Hit h = GoodHit();
    h.amplitude = c.amplitude;
    h.duration = c.duration;
    h.rise = c.rise;
    h.fraction = c.fraction;

    EXPECT_EQ(decoder.OnHit(HitRecord(h, c.deviceId)), c.expected);
    // An accepted hit must appear once in each of the three places and a dropped one in none, so a
    // partly handled hit fails the test.
    const std::size_t kept = c.expected == Outcome::Kept ? 1 : 0;
    EXPECT_EQ(host.stored.size(), kept);
    EXPECT_EQ(host.alarmed.size(), kept);
    EXPECT_EQ(host.WrittenOfKind(CAcqDecoder::KIND_EV_DATA).size(), kept);
}

constexpr std::uint32_t kDev = 0x00010002;
constexpr TAG_AETIME kStart{1000, 0};

// The rows sit on both sides of each limit. A rise may exceed the duration by 2: with 100, a rise
// of 102 passes and 103 does not. Device 0x00030001 maps to channel 8, one past the last of 8
// channels. With the interval starting at 998 s and lasting 1 s, a hit at 1000 s is exactly two
// intervals away and kept, while 1 µs more puts it outside.
INSTANTIATE_TEST_SUITE_P(
    Table, HitAcceptance,
    ::testing::Values(
        AcceptanceCase{"rise_duration_plus_2_kept", 1, kDev, 300, 100, 102, 0, kStart, Outcome::Kept},
        AcceptanceCase{"rise_duration_plus_3_dropped", 1, kDev, 300, 100, 103, 0, kStart, Outcome::RiseTooLong},
        AcceptanceCase{"rise_2_of_duration_0_kept", 1, kDev, 300, 0, 2, 0, kStart, Outcome::Kept},
        AcceptanceCase{"amplitude_0_paused_dropped", 3, kDev, 0, 100, 10, 0, kStart, Outcome::ZeroWhilePaused},
        AcceptanceCase{"amplitude_0_running_kept", 1, kDev, 0, 100, 10, 0, kStart, Outcome::Kept},
        AcceptanceCase{"amplitude_1_paused_kept", 3, kDev, 1, 100, 10, 0, kStart, Outcome::Kept},
        AcceptanceCase{"amplitude_at_largest_kept", 1, kDev, 1000, 100, 10, 0, kStart, Outcome::Kept},
        AcceptanceCase{"amplitude_above_largest_dropped", 1, kDev, 1001, 100, 10, 0, kStart,
                       Outcome::AmplitudeTooLarge},
        AcceptanceCase{"unknown_module_dropped", 1, 0x00010005, 300, 100, 10, 0, kStart, Outcome::UnknownChannel},
        AcceptanceCase{"channel_beyond_count_dropped", 1, 0x00030001, 300, 100, 10, 0, kStart,
                       Outcome::UnknownChannel},
        AcceptanceCase{"two_intervals_from_start_kept", 1, kDev, 300, 100, 10, 0, {998, 0}, Outcome::Kept},
        AcceptanceCase{"two_intervals_and_1us_dropped", 1, kDev, 300, 100, 10, 1, {998, 0}, Outcome::OutsideWindow},
        AcceptanceCase{"stopped_system_decodes_nothing", 0, kDev, 300, 100, 10, 0, kStart, Outcome::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HitDecode, FillsTheStoredRecordFieldByField)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    acqenc::Hit h = GoodHit();
    h.fraction = 40;
    h.ticks = 2;                               // 2 × 148 µs
    h.energy = 0x123456789ABCull;
    // The low byte is read as a signed offset to the base gain: 0xFE is -2, and 20 - 2 gives the
    // 18 expected below.
    h.flags = 0x4200 | 0x00FE;                 // flags A and D, gain offset −2
    ASSERT_EQ(decoder.OnHit(HitRecord(h, acqenc::DeviceId(1, 3))), Outcome::Kept);
    ASSERT_EQ(host.stored.size(), 1u);
    const TAG_EV_DATA_OUT& r = host.stored[0];
    EXPECT_EQ(r.sec, 1000u);
    // 40 µs of fraction plus 2 ticks of 148 µs make 336.
    EXPECT_EQ(r.usec, 336u);
    EXPECT_EQ(r.channel, 2);
    EXPECT_EQ(r.amplitude, 300);
    EXPECT_EQ(r.duration, 100u);
    EXPECT_EQ(r.riseTime, 20u);
    EXPECT_EQ(r.counts, 7);
    // The 48-bit energy is split into three 16-bit words, lowest first.
    EXPECT_EQ(r.energy[0], 0x9ABC);
    EXPECT_EQ(r.energy[1], 0x5678);
    EXPECT_EQ(r.energy[2], 0x1234);
    EXPECT_EQ(r.flags, HIT_FLAG_A | HIT_FLAG_D);
    EXPECT_EQ(r.gain, 18);
    EXPECT_TRUE(IsNoValue(r.x));
    EXPECT_TRUE(IsNoValue(r.y));
    EXPECT_TRUE(IsNoValue(r.z));
    EXPECT_EQ(r.reserved1, 0);

    // The same bytes go to the data stream, and the hit counts towards the limits.
    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_EV_DATA);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].body.size(), 52u);
    // These offsets pin the layout of the written record: the low byte of the duration at 12 and
    // the flags at 30. Moving a field in the struct breaks readers of the stream and fails here.
    EXPECT_EQ(written[0].body[12], 100);
    EXPECT_EQ(written[0].body[30], HIT_FLAG_A | HIT_FLAG_D);
    EXPECT_EQ(host.hitsWritten, std::vector<std::uint16_t>{7});
}

TEST(HitDecode, DurationZeroIsStoredAsOne)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    acqenc::Hit h = GoodHit();
    // The rise goes to 0 as well, so that the rise limit plays no part in this test.
    h.duration = 0;
    h.rise = 0;
    ASSERT_EQ(decoder.OnHit(HitRecord(h)), Outcome::Kept);
    EXPECT_EQ(host.stored.at(0).duration, 1u);
}

TEST(HitDecode, EnergyZeroBecomesTheLowWordOfTheSquaredAmplitude)
{
    struct Case {
        std::uint16_t amplitude;
        std::uint16_t expected;
    };
    // 300 squared is 90000, which does not fit 16 bits; the low word is 90000 - 65536 = 24464 and
    // the carry is lost, so the upper words stay 0. 255 squared is 65025 and still fits.
    for (const Case c : {Case{300, static_cast<std::uint16_t>(90000 & 0xFFFF)}, Case{255, 65025}, Case{0, 0}}) {
        FakeAcqHost host;
        CAcqDecoder decoder(host);
        acqenc::Hit h = GoodHit();
        h.amplitude = c.amplitude;
        h.energy = 0;
        ASSERT_EQ(decoder.OnHit(HitRecord(h)), Outcome::Kept);
        const TAG_EV_DATA_OUT& r = host.stored.at(0);
        EXPECT_EQ(r.energy[0], c.expected) << "amplitude " << c.amplitude;
        EXPECT_EQ(r.energy[1], 0);
        EXPECT_EQ(r.energy[2], 0);
    }
}

TEST(HitDecode, DontWriteDataStillStoresAndChecksAlarms)
{
    FakeAcqHost host;
    host.dontWriteData = true;
    CAcqDecoder decoder(host);
    ASSERT_EQ(decoder.OnHit(HitRecord(GoodHit())), Outcome::Kept);
    EXPECT_EQ(host.stored.size(), 1u);
    EXPECT_EQ(host.alarmed.size(), 1u);
    // The switch silences only the stream, and with it the count towards the limits, since nothing
    // was written.
    EXPECT_TRUE(host.written.empty());
    EXPECT_TRUE(host.hitsWritten.empty());
}

TEST(HitDecode, WaveformMarkComesFromTheChannelsWaveformState)
{
    FakeAcqHost host;
    host.wave.writeWaveforms = true;
    host.wave.recordsInput1 = true;
    host.wave.recordFlag = true;
    CAcqDecoder decoder(host);
    acqenc::Hit h = GoodHit();
    h.flags = 0x0800;
    decoder.OnHit(HitRecord(h));
    // The same channel state without the bit in the hit's own flags gives no mark, so both are
    // needed.
    h.flags = 0;
    decoder.OnHit(HitRecord(h));
    ASSERT_EQ(host.stored.size(), 2u);
    EXPECT_EQ(host.stored[0].flags, HIT_FLAG_WAVEFORM);
    EXPECT_EQ(host.stored[1].flags, 0);
}

// ---- pre-filter -----------------------------------------------------------------------------

TAGPreFilterData AmplitudeAtLeast(double low)
{
    // Zeroing leaves every other condition disabled, so this one alone decides.
    TAGPreFilterData p{};
    p.cond[0].key = 3;
    p.cond[0].enabled = 1;
    // Only the lower bound is switched on; there is no upper limit.
    p.cond[0].bounds[0] = COND_LOW_BOUND;
    p.cond[0].low[0] = low;
    return p;
}

struct PreFilterCase {
    const char* name;
    bool passMode;
    bool dropFromFile;
    bool skipStorage;
    std::uint16_t amplitude;
    bool stored;
    bool written;
};

class HitPreFilter : public ::testing::TestWithParam<PreFilterCase> {};

TEST_P(HitPreFilter, RejectedHitsAreDroppedFromFileOrStorageAsSet)
{
    const PreFilterCase& c = GetParam();
    FakeAcqHost host;
    host.usePrefilter = true;
    CAcqDecoder decoder(host);
    TAGPreFilterData p = AmplitudeAtLeast(100);
    p.passMode = c.passMode;
    p.dropFromFile = c.dropFromFile;
    p.skipStorage = c.skipStorage;
    decoder.SetPreFilter(p);
    acqenc::Hit h = GoodHit();
    h.amplitude = c.amplitude;
    // A hit the pre-filter rejects still counts as Kept, because the outcome reports acceptance
    // only.
    ASSERT_EQ(decoder.OnHit(HitRecord(h)), Outcome::Kept);
    EXPECT_EQ(host.stored.size(), c.stored ? 1u : 0u);
    // Alarms follow storage, not the file: a hit kept out of storage is not checked, even if it is
    // written.
    EXPECT_EQ(host.alarmed.size(), c.stored ? 1u : 0u);
    EXPECT_EQ(host.written.size(), c.written ? 1u : 0u);
}

// The two switches act separately on a rejected hit: dropFromFile withholds it from the stream,
// skipStorage from storage and alarms. With neither set, rejection has no effect. The lower bound
// is 100, so 150 meets the condition and 50 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, HitPreFilter,
    ::testing::Values(
        // Reject mode: hits that meet the conditions are rejected.
        PreFilterCase{"reject_match_drop_file", false, true, false, 150, true, false},
        PreFilterCase{"reject_match_skip_storage", false, false, true, 150, false, true},
        PreFilterCase{"reject_match_both", false, true, true, 150, false, false},
        PreFilterCase{"reject_match_neither_switch", false, false, false, 150, true, true},
        PreFilterCase{"reject_no_match_kept", false, true, true, 50, true, true},
        // Pass mode: hits that do not meet them are rejected.
        PreFilterCase{"pass_match_kept", true, true, true, 150, true, true},
        PreFilterCase{"pass_no_match_rejected", true, true, true, 50, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HitDecode, PreFilterRestsWhileNotInUse)
{
    FakeAcqHost host;
    host.usePrefilter = false;
    CAcqDecoder decoder(host);
    TAGPreFilterData p = AmplitudeAtLeast(100);
    // GoodHit has amplitude 300 and would be rejected from both places by these settings, as in
    // reject_match_both, if the filter were in use.
    p.dropFromFile = 1;
    p.skipStorage = 1;
    decoder.SetPreFilter(p);
    decoder.OnHit(HitRecord(GoodHit()));
    EXPECT_EQ(host.stored.size(), 1u);
    EXPECT_EQ(host.written.size(), 1u);
}

} // namespace
