// Records injected into the driver's data ring reach the decoders through the data thread,
// and the decoders reach the kernel's storages, the data file and the main frame.
#include "WiringFixture.h"

#include "common/NoValue.h"
#include "common/TagAlarm.h"
#include "common/TagEvAvgOut.h"
#include "common/TagPreFilterData.h"
#include "kernel/datawiring/CRecordDecoderLink.h"
#include "tests/platform/WavBuilder.h"

#include <algorithm>

using namespace wiring;

namespace {

acqenc::Hit MakeHit(std::uint32_t ticks, std::uint16_t amplitude, std::uint16_t duration = 100,
                    std::uint16_t rise = 10, std::uint64_t energy = 5000)
{
    acqenc::Hit h;
    h.ticks = ticks;
    h.amplitude = amplitude;
    h.duration = duration;
    h.rise = rise;
    h.counts = 7;
    h.energy = energy;
    return h;
}

std::uint64_t Energy(const TAG_EV_DATA_OUT& h)
{
    return std::uint64_t{h.energy[0]} | std::uint64_t{h.energy[1]} << 16 | std::uint64_t{h.energy[2]} << 32;
}

class DecodeWiringTest : public WiringTest {};

// Holds the data thread in the send of an alarm picture until released (bounded): hits
// injected meanwhile queue up, and the reader then takes them in one block.
class PictureGate {
public:
    void HoldAt(const Notice& n)
    {
        if (n.code != KN_SENDLDPICTURE)
            return;
        std::unique_lock lock(m_held);
        m_queued.wait_for(lock, std::chrono::seconds(20), [&] { return m_released; });
    }
    void Release()
    {
        {
            std::lock_guard lock(m_held);
            m_released = true;
        }
        m_queued.notify_all();
    }

private:
    std::mutex m_held;
    std::condition_variable m_queued;
    bool m_released = false;
};

} // namespace

TEST_F(DecodeWiringTest, HitsThroughTheDriverRingAreTestedStoredAndWritten)
{
    Build(2);
    OpenDataFile();
    StartGateway();

    struct Case {
        const char* what;
        acqenc::Hit hit;
        std::size_t length;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"rise = duration + 2", MakeHit(1000, 100, 10, 12), 30, true},
        {"rise = duration + 3", MakeHit(1100, 100, 10, 13), 30, false},
        {"duration 0, energy 0", MakeHit(1200, 50, 0, 0, 0), 30, true},
        {"two intervals + 1 us away", MakeHit(2000001, 100), 30, false},
        {"two intervals away, seconds carried", MakeHit(2000000, 100), 30, true},
        {"28-byte payload", MakeHit(1300, 100), 28, false},
        {"30-byte payload", MakeHit(1400, 100), 30, true},
        {"amplitude 0 while running", MakeHit(1500, 0, 10, 1, 0), 30, true},
    };
    for (const Case& c : cases)
        Inject(acqenc::EncodeHit(c.hit), 1, c.length);
    // The ring is read in order: once this hit is stored, every case above was decoded.
    Inject(acqenc::EncodeHit(MakeHit(1600, 77)), 2);
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 1; }));

    std::vector<acqenc::Hit> expected;
    for (const Case& c : cases)
        if (c.kept)
            expected.push_back(c.hit);
    const std::vector<TAG_EV_DATA_OUT> stored = Stored(0);
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const acqenc::Hit& h = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].channel, 0);
        EXPECT_EQ(stored[i].amplitude, h.amplitude);
        EXPECT_EQ(stored[i].duration, h.duration == 0 ? 1u : h.duration);
        EXPECT_EQ(stored[i].riseTime, h.rise);
        // Start 1,700,000,000 s; one tick is one microsecond.
        EXPECT_EQ(stored[i].sec, 1700000000u + h.ticks / 1000000);
        EXPECT_EQ(stored[i].usec, h.ticks % 1000000);
        const std::uint64_t energy = h.energy > 0 ? h.energy : (std::uint32_t{h.amplitude} * h.amplitude) & 0xFFFF;
        EXPECT_EQ(Energy(stored[i]), energy);
        EXPECT_EQ(stored[i].x, NO_VALUE);
    }

    // The stop writes what the buffer holds: the same hits, then the one on channel 1.
    link->EndCycle();
    const auto written = OfKind(FileRecords(), KIND_EV_DATA);
    ASSERT_EQ(written.size(), expected.size() + 1);
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(std::memcmp(written[i].body.data(), &stored[i], sizeof(TAG_EV_DATA_OUT)), 0) << i;
    EXPECT_EQ(written.back().as<TAG_EV_DATA_OUT>().channel, 1);
    EXPECT_EQ(link->DataMan().HitsWritten(), expected.size() + 1);
}

