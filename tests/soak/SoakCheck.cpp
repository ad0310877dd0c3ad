#include "SoakCheck.h"

#include "SoakBalance.h"
#include "SoakGroupFiles.h"

#include "LinearSchemeFiles.h"
#include "common/CMsgMan.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace {

bool IsRecording(const std::string& name)
{
    return name.rfind("Tank#", 0) == 0 || name.rfind("Other#", 0) == 0;
}

// A waveform's stamp in microseconds of the files' clock.
std::int64_t At(const MeasurementReadBack::Stamp& stamp)
{
    return std::int64_t{stamp.sec} * 1000000 + stamp.usec;
}

bool IsMeasurementFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".qrd" || ext == ".osc";
}

} // namespace

SoakCheck SoakCheck::Run(const Inputs& inputs)
{
    SoakCheck check;
    check.journals_.Read(inputs.journals);
    for (const Program& p : inputs.programs) {
        check.told_.push_back(SoakTold::Read(p.told));
        for (const std::string& fault : check.told_.back().faults)
            check.failures.push_back(p.told.filename().string() + ": " + fault);
        // The run's save folders are drawn within what a measurement's header holds: a
        // refusal leaves the run measuring nothing, and passing for it.
        for (const SoakTold::Box& box : check.told_.back().boxes)
            if (box.text.find("cannot be created: its path has") != std::string::npos)
                check.failures.push_back(p.told.filename().string() + ": the program refused a save folder its header holds: " +
                                         box.text);
    }
    check.CheckFolder(inputs);
    check.PlaceUnmarkedWaves(inputs);
    check.Balance(inputs);
    SoakGroupFiles(inputs, check.told_, check.ShortRecordings()).Check(check.figures, check.failures, check.notes);
    return check;
}

bool SoakCheck::KilledWhileWritten(const fs::path& file, const Inputs& inputs)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    const std::int64_t changed =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000 - inputs.wallMinusSteadyMs;
    // The file's time has a coarser grain than the clocks: a second's grace either side.
    for (const Program& p : inputs.programs)
        for (const Life& life : p.lives)
            if (life.killed && changed >= life.startMs - 1000 && changed <= life.endMs + 1000)
                return true;
    return false;
}

void SoakCheck::CheckFolder(const Inputs& inputs)
{
    // Files of a measurement made anywhere else in the run's folder went where nobody looks.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(inputs.runFolder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        if (it->is_directory(ec) && (path == inputs.dataFolder || path == inputs.groupsFolder || path == inputs.scratch)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && IsMeasurementFile(path))
            failures.push_back(path.string() + ": a measurement's file outside the save folder");
    }
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(inputs.dataFolder, ec))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (path == inputs.locatedFile)
            continue;
        if (!IsRecording(name) || !IsMeasurementFile(path)) {
            failures.push_back(name + ": a file the run should not leave in the save folder");
            continue;
        }
        if (path.extension() == ".qrd") {
            CheckDataFile(path, inputs);
        } else if (const fs::path data = fs::path(path).replace_extension(".qrd"); !fs::exists(data)) {
            if (inputs.deleted.count(data) != 0) {
                notes.push_back(name + ": its data file was deleted under the recording");
                unmarked_.push_back({path, MeasurementReadBack::Read(data, path).WaveStamps(), true});
            } else {
                failures.push_back(name + ": a waveform file without its data file");
            }
        }
    }
}

