/*
 * Checks which packs of hits CCalibrResults files and what counts, statistics and qualities it
 * builds from them. The first hit of a pack is the emitter's and the later ones are the
 * receivers'; AddPack answers 1 for a filed pack and 0 for a refused one. The fixture's Prepare
 * has to allocate the storages and set the run state before anything is filed. The last test needs
 * no storages, since it only checks how single numbers turn into cell texts.
 */
#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrCellText.h"

#include "CalibrTestDoubles.h"
#include "FakeCalibrKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint16_t amplitude, std::uint32_t usec = 0, std::uint32_t rise = 10)
{
    return CalibrHit(channel, amplitude, usec, rise);
}

class CalibrResultsTest : public ::testing::Test {
protected:
    // Four channels of the system; channels 0, 1, 2 are members, 0 and 1 emit.
    void Prepare(std::uint32_t mode, std::uint32_t view = 0, std::uint32_t emitCount = 7)
    {
        settings_.emitCount = emitCount;
        // The -1 stands in the place of channel 3 and keeps it out of the members. A failed
        // ASSERT_TRUE leaves only this helper, so the calling test still runs on.
        ASSERT_TRUE(results_.PrepareStorages(4, {0, 1, 2, -1}, settings_, {0, 1}));
        results_.SetRunState(1, mode, view, 0);
    }
    int Pack(std::uint16_t emitter, std::uint16_t receiver, std::uint16_t amplitude, std::uint32_t usec = 200)
    {
        // The emitter's hit must come first. The array is a local copy, so whatever AddPack writes
        // into the records is lost here; tests that check those writes build their own hits.
        TAG_EV_DATA_OUT hits[2] = {Hit(emitter, 0), Hit(receiver, amplitude, usec)};
        return results_.AddPack(hits, 2, 0);
    }

    FakeCalibrKernel kernel_;
    // Tests that change a setting do it before Prepare, which hands the settings to
    // PrepareStorages.
    TAG_CLB_SETTINGS settings_ = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    // Members are built in the order of declaration, so the kernel must stand above the results
    // that are constructed from it.
    CCalibrResults results_{kernel_};
};

} // namespace

TEST_F(CalibrResultsTest, RefusedPacks)
{
    Prepare(1);
    TAG_EV_DATA_OUT one[1] = {Hit(0, 0)};
    EXPECT_EQ(results_.AddPack(one, 1, 0), 0);
    EXPECT_EQ(Pack(3, 1, 50), 0);  // the emitter's channel is no member
    EXPECT_EQ(Pack(2, 1, 50), 0);  // a member that does not emit has no raw block
    TAG_EV_DATA_OUT outside[2] = {Hit(0, 0), Hit(9, 50)};
    EXPECT_EQ(results_.AddPack(outside, 2, 0), 0); // a channel beyond the system
    // The pair 0 to 1 would be filed in mode 1, so the refusals from here on come from the run
    // state alone.
    results_.SetRunState(1, 2, 0, 0);
    EXPECT_EQ(Pack(0, 1, 50), 0); // mode 2 takes nothing
    results_.SetRunState(1, 0, 0, 0);
    EXPECT_EQ(Pack(0, 1, 50), 0); // the noise-test view takes nothing
    // Refused packs leave the pack counter untouched as well as the counts.
    EXPECT_EQ(results_.packCounter, 0u);
    EXPECT_EQ(results_.Count(1, 0, 0), 0u);
}

TEST_F(CalibrResultsTest, TheEighthPackWithSevenIsRefusedUntilTheStatisticsAreCleared)
{
    Prepare(1);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(Pack(0, 1, 50), 1) << i;
    EXPECT_EQ(Pack(0, 1, 50), 0);
    EXPECT_EQ(results_.Count(1, 0, 0), 7u);
    EXPECT_EQ(results_.Count(1, 0, 1), 7u);
    // Clearing empties the counts of the set, which makes room for new packs, but packCounter runs
    // on: 7 filed before and 1 after give 8.
    results_.ClearStatistics(1);
    EXPECT_EQ(results_.Count(1, 0, 0), 0u);
    EXPECT_EQ(Pack(0, 1, 50), 1);
    EXPECT_EQ(results_.Count(1, 0, 0), 1u);
    EXPECT_EQ(results_.packCounter, 8u);
}

