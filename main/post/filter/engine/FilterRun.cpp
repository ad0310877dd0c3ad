/*
 * Reads a data file once or twice and writes the records that a filter set lets through. The first
 * pass runs only when the set needs facts that depend on the whole file: time marks or cluster
 * counts. The main pass then walks the records in file order, decides each one and hands it to
 * FilteredOutput, which is finished once the walk ends. Both passes number hits the same way, from
 * 0 in file order, and this number is the only link between a hit and its marks.
 */
#include "main/post/filter/engine/FilterRun.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "common/TagChanStatusOut.h"
#include "kernel/acquisition/ConditionTest.h"
#include "main/post/filter/engine/ClusterGrid.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterHitTests.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilteredOutput.h"
#include "main/post/filter/engine/FilterRegion.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/filter/engine/RecordWalker.h"
#include "main/post/filter/engine/TimeEventTable.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t kExtraTime3 = 3;
constexpr std::uint16_t kGainChange = 14;
constexpr std::uint16_t kExtraTime18 = 18;
// The smallest room a hit takes in a file: an old hit and its tag.
constexpr std::uint64_t kSmallestHit = 48;

// Going through UTF-16 keeps the text UTF-8 whatever narrow encoding the platform uses for paths.
std::string PathText(const std::filesystem::path& path)
{
    return plat::toUtf8(path.u16string());
}

bool Join(bool r, std::uint32_t join, bool v)
{
    // The joins run strictly from left to right with no precedence: conditions false, formula
    // joined by "and", then a region hit joined by "or" gives true.
    return join != 0 ? (r || v) : (r && v);
}

// What the main pass does with a record of a kind that is not a hit.
enum class Copy { Write, Parametric, Noise, Drop };

Copy CopyRule(std::uint16_t kind)
{
    // A kind without a case here is dropped, so a new record kind reaches the output only once it
    // is listed.
    switch (kind) {
    case 3:
    case 34: return Copy::Parametric;
    case 4:
    case 9:
    case 11: return Copy::Noise;
    case 1:
    case 6:
    case 7:
    case 33: return Copy::Write;
    default: return Copy::Drop;
    }
}

// The state of the test of hits that follow a hit whose duration was exceeded, per channel.
class AfterDuration {
public:
    // With 0 channels, which the main pass gives when the test is off, SetExtraTime and Test do
    // nothing.
    explicit AfterDuration(std::uint32_t channels) : channels_(channels) {}

    void SetExtraTime(std::uint32_t channel, std::uint16_t extra)
    {
        if (channel < channels_.size())
            channels_[channel].extra = extra;
    }

    // The hit's value; a hit with flag D then arms its channel's window.
    bool Test(const TAG_EV_DATA_OUT& hit)
    {
        if (hit.channel >= channels_.size())
            return false;
        // The window covers only the next hit of the channel: that hit disarms it whether it falls
        // inside or not, and may then arm a new one.
        Channel& c = channels_[hit.channel];
        bool value = false;
        if (c.armed) {
            c.armed = false;
            // The end's microseconds may exceed a million without a carry, because the difference
            // is taken over both parts. With an end of 10 s + 1000200 us, a hit at 11 s + 150 us
            // gives 1000000 + 150 - 1000200 = -50, so it lies inside.
            const std::int64_t diff = (static_cast<std::int64_t>(hit.sec) - c.endSec) * 1000000 +
                                      static_cast<std::int64_t>(hit.usec) - static_cast<std::int64_t>(c.endUsec);
            value = diff <= 0;
        }
        if ((hit.flags & HIT_FLAG_D) != 0) {
            // Without counts the window is the duration and the extra time.
            const std::uint64_t spread = hit.counts != 0 ? 2ull * hit.duration / hit.counts : 0;
            // For example, a hit at 100 us with duration 1000, 10 counts and extra time 500 has a
            // spread of 200 and ends its window at 1800 us.
            c.armed = true;
            c.endSec = hit.sec;
            c.endUsec = hit.usec + spread + hit.duration + c.extra;
        }
        // The value was settled before the window was armed again, so a hit is never tested
        // against its own window.
        return value;
    }

private:
    struct Channel {
        bool armed = false;
        std::int64_t endSec = 0;
        std::uint64_t endUsec = 0;
        std::uint16_t extra = 0;
    };
    std::vector<Channel> channels_;
};

