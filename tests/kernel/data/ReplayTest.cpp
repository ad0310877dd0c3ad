// Replaying data files with D_LoadData: hit records old and new, the intervals timed by hits
// or by averaged records, the replay history, pacing, markers, pausing, and files that lie.
#include "LoadFixture.h"

#include "common/CMarkerTexts.h"
#include "common/NoValue.h"
#include "kernel/data/DataManCodes.h"

#include <cstring>
#include <ostream>
#include <string>

using namespace datatest;
using namespace std::chrono_literals;

namespace {

class ReplayTest : public LoadTest {
protected:
    // A second window on the graph list that notes channel 0's events of row `row` at every
    // interval end, as a graph window reads them.
    void WatchEvents(std::uint32_t row = 0)
    {
        // The handler reads the row while the interval-end message is being delivered, so it
        // records what a window sees at that moment and not the state after the replay. 9999 marks
        // an end at which no row was available; no test expects that value, so a missing row fails
        // the comparison.
        watcher = messenger.createTarget(
            [this, row](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam) {
                if (w == 0) {
                    const std::uint32_t* events = dm->D_GetAvgEvents(row);
                    eventsSeen.push_back(events ? events[0] : 9999);
                }
                return 1;
            });
        dm->RegisterHandler(HLIST_GRAPH, watcher, WM_QUERYDATA);
    }

    plat::Messenger::Handle watcher = 0;
    std::vector<std::uint32_t> eventsSeen;
};

// What one replay leaves behind, gathered so that two replays of different files can be compared
// field by field.
struct Outcome {
    std::vector<std::vector<TAG_EV_DATA_OUT>> located; // the hit storage at every interval end
    std::map<std::uint32_t, std::uint32_t> counters;
    std::vector<std::intptr_t> intervalEnds;
    std::uint32_t amplitudeMax = 0;
    std::int32_t energyMax = 0;
    std::uint32_t betweenMin = 0;
};

TEST_F(ReplayTest, AFileOfOldHitsReplaysLikeOneOfHitsWithoutZAndGain)
{
    // Intervals run from the first hit's time, kStart + 100 µs, in steps of 1 s. The first two
    // hits share interval 0, the third falls in interval 1, and the last two in interval 2, which
    // makes three interval ends.
    std::vector<TAG_EV_DATA_OUT> hits = {TimedHit(0, kStart, 100, 300), TimedHit(1, kStart, 500000, 250),
                                         TimedHit(0, kStart + 1, 200, 400), TimedHit(2, kStart + 2, 300000, 120),
                                         TimedHit(0, kStart + 2, 700000, 90)};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // The float fields carry the bit patterns of integers here, 100, 101 and so on for x and
        // -50, -51 and so on for y. A replay that converted them as float numbers would change the
        // bytes.
        hits[i].x = std::bit_cast<float>(std::int32_t(100 + i));
        hits[i].y = std::bit_cast<float>(std::int32_t(-50 - std::int32_t(i)));
    }
    StreamBuilder oldFile, newFile;
    for (TAG_EV_DATA_OUT hit : hits) {
        hit.z = 3.0f; // beyond the old record's 44 bytes: never read
        hit.gain = 33;
        oldFile.OldHit(hit);
        // The new file states outright what the replay has to fill in for an old record: no z and
        // a gain of 0.
        hit.z = NO_VALUE;
        hit.gain = 0;
        newFile.Hit(hit);
    }
    auto replay = [&](const StreamBuilder& stream, const char* name) {
        Outcome out;
        // The hit storage is copied at each interval end, because the comparison is made per
        // interval and not only on what is left at the end.
        kernel.onReadyNew = [&](unsigned) { out.located.push_back(StoredHits()); };
        // The messages of the first replay must go, or its interval ends would be counted again
        // for the second.
        graphMessages.clear();
        EXPECT_EQ(Load(OpenStream(stream, name), 1), 1);
        out.counters = kernel.counters;
        out.intervalEnds = IntervalEnds();
        out.amplitudeMax = dm->HitStatistics().amplitude.max;
        out.energyMax = dm->HitStatistics().energy.max;
        out.betweenMin = dm->HitStatistics().timeBetweenHits.min;
        return out;
    };
    const Outcome fromNew = replay(newFile, "new.qrd");
    const Outcome fromOld = replay(oldFile, "old.qrd");