TEST_F(DecodeWiringTest, TheAveragedPairIsWrittenAndEndsTheCycleWithTheIntervalAlarm)
{
    Build(2);
    OpenDataFile();
    // Alarm 0: at least 3 events in an interval, with a marker.
    TAG_ALARM alarm{};
    alarm.enabled = 1;
    alarm.sendMarker = 1;
    alarm.cond[0].key = 27;
    alarm.cond[0].enabled = 1;
    alarm.cond[0].bounds[0] = COND_LOW_BOUND;
    alarm.cond[0].low[0] = 3;
    ASSERT_EQ(kernel->H_UpdateAlarmStorage(1, &alarm), 1);
    StartGateway();

    // The first averaged records start the interval at 0.1 s; 0.7 s is more than half an
    // interval (of 1 s) later and ends it.
    InjectAverages(1, 100000, 5);
    InjectAverages(2, 100000, 2);
    for (std::uint32_t t : {200000u, 300000u, 400000u})
        Inject(acqenc::EncodeHit(MakeHit(t, 300)), 1);
    InjectAverages(1, 700000, 1);
    InjectAverages(2, 700000, 1);
    Inject(acqenc::EncodeHit(MakeHit(800000, 77)), 2);
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 1; }));

    EXPECT_EQ(NoticesOf(KN_READYNEW).size(), 1u);
    {
        std::lock_guard guard(link->DataMan().Lock());
        const std::uint32_t* events = link->DataMan().D_GetAvgEvents(0);
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(events[0], 5u);
        EXPECT_EQ(events[1], 2u);
        // The interval now starts at the record that ended the last one.
        EXPECT_EQ(link->DataMan().Settings().IntervalStart().usec, 700000);
    }
    // The hits of the ended cycle were handed to the windows and let go.
    EXPECT_TRUE(Stored(0).empty());
    // Channel 0 (number 1) had 5 events: the interval alarm fired for it once, with its items.
    const auto markers = NoticesOf(KN_SENDALARMMARKER);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].block, (std::vector<std::uint32_t>{0, 4, 27, 5}));

    link->EndCycle();
    const auto averaged = OfKind(FileRecords(), KIND_EV_AVG);
    ASSERT_EQ(averaged.size(), 4u);
    const TAG_EV_AVG_OUT first = averaged[0].as<TAG_EV_AVG_OUT>();
    EXPECT_EQ(first.channel, 0);
    EXPECT_EQ(first.sec, 1700000000u);
    EXPECT_EQ(first.usec, 100000u);
    EXPECT_EQ(first.events, 5);
    EXPECT_EQ(first.noiseSamples, 100);
    EXPECT_EQ(first.durationSum, 500u);
    EXPECT_EQ(first.tigSum, 500u);
    EXPECT_DOUBLE_EQ(first.energy, 5000.0);
    EXPECT_EQ(averaged[1].as<TAG_EV_AVG_OUT>().channel, 1);
    EXPECT_EQ(averaged[3].as<TAG_EV_AVG_OUT>().usec, 700000u);
    EXPECT_EQ(OfKind(FileRecords(), KIND_EV_DATA).size(), 4u);
}

