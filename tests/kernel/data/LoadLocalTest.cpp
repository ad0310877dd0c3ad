// Reading a data file for location (D_LoadLocalData), its hit statistics and gain records
// (D_UpdatePostWndMassiv), and single hits read back by position (H_ReadDataOnPosition).
#include "LoadFixture.h"

#include "common/NoValue.h"

#include <bit>

using namespace datatest;

namespace {

class LoadLocalTest : public LoadTest {};

// A hundred hits a second on channel 1 for ten seconds and a third from `start`, with one
// record of each other kind in the last second.
StreamBuilder TenSecondsOfHits(std::uint32_t start)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 1030; ++k) {
        TAG_EV_DATA_OUT hit = TimedHit(1, start + k / 100, (k % 100) * 1000);
        hit.x = std::bit_cast<float>(std::int32_t(k));
        hit.y = std::bit_cast<float>(std::int32_t(2 * k));
        hit.z = std::bit_cast<float>(std::int32_t(3 * k));
        hit.reserved1 = 0x2222;
        hit.reserved3 = 0x3434;
        s.Hit(hit);
    }
    TAG_EV_AVG_OUT avg{};
    avg.channel = 2;
    avg.sec = start + 10;
    avg.usec = 300000;
    s.Add(KIND_EV_AVG, avg);
    TAG_TIME_MARKER_OUT marker{start + 12, 0, 1};
    s.Add(KIND_TIME_MARKER, marker);
    TAG_CHAN_STATUS_OUT status{};
    status.channel = 3;
    status.statusType = 14;
    status.value[0] = 26;
    s.Add(KIND_CHAN_STATUS, status);
    std::uint8_t sample[20] = {};
    const std::uint32_t sec = start + 10;
    std::memcpy(sample, &sec, sizeof sec);
    sample[8] = 1;  // channel 1
    sample[14] = 1; // input 1
    s.Add(34, sample);
    sample[8] = 9; // no such channel
    s.Add(34, sample);
    return s;
}

