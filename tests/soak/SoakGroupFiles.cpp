/*
 * Compares the group files a run left with what the batch locator computes again from their
 * recordings. Check walks the distinct group files, CheckOne judges each head and picks those
 * worth comparing, and Compare runs the locator and matches the records. The recordings named on
 * the way are collected, so that a last pass can find those without a group file. Findings gather
 * in the object's own lists and are handed to the caller at the end; the inputs and the told list
 * are held by reference and must outlive it.
 */
#include "SoakGroupFiles.h"

#include "ChildProcess.h"

#include "LinearSchemeFiles.h"
#include "common/CfgText.h"

#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr double kNoEnd = std::numeric_limits<double>::infinity();

double TimeOf(const TAG_EV_DATA_OUT& h) { return h.sec + h.usec * 1e-6; }

bool Located(const TAG_EV_DATA_OUT& h)
{
    // Two reserved bit patterns in x mean there is no location of its own here, so the bits are
    // compared and not the number.
    const auto x = std::bit_cast<std::uint32_t>(h.x);
    return x != NO_VALUE_BITS && x != LocHit::kInTwoEvents;
}

// The located hit records of a group file, in file order, stamped before `before`.
std::vector<TAG_EV_DATA_OUT> LocatedRecords(const fs::path& file, double before)
{
    std::vector<TAG_EV_DATA_OUT> records;
    loc_test::ForEachHit(file, [&](const TAG_EV_DATA_OUT& h) {
        if (Located(h) && TimeOf(h) < before)
            records.push_back(h);
    });
    return records;
}

double LastHitTime(const fs::path& file)
{
    // The latest time is taken whatever the order of the records. A file without hits gives 0,
    // which puts the cut at -1 s and leaves nothing to compare.
    double last = 0;
    loc_test::ForEachHit(file, [&last](const TAG_EV_DATA_OUT& h) { last = std::max(last, TimeOf(h)); });
    return last;
}