TEST_F(DecodeWiringTest, HitAlarmsReachTheMainFrameWithTheDataManagerFree)
{
    Build(2);
    const std::vector<std::uint8_t> sound = WavBuilder::goodSound();
    TempDir::WriteAll(dir / "alarm.wav", sound);
    const std::string soundPath = (dir / "alarm.wav").string();
    TAG_ALARM alarms[2] = {};
    // Alarm 0: amplitude of at least 500 ADC units; picture 7, a marker and a sound.
    alarms[0].enabled = 1;
    alarms[0].sendMarker = 1;
    alarms[0].picture = 7;
    alarms[0].playSound = 1;
    std::memcpy(alarms[0].soundFile, soundPath.c_str(), soundPath.size() + 1);
    alarms[0].cond[0].key = 3;
    alarms[0].cond[0].enabled = 1;
    alarms[0].cond[0].bounds[0] = COND_LOW_BOUND;
    alarms[0].cond[0].low[0] = 500;
    // Alarm 1: the main program's command 40.
    alarms[1].enabled = 1;
    alarms[1].picture = 9;
    alarms[1].cond[0].key = 40;
    alarms[1].cond[0].enabled = 1;
    ASSERT_EQ(kernel->H_UpdateAlarmStorage(2, alarms), 1);
    kernel->H_SetSound(1);
    // The main frame reads the data manager while it handles the alarm: the data thread must
    // have let go of its lock for the send, or this would never return.
    std::atomic<int> reads{0};
    OnFrame([&](const Notice& n) {
        if (n.code != KN_SENDALARMMARKER)
            return;
        std::lock_guard guard(link->DataMan().Lock());
        reads += static_cast<int>(link->DataMan().ChannelCount());
    });
    StartGateway();

    Inject(acqenc::EncodeHit(MakeHit(1000, 600)), 1);
    Inject(acqenc::EncodeHit(MakeHit(1100, 100)), 2);
    Inject(acqenc::EncodeHit(MakeHit(1200, 700)), 2);
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDALARMMARKER).size() == 2; }));

    const auto pictures = NoticesOf(KN_SENDLDPICTURE);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].block, (std::vector<std::uint32_t>{0, 3, 7}));
    const auto markers = NoticesOf(KN_SENDALARMMARKER);
    EXPECT_EQ(markers[0].block, (std::vector<std::uint32_t>{0, 4, 3, 600}));
    EXPECT_EQ(markers[1].block, (std::vector<std::uint32_t>{0, 4, 3, 700}));
    EXPECT_EQ(reads.load(), 4);
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 2; }));
    // The alarm's sound, read when the alarms were stored, is played from memory.
    ASSERT_TRUE(WaitUntil([&] { return !player.requests().empty(); }));
    EXPECT_EQ(player.requests()[0].kind, plat::RecordingSoundPlayer::Request::Kind::ImageAndWait);
    EXPECT_EQ(player.requests()[0].imageSize, sound.size());

    // The kernel's own exports reach the same alarm sets.
    TAG_EV_DATA_OUT hit = Stored(1)[1];
    EXPECT_EQ(kernel->H_AlarmProcessing(&hit, 0), 0); // the last enabled alarm is the command one
    EXPECT_EQ(kernel->H_CommandProcessing(40), 1);
    EXPECT_EQ(kernel->H_CommandProcessing(41), 0);
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDLDPICTURE).size() == 4; }));
    EXPECT_EQ(NoticesOf(KN_SENDLDPICTURE).back().block, (std::vector<std::uint32_t>{1, 3, 9}));
}

