// The values a replay leaves in the storages and statistics, over generated files of every
// kind of record the replay reads, through the kernel's own hardware model and through a
// model of simple conversions. Each case's checksum was taken from the replay as first built,
// so a faster replay must leave every stored value bit for bit as it was.
#include "tests/kernel/data/LoadFakes.h"

#include "TempDir.h"

#include "common/CMarkerTexts.h"
#include "common/NoValue.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelServices.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/managers/IdleDataManager.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using datatest::StreamBuilder;

// Generates record streams from fixed seeds, writes them to a temporary file, replays that file
// through a fresh data manager and compares a hash of the results with a stored constant.
// BuildStream and its helpers draw from a single generator, so the order of the draws decides the
// file's content. ReplayRig owns what the data manager needs and replaces real waiting with a
// manual clock; ReplayChecksum runs it and folds the results in a fixed order. Changing a draw or
// the folding order therefore changes the expected checksums. The last test instead inspects the
// statistics while a paced replay is still running.
constexpr std::uint32_t kStart = 1000;
// WriteDataFile puts this many zero bytes before the records and Replay seeks past them, so both
// must use the same length.
constexpr std::size_t kHeadBytes = 64;

// A small deterministic generator, so that every run builds the same files.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^64, which serves as the generator's modulus. Other
        // constants would give other files and so other checksums.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The shift drops the low bits, which repeat with short periods under a power-of-two
        // modulus, and leaves 31 bits: 0 to 2147483647.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1; n must not be 0, since the remainder would divide by zero.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint64_t state_;
};

// FNV-1a over the bytes of every value folded in.
class Checksum {
public:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The XOR comes before the multiplication, as FNV-1a asks, so both the bytes and their
            // order affect the result.
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& value)
    {
        // Hashes the object's bytes as they lie in memory, so even 0.0 against -0.0 differs. T
        // must be plain data without pointers, and its width and layout are part of the checksum.
        Bytes(&value, sizeof value);
    }
    template <class T>
    void Row(const T* row, std::uint32_t count)
    {
        // Hashing the presence flag first distinguishes a missing row from a present row of zero
        // length, and a null pointer is not read.
        const bool present = row != nullptr;
        Value(present);
        if (present)
            Bytes(row, sizeof(T) * count);
    }
    std::uint64_t Hash() const { return hash_; }

private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

// The fields fix the whole stream: equal values give the same bytes. hits counts the RandomHit
// records; the old hits and hits of foreign channels that otherRecords brings come on top.
struct FileCase {
    const char* name;
    std::uint32_t hits;
    std::uint32_t channels;
    bool otherRecords; // status, averages, counters, old hits, markers between the hits
    std::uint64_t seed;
    bool zeros = true;       // some hits without amplitude, energy, duration, counts or rise
    bool mixedGains = true;  // hits of a channel at several gains
    std::uint32_t stepUs = 120000; // most times between hits are below this
};

