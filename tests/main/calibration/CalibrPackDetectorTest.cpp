/*
 * Feeds hand-made hits to the pack detector and checks which of them are joined into packs and
 * which stay in storage. An emission opens a pack, and hits of other channels join it within the
 * largest travel time, distance divided by velocity. Without a flush, hits too close to the newest
 * one wait for the next call. The detector changes the storage it is given, so the tests refill it
 * before each run; finished packs go to a sink, whose return value accepts or refuses them.
 */
#include "main/calibration/CCalibrPackDetector.h"
#include "main/calibration/CCalibrResults.h"

#include "FakeCalibrKernel.h"

#include <gtest/gtest.h>

namespace {

// Microseconds beyond one second are carried over: 2000000 becomes second 12 and 0 microseconds.
// An amplitude of 0 stands for a module's own emission.
TAG_EV_DATA_OUT At(std::uint16_t channel, std::uint32_t usec, std::uint16_t amplitude, std::uint32_t sec = 10)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec + usec / 1000000;
    h.usec = usec % 1000000;
    h.channel = channel;
    h.amplitude = amplitude;
    h.duration = 100;
    h.riseTime = 5;
    return h;
}

class PackDetectorTest : public ::testing::Test {
protected:
    PackDetectorTest()
    {
        settings_.maxDistance = 1000; // 357 µs at 2800 m/s
        // Counts receptions without the opening hit, so 1 asks for packs of at least two hits.
        settings_.minReceivers = 1;
    }
    // Three members, the first two emit; hits are written per member.
    void Run(bool flush, bool gateOpen = true, bool viewOne = false)
    {
        // A new detector for each run reads the settings as they are now and starts without a dead
        // time left from the run before.
        CCalibrPackDetector detector(kernel_, CCalibrPackDetector::FromSettings(settings_));
        CCalibrPackDetector::Sink sink;
        // The pack is copied before the answer is given, so packs_ also holds the refused ones.
        // The copy is needed because the pointer belongs to the detector.
        sink.addPack = [this](TAG_EV_DATA_OUT* hits, std::uint32_t count, int) {
            packs_.emplace_back(hits, hits + count);
            return accept_ ? 1 : 0;
        };
        sink.packNumber = [this] { return std::uint32_t(packs_.size()); };
        detector.ProcessData(storage_, {true, true, false}, flush, gateOpen, viewOne, sink);
    }
    std::vector<std::uint16_t> Channels(std::size_t pack) const
    {
        std::vector<std::uint16_t> c;
        for (const TAG_EV_DATA_OUT& h : packs_[pack])
            c.push_back(h.channel);
        return c;
    }

    FakeCalibrKernel kernel_;
    TAG_CLB_SETTINGS settings_ = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    std::vector<std::vector<TAG_EV_DATA_OUT>> storage_{3};
    std::vector<std::vector<TAG_EV_DATA_OUT>> packs_;
    bool accept_ = true;
};

} // namespace

TEST_F(PackDetectorTest, AnEmissionAndItsReceptionsMakeOnePack)
{
    // The receptions come 100, 150 and 200 µs after the emission, all within 357 µs, so the second
    // hit of channel 1 is left out for its channel and not for its time.
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50), At(1, 150, 48)}; // the second hit of a channel does not join
    storage_[2] = {At(2, 200, 45)};
    Run(true);
    ASSERT_EQ(packs_.size(), 1u);
    EXPECT_EQ(Channels(0), (std::vector<std::uint16_t>{0, 1, 2}));
    // Everything was examined: nothing is kept.
    for (const auto& hits : storage_)
        EXPECT_TRUE(hits.empty());
}

TEST_F(PackDetectorTest, RecentHitsWaitForMoreDataUnlessFlushed)
{
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50)};
    // Being 0.4 s behind the newest hit is not old enough to be examined. In the second run this
    // hit is 0.55 s behind and is consumed; it joins nothing, since 357 µs after the emission have
    // long passed, and its channel does not emit.
    storage_[2] = {At(2, 400000, 45)}; // the newest, 0.4 s later
    Run(false);
    EXPECT_TRUE(packs_.empty());
    EXPECT_EQ(storage_[0].size(), 1u);
    EXPECT_EQ(storage_[1].size(), 1u);
    // More data arrive: the old hits are now examined, the new one waits.
    storage_[2].push_back(At(2, 950000, 45));
    Run(false);
    ASSERT_EQ(packs_.size(), 1u);
    EXPECT_EQ(Channels(0), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(storage_[2].size(), 1u); // 0.4 s hit consumed, 0.95 s kept
    EXPECT_EQ(storage_[2][0].usec, 950000u);
}

TEST_F(PackDetectorTest, PackSizeAndTheCalibrationTestView)
{
    // The opening hit comes on top of the two receivers. The first run has one reception and makes
    // no pack; the same hits suffice in the test view; the last run has all three hits but a
    // closed gate.
    settings_.minReceivers = 2; // three hits needed
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50)};
    Run(true);
    EXPECT_TRUE(packs_.empty());
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50)};
    Run(true, true, true); // one joined hit is enough in the test view
    EXPECT_EQ(packs_.size(), 1u);
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50)};
    storage_[2] = {At(2, 100, 50)};
    Run(true, false); // the gate is closed
    EXPECT_EQ(packs_.size(), 1u);
}