// The hits of one block that fire an alarm reach the main frame in one send, each picture and
// marker in the order it fired: the data thread waits on the frame once per block, not once
// per hit.
TEST_F(DecodeWiringTest, AlarmsFiredInOneBlockReachTheMainFrameInOneSendInTheirOrder)
{
    Build(2);
    TAG_ALARM alarm{};
    alarm.enabled = 1;
    alarm.sendMarker = 1;
    alarm.picture = 7;
    alarm.cond[0].key = 3;
    alarm.cond[0].enabled = 1;
    alarm.cond[0].bounds[0] = COND_LOW_BOUND;
    alarm.cond[0].low[0] = 500;
    ASSERT_EQ(kernel->H_UpdateAlarmStorage(1, &alarm), 1);
    // The frame holds the data thread in the send of the first hit's alarm until three more
    // hits are queued: the reader then takes those three in one block.
    PictureGate gate;
    OnFrame([&](const Notice& n) { gate.HoldAt(n); });
    StartGateway();
    Inject(acqenc::EncodeHit(MakeHit(1000, 650)), 2);
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDLDPICTURE).size() == 1; }));
    for (std::uint16_t amplitude : {600, 100, 700})
        Inject(acqenc::EncodeHit(MakeHit(1000 + amplitude, amplitude)), 2);
    gate.Release();
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDALARMMARKER).size() == 3; }));
    // One send for the first hit's block, one for the three that came together.
    EXPECT_EQ(batches.load(), 2);
    const auto markers = NoticesOf(KN_SENDALARMMARKER);
    EXPECT_EQ(markers[0].block, (std::vector<std::uint32_t>{0, 4, 3, 650}));
    EXPECT_EQ(markers[1].block, (std::vector<std::uint32_t>{0, 4, 3, 600}));
    EXPECT_EQ(markers[2].block, (std::vector<std::uint32_t>{0, 4, 3, 700}));
    std::vector<int> order;
    for (const Notice& n : Notices())
        if (n.code == KN_SENDALARMMARKER || n.code == KN_SENDLDPICTURE)
            order.push_back(n.code);
    EXPECT_EQ(order, (std::vector<int>{KN_SENDLDPICTURE, KN_SENDALARMMARKER, KN_SENDLDPICTURE, KN_SENDALARMMARKER,
                                       KN_SENDLDPICTURE, KN_SENDALARMMARKER}));
    // The hits themselves are all stored.
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 4; }));
}

// A block whose alarms fill more than one batch (each hit here fires a picture and a marker
// naming four conditions) reaches the frame in several sends, every picture and marker once,
// in order, each batch whole.
TEST_F(DecodeWiringTest, ABlockOfMoreAlarmsThanOneBatchHoldsReachesTheMainFrameWhole)
{
    Build(2);
    TAG_ALARM alarm{};
    alarm.enabled = 1;
    alarm.sendMarker = 1;
    alarm.picture = 7;
    for (TAG_ALARM_COND& cond : alarm.cond) {
        cond.key = 3;
        cond.enabled = 1;
        cond.bounds[0] = COND_LOW_BOUND;
        cond.low[0] = 500;
    }
    ASSERT_EQ(kernel->H_UpdateAlarmStorage(1, &alarm), 1);
    // The frame holds the data thread in the first hit's picture until the rest are queued,
    // so that the reader takes them in one block.
    PictureGate gate;
    OnFrame([&](const Notice& n) { gate.HoldAt(n); });
    StartGateway();
    const auto amplitudeOf = [](std::uint32_t n) { return static_cast<std::uint16_t>(501 + n % 400); };
    Inject(acqenc::EncodeHit(MakeHit(1000, amplitudeOf(0))), 2);
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDLDPICTURE).size() == 1; }));
    constexpr std::uint32_t kHits = 1200;
    for (std::uint32_t n = 1; n < kHits; ++n)
        Inject(acqenc::EncodeHit(MakeHit(1000 + n, amplitudeOf(n))), 2);
    gate.Release();
    ASSERT_TRUE(WaitUntil([&] { return NoticesOf(KN_SENDALARMMARKER).size() == kHits; }));
    EXPECT_GE(batches.load(), 3);
    const auto markers = NoticesOf(KN_SENDALARMMARKER);
    for (std::uint32_t n = 0; n < kHits; ++n) {
        const std::uint32_t a = amplitudeOf(n);
        ASSERT_EQ(markers[n].block, (std::vector<std::uint32_t>{0, 10, 3, a, 3, a, 3, a, 3, a})) << n;
    }
    std::vector<int> order;
    for (const Notice& n : Notices())
        if (n.code == KN_SENDALARMMARKER || n.code == KN_SENDLDPICTURE)
            order.push_back(n.code);
    ASSERT_EQ(order.size(), 2 * kHits);
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i % 2 == 0 ? KN_SENDLDPICTURE : KN_SENDALARMMARKER) << i;
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == kHits; }));
}