void SoakCheck::CheckDataFile(const fs::path& data, const Inputs& inputs)
{
    const fs::path osc = fs::path(data).replace_extension(".osc");
    const std::string name = data.filename().string();
    ++figures.dataFiles;
    MeasurementReadBack read = MeasurementReadBack::Read(data, osc);
    // A data file whose head says it saved no waveforms (its waveform file's head was cut by
    // a full disk at the start, and the file went) is read alone; a waveform file beside it
    // is then one its head does not name.
    if (read.dataHeader.noOscData != 0) {
        if (fs::exists(osc))
            failures.push_back(name + ": its head says it saved no waveforms, yet " + osc.filename().string() +
                               " lies beside it");
        read = MeasurementReadBack::ReadDataOnly(data);
    }
    // What SIGKILL leaves (an open head, an empty file, a last record cut where a block of
    // the writer ended) is said apart, for the files the killed program was writing: it had
    // no chance to close them. Any other file is whole and closed.
    const bool excused = read.dataHeader.stopTime == 0 && KilledWhileWritten(data, inputs);
    for (const std::string& fault : read.faults) {
        if (excused)
            notes.push_back(name + " (left by a killed program): " + fault);
        else
            failures.push_back(name + ": " + fault);
    }
    MatchHits(data);
    MatchWaves(data, read.WaveStamps());
    // A limit that ended the measurement without restart is in its head, also when the
    // program ended (SIGTERM) before it told the stop: it ended the latest acquisition the
    // file holds.
    const std::uint32_t reason = read.dataHeader.stopReason;
    if (reason >= MEAS_STOP_PULSES && reason <= MEAS_STOP_TIME && read.dataHeader.autoRestart == 0) {
        const auto startOf = [this](const SoakJournals::AcquisitionId& id) {
            const auto found = journals_.Acquisitions().find(id);
            return found == journals_.Acquisitions().end() ? SoakJournals::Acquisition{}.startMs : found->second.startMs;
        };
        std::optional<SoakJournals::AcquisitionId> latest;
        for (const SoakJournals::AcquisitionId& id : held_[data])
            if (!latest || startOf(id) > startOf(*latest))
                latest = id;
        if (latest)
            endedByLimit_.insert(*latest);
    }
}

// Each hit of the file against the hits sent. A file whose head the reader refuses (one that
// counts no record) holds no hit the check can match: it counts as holding none.
void SoakCheck::MatchHits(const fs::path& data)
{
    const std::string name = data.filename().string();
    marked_.clear();
    std::vector<TAG_EV_DATA_OUT> hits;
    try {
        BinaryFile file(data, BinaryFile::Mode::Read);
        plat::ScriptedPrompt prompt;
        CMsgMan messages(sorvikStrings(), &prompt);
        const CFileHeaderChecker checker(messages);
        CFileHeadReader::DataFileHead head;
        if (CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr) != CFileHeadReader::Result::Ok)
            return;
        CDataFileLoader loader(file);
        if (!loader.Allocate())
            return;
        loader.Start(head.firstRecord);
        CDataFileLoader::Record record;
        while (loader.Next(&record)) {
            if (record.kind != KIND_EV_DATA && record.kind != KIND_EV_DATA_OLD)
                continue;
            TAG_EV_DATA_OUT hit{};
            std::memcpy(&hit, record.body, std::min<std::size_t>(sizeof hit, record.length));
            hits.push_back(hit);
        }
    } catch (const FileError& e) {
        failures.push_back(name + ": " + e.what());
    }
    const std::uint64_t phantoms = TakeHitsOf(hits, held_[data]);
    if (phantoms != 0)
        failures.push_back(name + ": " + std::to_string(phantoms) +
                           " hits that no module sent, or that another file holds already");
}

// Two hits of the same values, sent in two acquisitions, are told apart by the time the file
// stamps them with: an acquisition's hits are stamped with its modules' clock after one start
// time. Hits whose values are the only ones sent so give each acquisition's start time in the
// file first; the others then go to the acquisition whose start time they keep.
std::uint64_t SoakCheck::TakeHitsOf(const std::vector<TAG_EV_DATA_OUT>& hits, std::set<SoakJournals::AcquisitionId>& held)
{
    const auto keyOf = [](const TAG_EV_DATA_OUT& h) {
        return SoakJournals::HitKey{h.channel, h.amplitude, h.duration, h.riseTime, h.counts, HitEnergy(h)};
    };
    const auto stamp = [](const TAG_EV_DATA_OUT& h) { return std::int64_t{h.sec} * 1000000 + h.usec; };
    std::map<SoakJournals::AcquisitionId, std::int64_t> startOf;
    std::vector<bool> done(hits.size());
    std::uint64_t phantoms = 0;
    const auto take = [&](std::size_t i, std::size_t sent) {
        journals_.TakeHit(keyOf(hits[i]), sent);
        done[i] = true;
        ++figures.hits.inFiles;
        const SoakJournals::Hit& h = journals_.Hits()[sent];
        startOf.emplace(h.acquisition, stamp(hits[i]) - h.ticks);
        starts_[h.acquisition].insert(stamp(hits[i]) - h.ticks);
        held.insert(h.acquisition);
        if (hits[i].flags & HIT_FLAG_WAVEFORM)
            marked_[{hits[i].channel, hits[i].sec, hits[i].usec}] = sent;
    };
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (const auto& untaken = journals_.Untaken(keyOf(hits[i])); untaken.size() == 1)
            take(i, untaken.front());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (done[i])
            continue;
        const std::vector<std::size_t> untaken = journals_.Untaken(keyOf(hits[i]));
        if (untaken.empty()) {
            ++phantoms;
            continue;
        }
        // The one whose acquisition's start time in this file it keeps best; the latest sent
        // when the file gives none.
        std::size_t best = untaken.back();
        std::int64_t bestOff = std::numeric_limits<std::int64_t>::max();
        for (std::size_t sent : untaken) {
            const SoakJournals::Hit& h = journals_.Hits()[sent];
            if (const auto start = startOf.find(h.acquisition); start != startOf.end()) {
                const std::int64_t off = std::llabs(stamp(hits[i]) - h.ticks - start->second);
                if (off < bestOff) {
                    bestOff = off;
                    best = sent;
                }
            }
        }
        take(i, best);
    }
    return phantoms;
}

