/*
 * Runs whole files through the filter and the save run and reads the results back byte by byte. A
 * test builds its source with a writer, opens it, runs a set over it and then compares the
 * result's counts with the records and header fields of the output. Waveforms are bound on opening
 * and written to a second file only when a name for it is given. The other cases cover damaged
 * streams, records cut by a block's end, header counts that do not fit, and outputs that name the
 * source itself.
 */
#include "tests/main/post/FakeFilterServices.h"
#include "TempDir.h"
#include "common/NoValue.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterRun.h"
#include "main/post/filter/engine/RecordWalker.h"
#include "main/post/filter/engine/SaveAsRun.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"
#include "common/CMsgMan.h"
#include "tests/main/post/PostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace post_files;
using namespace filter_key;

// The measurement header follows the 96 bytes of the file header, so the offset of a field within
// it is added to 96.
constexpr std::size_t kHeaderCount = 96 + 3820;
constexpr std::size_t kDataSource = 96 + 1780;

// Opens sources and runs filter sets in one temporary folder. The services collect errors, causes
// and memory failures over all runs of a test, so checks on those lists see every run before them.
struct RunFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    FakeFilterServices services;

    DataFileSource Open(const std::filesystem::path& path, bool waves = false)
    {
        DataFileSource source(services, checker);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can return only from functions
        // without a result.
        EXPECT_EQ(source.Open(path, false), DataFileSource::Result::Ok);
        if (waves) {
            EXPECT_EQ(source.BindWaves(source.ProposedWaveFile()), DataFileSource::WaveBinding::Bound);
        }
        return source;
    }
    // Each call makes a new FilterRun, so one opened source can be run several times with
    // different sets. Without a waveform name outOsc stays empty and only the data file is asked
    // for.
    FilterRunResult Run(const DataFileSource& source, const TAG_FILTER_SET& set, const std::string& out = "out.qrd",
                        const std::string& osc = {})
    {
        FilterRunRequest request;
        request.set = set;
        request.outData = dir / out;
        if (!osc.empty())
            request.outOsc = dir / osc;
        return FilterRun(source, services).Run(request);
    }
};

TAG_FILTER_COND Cond(std::int32_t key, double low, double high)
{
    TAG_FILTER_COND c{};
    c.key = key;
    c.enabled = 1;
    c.low[0] = low;
    c.high[0] = high;
    // Both bits are needed for a closed interval; the two other intervals stay unused.
    c.bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    return c;
}

// The zeroed set has action 0, which keeps what matches, and its other conditions are not enabled
// and so restrict nothing.
TAG_FILTER_SET Keep(TAG_FILTER_COND cond)
{
    TAG_FILTER_SET set{};
    set.cond[0] = cond;
    return set;
}

TEST(FilterRun, KeepingNoneWritesTheCountOfNoHits)
{
    RunFixture f;
    QrdWriter qrd(2);
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    const FilterRunResult result = f.Run(source, Keep(Cond(kAmplitudeAdc, 5000, 6000)));
    ASSERT_EQ(result.status, FilterRunResult::Status::Done);
    EXPECT_EQ(result.read, 2u);
    EXPECT_EQ(result.written, 0u);
    const auto out = TempDir::ReadAll(f.dir / "out.qrd");
    // No hits are stored as -1, which reads as 0xFFFFFFFF without a sign, and not as 0.
    EXPECT_EQ(At<std::uint32_t>(out, kHeaderCount), 0xFFFFFFFFu);
    EXPECT_EQ(At<std::uint32_t>(out, kDataSource), MEAS_SOURCE_FILTERED);
    // The heads are the source's up to its first record.
    EXPECT_EQ(out.size(), qrd.firstRecord);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 96, qrd.bytes.begin()));
    // Bytes 96 to 3959 are left out of the comparison, because the count and the source field
    // there have changed.
    EXPECT_TRUE(std::equal(out.begin() + 3960, out.end(), qrd.bytes.begin() + 3960));
    // Deleting by the same test keeps them all.
    TAG_FILTER_SET remove = Keep(Cond(kAmplitudeAdc, 5000, 6000));
    // Action 1 drops what matches. No hit does, so both are written and the count is a plain 2.
    remove.action = 1;
    EXPECT_EQ(f.Run(source, remove, "all.qrd").written, 2u);
    EXPECT_EQ(At<std::int32_t>(TempDir::ReadAll(f.dir / "all.qrd"), kHeaderCount), 2);
}