    ASSERT_EQ(fromOld.located.size(), 3u);
    ASSERT_EQ(fromOld.located.size(), fromNew.located.size());
    for (std::size_t i = 0; i < fromOld.located.size(); ++i) {
        ASSERT_EQ(fromOld.located[i].size(), fromNew.located[i].size());
        // Compared as bytes, so the integer patterns in x and y and the fields filled in for old
        // records must match exactly.
        EXPECT_EQ(std::memcmp(fromOld.located[i].data(), fromNew.located[i].data(),
                              fromOld.located[i].size() * sizeof(TAG_EV_DATA_OUT)),
                  0);
        for (const TAG_EV_DATA_OUT& h : fromOld.located[i]) {
            EXPECT_TRUE(IsNoValue(h.z));
            EXPECT_EQ(h.gain, 0);
        }
    }
    EXPECT_EQ(fromOld.located[0].size(), 2u);
    EXPECT_EQ(fromOld.counters, fromNew.counters);
    EXPECT_EQ(fromOld.counters.at(0), 3u);
    EXPECT_EQ(fromOld.intervalEnds, fromNew.intervalEnds);
    EXPECT_EQ(fromOld.amplitudeMax, 400u);
    EXPECT_EQ(fromOld.amplitudeMax, fromNew.amplitudeMax);
    EXPECT_EQ(fromOld.energyMax, fromNew.energyMax);
    EXPECT_EQ(fromOld.betweenMin, fromNew.betweenMin);
    EXPECT_EQ(fromOld.betweenMin, 1000100u); // channel 0: 1,000,100 µs, then 1,699,800 µs
}

TEST_F(ReplayTest, RecordsNamingAMissingChannelOrBoardAreSkipped)
{
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    // Channels run from 0 to 3. The cases below take numbers well beyond the end, the largest
    // 16-bit value, and channel 4, the first one past the end.
    s.Hit(TimedHit(7, kStart));      // four channels only
    s.Hit(TimedHit(0xFFFF, kStart));
    TAG_CHAN_STATUS_OUT status{};
    status.channel = 99;
    status.statusType = 14;
    status.value[0] = 30;
    s.Add(KIND_CHAN_STATUS, status);
    TAG_COUNTERS_OUT counters{};
    counters.channel = 4;
    counters.sampleCount = 1;
    s.Add(KIND_COUNTERS, counters);
    TAG_EV_AVG_OUT avg{};
    avg.channel = 9;
    avg.gain = 12;
    s.Add(KIND_EV_AVG, avg);
    TAG_RADIO_PLAN_OUT radio{};
    radio.channel = 300;
    s.Add(KIND_RADIO_PLAN, radio);
    TAG_MODULE_STATE_OUT board{};
    board.subKind = MODULE_STATE_SERVICE;
    // Position 0 would become -1 when turned into an index, and 3 is the first one past the two
    // boards.
    for (std::uint16_t position : {0, 3, 0xFFFF}) { // two boards, counted from 1
        board.board = position;
        s.Add(KIND_MODULE_STATE, board);
    }
    board.board = 2;
    // The value holds two 16-bit halves: the low one, 1, is expected in entry 24 below and the
    // high one, 2, in entry 25.
    board.value[0] = 0x00020001;
    s.Add(KIND_MODULE_STATE, board);
    s.Hit(TimedHit(1, kStart));

    ASSERT_EQ(Load(OpenStream(s), 1), 1);
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(hardware.appliedStatus.empty());
    EXPECT_TRUE(hardware.currentGains.empty());
    // Two hits, one status, one counters, one averaged and one radio record, and three board
    // positions make nine. The valid hit at the end shows that the replay went on past all of
    // them.
    EXPECT_EQ(dm->LoadSkipped(), 9u);
    // Board position 2 fills the service slot of its board (slot 2 of four).
    const std::int32_t* service = dm->D_GetServData(0);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service[24], 1);
    EXPECT_EQ(service[25], 2);
    EXPECT_EQ(service[0], 0);
}