TEST_F(CalibrResultsTest, AFileOfAnyEmissionCountKeepsAtMostTheOptionsMost)
{
    for (std::uint32_t count : {0u, 200u, 201u, 0xFFFFFFFFu}) {
        // Prepare runs again on the same object, so each round must replace the storages of the
        // round before; if they added up, the byte counts below would fail.
        Prepare(1, 0, count);
        EXPECT_EQ(results_.PackLimit(), std::clamp(count, 1u, 200u)) << count;
        // Two emitters of three members: counts and planes of three sets, raw blocks of two sets.
        const std::size_t k = results_.PackLimit();
        // With a limit of 1 this is 3 * 900 + 336 = 3036 bytes, and with 200 it is 2700 + 67200 =
        // 69900. Only the raw blocks grow with the limit.
        EXPECT_EQ(results_.StorageBytes(), 3 * (9 * 4 + 6 * 4 * 9 * 4) + 2 * 2 * 3 * 7 * k * 4) << count;
        EXPECT_EQ(results_.RequestedBytes(), results_.StorageBytes());
    }
}

TEST_F(CalibrResultsTest, TheCalibrationTestFilesIntoItsOwnSetUpToItsPulses)
{
    // The emission count stays 7, so the refusal of the third pack shows that testPulses is the
    // limit in this view.
    settings_.testPulses = 2;
    Prepare(0, 1);
    EXPECT_EQ(Pack(0, 1, 50), 1);
    EXPECT_EQ(Pack(0, 1, 50), 1);
    EXPECT_EQ(Pack(0, 1, 50), 0);
    EXPECT_EQ(results_.Count(0, 0, 1), 2u);
    EXPECT_EQ(results_.Count(1, 0, 1), 0u);
    EXPECT_FLOAT_EQ(results_.ParamQuality(2, 0), 0.0f); // no qualities in mode 0
    // The number of packs sits above the low eight bits, so two packs read as 0x200; bit 0 is left
    // for the overload flag.
    EXPECT_EQ(results_.GetChannelPackState(0), 2u << 8);
    EXPECT_EQ(results_.GetChannelPackState(2), 0u);
}

TEST_F(CalibrResultsTest, MeansTwelveAndFifteenGiveHalf)
{
    Prepare(1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Pack(0, 1, 12), 1);
        ASSERT_EQ(Pack(1, 0, 15), 1);
    }
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Median, 0, 1), 12.0f);
    // PairQualityOf takes the channel before the parameter, while ParamQuality below takes the
    // parameter first.
    const CCalibrResults::PairQuality q = results_.PairQualityOf(0, 2, CCalibrResults::Median);
    ASSERT_TRUE(q.computed);
    EXPECT_FLOAT_EQ(q.value, 0.5f);
    EXPECT_FLOAT_EQ(results_.ParamQuality(2, 0), 0.5f);
    // The text shows the quality times the scale: 0.5 * 5 = 2.5.
    EXPECT_EQ(CalibrCellText::Quality(q, 5), "2.5");
    // Three packs each way are not enough for a pair.
    results_.ClearStatistics(1);
    for (int i = 0; i < 3; ++i) {
        Pack(0, 1, 12);
        Pack(1, 0, 15);
    }
    EXPECT_FALSE(results_.PairQualityOf(0, 2, CCalibrResults::Median).computed);
}