TEST(FilterRun, AnOldHitIsWrittenInTheCurrentLayout)
{
    RunFixture f;
    QrdWriter qrd(1);
    TAG_EV_DATA_OUT old = Hit(1000, 5, 0, 321);
    old.gain = 77; // beyond the old record's 44 bytes
    qrd.AddOld(old);
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    ASSERT_EQ(f.Run(source, Keep(Cond(kAmplitudeAdc, 0, 1000))).written, 1u);
    const auto records = Records(TempDir::ReadAll(f.dir / "out.qrd"), qrd.firstRecord);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, 5);
    // The record grows from the old 44 bytes to 52, and its kind becomes that of current hits.
    EXPECT_EQ(records[0].length, 52);
    const TAG_EV_DATA_OUT hit = HitOf(records[0]);
    EXPECT_EQ(hit.amplitude, 321);
    EXPECT_TRUE(IsNoValue(hit.z));
    // The 77 never reached the source file, so the gain must come out as 0 and not as leftover
    // memory.
    EXPECT_EQ(hit.gain, 0);
}

TEST(FilterRun, DroppingNoiseKeepsTheStatusesOfExtraTimeAndGainAndOtherKindsAreNeverWritten)
{
    RunFixture f;
    QrdWriter qrd(2);
    // Types 3, 14 and 18 stay when noise is dropped; type 7 goes.
    for (std::uint16_t type : {3, 14, 18, 7})
        qrd.Status(0, type, 0);
    qrd.Status(9, 3, 0); // a channel the file does not have: a noise status
    // Of these eight kinds 4, 9 and 11 are left out; 3, 34, 6, 7 and 33 pass in the order of the
    // source.
    for (std::uint16_t kind : {4, 9, 11, 3, 34, 6, 7, 33})
        qrd.Other(kind, static_cast<std::uint16_t>(RecordWalker::KnownBodySize(kind)));
    // None of these kinds turns up in the output, whatever the set.
    for (std::uint16_t kind : {2, 8, 10, 12, 40})
        qrd.Other(kind, 8);
    qrd.Add(Hit(1000, 0, 0));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    TAG_FILTER_SET set{};
    set.dropNoise = 1;
    ASSERT_EQ(f.Run(source, set).status, FilterRunResult::Status::Done);
    const auto out = TempDir::ReadAll(f.dir / "out.qrd");
    std::vector<int> kinds;
    std::vector<int> statuses;
    for (const ReadRecord& r : Records(out, qrd.firstRecord)) {
        kinds.push_back(r.kind);
        // Kind 1 is a status record; its type is the 16-bit word at byte 10 of the body.
        if (r.kind == 1)
            statuses.push_back(At<std::uint16_t>(r.body, 10));
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 3, 34, 6, 7, 33, 5}));
    EXPECT_EQ(statuses, (std::vector<int>{3, 14, 18}));
    EXPECT_EQ(At<std::uint32_t>(out, 96 + 3100), 1u);
    EXPECT_EQ(At<std::uint32_t>(out, 96 + 3096), 0u);
}