TAG_EV_DATA_OUT RandomHit(Lcg& rng, const FileCase& c, std::uint64_t* clockUs)
{
    const std::uint32_t channels = c.channels;
    // Every case draws the same numbers; a case without zeros turns them into ones.
    const auto maybeZero = [&](bool zero) { return zero && c.zeros; };
    // Mostly short steps, some back in time, now and then a gap of many intervals.
    const std::uint32_t kind = rng.Below(100);
    // One draw in a hundred jumps ahead by 15 to just under 20 seconds, and three step back by
    // less than 0.3 seconds. The check against 300000 keeps the unsigned clock from wrapping below
    // zero.
    if (kind == 0)
        *clockUs += 15000000ull + rng.Below(5000000);
    else if (kind < 4 && *clockUs > 300000)
        *clockUs -= rng.Below(300000);
    else
        *clockUs += rng.Below(c.stepUs);
    TAG_EV_DATA_OUT hit{};
    // Splits the microsecond clock in two: 1000001234 becomes second 1000 and microsecond 1234.
    hit.sec = static_cast<std::uint32_t>(*clockUs / 1000000);
    hit.usec = static_cast<std::uint32_t>(*clockUs % 1000000);
    hit.channel = static_cast<std::uint16_t>(rng.Below(channels));
    // The 1 added to the draw keeps a nonzero amplitude between 1 and 40000, which fits in 16
    // bits.
    hit.amplitude = maybeZero(rng.Below(20) == 0) ? 0 : static_cast<std::uint16_t>(1 + rng.Below(40000));
    hit.duration = maybeZero(rng.Below(25) == 0) ? 0 : 1 + rng.Below(20000);
    hit.riseTime = maybeZero(rng.Below(25) == 0) ? 0 : rng.Below(3000);
    hit.counts = maybeZero(rng.Below(25) == 0) ? 0 : static_cast<std::uint16_t>(rng.Below(900));
    const std::uint32_t energy = maybeZero(rng.Below(20) == 0) ? 0 : rng.Next();
    // The casts split the energy into 16-bit words, low word first: 0x12345678 gives 0x5678 here
    // and 0x1234 in the next word.
    hit.energy[0] = static_cast<std::uint16_t>(energy);
    hit.energy[1] = static_cast<std::uint16_t>(energy >> 16);
    // One hit in eight draws this word from 0 to 3, so on average 3 hits in 32 have it nonzero.
    hit.energy[2] = static_cast<std::uint16_t>(rng.Below(8) == 0 ? rng.Below(4) : 0);
    hit.flags = static_cast<std::uint16_t>(rng.Next());
    // About one hit in six has no x; the others get a whole number from -100000 to 99999. The
    // second draw happens only when there is a coordinate, so the number of draws per hit varies.
    hit.x = rng.Below(6) == 0 ? NO_VALUE : static_cast<float>(rng.Below(200000)) - 100000.0f;
    hit.y = rng.Below(6) == 0 ? NO_VALUE : static_cast<float>(rng.Below(200000)) - 100000.0f;
    hit.z = static_cast<float>(rng.Below(1000));
    static constexpr std::int32_t kGains[] = {0, 20, 26, 40, 60};
    // Drawn even when mixedGains is false, so that flag alone changes the gains and leaves the
    // later draws as they were.
    const std::int32_t gain = kGains[rng.Below(5)];
    hit.gain = c.mixedGains ? gain : 26;
    return hit;
}