TEST_F(ReplayTest, AFileCutInsideItsLastRecordReplaysUpToTheLastCompleteOne)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 4; ++k)
        s.Hit(TimedHit(0, kStart + k));
    // The fourth hit keeps its beginning but loses its last 30 bytes, so its head can be read and
    // its body cannot.
    s.bytes.resize(s.bytes.size() - 30);
    BinaryFile& file = OpenStream(s);
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(kernel.counters.at(0), 3u);
    EXPECT_EQ(IntervalEnds().size(), 3u);
    EXPECT_EQ(kernel.times.back(), kStart + 2);
    // The file is left at the start of the incomplete record, not somewhere inside it.
    EXPECT_EQ(file.position(), kHeadBytes + s.positions[3]);
}

TEST_F(ReplayTest, TheHitOptionsKeepTheIntervalsMaxima)
{
    kernel.hitMaxOption = true;
    kernel.maxAmpOption = true;
    StreamBuilder s;
    TAG_EV_DATA_OUT loud = TimedHit(0, kStart, 0, 900);
    // The loudest hit has few counts and the hit with the most counts is the quietest. Each
    // maximum must bring the other value of its own hit, so (900, 4) and (300, 40) are expected;
    // maxima taken separately would give 900 with 40.
    loud.counts = 4;
    TAG_EV_DATA_OUT busy = TimedHit(0, kStart, 100, 300);
    busy.counts = 40;
    s.Hit(loud).Hit(busy).Hit(TimedHit(0, kStart, 200, 500));
    ASSERT_EQ(Load(OpenStream(s)), 1);
    EXPECT_EQ(dm->D_GetMaxAmp(0)[0], 900);
    EXPECT_EQ(dm->D_GetMaxMaxAmp(0)[0].x, 900);
    EXPECT_EQ(dm->D_GetMaxMaxAmp(0)[0].y, 4);
    EXPECT_EQ(dm->D_GetMaxCount(0)[0].x, 300);
    EXPECT_EQ(dm->D_GetMaxCount(0)[0].y, 40);
    EXPECT_EQ(dm->D_GetAvgEvents(0)[0], 3u);
    // The mean covers all three hits: (900 + 300 + 500) / 3.
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[0], 1700.0 / 3);
}

TEST_F(ReplayTest, AHitThreeAndAHalfIntervalsLaterComesAfterThreeSteps)
{
    WatchEvents();
    std::vector<std::uint32_t> rowsAtHit;
    // Notes how many intervals were already closed when a hit is counted. The second hit must find
    // 3, which shows that the steps come before the counting.
    kernel.onHit = [&](std::uint32_t) { rowsAtHit.push_back(dm->ReplayRows()); };
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    s.Hit(TimedHit(0, kStart + 3, 500000));
    ASSERT_EQ(Load(OpenStream(s)), 1);
    EXPECT_EQ(rowsAtHit, (std::vector<std::uint32_t>{0, 3}));
    // Each hit counts in the interval of its own time.
    EXPECT_EQ(eventsSeen, (std::vector<std::uint32_t>{1, 0, 0, 1}));
    EXPECT_EQ(IntervalEnds(), (std::vector<std::intptr_t>{0, 0, 0, 0}));
    EXPECT_EQ(kernel.times,
              (std::vector<std::int64_t>{kStart + 3, kStart + 3, kStart + 3, kStart + 3, kStart + 3}));
}