TEST(FilterRun, AGainChangeActsFromItsRecordOn)
{
    RunFixture f;
    QrdWriter qrd(1);
    // 20 lg(1 x 100 x 1000) = 100 dB at gain 0, 80 dB at gain 20.
    qrd.Add(Hit(1000, 0, 0, 100));
    qrd.Status(0, 14, 20);
    qrd.Add(Hit(1001, 0, 0, 100));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    // The interval takes in 100 dB but not 80, so the two equal amplitudes part only by the gain
    // in force at each.
    const FilterRunResult result = f.Run(source, Keep(Cond(kAmplitudeDb, 95, 105)));
    EXPECT_EQ(result.written, 1u);
    const auto records = Records(TempDir::ReadAll(f.dir / "out.qrd"), qrd.firstRecord);
    // The gain status is written even though the hit after it is dropped; records other than hits
    // are not subject to the condition.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(HitOf(records[0]).sec, 1000u);
    EXPECT_EQ(records[1].kind, 1);
}

TEST(FilterRun, WavesGoWithTheirHitsAndASlavesWaveWithItsCompanion)
{
    RunFixture f;
    OscWriter osc(2);
    osc.Add(Wave(0, 1000, 0));          // hit 0 (kept)
    osc.Add(Wave(1, 1001, 0, 8, 1));    // master of hit 1 (dropped)
    osc.Add(Wave(1, 1001, 1, 8, 2));    // slave at the same instant: goes with the master
    osc.Add(Wave(0, 1002, 0, 4, 2));    // slave of hit 2 (kept) whose master is kept
    osc.Add(Wave(1, 1002, 0, 6, 1));    // master, claimed by no hit: a keeping set leaves it
    osc.Save(f.dir / "src.osc");
    // The header holds a full path with a folder that does not exist here. Binding still succeeds,
    // so the proposal must use the bare name beside the data file.
    QrdWriter qrd(2, HeaderWithWaves("C:\\records\\src.osc"));
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    qrd.Add(Hit(1002, 0, 0));
    qrd.Add(Hit(1002, 0, 1, 999));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"), true);
    ASSERT_EQ(source.Waves().size(), 5u);
    // Channel 1 of the condition is channel 0 in the records, which keeps the hits at seconds 1000
    // and 1002.
    const FilterRunResult result = f.Run(source, Keep(Cond(kChannel, 1, 1)), "out.qrd", "out.osc");
    ASSERT_EQ(result.status, FilterRunResult::Status::Done);
    EXPECT_EQ(result.written, 2u);
    EXPECT_EQ(result.waves, 1u) << "the slave of hit 2 has no kept master";
    const auto out = TempDir::ReadAll(f.dir / "out.osc");
    // Both words must read 1, like result.waves, although the source holds five waves.
    EXPECT_EQ(At<std::uint32_t>(out, 3960), 1u);
    EXPECT_EQ(At<std::uint32_t>(out, 96 + 3088), 1u);
    const TAG_SDO_WAVE written = At<TAG_SDO_WAVE>(out, osc.firstWave);
    EXPECT_EQ(written.time.sec, 1000u);
    EXPECT_EQ(written.position(), osc.firstWave) << "the descriptor holds its new place";
    EXPECT_EQ(At<std::int16_t>(out, osc.firstWave + 160), 0);
    // The data file names the new waveform file, without folder.
    const auto data = TempDir::ReadAll(f.dir / "out.qrd");
    EXPECT_EQ(ReadCfgUtf8(data.data() + 96 + 2322, 255), "out.osc");
    // Keeping channel 2 keeps its two masters; the slave no hit claimed stays out.
    EXPECT_EQ(f.Run(source, Keep(Cond(kChannel, 2, 2)), "two.qrd", "two.osc").waves, 2u);
}

TEST(FilterRun, OnlyTheHitsDeletedOnThePageShownAreMissing)
{
    RunFixture f;
    QrdWriter qrd(1);
    for (std::uint32_t i = 0; i < 10; ++i)
        qrd.Add(Hit(1000 + i, 0, 0));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    SaveAsRun save(source, f.services);
    SaveAsRun::Request request;
    request.outData = f.dir / "saved.qrd";
    // Page 2 of three-hit pages holds hits 6 to 8; 6 and 8 were deleted.
    request.deleted = [](std::uint64_t i) { return i == 6 || i == 8; };
    const FilterRunResult result = save.Run(request);
    ASSERT_EQ(result.status, FilterRunResult::Status::Done);
    EXPECT_EQ(result.written, 8u);
    std::vector<std::uint32_t> seconds;
    for (const ReadRecord& r : Records(TempDir::ReadAll(request.outData), qrd.firstRecord))
        seconds.push_back(HitOf(r).sec - 1000);
    EXPECT_EQ(seconds, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 7, 9}));
    EXPECT_EQ(At<std::int32_t>(TempDir::ReadAll(request.outData), kHeaderCount), 8);
}