void AddOtherRecord(StreamBuilder& stream, Lcg& rng, std::uint32_t channels, std::uint64_t clockUs,
                    const TAG_EV_DATA_OUT& lastHit)
{
    // The clock still stands at the hit just added, so records that carry a time here share that
    // hit's time.
    const auto sec = static_cast<std::uint32_t>(clockUs / 1000000);
    const auto usec = static_cast<std::uint32_t>(clockUs % 1000000);
    const auto channel = static_cast<std::uint16_t>(rng.Below(channels));
    switch (rng.Below(6)) {
    case 0: {
        TAG_CHAN_STATUS_OUT status{};
        status.sec = sec;
        status.usec = usec;
        status.channel = channel;
        status.statusType = rng.Below(2) == 0 ? 14 : 3;
        // The range depends on the type drawn above: 20 to 59 for type 14, 30 to 529 for type 3.
        status.value[0] = status.statusType == 14 ? 20 + rng.Below(40) : 30 + rng.Below(500);
        status.value[1] = rng.Below(4);
        stream.Add(KIND_CHAN_STATUS, status);
        break;
    }
    case 1: {
        TAG_EV_AVG_OUT avg{};
        avg.sec = sec;
        avg.usec = usec;
        avg.channel = channel;
        avg.noiseSamples = static_cast<std::uint16_t>(rng.Below(50));
        avg.noiseLevel = rng.Below(1000);
        avg.events = static_cast<std::uint16_t>(rng.Below(100));
        avg.lostEvents = static_cast<std::uint16_t>(rng.Below(5));
        // Dividing by 7 mostly gives fractions that binary floating point cannot hold exactly, so
        // adding them up in another order may show in the checksum.
        avg.energy = rng.Below(100000) / 7.0;
        avg.durationSum = rng.Below(100000);
        avg.amplitudeSum = rng.Below(100000);
        avg.riseTimeSum = rng.Below(10000);
        avg.tigSum = rng.Below(1000);
        avg.maxAmplitude = static_cast<std::uint16_t>(rng.Below(40000));
        // A third of these records carry gain 0, the others 20 to 59.
        avg.gain = static_cast<std::uint16_t>(rng.Below(3) == 0 ? 0 : 20 + rng.Below(40));
        stream.Add(KIND_EV_AVG, avg);
        break;
    }
    case 2: {
        TAG_COUNTERS_OUT counters{};
        // Besides the fields, this clears any padding, which the braces above need not do.
        std::memset(&counters, 0, sizeof counters);
        counters.channel = channel;
        counters.sampleCount = static_cast<std::uint16_t>(rng.Below(100));
        for (int k = 0; k < 4; ++k)
            counters.inputSum[k] = static_cast<std::uint16_t>(rng.Below(60000));
        stream.Add(KIND_COUNTERS, counters);
        break;
    }
    case 3:
        // Puts the hit just added into the stream a second time, as an old hit record.
        stream.OldHit(lastHit);
        break;
    case 4: {
        TAG_TIME_MARKER_OUT marker{};
        std::memset(&marker, 0, sizeof marker);
        marker.sec = sec;
        stream.Add(KIND_TIME_MARKER, marker);
        break;
    }
    default: {
        TAG_EV_DATA_OUT foreign = lastHit;
        // With 6 channels this gives channel 6, 7 or 8, just past the valid 0 to 5.
        foreign.channel = static_cast<std::uint16_t>(channels + rng.Below(3)); // no such channel
        stream.Hit(foreign);
        break;
    }
    }
}

StreamBuilder BuildStream(const FileCase& c)
{
    Lcg rng(c.seed);
    StreamBuilder stream;
    // Starts 1234 microseconds after kStart, the second that ReplayRig gives the data manager as
    // its start time.
    std::uint64_t clockUs = std::uint64_t{kStart} * 1000000 + 1234;
    for (std::uint32_t i = 0; i < c.hits; ++i) {
        const TAG_EV_DATA_OUT hit = RandomHit(rng, c, &clockUs);
        stream.Hit(hit);
        // Without otherRecords the draw is skipped altogether, so such a stream takes its numbers
        // from the hits alone. With it, about one hit in eight is followed by another record.
        if (c.otherRecords && rng.Below(8) == 0)
            AddOtherRecord(stream, rng, c.channels, clockUs, hit);
    }
    return stream;
}

struct ReplayMode {
    bool location;
    bool history;
};

// The stream behind a head of kHeadBytes, as a data file at path.
void WriteDataFile(const StreamBuilder& stream, const std::filesystem::path& path)
{
    std::vector<std::uint8_t> bytes(kHeadBytes, 0);
    bytes.insert(bytes.end(), stream.bytes.begin(), stream.bytes.end());
    TempDir::WriteAll(path, bytes);
}

// A data manager over `hardware`, with a kernel and a clock of its own, ready to replay.
struct ReplayRig {
    ReplayRig(IDataHardware& hardware, bool history)
    {
        // The options are set before the data manager gets the kernel, so they hold from its
        // construction on.
        kernel.replayHistory = history;
        kernel.hitMaxOption = true;
        kernel.maxAmpOption = true;
        CDataMan::Services services;
        services.messenger = &messenger;
        services.kernel = &kernel;
        services.hardware = &hardware;
        dm = std::make_unique<CDataMan>(services);
        // A wait moves the manual clock forward by the time asked instead of sleeping, so a paced
        // replay takes no real time for its pauses. The callback keeps this rig's address, so the
        // rig must not move.
        dm->SetReplayClock(&clock, [this](std::chrono::nanoseconds d) { clock.advance(d); });
        dm->InitServ(2, 1);
        dm->H_UpdateMaxChan();
        dm->D_SetUpperLimitTime(0, 0, 1000000);
        dm->D_StartTime(kStart);
    }
    // Replays the data file at path from behind its head; D_LoadData's answer.
    int Replay(const std::filesystem::path& path, bool location, CMarkerTexts* markers)
    {
        BinaryFile file(path, BinaryFile::Mode::Read);
        file.seek(kHeadBytes);
        const int result = dm->D_LoadData(&file, location ? 1 : 0, 0, markers, 3);
        // Read before the file object goes out of scope; it joins the checksum.
        filePosition = file.position();
        return result;
    }