TEST_F(ReplayTest, TheHistoryKeeps61IntervalsAndStartsAgainAtRowZero)
{
    kernel.replayHistory = true;
    // Row 1 is watched because the last of the 63 hits, number 62 counted from 0, lands there: 62
    // - 61 = 1. The final check on the watched events thus reads the row after it was reused.
    WatchEvents(1);
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 63; ++k)
        s.Hit(TimedHit(0, kStart + k));
    std::vector<unsigned> readyNew;
    kernel.onReadyNew = [&](unsigned v) { readyNew.push_back(v); };
    ASSERT_EQ(Load(OpenStream(s), 1), 1);
    EXPECT_EQ(dm->Averages().Rows(), 61u);
    // With the history on, the graph windows hear once per filled history and not once per
    // interval: 61 rows in the first pass, then the remaining 63 - 61 = 2 at the end.
    EXPECT_EQ(IntervalEnds(), (std::vector<std::intptr_t>{61, 2}));
    EXPECT_EQ(GraphMessages().back(), (GraphMessage{DATALOADED, 0}));
    ASSERT_EQ(readyNew.size(), 63u);
    EXPECT_EQ(readyNew[0], 0u);
    EXPECT_EQ(readyNew[60], 60u);
    // Interval 61 is the first after the wrap and reports row 0 again.
    EXPECT_EQ(readyNew[61], 0u);
    EXPECT_EQ(readyNew[62], 1u);
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc"), (std::vector<Notice>{{"N_StopLoc", 1}}));
    // Interval 62 went to row 1 after the wrap; replaying with the history never pumps.
    EXPECT_EQ(eventsSeen.back(), 1u);
    EXPECT_EQ(kernel.pumps, 0);
    EXPECT_EQ(waited, 0ns);
}

TEST_F(ReplayTest, SpeedIndexThreeWaitsAQuarterOfTheSpeedIndexOnePause)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 3; ++k)
        s.Hit(TimedHit(0, kStart + k));
    BinaryFile& file = OpenStream(s);
    // Both runs use the same open file. A load starts reading at the file's current position, so
    // the file is set back to the first record after the head each time.
    auto pauseAt = [&](int speed) {
        kernel.speed = speed;
        waited = 0ns;
        file.seek(kHeadBytes);
        EXPECT_EQ(Load(file), 1);
        return waited;
    };
    const auto slow = pauseAt(1);
    const auto fast = pauseAt(3);
    // Three interval ends of 1 s: 500 ms each at index 1, 125 ms at index 3.
    EXPECT_EQ(slow, 1500ms);
    EXPECT_EQ(fast, 375ms);
    EXPECT_EQ(fast * 4, slow);
    EXPECT_GT(kernel.pumps, 0);
}

TEST_F(ReplayTest, MarkerTextsBeyondTheArrayAreIgnored)
{
    auto marker = [](std::uint32_t value, const std::string& text) {
        TAG_MARKER_TEXT_OUT m{};
        m.value = value;
        std::memcpy(m.text, text.data(), std::min(text.size(), sizeof m.text));
        return m;
    };
    StreamBuilder s;
    s.Add(KIND_MARKER_TEXT, marker(0, "first"));
    s.Add(KIND_MARKER_TEXT, marker(2, "\xC0\xE1"));            // Cyrillic in the home code page
    // The text fills the whole field. The reader has to stop at the field's size, as looking for a
    // terminator would run past it.
    s.Add(KIND_MARKER_TEXT, marker(1, std::string(68, 'z'))); // no terminator in the record
    // With three texts, index 3 is the first one outside. The next record has all 32 bits set,
    // which would look like -1 to a signed comparison.
    s.Add(KIND_MARKER_TEXT, marker(3, "beyond"));
    s.Add(KIND_MARKER_TEXT, marker(0xFFFFFFFF, "far beyond"));
    TAG_TIME_MARKER_OUT time{kStart + 90, 0, 7};
    s.Add(KIND_TIME_MARKER, time);
    CMarkerTexts texts;
    // The array must have its entries before the load, since a record replaces the text at its own
    // index and adds none. The records come in the order 0, 2, 1, so the index and not the order
    // decides the place.
    for (int n = 0; n < 3; ++n)
        texts.AddEmpty();
    ASSERT_EQ(Load(OpenStream(s), 0, &texts), 1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.At(0), "first");
    EXPECT_EQ(texts.At(1), std::string(68, 'z'));
    EXPECT_EQ(texts.At(2), "\u0410\u0431");
    // The marker is passed on in seconds from kStart: kStart + 90 gives 90.
    EXPECT_EQ(kernel.markers, (std::vector<std::int32_t>{90}));
    EXPECT_EQ(dm->LoadSkipped(), 2u);
    // Without an array every text is ignored.
    EXPECT_EQ(Load(OpenStream(s, "b.qrd"), 0, nullptr), 1);
}