TEST_F(CalibrResultsTest, ReceivedPulsesQuality)
{
    Prepare(1);
    // Emitter 0 sends 7 pulses that channels 1 and 2 hear; nobody else emits.
    for (int i = 0; i < 7; ++i) {
        TAG_EV_DATA_OUT hits[3] = {Hit(0, 0), Hit(1, 50, 200), Hit(2, 50, 300)};
        ASSERT_EQ(results_.AddPack(hits, 3, 0), 1);
    }
    EXPECT_EQ(results_.Count(1, 0, 1), 7u);
    // Channel 2 heard from emitter 0 and never emitted; channel 1 heard from emitter 0.
    const auto q1 = results_.PairQualityOf(1, 0, CCalibrResults::Median);
    ASSERT_TRUE(q1.computed);
    EXPECT_FLOAT_EQ(q1.value, 1.0f);
    // Channel 0 heard nothing from anyone: silent, "...".
    const auto q0 = results_.PairQualityOf(0, 0, CCalibrResults::Median);
    EXPECT_TRUE(q0.silent);
    EXPECT_EQ(CalibrCellText::Quality(q0, 5), "...");
}

TEST_F(CalibrResultsTest, OneMissedPulseIsForgiven)
{
    Prepare(1);
    for (int i = 0; i < 7; ++i) {
        // The seventh pulse goes to channel 2 instead of being dropped, because a pack with the
        // emitter alone would be refused and not counted as sent.
        TAG_EV_DATA_OUT hits[2] = {Hit(0, 0), Hit(i < 6 ? 1 : 2, 50, 200)};
        ASSERT_EQ(results_.AddPack(hits, 2, 0), 1);
    }
    EXPECT_EQ(results_.Count(1, 0, 1), 6u);
    const auto q = results_.PairQualityOf(1, 0, CCalibrResults::Median);
    ASSERT_TRUE(q.computed);
    // 6 of 7 would be 0.857 as a plain ratio; the single miss is not charged.
    EXPECT_FLOAT_EQ(q.value, 1.0f);
}

TEST_F(CalibrResultsTest, TimeOnTheAmplitudeMaximumAddsTheRiseTimeDifference)
{
    for (std::uint32_t onMaximum : {0u, 1u}) {
        settings_.timeOnMaximum = onMaximum;
        Prepare(1);
        TAG_EV_DATA_OUT hits[2] = {Hit(0, 0, 1000, 10), Hit(1, 50, 1200, 50)};
        hits[1].sec = 101; // a second later
        ASSERT_EQ(results_.AddPack(hits, 2, 0), 1);
        // Times are in milliseconds: 1 s and 200 usec make 1000.2, and the rise times add (50 -
        // 10) usec = 0.04. The second Prepare must start from empty statistics, or the mean of
        // both rounds would read 1000.22.
        EXPECT_NEAR(results_.Value(1, 1, CCalibrResults::Mean, 0, 1), onMaximum ? 1000.24 : 1000.2, 1e-3);
        EXPECT_EQ(hits[0].sec, 0u); // seconds made relative in the caller's records
        EXPECT_EQ(hits[1].sec, 1u);
    }
}

TEST_F(CalibrResultsTest, AnAmplitudeAbove100dBIsFlaggedInTheHitAndThePack)
{
    Prepare(1);
    TAG_EV_DATA_OUT hits[2] = {Hit(0, 0), Hit(1, 101)};
    ASSERT_EQ(results_.AddPack(hits, 2, 0), 1);
    EXPECT_EQ(hits[1].flags & 1, 1);
    EXPECT_EQ(hits[0].flags & 1, 0);
    // One pack in the upper part and the overload flag in bit 0. The flag reaches the emitter's
    // pack state although only the receiver's hit was too strong.
    EXPECT_EQ(results_.GetChannelPackState(0), (1u << 8) | 1u);
    EXPECT_FLOAT_EQ(results_.Raw(1, 0, 0, 6, 0), 8.0f + 1.0f);
}

TEST_F(CalibrResultsTest, RefineRecomputesFromTheValidRawValues)
{
    Prepare(1);
    // The mean is 120 / 4 = 30. The values come unsorted, and the median of an even count is the
    // middle of the two central ones, (20 + 30) / 2 = 25.
    for (std::uint16_t a : {10, 20, 60, 30})
        Pack(0, 1, a);
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Mean, 0, 1), 30.0f);
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Median, 0, 1), 25.0f);
    results_.RefineStatistics(1);
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Mean, 0, 1), 30.0f);
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Median, 0, 1), 25.0f);
    // Statistic 2 is the population sigma: the squared deviations 400, 100, 900 and 0 sum to 1400,
    // and 1400 / 4 = 350.
    EXPECT_NEAR(results_.Value(1, 2, 2, 0, 1), std::sqrt(350.0f), 1e-3);
    // A pair without valid entries reads zeros.
    EXPECT_FLOAT_EQ(results_.Value(1, 2, CCalibrResults::Mean, 0, 2), 0.0f);
}