    plat::LoopMessenger messenger;
    plat::ManualClock clock;
    datatest::LoadKernel kernel;
    // Declared after the messenger, clock and kernel it points to, so it is destroyed before them.
    // The hardware belongs to the caller and must outlive the rig.
    std::unique_ptr<CDataMan> dm;
    std::uint64_t filePosition = 0; // where the replay left the file
};

// Replays the stream through a new data manager over `hardware` and folds what the windows
// can read afterwards into one checksum.
std::uint64_t ReplayChecksum(IDataHardware& hardware, const StreamBuilder& stream, ReplayMode mode,
                             const std::filesystem::path& path)
{
    WriteDataFile(stream, path);
    ReplayRig rig(hardware, mode.history);
    CDataMan& dm = *rig.dm;
    CMarkerTexts markers;
    for (int n = 0; n < 4; ++n)
        markers.AddEmpty();
    // An EXPECT, since gtest's ASSERT macros need a function returning void. After a failed replay
    // the sum is still computed.
    EXPECT_EQ(rig.Replay(path, mode.location, &markers), 1);

    Checksum sum;
    const CHitStatistics& s = dm.HitStatistics();
    // The values below enter in this order, so adding, removing or moving one calls for new
    // constants in the case table.
    sum.Value(s.amplitude);
    sum.Value(s.amplitudeMicroVolts);
    sum.Value(s.amplitudeDb);
    sum.Value(s.energy);
    sum.Value(s.energySecond);
    sum.Value(s.duration);
    sum.Value(s.riseTime);
    sum.Value(s.counts);
    sum.Value(s.averageFrequency);
    sum.Value(s.flagsMax);
    sum.Value(s.rmsDb);
    sum.Value(s.microVoltsPerRms);
    sum.Value(s.durationPerRise);
    sum.Value(s.locationX);
    sum.Value(s.locationY);
    sum.Value(s.timeBetweenHits);
    for (std::uint32_t n : {0u, 1u, 3u, 10u, 37u, 200u, 500u}) {
        sum.Value(dm.H_GetSValue(n));
        sum.Value(dm.H_GetSkValue(n));
    }
    const std::uint32_t channels = dm.ChannelCount();
    const CAvgStorage& avg = dm.Averages();
    // A storage may answer null for a row; Row then folds in just the absence.
    for (std::uint32_t row = 0; row < avg.Rows(); ++row) {
        sum.Row(avg.D_GetAvgAmp(row), channels);
        sum.Row(avg.D_GetAvgEnergy(row), channels);
        sum.Row(avg.D_GetAvgRiseTime(row), channels);
        sum.Row(avg.D_GetAvgDuration(row), channels);
        sum.Row(avg.D_GetAvgEvents(row), channels);
        sum.Row(avg.D_GetLostEvents(row), channels);
        sum.Row(avg.D_GetNoiseEvents(row), channels);
        sum.Row(avg.D_GetAvgTig(row), channels);
        sum.Row(avg.D_GetAvgThresh(row), channels);
        sum.Row(avg.D_GetAvgGain(row), channels);
        sum.Row(avg.D_GetMaxAmp(row), channels);
        sum.Row(avg.D_GetMaxMaxAmp(row), channels);
        sum.Row(avg.D_GetMaxCount(row), channels);
        for (std::uint32_t input = 0; input < 4; ++input)
            sum.Row(avg.D_GetAvgParamet(row, input), channels);
    }
    for (std::uint32_t ch = 0; ch < channels; ++ch) {
        std::uint32_t n = 0;
        // The call sets n, which is hashed before the hits. The positions call below overwrites
        // it, and that second count enters the sum only through the number of bytes hashed.
        const TAG_EV_DATA_OUT* hits = dm.D_GetEvData(ch, &n);
        sum.Value(n);
        sum.Row(hits, n);
        const std::uint32_t* positions = dm.D_GetEvPos(ch, &n);
        sum.Row(positions, n);
    }
    for (const auto& [channel, count] : rig.kernel.counters) {
        sum.Value(channel);
        sum.Value(count);
    }
    sum.Value(dm.LoadSkipped());
    // Shows a replay that stops at another place in the file even if the stored values agree.
    sum.Value(rig.filePosition);
    return sum.Hash();
}