// The hits and records go to the location manager one averaging interval at a time: each
// second's hundred hits, then at the end the last second's thirty with the records that came
// with them.
TEST_F(LoadLocalTest, HitsAndRecordsGoToTheLocationManagerIntervalByInterval)
{
    const StreamBuilder s = TenSecondsOfHits(kStart);
    std::vector<std::size_t> sizesAtReadyNew;
    std::vector<TAG_EV_DATA_OUT> last;
    std::vector<std::uint32_t> lastPositions;
    std::uint32_t lastRecords[4] = {};
    kernel.onReadyNew = [&](unsigned) {
        last = StoredHits();
        sizesAtReadyNew.push_back(last.size());
        std::uint32_t n = 0;
        const std::uint32_t* positions = dm->D_GetEvPos(1, &n);
        lastPositions.assign(positions, positions + n);
        dm->D_GetAvgRecords(&lastRecords[0]);
        dm->D_GetStatusRecords(&lastRecords[1]);
        dm->D_GetExtRecords(&lastRecords[2]);
        dm->D_GetTimeMarkers(&lastRecords[3]);
    };

    ASSERT_EQ(dm->D_LoadLocalData(&OpenStream(s), 1), 1);
    std::vector<std::size_t> expected(10, 100);
    expected.push_back(30);
    EXPECT_EQ(sizesAtReadyNew, expected);
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyLoc").size(), 1u);
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc"), (std::vector<Notice>{{"N_StopLoc", 0}}));
    ASSERT_EQ(last.size(), 30u);
    // Coordinate flags 1 keep X and Y; the location output's words are cleared.
    EXPECT_EQ(std::bit_cast<std::int32_t>(last[0].x), 1000);
    EXPECT_EQ(std::bit_cast<std::int32_t>(last[0].y), 2000);
    EXPECT_TRUE(IsNoValue(last[0].z));
    EXPECT_EQ(last[0].reserved1, 0);
    EXPECT_EQ(last[0].reserved3, 0);
    ASSERT_EQ(lastPositions.size(), 30u);
    EXPECT_EQ(lastPositions[0], kHeadBytes + s.positions[1000]);
    for (std::uint32_t n : lastRecords)
        EXPECT_EQ(n, 1u);
    EXPECT_EQ(kernel.markers, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(hardware.appliedStatus.size(), 1u);
    EXPECT_EQ(dm->LoadSkipped(), 1u);
    EXPECT_DOUBLE_EQ(dm->H_GetSkValue(1), 50.0); // the energy statistics: energy 50, factor 1
}

// Read for location alone, a file gives the location manager the intervals, hits and file
// positions its replay gave it, and leaves the replay's rows as the replay left them.
TEST_F(LoadLocalTest, TheLocationManagerGetsTheIntervalsOfTheFilesReplay)
{
    const StreamBuilder s = TenSecondsOfHits(kStart);
    std::vector<std::vector<std::uint32_t>> batches;
    kernel.onReadyNew = [&](unsigned) {
        std::uint32_t n = 0;
        const std::uint32_t* positions = dm->D_GetEvPos(1, &n);
        batches.emplace_back(positions, positions + n);
    };
    ASSERT_EQ(Load(OpenStream(s, "replayed.qrd"), 1, nullptr, 1), 1);
    const std::vector<std::vector<std::uint32_t>> replayed = std::move(batches);
    const std::uint32_t rows = dm->ReplayRows();
    batches.clear();
    ASSERT_EQ(dm->D_LoadLocalData(&OpenStream(s, "located.qrd"), 1), 1);
    EXPECT_GT(replayed.size(), 1u);
    EXPECT_EQ(batches, replayed);
    EXPECT_EQ(dm->ReplayRows(), rows);
}

TEST_F(LoadLocalTest, TheHitStatisticsCoverEveryHitOfTheFile)
{
    kernel.replayHistory = false;
    StreamBuilder s;
    TAG_EV_DATA_OUT a = TimedHit(0, kStart, 0, 200);
    a.duration = 100;
    a.riseTime = 0; // counts as 1
    a.counts = 5;   // 50 per ms
    a.flags = 0x0123;
    a.x = std::bit_cast<float>(std::int32_t(-40));
    a.y = std::bit_cast<float>(std::int32_t(70));
    TAG_EV_DATA_OUT b = TimedHit(0, kStart, 250000, 50);
    b.duration = 0; // frequency 0: not a minimum
    b.riseTime = 10;
    b.counts = 9;
    b.x = NO_VALUE;
    b.y = std::bit_cast<float>(0xC46535FEu);
    TAG_EV_DATA_OUT c = TimedHit(1, kStart + 1, 0, 120);
    c.duration = 400;
    c.riseTime = 40;
    c.counts = 8; // 20 per ms
    c.x = std::bit_cast<float>(std::int32_t(15));
    c.y = NO_VALUE;
    s.Hit(a).Hit(b).OldHit(c);

    ASSERT_EQ(dm->D_UpdatePostWndMassiv(&OpenStream(s), 2), 1);
    const CHitStatistics& st = dm->HitStatistics();
    EXPECT_EQ(st.amplitude.min, 50u);
    EXPECT_EQ(st.amplitude.max, 200u);
    EXPECT_DOUBLE_EQ(st.amplitudeMicroVolts.max, 2000.0);
    EXPECT_EQ(st.amplitudeDb.min, 1); // RoundToInt(0.5)
    EXPECT_EQ(st.amplitudeDb.max, 2);
    EXPECT_EQ(st.averageFrequency.min, 20u);
    EXPECT_EQ(st.averageFrequency.max, 50u);
    EXPECT_EQ(st.flagsMax, 0x12u);
    EXPECT_DOUBLE_EQ(st.durationPerRise.max, 100.0);
    EXPECT_DOUBLE_EQ(st.durationPerRise.min, 0.0);
    EXPECT_DOUBLE_EQ(st.microVoltsPerRms.min, 2.0);
    EXPECT_EQ(st.locationX.min, -40);
    EXPECT_EQ(st.locationX.max, 15);
    EXPECT_EQ(st.locationY.min, 70);
    EXPECT_EQ(st.timeBetweenHits.min, 250000u);
    EXPECT_EQ(st.timeBetweenHits.max, 250000u);
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 2}, {1, 1}}));

    // The coordinate-statistics switch leaves the location out.
    kernel.coordStatistics = true;
    ASSERT_EQ(dm->D_UpdatePostWndMassiv(&OpenStream(s, "b.qrd"), 2), 1);
    EXPECT_EQ(dm->HitStatistics().locationX.max, 0);
    EXPECT_EQ(dm->HitStatistics().locationX.min, HitMinMax<std::int32_t>::Start());
}