TEST_F(DecodeWiringTest, ADeadModuleIsSwitchedOffAndItsBoxLeavesTheRecordsFlowing)
{
    Build(2);
    StartGateway();
    prompt.Hold();

    // Board state with the dead-module mask (bits 16 … 47 of the values) naming module 1.
    const std::uint32_t values[6] = {0, 0, 0, 1u << 16, 0, 0};
    Inject(acqenc::EncodeBoardValues(acqenc::CODE_MODULE_STATE, values), 0);
    ASSERT_TRUE(WaitUntil([&] { return prompt.Open() == 1; }));
    // The box is open on the UI thread, and the data thread goes on decoding.
    Inject(acqenc::EncodeHit(MakeHit(1000, 90)), 2);
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 1; }));
    EXPECT_EQ(prompt.Open(), 1);

    // (The missing configuration file of the start-up asked its own question before.)
    std::vector<GatedPrompt::Question> questions;
    for (const auto& q : prompt.Questions())
        if (q.caption == "Hardware I/O error.")
            questions.push_back(q);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].onUiThread);
    EXPECT_EQ(questions[0].text, "Module 1/01 dead and turned off!");
    EXPECT_NE(questions[0].type & plat::MB_ICONERROR, 0u);
    EXPECT_TRUE(ConsoleHas(questions[0].text));
    EXPECT_EQ(kernel->H_IsChannelEnabled(0), 0);
    EXPECT_EQ(kernel->H_IsChannelEnabled(1), 1);
    const auto calls = device.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Stop(0x00010001)"), calls.end());
    EXPECT_EQ(NoticesOf(KN_UPDATEVIEWBAR).size(), 1u);
    prompt.Release();
}

TEST_F(DecodeWiringTest, ThePreFilterGoesToTheModulesAndSortsTheKernelsHits)
{
    Build(3);
    OpenDataFile();
    TAGPreFilterData pf{};
    pf.dropFromFile = 1;
    // Condition 1: channel numbers 2 … 3; condition 2 (AND): amplitude from 100.
    pf.cond[0].key = 2;
    pf.cond[0].enabled = 1;
    pf.cond[0].bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    pf.cond[0].low[0] = 2;
    pf.cond[0].high[0] = 3;
    pf.cond[1].key = 3;
    pf.cond[1].enabled = 1;
    pf.cond[1].bounds[0] = COND_LOW_BOUND;
    pf.cond[1].low[0] = 100;
    kernel->D_UsePrefilter(1);
    kernel->D_SetPreFilter(&pf);
    device.clear();
    kernel->D_StartPreFilter();

    const std::vector<std::string> expected = {
        "PrefPrmType(0x00000000,0,2)",
        // Channel 1 lies outside the channel range; channels 2 and 3 hear their own module.
        "PrefPrmRange(0x00010001,0,0,0)",
        "PrefPrmRange(0x00010002,0,2,2)",
        "PrefPrmRange(0x00010003,0,3,3)",
        "PrefPrmType(0x00000000,1,0)",
        "PrefPrmRange(0x00000000,1,100,-1)",
        "PrefMask(0x00000000,0,7)",
        "PrefFlags(0x00000000,3)",
    };
    EXPECT_EQ(device.calls(), expected);

    StartGateway();
    Inject(acqenc::EncodeHit(MakeHit(1000, 150)), 1); // channel 1: kept
    Inject(acqenc::EncodeHit(MakeHit(1100, 150)), 2); // channel 2, amplitude 150: rejected
    Inject(acqenc::EncodeHit(MakeHit(1200, 90)), 3);  // amplitude below 100: kept
    ASSERT_TRUE(WaitUntil([&] { return Stored(2).size() == 1; }));
    // Skip-storage is off: the rejected hit is still stored; drop-from-file keeps it out of the file.
    EXPECT_EQ(Stored(1).size(), 1u);
    link->EndCycle();
    const auto written = OfKind(FileRecords(), KIND_EV_DATA);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].as<TAG_EV_DATA_OUT>().channel, 0);
    EXPECT_EQ(written[1].as<TAG_EV_DATA_OUT>().channel, 2);

    // Without the pre-filter in use nothing is sent.
    kernel->D_UsePrefilter(0);
    device.clear();
    kernel->D_StartPreFilter();
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(DecodeWiringTest, StorageResetsForgetTheAveragedRecordUnderConstruction)
{
    const std::vector<std::pair<const char*, std::function<void()>>> resets = {
        {"start query", [this] { kernel->H_QueryStart(); }},
        {"channel count", [this] { kernel->H_UpdateMaxChan(1); }},
        {"averages storage", [this] { link->RecreateStorage(); }},
    };
    Build(2);
    StartGateway();
    for (const auto& [what, reset] : resets) {
        SCOPED_TRACE(what);
        acqenc::AvgAe ae;
        ae.ticks = 100000;
        ae.events = 4;
        const std::size_t before = Stored(1).size();
        Inject(acqenc::EncodeAvgAe(ae), 1);
        Inject(acqenc::EncodeHit(MakeHit(150000, 77)), 2);
        ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == before + 1; }));
        {
            std::lock_guard guard(link->DataMan().Lock());
            const TAG_EV_AVG_OUT* building = link->Decoders()->Decoder().Building(0);
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(building->events, 4);
        }
        reset();
        // A new measurement's records are timed from its start.
        link->DataMan().OnStart();
        std::lock_guard guard(link->DataMan().Lock());
        EXPECT_EQ(link->Decoders()->Decoder().Building(0), nullptr);
    }
}