// The kernel's hardware model of one board of `channels` modules.
class ModelHardware {
public:
    explicit ModelHardware(std::uint32_t channels)
    {
        services_.prompt = &prompt_;
        services_.currentFolder = dir_.path();
        services_.createDataManager = [](CKernel&) { return std::make_unique<IdleDataManager>(); };
        kernel_ = std::make_unique<CKernel>(services_);
        // gtest's ASSERT macros cannot be used in a constructor, so a failed start is recorded and
        // construction goes on.
        EXPECT_EQ(kernel_->InitKernel(1, "", ""), 1);
        COrvaneHard& hard = *kernel_->GetHardPtr();
        // One entry per list describes a single board; its tables are set before the channels are
        // rebuilt from them.
        hard.SetBoardTables({1}, {1}, {channels}, {1}, {0}, {0});
        hard.RebuildChannels(channels);
        hardware_ = std::make_unique<COrvaneAcqHardware>(hard);
    }
    IDataHardware& Hardware() { return *hardware_; }

private:
    TempDir dir_;
    plat::ScriptedPrompt prompt_{plat::IDNO};
    KernelServices services_;
    std::unique_ptr<CKernel> kernel_;
    // Refers to the hardware manager inside kernel_, so it is declared last and destroyed first.
    std::unique_ptr<COrvaneAcqHardware> hardware_;
};

struct ReferenceCase {
    FileCase file;
    bool model;
    ReplayMode mode;
    std::uint64_t checksum;
};

class ReplayStoredValuesTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReplayStoredValuesTest, TheReplayLeavesTheStoredValuesAsTheyWere)
{
    const ReferenceCase& c = GetParam();
    TempDir dir;
    const StreamBuilder stream = BuildStream(c.file);
    std::uint64_t checksum = 0;
    if (c.model) {
        ModelHardware model(c.file.channels);
        checksum = ReplayChecksum(model.Hardware(), stream, c.mode, dir / "m.qrd");
    } else {
        datatest::FakeHardware fake;
        fake.channels = c.file.channels;
        fake.energyMode = 1;
        checksum = ReplayChecksum(fake, stream, c.mode, dir / "f.qrd");
    }
    // Prints the computed sum in hexadecimal, the form the case table uses.
    EXPECT_EQ(checksum, c.checksum) << std::hex << "0x" << checksum;
}

constexpr FileCase kHitsOnly{"hits", 3000, 4, false, 17};
constexpr FileCase kMixed{"mixed", 3000, 6, true, 29};
constexpr FileCase kFew{"few", 5, 2, false, 3};
constexpr FileCase kManyChannels{"many", 1500, 16, true, 71};
// Many hits per channel and gain between two sends, none of them with a quantity of 0.
constexpr FileCase kDense{"dense", 40000, 4, false, 5, false, false, 4000};
constexpr FileCase kDenseGains{"densegains", 40000, 3, false, 11, false, true, 4000};