// Whether the main pass writes a record of a kind that is not a hit; channel-status records
// also move the gains and the after-duration extra times.
bool KeepRecord(const RecordWalker::Record& record, const TAG_FILTER_SET& set, FilterChannels& channels,
                AfterDuration& afterDuration)
{
    // The set's drop switches are read per record, while status records go on below because they
    // also change state.
    switch (CopyRule(record.kind)) {
    case Copy::Parametric: return set.dropParametric == 0;
    case Copy::Noise: return set.dropNoise == 0;
    case Copy::Drop: return false;
    case Copy::Write: break;
    }
    if (record.kind != RecordWalker::kChanStatus)
        return true;
    TAG_CHAN_STATUS_OUT status;
    std::memcpy(&status, record.body, sizeof status);
    // A status of a channel the file does not have is a noise status.
    if (status.channel >= channels.Count())
        return set.dropNoise == 0;
    // The new extra time or gain is stored as the walk passes the record, so it holds for later
    // hits and not for earlier ones. The extra time is the upper half of value[1]: 0x00640000
    // gives 100.
    switch (status.statusType) {
    case kExtraTime3:
    case kExtraTime18:
        afterDuration.SetExtraTime(status.channel, static_cast<std::uint16_t>(status.value[1] >> 16));
        return true;
    case kGainChange:
        channels.SetGain(status.channel, static_cast<std::uint16_t>(status.value[0]));
        return true;
    default: return set.dropNoise == 0;
    }
}

} // namespace

bool NeedsTimeTable(const TAG_FILTER_SET& set)
{
    return set.syncOn != 0 || set.packOn != 0;
}

bool NeedsClusterCounts(const TAG_FILTER_SET& set)
{
    // A disabled condition does not count, which spares the run a first pass that no test would
    // use.
    for (const TAG_FILTER_COND& cond : set.cond)
        if (cond.enabled != 0 && cond.key == filter_key::kClusterCount)
            return true;
    return false;
}

FilterRun::FilterRun(const DataFileSource& source, IFilterServices& services) : source_(source), services_(services)
{
}

void FilterRun::StartProgress(std::uint64_t start)
{
    // Called at the start of each pass; -1 lets the second pass report 0 percent again after the
    // first has reached its end.
    start_ = start;
    nextReport_ = start;
    lastPercent_ = -1;
    Report(start);
}

void FilterRun::ReportNow(std::uint64_t position)
{
    const std::uint64_t length = source_.FileLength();
    const std::uint64_t span = length > start_ ? length - start_ : 0;
    // With a start of 1000 and a length of 3000, position 1500 is 25 percent and the next report
    // is due near 1510, at 25.5 percent. An empty span counts as 100 percent, which also avoids
    // dividing by zero.
    const int percent = span != 0 ? RoundToInt(static_cast<double>(position - start_) / span * 100.0) : 100;
    // The next percent to show begins half a percent before its whole value.
    nextReport_ = start_ + static_cast<std::uint64_t>((percent + 0.5) / 100.0 * span);
    // The due position is cut to a whole byte, so a report can come slightly early and work out
    // the same percent again; this test hides the repeat.
    if (percent > lastPercent_) {
        lastPercent_ = percent;
        if (progress)
            progress(percent);
    }
}

FilterRunResult FilterRun::Run(const FilterRunRequest& request)
{
    FilterChannels channels;
    channels.Assign(source_.Tables(), source_.EventGainInRecord(), source_.MeasHeader().startTime);
    ClusterGrid grid;
    TimeEventTable table;
    if (NeedsClusterCounts(request.set) || NeedsTimeTable(request.set)) {
        // The default result has the status Failed and zero counts. No output exists yet at this
        // point, since only the main pass creates it.
        if (!FirstPass(request, grid, table, channels))
            return {};
    }
    return MainPass(request, grid, table, channels);
}