TEST_F(DecodeWiringTest, HitsDecodedWhileTheModulesStopReachTheFileAndTheSum)
{
    Build(2);
    OpenDataFile();
    StartGateway();
    for (std::uint32_t k = 0; k < 10; ++k)
        Inject(acqenc::EncodeHit(MakeHit(1000 + 10 * k, 100)), 1);
    ASSERT_TRUE(WaitUntil([&] { return Stored(0).size() == 10; }));

    // The data manager stops first; the modules are still sending until the hardware stops.
    link->EndCycle();
    for (std::uint32_t k = 0; k < 5; ++k)
        Inject(acqenc::EncodeHit(MakeHit(2000 + 10 * k, 100)), 2);
    ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 5; }));
    hard->SetRunning(false, false);

    // The main program lets go of the file, then reads the sum for the heads.
    kernel->D_SetDataFilePtr(nullptr);
    const auto written = OfKind(FileRecords(), KIND_EV_DATA);
    ASSERT_EQ(written.size(), 15u);
    for (std::size_t i = 10; i < 15; ++i)
        EXPECT_EQ(written[i].as<TAG_EV_DATA_OUT>().channel, 1) << i;
    EXPECT_EQ(kernel->H_GetSumEvents(), 15u);

    // Let go of, the file takes nothing more: a hit after the stop is not counted either.
    Inject(acqenc::EncodeHit(MakeHit(3000, 100)), 1);
    Inject(acqenc::EncodeHit(MakeHit(3010, 100)), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Stored(1).size(), 5u);
    EXPECT_EQ(OfKind(FileRecords(), KIND_EV_DATA).size(), 15u);
    EXPECT_EQ(kernel->H_GetSumEvents(), 15u);
}