class ReadOnPositionTest : public LoadTest {
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        auto gainRecord = [](std::uint16_t channel, std::uint32_t gain) {
            TAG_CHAN_STATUS_OUT r{};
            r.channel = channel;
            r.statusType = 14;
            r.value[0] = gain;
            return r;
        };
        s.Add(KIND_CHAN_STATUS, gainRecord(0, 30)); // 0
        s.Hit(TimedHit(0, kStart));                 // 1: gain 30
        s.Add(KIND_CHAN_STATUS, gainRecord(0, 40)); // 2
        s.OldHit(TimedHit(1, kStart));              // 3: no gain record of channel 1
        s.OldHit(TimedHit(0, kStart));              // 4: gain 40
        TAG_EV_DATA_OUT own = TimedHit(0, kStart);
        own.gain = 12;
        s.Hit(own);                                 // 5: its own gain
        s.Add(KIND_CHAN_STATUS, gainRecord(1, 50)); // 6: after every hit
        file = &OpenStream(s);
        ASSERT_EQ(dm->D_UpdatePostWndMassiv(file, 0), 1);
    }

    int ReadAt(std::size_t record, TAG_EV_DATA_OUT* hit)
    {
        file->seek(kHeadBytes + s.positions[record]);
        return dm->H_ReadDataOnPosition(file, hit);
    }

    StreamBuilder s;
    BinaryFile* file = nullptr;
};

TEST_F(ReadOnPositionTest, AHitTakesTheGainOfTheLastGainRecordOfItsChannelBeforeIt)
{
    const struct {
        std::size_t record;
        std::int32_t gain;
    } cases[] = {{1, 30}, {3, 0}, {4, 40}, {5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        TAG_EV_DATA_OUT hit{};
        ASSERT_EQ(ReadAt(c.record, &hit), 1);
        EXPECT_EQ(hit.gain, c.gain);
        EXPECT_EQ(hit.sec, kStart);
    }
    TAG_EV_DATA_OUT old{};
    ASSERT_EQ(ReadAt(3, &old), 1);
    EXPECT_EQ(old.channel, 1);
    EXPECT_TRUE(IsNoValue(old.z));
}

TEST_F(ReadOnPositionTest, OtherRecordsAndHitsCutShortAreRefused)
{
    TAG_EV_DATA_OUT hit{};
    EXPECT_EQ(ReadAt(0, &hit), 0);
    EXPECT_EQ(ReadAt(6, &hit), 0);
    // A hit whose body runs past the end of the file.
    StreamBuilder cut;
    cut.Hit(TimedHit(0, kStart));
    cut.bytes.resize(cut.bytes.size() - 10);
    BinaryFile& short_ = OpenStream(cut, "cut.qrd");
    EXPECT_EQ(dm->H_ReadDataOnPosition(&short_, &hit), 0);
    EXPECT_EQ(dm->H_ReadDataOnPosition(nullptr, &hit), 0);
    EXPECT_EQ(dm->H_ReadDataOnPosition(file, nullptr), 0);
}

} // namespace