TEST(FilterRun, AHeaderCountOfNoHitsSizesNoTableBeyondTheFilesHits)
{
    RunFixture f;
    // The file has three hits each time, so none of these counts is true. The largest would ask
    // for a huge table if the run took its size from the header.
    for (std::int32_t count : {-1, 0, 0x7FFFFFFF}) {
        TAG_MEAS_HEADER header{};
        header.pulsesSum = count;
        QrdWriter qrd(2, header);
        qrd.Add(Hit(1000, 10, 0));
        // This hit comes 2 µs after the one before and on another channel, within the limit of 5,
        // so the two count as interference. The third stands alone and is the one written.
        qrd.Add(Hit(1000, 12, 1));
        qrd.Add(Hit(1005, 0, 1));
        // The next pass writes the same file again; the source is local to the loop body and is
        // gone by then.
        const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
        TAG_FILTER_SET set{};
        set.syncOn = 1;
        set.syncMaxDiff = 5;
        set.action = 1; // drop the interference
        const FilterRunResult result = f.Run(source, set);
        EXPECT_EQ(result.status, FilterRunResult::Status::Done);
        EXPECT_EQ(result.written, 1u) << count;
        // No table was asked for that the services had to report as too large.
        EXPECT_TRUE(f.services.memFailed.empty());
    }
}

TEST(FilterRun, ARecordCarriedOverABlocksEndIsReadWhole)
{
    RunFixture f;
    QrdWriter qrd(1);
    // Records of 16 bytes up to 28 words before the end of the first block, then a record
    // of 29 words that the block's end cuts.
    const std::size_t block = 262144;
    // Each record is 4 bytes of head and 12 of body; 16377 of them make 262032 bytes, exactly 112
    // short of the block.
    while (qrd.bytes.size() - qrd.firstRecord < block - 112)
        qrd.Other(6, 12);
    ASSERT_EQ(qrd.bytes.size() - qrd.firstRecord, block - 112);
    std::vector<std::uint8_t> long112(112, 0x33);
    // With its head the record takes 116 bytes, so its last 4 fall into the next block.
    qrd.Record(33, long112.data(), 112);
    qrd.Add(Hit(2000, 0, 0));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    const FilterRunResult result = f.Run(source, TAG_FILTER_SET{});
    ASSERT_EQ(result.status, FilterRunResult::Status::Done);
    EXPECT_EQ(result.written, 1u);
    const auto records = Records(TempDir::ReadAll(f.dir / "out.qrd"), qrd.firstRecord);
    ASSERT_GE(records.size(), 2u);
    // The body must be whole, and the hit behind it must be found too: a wrong carry would lose
    // the place in the stream.
    EXPECT_EQ(records[records.size() - 2].body, long112);
    EXPECT_EQ(HitOf(records.back()).sec, 2000u);
}

TEST(FilterRun, AnOutputThatIsTheSourceByAnotherNameIsRefusedAndTheSourceStays)
{
    RunFixture f;
    QrdWriter qrd(1);
    qrd.Add(Hit(1000, 0, 0));
    const auto path = qrd.Save(f.dir / "src.qrd");
    // The link has another path but leads to the same file, so comparing names is not enough to
    // notice it.
    std::filesystem::create_symlink(path, f.dir / "link.qrd");
    const auto source = f.Open(path);
    // The folder must exist for the path through sub and back to lead to the source.
    std::filesystem::create_directory(f.dir / "sub");
    for (const char* name : {"./src.qrd", "link.qrd", "sub/../src.qrd"})
        EXPECT_EQ(f.Run(source, TAG_FILTER_SET{}, name).status, FilterRunResult::Status::Failed) << name;
    // Opening an output normally empties it, so the check has to come before that for the source
    // to stay whole.
    EXPECT_EQ(TempDir::ReadAll(path), qrd.bytes);
    ASSERT_FALSE(f.services.causes.empty());
    EXPECT_EQ(f.services.causes.front(), FileError::sharingViolation);
}