// Each waveform of the file against the waveforms sent, through the hit it marks. One whose
// hit is not in the data file is the reader's fault ("no marked hit") already; it is still
// in a file, and found by its time once every data file is read.
void SoakCheck::MatchWaves(const fs::path& data, const std::vector<MeasurementReadBack::Stamp>& waves)
{
    const fs::path osc = fs::path(data).replace_extension(".osc");
    std::uint64_t phantoms = 0;
    Unmarked unmarked{osc, {}, false};
    for (const MeasurementReadBack::Stamp& w : waves) {
        const auto hit = marked_.find({w.channel, w.sec, w.usec});
        if (hit == marked_.end())
            unmarked.stamps.push_back(w);
        else if (journals_.TakeWaveOf(hit->second))
            ++figures.waves.inFiles;
        else
            ++phantoms;
    }
    if (!unmarked.stamps.empty())
        unmarked_.push_back(std::move(unmarked));
    if (phantoms != 0)
        failures.push_back(osc.filename().string() + ": " + std::to_string(phantoms) +
                           " waveforms that no module sent, or that another file holds already");
}

// A file stamps a waveform with its acquisition's start plus the modules' time: the start its
// hits in the files show, else a whole second of the wall clock around the acquisition's
// start in the emulator's journal. Waveforms stamped from a start nothing else shows (a
// restart that stamps anew while the modules send on) share that start with the waveforms
// sent on their channels: the start most of them share is theirs.
void SoakCheck::PlaceUnmarkedWaves(const Inputs& inputs)
{
    constexpr std::int64_t kMicro = 1000000;
    std::vector<Start> known;
    for (const auto& [id, starts] : starts_)
        for (std::int64_t start : starts)
            known.push_back({id, start});
    for (const auto& [id, times] : journals_.Acquisitions()) {
        if (times.startMs == std::numeric_limits<std::int64_t>::min())
            continue;
        const std::int64_t second = (times.startMs + inputs.wallMinusSteadyMs) / 1000;
        for (std::int64_t s = second - 3; s <= second + 2; ++s)
            known.push_back({id, s * kMicro});
    }
    for (const Unmarked& u : unmarked_) {
        std::vector<MeasurementReadBack::Stamp> left = TakeStamped(u, u.stamps, known);
        for (std::size_t before = 0; !left.empty() && left.size() != before;) {
            before = left.size();
            left = TakeStamped(u, left, SharedStarts(left));
        }
        if (!left.empty())
            failures.push_back(u.osc.filename().string() + ": " + std::to_string(left.size()) +
                               " waveforms that no module sent at their channel and time, or that another file holds "
                               "already");
    }
}