bool FilterRun::FirstPass(const FilterRunRequest& request, ClusterGrid& grid, TimeEventTable& table,
                          FilterChannels& channels)
{
    const bool clusters = NeedsClusterCounts(request.set);
    const bool times = NeedsTimeTable(request.set);
    try {
        BinaryFile file(source_.Path(), BinaryFile::Mode::Read);
        // A header without a grid gives every hit the count 0; a grid too large for any
        // file, or for the memory, ends the run.
        if (clusters && source_.MeasHeader().locScales[0] != 0 &&
            !(grid.Setup(source_.MeasHeader()) && grid.AllocateCounts())) {
            services_.MemFailed(post_ids::CLUSTER_BUFFER_LABEL, grid.RequestedBytes());
            return false;
        }
        if (times) {
            // Every hit of the file gets an entry; the file's bytes bound how many there can
            // be, and the header's count (when the file holds that many) sizes the table first.
            const std::uint64_t dataBytes = source_.FileLength() - source_.FirstRecord();
            // With 4800 bytes of records the capacity is 100 hits, so a header count of 1000 is
            // cut to 100. A count of 0 or below says nothing about the hits, and the capacity is
            // taken instead.
            const std::uint64_t capacity = dataBytes / kSmallestHit;
            const std::int32_t counted = source_.RawHeader().pulsesSum;
            const std::uint64_t expected = counted > 0 ? std::min<std::uint64_t>(counted, capacity) : capacity;
            if (!table.Allocate(capacity, channels.Count(), expected)) {
                services_.MemFailed(post_ids::TIME_EVENTS_LABEL, expected * sizeof(FilterTimeEvent));
                return false;
            }
        }
        StartProgress(source_.FirstRecord());
        RecordWalker walker(file, source_.FirstRecord());
        RecordWalker::Record record;
        // A damaged stream simply ends this loop too. The main pass meets the same break and is
        // the one that reports it.
        while (walker.Next(record) == RecordWalker::Step::Record) {
            Report(record.position);
            if (!RecordWalker::IsHit(record.kind))
                continue;
            const TAG_EV_DATA_OUT hit = RecordWalker::WidenHit(record);
            if (clusters)
                grid.Count(hit);
            if (times) {
                // A hit on a channel the file does not have still gets an entry, with level 0.
                // Leaving it out would shift the marks of the hits after it.
                const std::int32_t db = hit.channel < channels.Count() ? channels.AmplitudeDbRounded(hit) : 0;
                table.Add(hit.sec, hit.usec, hit.channel, db);
            }
        }
        if (clusters)
            grid.DivideCounts(source_.MeasHeader());
        // The marks are set only after the loop, when the table holds every hit that was read.
        if (request.set.syncOn != 0)
            table.MarkSyncInterference(request.set.syncMaxDiff);
        if (request.set.packOn != 0) {
            const std::vector<bool> starts = PackStartChannels(
                request.set.pack, channels.Count(),
                [&](const std::string& text) { return services_.ChanFromString(text, &source_.Tables().maps); });
            // A channel beyond the end of the list starts no pack.
            table.MarkPulsePacks(request.set.pack, [&](std::uint32_t k) { return k < starts.size() && starts[k]; });
        }
        return true;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(error.path()), error);
        return false;
    }
}