// A program that works through a backlog decodes the modules' records seconds after they were
// sent: the wall clock is far ahead of the records' own times. The averaged records still move
// the interval on with the data, so no hit of the backlog falls outside the interval's window.
TEST_F(DecodeWiringTest, ABacklogDecodedSecondsLateKeepsEveryHitAndAveragedRecord)
{
    Build(2);
    OpenDataFile();
    StartGateway();
    // Decoding runs six seconds behind the modules (two intervals of 1 s would be the limit).
    clock.setSystemNow(std::chrono::system_clock::time_point(std::chrono::seconds(1700000006)));

    constexpr std::uint32_t kSeconds = 5;
    const std::uint32_t offsets[] = {100000, 300000, 500000, 800000};
    std::uint32_t sent = 0;
    for (std::uint32_t k = 0; k < kSeconds; ++k) {
        for (std::uint32_t offset : offsets) {
            Inject(acqenc::EncodeHit(MakeHit(k * 1000000 + offset, 300)), 1 + sent % 2);
            ++sent;
        }
        // The modules close each second's period after its hits.
        InjectAverages(1, (k + 1) * 1000000, 2);
        InjectAverages(2, (k + 1) * 1000000, 2);
    }
    ASSERT_TRUE(WaitUntil([&] { return link->DataMan().HitsReceived() == sent; }));
    ASSERT_TRUE(link->DataMan().WaitDataDrained(10000));
    {
        std::lock_guard guard(link->DataMan().Lock());
        EXPECT_EQ(link->DataMan().Settings().IntervalStart().sec, 1700000000u + kSeconds)
            << "the last averaged records began the last interval";
    }
    EXPECT_EQ(link->DataMan().HitsWritten(), sent);

    link->EndCycle();
    EXPECT_EQ(OfKind(FileRecords(), KIND_EV_DATA).size(), sent);
    EXPECT_EQ(OfKind(FileRecords(), KIND_EV_AVG).size(), 2u * kSeconds);
}

// A module tells its filter frequencies in status records of type 9: each record sets one
// entry of its high-pass and one of its low-pass table, which the settings then offer and
// by whose place a chosen frequency goes to the module.
TEST_F(DecodeWiringTest, AStatusRecordOfTypeNineSetsTheModulesFilterTables)
{
    Build(2);
    OpenDataFile();
    StartGateway();
    struct Entry {
        unsigned high, low;
        std::uint16_t highKHz, lowKHz;
    };
    const std::vector<Entry> entries = {{0, 3, 20, 80}, {2, 1, 70, 300}, {3, 0, 200, 900}};
    for (const Entry& e : entries) {
        acqenc::ChanStatus s;
        s.ticks = 1000;
        s.type = 9;
        s.values[0] = std::uint32_t{e.highKHz} << 16 | e.low << 2 | e.high;
        // The upper half of value 2 is not the low-pass entry.
        s.values[1] = 0xABCD0000u | e.lowKHz;
        Inject(acqenc::EncodeChanStatus(s), 2);
    }
    Inject(acqenc::EncodeHit(MakeHit(1600, 77)), 1);
    ASSERT_TRUE(WaitUntil([&] { return Stored(0).size() == 1; }));

    // Channel 1 (module 2) took the entries, in place of its board kind's defaults.
    const std::vector<int> highPass = {20, 50, 70, 200};
    const std::vector<int> lowPass = {900, 300, 250, 80};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hard->GetHighPassAt(1, i), highPass[i]) << i;
        EXPECT_EQ(hard->GetLowPassAt(1, i), lowPass[i]) << i;
        EXPECT_EQ(hard->GetHighPassAt(0, i), (std::vector<int>{30, 50, 100, 150}[i])) << "module 1 as it was";
        EXPECT_EQ(hard->GetLowPassAt(0, i), (std::vector<int>{500, 350, 250, 100}[i])) << "module 1 as it was";
    }
    // The records are written as they came.
    link->EndCycle();
    EXPECT_EQ(OfKind(FileRecords(), KIND_CHAN_STATUS).size(), entries.size());

    // A frequency the module reported is sent by its place in the module's table.
    const auto module = hard->GetModule(1);
    ASSERT_NE(module, nullptr);
    module->Cur().highPass = 70;
    module->Cur().lowPass = 900;
    device.clear();
    module->ApplySettings(true, false, false, false);
    const std::vector<std::string> calls = device.calls();
    const auto sent = [&calls](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) != calls.end();
    };
    EXPECT_TRUE(sent("SetHPF(0x00010002,2)")) << ::testing::PrintToString(calls);
    EXPECT_TRUE(sent("SetLPF(0x00010002,0)")) << ::testing::PrintToString(calls);
}