std::string Describe(const TAG_EV_DATA_OUT& h)
{
    std::ostringstream text;
    text.precision(6);
    text << "channel " << h.channel << " at " << std::fixed << TimeOf(h) << " s, x " << h.x << ", y " << h.y;
    return text.str();
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

SoakGroupFiles::SoakGroupFiles(const SoakCheck::Inputs& inputs, const std::vector<SoakTold>& told,
                               std::set<fs::path> shortRecordings)
    : inputs_(inputs), told_(told), recordings_(SoakGroupFailures::Recordings(told)),
      groupFailures_(told, inputs.locatedFile.filename().string()), short_(std::move(shortRecordings))
{
}

void SoakGroupFiles::Check(SoakFigures& figures, std::vector<std::string>& failures, std::vector<std::string>& notes)
{
    // Hashes of whole file contents, so copies under different names are checked and counted once.
    std::set<std::size_t> seen;
    std::set<fs::path> named;
    for (const fs::path& group : GroupFiles()) {
        // The same file kept twice (by the program and before the batch locator wrote over it).
        if (!seen.insert(std::hash<std::string>{}(Contents(group))).second)
            continue;
        // A recording is returned even when its group file failed a check, so the pass below does
        // not report it a second time as having none.
        if (const auto recording = CheckOne(group))
            named.insert(*recording);
    }
    CheckEveryRecordingHasOne(named);
    figures.groupFiles += compared_;
    failures.insert(failures.end(), failures_.begin(), failures_.end());
    notes.insert(notes.end(), notes_.begin(), notes_.end());
}

std::vector<fs::path> SoakGroupFiles::GroupFiles() const
{
    std::vector<fs::path> files;
    // With the error code, a groups folder that can't be opened yields no entries instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(inputs_.groupsFolder, ec))
        files.push_back(entry.path());
    // Kept in the order the programs emptied them; the last one as it stands.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    if (fs::exists(inputs_.locatedFile))
        files.push_back(inputs_.locatedFile);
    return files;
}

std::optional<fs::path> SoakGroupFiles::CheckOne(const fs::path& group)
{
    const std::string name = group == inputs_.locatedFile ? group.filename().string()
                                                          : "the kept group file " + group.filename().string();
    // Whether a kill explains an unreadable file or an open head: the same finding is then a note
    // and not a failure.
    const bool killed = SoakCheck::KilledWhileWritten(group, inputs_);
    std::uint64_t marked = 0;
    if (!loc_test::ForEachHit(group, [&marked](const TAG_EV_DATA_OUT& h) { marked += LocHit::Mark(h) == LocHit::kMarkLocated; })) {
        (killed ? notes_ : failures_).push_back(name + ": the location group's file does not open");
        return std::nullopt;
    }
    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(group);
    const fs::path recording = ReadCfgUtf8(head.dataFileName, sizeof head.dataFileName);
    // A stop time of 0 marks a head that was never closed. Its count is not final, so the checks
    // below are skipped, but the recording still counts as named.
    if (head.stopTime == 0) {
        if (killed)
            notes_.push_back(name + ": left open by the killed program");
        else
            failures_.push_back(name + ": its head is an open one, and no program was killed while it wrote the file");
        return recording;
    }
    // A head counts -1 where it counted nothing.
    if (head.pulsesSum != (marked == 0 ? -1 : static_cast<std::int32_t>(marked)) && !(marked == 0 && head.pulsesSum == 0))
        failures_.push_back(name + ": its head counts " + std::to_string(head.pulsesSum) + " located events, it holds " +
                            std::to_string(marked));
    if (recording.empty()) {
        failures_.push_back(name + ": its head names no recording");
        return std::nullopt;
    }
    // A missing recording is accepted when the run deleted it or when the group file holds no
    // located event; otherwise it is a failure. Either way there is nothing to run the locator on.
    if (!fs::exists(recording)) {
        if (inputs_.deleted.count(recording) != 0 || marked == 0)
            notes_.push_back(name + ": the recording it names (" + recording.filename().string() + ") is not in the folder");
        else
            failures_.push_back(name + ": the recording it names (" + recording.string() +
                                ") is not in the folder, and the run did not delete it");
        return recording;
    }
    // A recording the killed program left open has no end to locate to.
    if (loc_test::MeasHeaderOf(recording).stopTime == 0 && SoakCheck::KilledWhileWritten(recording, inputs_)) {
        notes_.push_back(name + ": names " + recording.filename().string() + ", left by the killed program");
        return recording;
    }
    Compare(group, recording);
    return recording;
}

void SoakGroupFiles::Compare(const fs::path& group, const fs::path& recording)
{
    const std::string name = group.filename().string();
    // Clears the previous comparison's output, so that an old batch file can't be mistaken for
    // this recording's result.
    fs::remove_all(inputs_.scratch);
    ChildProcess locate;
    const fs::path log = inputs_.scratch.parent_path() / "locate-check.log";
    if (!locate.Start({inputs_.locateProgram, "--lfg", inputs_.lfg.string(), "--data", recording.string(), "--out",
                       inputs_.scratch.string(), "--config", inputs_.config.string()},
                      log)) {
        failures_.push_back("locate-file did not start");
        return;
    }
    const auto status = locate.WaitExit(120000);
    // No exit status, death by a signal and a nonzero exit code all end the comparison as a
    // failure.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        failures_.push_back(name + ": locate-file on " + recording.filename().string() + " failed (see locate-check.log)");
        return;
    }
    // Counted once the locator has succeeded, whether or not the records turn out the same.
    ++compared_;
    const fs::path batch = inputs_.scratch / inputs_.locatedFile.filename();
    // A group file whose writing failed holds its events up to the failure, and a recording
    // that lost hits to a told failure locates up to its last hit: the two are compared up to
    // the earlier of those ends, less a second for the events that straddle it.
    double until = kNoEnd;
    std::string upTo;
    if (groupFailures_.Failed(recording)) {
        // With the last hit at 12.5 s the cut is 11.5 s, and records stamped before it are
        // compared.
        until = LastHitTime(group) - 1.0;
        upTo = " (up to a second before its writing failed)";
    }
    if (Short(recording)) {
        // When both cuts apply the earlier one wins: 11.5 s from the group file and 9 s from the
        // recording give 9 s.
        until = std::min(until, LastHitTime(recording) - 1.0);
        upTo = " (up to a second before the told failures of its writing or its recording's)";
    }
    const std::vector<TAG_EV_DATA_OUT> live = LocatedRecords(group, until);
    // A locator that wrote no group file counts as having found nothing, which agrees with a live
    // file without located hits.
    const std::vector<TAG_EV_DATA_OUT> again = fs::exists(batch) ? LocatedRecords(batch, until) : std::vector<TAG_EV_DATA_OUT>{};
    // Given both ends, the search stops at the shorter list, so a surplus on either side shows as
    // one iterator short of its end.
    const auto differ = std::mismatch(live.begin(), live.end(), again.begin(), again.end(),
                                      [](const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b) {
                                          // Every byte of the record must agree, not just time,
                                          // channel and position.
                                          return std::memcmp(&a, &b, sizeof a) == 0;
                                      });
    if (differ.first == live.end() && differ.second == again.end())
        return;
    // Counted from 1 in the report: a first difference at index 2 is hit #3. If the live list ran
    // out first, this is the number of the hit it lacks.
    const std::size_t at = static_cast<std::size_t>(differ.first - live.begin());
    std::string first = "its located hit #" + std::to_string(at + 1) + " ";
    first += differ.first != live.end() ? "(" + Describe(*differ.first) + ")" : "(none)";
    first += differ.second != again.end() ? " against (" + Describe(*differ.second) + ")" : " against none";
    failures_.push_back(name + ": holds " + std::to_string(live.size()) + " located hits, locate-file finds " +
                        std::to_string(again.size()) + " in " + recording.filename().string() + upTo + "; " + first);
}

bool SoakGroupFiles::Short(const fs::path& recording) const
{
    if (short_.count(recording) != 0)
        return true;
    const auto made = recordings_.find(recording);
    if (made == recordings_.end())
        return false;
    // The window includes its start and excludes its end, so a count told just as the next
    // recording begins belongs to that next one.
    for (const SoakTold::Count& c : told_[made->second.program].hitsNotWritten)
        if (c.ms >= made->second.fromMs && c.ms < made->second.toMs)
            return true;
    return false;
}

void SoakGroupFiles::CheckEveryRecordingHasOne(const std::set<fs::path>& named)
{
    for (const auto& [recording, made] : recordings_) {
        // Nothing is expected from a program that does not locate, and a recording already named
        // or with a told failure is settled.
        if (!inputs_.programs[made.program].located || named.count(recording) != 0 || groupFailures_.Failed(recording))
            continue;
        // A recording whose heads did not fit (a full disk at a restart) was never made.
        if (!fs::exists(recording) && inputs_.deleted.count(recording) == 0)
            continue;
        // SIGKILL between a restart's data file and its group file leaves the group file unmade.
        if (SoakCheck::KilledWhileWritten(recording, inputs_)) {
            // The kill is tested after the other excuses, and leaves a note so that the gap stays
            // visible.
            notes_.push_back(recording.filename().string() + " (left by a killed program): no group file names it");
            continue;
        }
        failures_.push_back(recording.filename().string() + ": no group file names it, and its program (" +
                            inputs_.programs[made.program].role + ") told no failure of its group file");
    }
}