FilterRunResult FilterRun::MainPass(const FilterRunRequest& request, const ClusterGrid& grid,
                                    const TimeEventTable& table, FilterChannels& channels)
{
    // Each hit passes the conditions first, then the formula, region, synchronous, pack and
    // after-duration tests, each joined to the result so far. Changing this order changes what a
    // mixed set of "and" and "or" joins lets through.
    const TAG_FILTER_SET& set = request.set;
    FilterRunResult result;
    FilterHitTests tests(channels, services_);
    tests.SetClusterGrid(&grid);
    tests.SetWaves(&source_.WaveMatcher());
    std::int32_t links[4];
    for (int i = 0; i < 4; ++i)
        links[i] = static_cast<std::int32_t>(set.join[i]);
    const bool regionOn = request.regionOn && request.region != nullptr;
    try {
        TAG_MEAS_HEADER header = source_.RawHeader();
        header.dataSource = MEAS_SOURCE_FILTERED;
        // The count stays 0 until Finish writes the real one into the header.
        header.pulsesSum = 0;
        // These header fields are only ever raised: a source already marked as lacking such
        // records keeps its mark when the set drops nothing.
        if (set.dropParametric != 0)
            header.noParamData = set.dropParametric;
        if (set.dropNoise != 0)
            header.noNoiseData = set.dropNoise;
        // A wave that no hit claims stays with a deleting set and goes with a keeping one.
        FilteredOutput output(source_, request.outData, request.outOsc, header,
                              set.action != 0 || request.keepUnclaimedWaves);
        BinaryFile input(source_.Path(), BinaryFile::Mode::Read);
        AfterDuration afterDuration(set.afterDurOn != 0 ? channels.Count() : 0);
        StartProgress(source_.FirstRecord());
        RecordWalker walker(input, source_.FirstRecord());
        RecordWalker::Record record;
        RecordWalker::Step step;
        std::uint64_t index = 0;
        while ((step = walker.Next(record)) == RecordWalker::Step::Record) {
            Report(record.position);
            if (!RecordWalker::IsHit(record.kind)) {
                if (KeepRecord(record, set, channels, afterDuration))
                    output.Append(record.kind, record.body, record.length);
                continue;
            }
            const TAG_EV_DATA_OUT hit = RecordWalker::WidenHit(record);
            // The index also moves on for deleted hits, because both the table and the deleted
            // callback count every hit of the file.
            const std::uint64_t i = index++;
            ++result.read;
            // A deleted hit skips the tests, so it neither uses up nor arms an after-duration
            // window, and its wave is marked as not kept.
            if (request.deleted && request.deleted(i)) {
                output.ClaimWave(hit, false);
                continue;
            }
            bool r = ConditionTest::Combine(
                set.cond, links,
                [&](int k) { return ConditionTest::ToOutcome(tests.TestCondition(set.cond[k], hit, i)); }, true);
            if (set.formulaOn != 0)
                r = Join(r, set.formulaJoin, tests.TestFormulaBand(set.formula, hit, i));
            if (regionOn)
                r = Join(r, request.regionJoin, tests.TestRegion(*request.region, hit));
            if (set.syncOn != 0)
                r = Join(r, set.syncJoin, (table.Marks(i) & TimeEventTable::kSyncMark) != 0);
            if (set.packOn != 0)
                r = Join(r, set.packJoin, (table.Marks(i) & TimeEventTable::kPackMark) != 0);
            // The test must run even when the result is already settled, since it also moves the
            // channel's window. Join is a plain function, so its arguments are evaluated first;
            // writing it as a short-circuit expression would lose windows.
            if (set.afterDurOn != 0)
                r = Join(r, set.afterDurJoin, afterDuration.Test(hit));
            // Action 0 writes the hits that match; another action writes those that do not. With a
            // deleting set, a match gives true == false, so the hit is left out.
            const bool written = r == (set.action == 0);
            if (written) {
                // The widened form is written, so a hit stored in an old form leaves as a kHit
                // record.
                output.Append(RecordWalker::kHit, &hit, sizeof hit);
                ++result.written;
            }
            // A rejected hit claims its wave as well, to clear a mark that may have started as
            // kept.
            output.ClaimWave(hit, written);
        }
        // This also runs after a damaged stream, so the records before the break form a finished
        // output.
        result.waves = output.Finish(result.written);
        if (counted)
            counted(result.read, result.written);
        if (step == RecordWalker::Step::Damaged) {
            services_.ErrMsg(plat::format(services_.Text(post_ids::DAMAGED_STREAM), PathText(source_.Path()),
                                          std::to_string(walker.Position())));
            result.status = FilterRunResult::Status::Damaged;
            return result;
        }
        result.status = FilterRunResult::Status::Done;
        return result;
    } catch (const FileError& error) {
        if (counted)
            counted(result.read, result.written);
        services_.ShowFileError(PathText(error.path()), error);
        result.status = FilterRunResult::Status::Failed;
        return result;
    }
}