TEST_F(CalibrResultsTest, NoiseLevelsAndResults)
{
    Prepare(0);
    results_.SetNoiseLevels(1, 25.5f, 1.5f);
    results_.SetNoiseLevels(3, 99, 99); // no member
    // A negative number addresses summary rows instead of a channel: -3 writes the level 20 into
    // both the means row and the sigma row, and the negative sigma reads back as 0.
    results_.SetNoiseLevels(-3, 20, -1.0f);
    EXPECT_FLOAT_EQ(results_.Asl(1), 25.5f);
    EXPECT_FLOAT_EQ(results_.MeansRow()[0], 20);
    EXPECT_FLOAT_EQ(results_.SigmaRow()[0], 20);
    EXPECT_FLOAT_EQ(results_.SigmaRow()[1], 0);
    // -7 reaches the channels too, so the level of channel 1 falls from 25.5 to 0.
    results_.SetNoiseLevels(-7, 0, 0);
    EXPECT_FLOAT_EQ(results_.Asl(1), 0);

    results_.SetNoiseResult(0, 1, 0.9f, 0.8f);
    results_.SetNoiseResult(1, 0x203, 0.2f, 0.8f);
    // This call takes channel 0 from status 1 back to 0 but leaves the 0x203 of channel 1
    // standing.
    results_.SetNoiseResult(-1, -1, 0, 0);
    EXPECT_EQ(results_.NoiseStatus(0), 0u);
    EXPECT_EQ(results_.NoiseStatus(1), 0x203u);
}

TEST(CalibrCellText, Texts)
{
    // Decimals shrink as the magnitude grows, whatever the sign: -5.5 keeps three, 12.345 one and
    // 1234.6 none. Tiny values collapse to a bare 0.
    struct ValueCase {
        float value;
        int statistic;
        const char* text;
    } values[] = {{0.005f, 0, "0"},  {0.0005f, 1, "0"},   {0.05f, 0, "0.050"}, {12.345f, 1, "12.3"},
                  {1234.6f, 0, "1235"}, {-5.5f, 0, "-5.500"}, {12.34f, 2, "12.3"}, {123.4f, 2, "123"}};
    for (const ValueCase& c : values)
        EXPECT_EQ(CalibrCellText::Value(c.value, c.statistic), c.text) << c.value;

    EXPECT_EQ(CalibrCellText::Count(4, 7, false, false), ">4<");
    EXPECT_EQ(CalibrCellText::Count(6, 7, false, false), "+");
    // A full count does not earn the plus when too few pulses were sent: 3 of 3 gives only a dot,
    // while 6 of 7 passes.
    EXPECT_EQ(CalibrCellText::Count(3, 3, false, false), ".");
    EXPECT_EQ(CalibrCellText::Count(7, 7, true, false), "(7)");
    EXPECT_EQ(CalibrCellText::Count(2, 7, false, true), "2");
    EXPECT_EQ(CalibrCellText::Count(0, 7, false, false), "");

    EXPECT_EQ(CalibrCellText::NoiseStatus(0), "...");
    EXPECT_EQ(CalibrCellText::NoiseStatus(1), "+");
    // The low bits 3 give the >< and the higher bits append their signs, 0x200 the ^ and 0x2000
    // the SH. With all six bits of 0x3F00 set, a single dash replaces the list.
    EXPECT_EQ(CalibrCellText::NoiseStatus(0x203), "><^");
    EXPECT_EQ(CalibrCellText::NoiseStatus(0x2003), "><SH");
    EXPECT_EQ(CalibrCellText::NoiseStatus(0x3F03), "-");
}