TEST(FilterRun, ADamagedStreamEndsTheRunKeepingWhatCameBefore)
{
    RunFixture f;
    QrdWriter qrd(1);
    qrd.Add(Hit(1000, 0, 0));
    std::vector<std::uint8_t> odd(6, 0);
    qrd.Record(40, odd.data(), 6); // a length that is no multiple of 4
    qrd.Add(Hit(1001, 0, 0));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    const FilterRunResult result = f.Run(source, TAG_FILTER_SET{});
    EXPECT_EQ(result.status, FilterRunResult::Status::Damaged);
    // The hit after the damaged record is not reached, because the start of the next record can no
    // longer be known.
    EXPECT_EQ(result.written, 1u);
    // The header count is still brought up to date when the run breaks off, so the output matches
    // its one hit.
    EXPECT_EQ(At<std::int32_t>(TempDir::ReadAll(f.dir / "out.qrd"), kHeaderCount), 1);
    ASSERT_EQ(f.services.errors.size(), 1u);
    EXPECT_NE(f.services.errors[0].find("break off"), std::string::npos);
    // A record running past the end of the file is damage too.
    QrdWriter cut(1);
    cut.Add(Hit(1000, 0, 0));
    // Takes 8 bytes from the end of the only hit, so its stated length runs past the end of the
    // file.
    cut.bytes.resize(cut.bytes.size() - 8);
    const auto cutSource = f.Open(cut.Save(f.dir / "cut.qrd"));
    EXPECT_EQ(f.Run(cutSource, TAG_FILTER_SET{}, "cut-out.qrd").status, FilterRunResult::Status::Damaged);
}

TEST(FilterRun, PacksAndTheAfterDurationTestJoinTheConditions)
{
    RunFixture f;
    QrdWriter qrd(2);
    // A strong start with a pulse 50 µs later, then a lone strong hit much later.
    qrd.Add(Hit(1000, 0, 0, 60000));
    // 50 µs is within the pack duration of 100 set below, so this weak pulse joins the strong
    // start.
    qrd.Add(Hit(1000, 50, 1, 100));
    qrd.Add(Hit(1002, 0, 1, 60000));
    // A hit with flag D (window 2 x 200 / 10 + 200 µs), then one 100 µs later on its channel.
    TAG_EV_DATA_OUT d = Hit(1003, 0, 0);
    d.flags = HIT_FLAG_D;
    qrd.Add(d);
    qrd.Add(Hit(1003, 100, 0));
    const auto source = f.Open(qrd.Save(f.dir / "src.qrd"));
    TAG_FILTER_SET packs{};
    packs.packOn = 1;
    packs.pack.packDuration = 100;
    // 20 lg(1 x 60000 x 1000) is about 155.6 dB, so both strong hits reach 150, but the one at
    // second 1002 has no pulse after it and is not kept. The pack is the start and its pulse, two
    // hits.
    packs.pack.startAmplitudeDb = 150;
    EXPECT_EQ(f.Run(source, packs).written, 2u);
    TAG_FILTER_SET after{};
    after.afterDurOn = 1;
    // The window is 2 x 200 / 10 + 200 = 240 µs. The hit 100 µs later falls within it and is kept;
    // the hit with the flag, which opens the window, is not.
    EXPECT_EQ(f.Run(source, after, "after.qrd").written, 1u);
    const auto records = Records(TempDir::ReadAll(f.dir / "after.qrd"), qrd.firstRecord);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(HitOf(records[0]).usec, 100u);
}

} // namespace