TEST_F(ReplayTest, AveragedRecordsTimeTheIntervalsWithTheirGain)
{
    kernel.avgClock = true;
    WatchEvents();
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 4; ++k) {
        TAG_EV_AVG_OUT avg{};
        avg.sec = kStart + k;
        avg.usec = 100;
        avg.channel = 0;
        avg.events = 5;
        avg.amplitudeSum = 500;
        avg.noiseLevel = 40;
        avg.noiseSamples = 4;
        // Only the third record carries a gain. The 0 in the others must not be taken as a
        // setting, so the hardware gets a single change, and the row still shows 40 after the
        // fourth record.
        avg.gain = k == 2 ? 40 : 0;
        s.Add(KIND_EV_AVG, avg);
        s.Hit(TimedHit(0, kStart + k, 200)); // counted, but the averaged records time
    }
    ASSERT_EQ(Load(OpenStream(s)), 1);
    // Each interval shows the 5 events of its averaged record, not 6: the hit beside it goes to
    // the channel counter alone.
    EXPECT_EQ(eventsSeen, (std::vector<std::uint32_t>{5, 5, 5, 5}));
    EXPECT_EQ(dm->ReplayRows(), 4u);
    EXPECT_EQ(hardware.currentGains, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{0, 40}}));
    EXPECT_EQ(dm->D_GetAvgGain(0)[0], 40);
    EXPECT_EQ(dm->D_GetAvgGain(0)[1], 21); // the hardware's gain of channel 1
    // The sums are divided by their own counts: amplitude 500 / 5 events = 100, noise 40 / 4
    // samples = 10.
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[0], 100.0);
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[0], 10.0);
    EXPECT_EQ(kernel.counters.at(0), 4u);
}

// A file with a pause of two intervals (seconds 3 and 4 hold nothing), the intervals timed
// by hits or by averaged records, the modules' averaged records written or not.
struct PauseCase {
    const char* name;
    bool avgClock;
    bool averages;
    // Where each interval the windows hear of stands on the time axis.
    std::vector<std::uint32_t> placed;
};