// For the hits and densegains files replayed with history through the model, the entries with and
// without location expect the same checksum: location must change nothing there.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayStoredValuesTest,
    ::testing::Values(ReferenceCase{kHitsOnly, true, {false, true}, 0x1743e58a972ec605ull},
                      ReferenceCase{kHitsOnly, true, {true, true}, 0x1743e58a972ec605ull},
                      ReferenceCase{kHitsOnly, true, {false, false}, 0x8fa9d0efbaba3e34ull},
                      ReferenceCase{kMixed, true, {false, true}, 0x6f78d6faeb6afe1dull},
                      ReferenceCase{kMixed, true, {true, false}, 0xb180dc4d2195ad8bull},
                      ReferenceCase{kFew, true, {true, true}, 0x48c717d7d6087a8aull},
                      ReferenceCase{kManyChannels, true, {true, true}, 0x8917790d702e6199ull},
                      ReferenceCase{kHitsOnly, false, {false, true}, 0xaf2ce23d675bc0e8ull},
                      ReferenceCase{kMixed, false, {true, true}, 0xc8f970aca54a8085ull},
                      ReferenceCase{kMixed, false, {false, false}, 0xd8fa33399fc4402full},
                      ReferenceCase{kFew, false, {false, true}, 0xa1bbca73fa7cffceull},
                      ReferenceCase{kDense, true, {false, true}, 0xb58872e31b4b2a28ull},
                      ReferenceCase{kDense, true, {true, false}, 0xf5ce0107d432c46eull},
                      ReferenceCase{kDenseGains, true, {false, true}, 0x346a8ffd3abe1874ull},
                      ReferenceCase{kDenseGains, true, {true, true}, 0x346a8ffd3abe1874ull}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
        const ReferenceCase& c = info.param;
        // gtest wants unique names of letters, digits and underscores, so a file name must keep to
        // these and no combination may appear twice. The second entry becomes
        // hits_model_location_history.
        return std::string(c.file.name) + (c.model ? "_model" : "_simple") +
               (c.mode.location ? "_location" : "") + (c.mode.history ? "_history" : "_paced");
    });


// A window that reads the statistics while a paced replay waits between intervals sees every
// hit read so far: what the replay kept aside to convert later is converted whenever the data
// manager's lock is released. At one gain the largest and smallest amplitudes in microvolts
// are the conversions of the largest and smallest amplitudes recorded.
TEST(ReplaySettleTest, WhatAWindowReadsWhileAPacedReplayWaitsIsUpToDate)
{
    TempDir dir;
    const std::filesystem::path path = dir / "paced.qrd";
    WriteDataFile(BuildStream(kDense), path);
    ModelHardware model(kDense.channels);
    IDataHardware& hardware = model.Hardware();
    ReplayRig rig(hardware, false);
    const CDataMan& dm = *rig.dm;

    const auto microVolts = [&](std::uint32_t amplitude) {
        TAG_EV_DATA_OUT hit{};
        // Must equal the gain RandomHit gives when mixedGains is false, as in kDense; otherwise
        // the expected microvolts would belong to another gain.
        hit.gain = 26;
        hit.amplitude = static_cast<std::uint16_t>(amplitude);
        hit.duration = 1;
        hit.energy[0] = 1;
        HitValues values;
        hardware.ConvertHit(hit, 1.0, &values);
        return values.microVolts;
    };
    int looks = 0;
    rig.kernel.onPump = [&] {
        const CHitStatistics& s = dm.HitStatistics();
        // Amplitudes in this file are at least 1, so a maximum of 0 means that no hit has reached
        // the statistics yet.
        if (s.amplitude.max == 0)
            return;
        ++looks;
        // A failed ASSERT leaves just this callback; the replay carries on and the test is still
        // marked as failed.
        ASSERT_EQ(s.amplitudeMicroVolts.max, microVolts(s.amplitude.max)) << "look " << looks;
        ASSERT_EQ(s.amplitudeMicroVolts.min, microVolts(s.amplitude.min)) << "look " << looks;
    };
    ASSERT_EQ(rig.Replay(path, false, nullptr), 1);
    // Without this the test would pass even if the callback had not run or had found no hits.
    EXPECT_GT(looks, 100);
}

} // namespace