std::vector<MeasurementReadBack::Stamp> SoakCheck::TakeStamped(const Unmarked& u,
                                                               const std::vector<MeasurementReadBack::Stamp>& stamps,
                                                               const std::vector<Start>& starts)
{
    std::vector<MeasurementReadBack::Stamp> left;
    for (const MeasurementReadBack::Stamp& stamp : stamps) {
        std::optional<std::size_t> sent;
        for (std::size_t i = 0; i < starts.size() && !sent; ++i) {
            const std::int64_t ticks = At(stamp) - starts[i].second;
            if (ticks >= 0 && ticks <= std::numeric_limits<std::uint32_t>::max())
                sent = journals_.TakeWaveAt(starts[i].first, stamp.channel, static_cast<std::uint32_t>(ticks));
        }
        if (!sent) {
            left.push_back(stamp);
            continue;
        }
        ++figures.waves.inFiles;
        // The deleted data file held the hits of its waveforms, and those before them.
        const SoakJournals::Wave& w = journals_.Waves()[*sent];
        if (u.dataDeleted && w.hit)
            heldUpTo_[w.acquisition] = std::max(heldUpTo_[w.acquisition], journals_.Hits()[*w.hit].order);
    }
    return left;
}

// The starts that a sample of the stamps shares with the waveforms not taken on their
// channels, those most of the sample share first; a start that few share may be chance.
std::vector<SoakCheck::Start> SoakCheck::SharedStarts(const std::vector<MeasurementReadBack::Stamp>& stamps) const
{
    constexpr std::size_t kSample = 64;
    std::map<std::uint32_t, std::vector<std::size_t>> untaken;
    const auto& waves = journals_.Waves();
    for (std::size_t k = 0; k < waves.size(); ++k)
        if (!waves[k].taken && !waves[k].unsent)
            untaken[waves[k].channel].push_back(k);
    std::map<Start, std::size_t> votes;
    const std::size_t step = std::max<std::size_t>(1, stamps.size() / kSample);
    std::size_t sampled = 0;
    for (std::size_t i = 0; i < stamps.size(); i += step, ++sampled)
        for (std::size_t k : untaken[stamps[i].channel])
            ++votes[{waves[k].acquisition, At(stamps[i]) - waves[k].ticks}];
    const std::size_t enough = std::max<std::size_t>(2, sampled / 8);
    std::vector<std::pair<std::size_t, Start>> shared;
    for (const auto& [start, n] : votes)
        if (n >= enough)
            shared.push_back({n, start});
    std::sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Start> starts;
    for (const auto& s : shared)
        starts.push_back(s.second);
    return starts;
}

std::set<fs::path> SoakCheck::ShortRecordings() const
{
    std::set<SoakJournals::AcquisitionId> missing;
    for (const SoakJournals::Hit& h : journals_.Hits())
        if (!h.taken && !h.unsent)
            missing.insert(h.acquisition);
    std::set<fs::path> recordings;
    for (const auto& [file, held] : held_)
        if (held.empty() || std::any_of(held.begin(), held.end(), [&](const auto& a) { return missing.count(a) != 0; }))
            recordings.insert(file);
    return recordings;
}

void SoakCheck::Balance(const Inputs& inputs)
{
    for (const SoakJournals::Hit& h : journals_.Hits())
        figures.hits.sent += h.unsent ? 0 : 1;
    for (const SoakJournals::Wave& w : journals_.Waves())
        figures.waves.sent += w.unsent ? 0 : 1;
    std::vector<std::string> names;
    for (const fs::path& j : inputs.journals)
        names.push_back(j.filename().string());
    for (std::size_t p = 0; p < inputs.programs.size(); ++p) {
        SoakBalance::Program program;
        program.journals = inputs.programs[p].journals;
        program.told = &told_[p];
        program.endedByLimit = endedByLimit_;
        for (const Life& life : inputs.programs[p].lives)
            if (life.killed)
                program.kills.push_back(life.endMs);
        SoakBalance(journals_, program, heldUpTo_, names).Run(figures, failures);
    }
    // Every one sent lands in exactly one place.
    for (const auto* sums : {&figures.hits, &figures.waves})
        if (!sums->Exact())
            failures.push_back("the sums do not add up: " + std::to_string(sums->sent) + " sent, " +
                               std::to_string(sums->inFiles) + " in files, " + std::to_string(sums->told) + " told, " +
                               std::to_string(sums->lostAtKill) + " with a killed program, " +
                               std::to_string(sums->afterLimit) + " after a limit, " +
                               std::to_string(sums->unaccounted) + " unaccounted");
}