// GoogleTest finds this function by argument lookup and prints the case's name instead of the
// bytes of the structure.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class ReplayPauseTest : public ReplayTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ReplayPauseTest, IntervalsInWhichTheModulesSentNothingAreNotPlaced)
{
    const PauseCase& c = GetParam();
    kernel.avgClock = c.avgClock;
    std::vector<std::uint32_t> placed;
    watcher = messenger.createTarget([&](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam) {
        // The place is read during the message, because without the history row 0 is used again
        // for the next interval.
        if (const std::uint32_t* at = dm->D_GetAvgIntervalNo(0); w == 0 && at)
            placed.push_back(at[0]);
        return 1;
    });
    dm->RegisterHandler(HLIST_GRAPH, watcher, WM_QUERYDATA);
    StreamBuilder s;
    // Seconds 3 and 4 are left out. The step from 2 to 5 still closes those two intervals, so
    // seven ends are heard for five seconds with data.
    for (std::uint32_t k : {0u, 1u, 2u, 5u, 6u}) {
        if (c.averages) {
            TAG_EV_AVG_OUT avg{};
            avg.sec = kStart + k;
            avg.usec = 100;
            avg.events = 1;
            s.Add(KIND_EV_AVG, avg);
        }
        s.Hit(TimedHit(0, kStart + k, 200));
    }
    ASSERT_EQ(Load(OpenStream(s)), 1);
    EXPECT_EQ(placed, c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ReplayPauseTest,
    ::testing::Values(PauseCase{"ByAveragedRecords", true, true, {0, 1, 2, INTERVAL_NOT_RECORDED, INTERVAL_NOT_RECORDED, 5, 6}},
                      PauseCase{"ByHits", false, true, {0, 1, 2, INTERVAL_NOT_RECORDED, INTERVAL_NOT_RECORDED, 5, 6}},
                      // Without the modules' records a quiet interval cannot be told from a
                      // pause: every one is placed.
                      PauseCase{"ByHitsWithoutAveragedRecords", false, false, {0, 1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, ChannelStatusRecordsSetThresholdAndGainFromTheCurrentRow)
{
    kernel.replayHistory = true;
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    s.Hit(TimedHit(0, kStart + 1)); // now at row 1
    TAG_CHAN_STATUS_OUT status{};
    status.sec = kStart + 1;
    status.channel = 2;
    // The two records differ in type: type 14 changes the gain of channel 2 and type 18 its
    // threshold, as the checks below show.
    status.statusType = 14;
    status.value[0] = 46;
    s.Add(KIND_CHAN_STATUS, status);
    status.statusType = 18;
    status.value[0] = 333;
    s.Add(KIND_CHAN_STATUS, status);
    s.Hit(TimedHit(0, kStart + 2)); // row 2 takes both
    ASSERT_EQ(Load(OpenStream(s)), 1);
    // Row 0 was closed before the change and keeps the old gain of 22. The new one is written from
    // row 1 through the last row, 60, so later rows have it without another record.
    EXPECT_EQ(kernel.GetGainHistory(2, 0), 22);
    EXPECT_EQ(kernel.GetGainHistory(2, 1), 46);
    EXPECT_EQ(kernel.GetGainHistory(2, 60), 46);
    EXPECT_EQ(dm->D_GetAvgGain(1)[2], 46);
    EXPECT_EQ(dm->D_GetAvgThresh(1)[2], 333u);
    EXPECT_EQ(dm->D_GetAvgGain(2)[2], 46);
    EXPECT_EQ(dm->D_GetAvgThresh(2)[2], 333u);
    EXPECT_EQ(hardware.refreshed, (std::vector<std::uint32_t>{2, 2}));
}

TEST_F(ReplayTest, APausedReplayResumesAtTheNextRecord)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 6; ++k)
        s.Hit(TimedHit(std::uint16_t(k % 4), kStart, 100000 * k));
    // Stops the reading from inside the third hit's own notification. That record is still
    // completed, so the replay pauses in front of the fourth, at index 3.
    kernel.onHit = [&](std::uint32_t) {
        std::uint32_t total = 0;
        for (auto& [ch, n] : kernel.counters)
            total += n;
        if (total == 3)
            kernel.reading = false;
    };
    BinaryFile& file = OpenStream(s);
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(dm->ResumePosition(), kHeadBytes + s.positions[3]);
    EXPECT_EQ(file.position(), kHeadBytes + s.positions[3]);
    EXPECT_TRUE(IntervalEnds().empty());

    kernel.onHit = nullptr;
    kernel.reading = true;
    file.seek(0); // the main program may have moved the file meanwhile
    // The third argument, 1, asks to go on instead of starting anew. Reading must resume at the
    // remembered position, not at the 0 the file was just moved to.
    ASSERT_EQ(dm->D_LoadData(&file, 0, 1, nullptr, 3), 1);
    // Six hits over channels 0, 1, 2, 3, 0, 1: none is lost and none counted twice across the
    // pause.
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 2}, {1, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(IntervalEnds().size(), 1u);
    // One of channel 0's two hits came before the pause and one after it, so the open interval
    // kept its sums.
    EXPECT_EQ(dm->D_GetAvgEvents(0)[0], 2u);
}

TEST_F(ReplayTest, OnlyAPausedReplayCanGoOn)
{
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    BinaryFile& file = OpenStream(s);
    // Nothing has been replayed yet, so there is nothing to go on with. The second attempt below
    // follows a replay that ran to its end, which leaves nothing to resume either; the counter
    // stays at 1.
    EXPECT_EQ(dm->D_LoadData(&file, 0, 1, nullptr, 3), 0);
    ASSERT_EQ(Load(file), 1);
    file.seek(kHeadBytes);
    EXPECT_EQ(dm->D_LoadData(&file, 0, 1, nullptr, 3), 0);
    EXPECT_EQ(kernel.counters.at(0), 1u);
}

TEST_F(ReplayTest, AnOlderHitCountsInTheCurrentIntervalAndTheClockKeepsItsLatestTime)
{
    WatchEvents();
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    s.Hit(TimedHit(0, kStart + 1, 500000));
    // By its time this hit belongs to the first interval, which the second hit has already closed.
    // It is added to the open one, giving 1 and then 2 events, and the reported time stays at
    // kStart + 1.
    s.Hit(TimedHit(0, kStart, 900000)); // out of order
    ASSERT_EQ(Load(OpenStream(s)), 1);
    EXPECT_EQ(eventsSeen, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(kernel.times.back(), kStart + 1);
}

TEST_F(ReplayTest, APauseDuringThePacingStopsAfterTheRecord)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 3; ++k)
        s.Hit(TimedHit(0, kStart + k));
    kernel.speed = 0;
    // The first pump during the pause clears the reading flag, as a user pressing pause would.
    kernel.onPump = [&] { kernel.reading = false; };
    BinaryFile& file = OpenStream(s);
    ASSERT_EQ(Load(file), 1);
    // The pause of 1 s ended at once; the record that ended the interval was taken.
    EXPECT_LT(waited, 1s);
    EXPECT_EQ(kernel.counters.at(0), 2u);
    // The first two hits are done, so going on starts with the third. Resuming at the second would
    // count it twice.
    EXPECT_EQ(dm->ResumePosition(), kHeadBytes + s.positions[2]);

    kernel.onPump = nullptr;
    kernel.reading = true;
    ASSERT_EQ(dm->D_LoadData(&file, 0, 1, nullptr, 3), 1);
    EXPECT_EQ(kernel.counters.at(0), 3u);
    // Two ends come from the second and third hits and one from the end of the file. The interval
    // whose pause was cut short is not closed a second time.
    EXPECT_EQ(IntervalEnds().size(), 3u);
}

TEST_F(ReplayTest, AReplayServingTheUserInterfaceRefusesToReenterALoader)
{
    StreamBuilder s;
    for (std::uint32_t k = 0; k < 3; ++k)
        s.Hit(TimedHit(0, kStart + k));
    BinaryFile& other = OpenStream(s, "other.qrd");
    TAG_EV_DATA_OUT hit{};
    std::vector<int> inner;
    // Each pump tries every loader on another file while the outer replay is still inside its own
    // load, then reads a single hit. That adds five answers per pump.
    kernel.onPump = [&] {
        inner.push_back(dm->D_LoadData(&other, 0, 0, nullptr, 3));
        inner.push_back(dm->D_LoadData(&other, 0, 1, nullptr, 3));
        inner.push_back(dm->D_LoadLocalData(&other, 3));
        inner.push_back(dm->D_UpdatePostWndMassiv(&other, 3));
        EXPECT_TRUE(dm->IsLoading());
        // Reading one hit is no loader: it stays possible.
        other.seek(kHeadBytes);
        inner.push_back(dm->H_ReadDataOnPosition(&other, &hit));
    };
    ASSERT_EQ(Load(OpenStream(s)), 1);
    ASSERT_FALSE(inner.empty());
    for (std::size_t i = 0; i < inner.size(); ++i)
        EXPECT_EQ(inner[i], i % 5 == 4 ? 1 : 0) << i;
    // The refused calls left the outer replay's counts alone.
    EXPECT_EQ(kernel.counters.at(0), 3u);
    EXPECT_FALSE(dm->IsLoading());
    // Once the replay is over, loading works again.
    kernel.onPump = nullptr;
    other.seek(kHeadBytes);
    EXPECT_EQ(dm->D_LoadLocalData(&other, 3), 1);
}

TEST_F(ReplayTest, NoFileAnswersZero)
{
    EXPECT_EQ(dm->D_LoadData(nullptr, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(dm->D_LoadLocalData(nullptr, 0), 0);
    EXPECT_EQ(dm->D_UpdatePostWndMassiv(nullptr, 0), 0);
    // A missing file is turned down before anything is counted.
    EXPECT_TRUE(kernel.counters.empty());
}

} // namespace