TEST_F(PackDetectorTest, OnlyAModulesOwnEmissionOpensAPack)
{
    // Both conditions are needed: channel 0 emits but its amplitude is not 0, and channel 2 has
    // amplitude 0 but does not emit. The hit on channel 1 follows channel 2's by 100 µs, so its
    // delay is not what prevents the pack.
    storage_[0] = {At(0, 0, 55)};     // a nonzero amplitude on an emitter
    storage_[2] = {At(2, 2000, 0)};   // a channel that does not emit
    storage_[1] = {At(1, 2100, 50)};
    Run(true);
    EXPECT_TRUE(packs_.empty());
}

TEST_F(PackDetectorTest, AmplitudeCriterion)
{
    // With this off, a hit of nonzero amplitude, here 60, can open a pack.
    settings_.moduleEmission = 0;
    settings_.ampCriterionOn = 1;
    settings_.ampTolerance = -3; // its size counts
    struct Case {
        std::uint16_t a0, a1, a2;
        bool passes;
    } cases[] = {{60, 50, 54, false}, {60, 50, 52, true}, {60, 50, 53, true}};
    // The second reception may exceed the first by up to 3: 54 is 4 above 50 and fails, 53 is
    // exactly 3 above and passes. A failure refuses the whole pack, although the first two hits
    // alone would be enough for one.
    for (const Case& c : cases) {
        packs_.clear();
        storage_[0] = {At(0, 0, c.a0)};
        storage_[1] = {At(1, 100, c.a1)};
        storage_[2] = {At(2, 200, c.a2)};
        Run(true);
        EXPECT_EQ(packs_.size(), c.passes ? 1u : 0u) << c.a2;
    }
}

TEST_F(PackDetectorTest, DeadTimeAfterAnAcceptedPack)
{
    // Delay 357 µs; an emission at 0 and another 500 µs later.
    auto write = [this] {
        // The second emission, at 500 µs, lies after the 357 µs of the first pack but before 357 +
        // 300 = 657. It is therefore lost when the dead time is on and opens its own pack when it
        // is off.
        storage_[0] = {At(0, 0, 0), At(0, 500, 0)};
        storage_[1] = {At(1, 100, 50), At(1, 600, 50)};
        storage_[2].clear();
    };
    write();
    Run(true);
    EXPECT_EQ(packs_.size(), 2u); // no dead time: the next emission opens at once
    packs_.clear();
    settings_.deadTime = 0x80000000u | 300; // 357 + 300 µs after the first opening are dropped
    write();
    Run(true);
    EXPECT_EQ(packs_.size(), 1u);
    packs_.clear();
    settings_.deadTime = 300; // the flag is off
    write();
    Run(true);
    EXPECT_EQ(packs_.size(), 2u);
}

TEST_F(PackDetectorTest, ARefusedPackLeavesItsHitsUnmarked)
{
    accept_ = false;
    storage_[0] = {At(0, 0, 0)};
    storage_[1] = {At(1, 100, 50)};
    // This late hit makes the first two old enough to be examined without a flush.
    storage_[2] = {At(2, 700000, 45)};
    Run(false);
    ASSERT_EQ(packs_.size(), 1u);
    EXPECT_EQ(storage_[2][0].reserved3, 0);
}

TEST(CalibrPackDetector, AVelocityOf0CountsAsOne)
{
    TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    s.velocity = 0;
    s.maxDistance = 7;
    // 7 mm at 1 m/s take 7 ms, or 7000 µs; counting 0 as 1 also avoids a division by zero. Below,
    // 1000 mm at 2800 m/s give 357.14 µs, cut to 357.
    EXPECT_EQ(CCalibrPackDetector::FromSettings(s).maxDelay, 7000u);
    s.velocity = 2800;
    s.maxDistance = 1000;
    EXPECT_EQ(CCalibrPackDetector::FromSettings(s).maxDelay, 357u);
}

TEST(CalibrPackDetector, PacksReachTheResultsAndTheirHitsCarryThePackNumber)
{
    FakeCalibrKernel kernel;
    TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    CCalibrResults results(kernel);
    ASSERT_TRUE(results.PrepareStorages(3, {0, 1, 2}, s, {0, 1, 2}));
    results.SetRunState(1, 1, 0, 0);
    CCalibrPackDetector detector(kernel, CCalibrPackDetector::FromSettings(s));
    CCalibrPackDetector::Sink sink;
    sink.addPack = [&](TAG_EV_DATA_OUT* h, std::uint32_t c, int) { return results.AddPack(h, c, 0); };
    // Reads the counter anew at each call, because AddPack may have moved it on since the last
    // pack.
    sink.packNumber = [&] { return results.packCounter; };
    std::vector<std::vector<TAG_EV_DATA_OUT>> storage(3);
    for (std::uint32_t k = 0; k < 3; ++k) {
        storage[0].push_back(At(0, k * 100000, 0));
        storage[1].push_back(At(1, k * 100000 + 100, 50));
        storage[2].push_back(At(2, k * 100000 + 120, 44));
    }
    storage[0].push_back(At(0, 2000000, 0)); // 1.8 s later: everything before is examined
    detector.ProcessData(storage, {true, true, true}, false, true, false, sink);
    // Three emissions 0.1 s apart give three packs, counted for the emitter itself as well as for
    // receiver 2. Each reception there has amplitude 44, so the mean is 44 too.
    EXPECT_EQ(results.Count(1, 0, 0), 3u);
    EXPECT_EQ(results.Count(1, 0, 2), 3u);
    EXPECT_FLOAT_EQ(results.Value(1, 2, CCalibrResults::Mean, 0, 2), 44.0f);
    ASSERT_EQ(storage[0].size(), 1u); // the last emission waits
    EXPECT_TRUE(storage[1].empty());
}
