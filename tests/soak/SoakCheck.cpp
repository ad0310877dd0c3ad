#include "SoakCheck.h"

#include "ChildProcess.h"

#include "LinearSchemeFiles.h"
#include "common/CfgText.h"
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
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

bool IsRecording(const std::string& name)
{
    return name.rfind("Tank#", 0) == 0 || name.rfind("Other#", 0) == 0;
}

} // namespace

void SoakCheck::Figures::Add(const Figures& o)
{
    hitsSent += o.hitsSent;
    hitsInFiles += o.hitsInFiles;
    hitsTold += o.hitsTold;
    hitsLostAtKill += o.hitsLostAtKill;
    hitsAfterLimit += o.hitsAfterLimit;
    markedHitsWithoutWaveform += o.markedHitsWithoutWaveform;
    dataFiles += o.dataFiles;
    waveforms += o.waveforms;
}

bool SoakCheck::HitKey::operator<(const HitKey& o) const
{
    return std::tie(channel, amplitude, duration, rise, counts, energy) <
           std::tie(o.channel, o.amplitude, o.duration, o.rise, o.counts, o.energy);
}

SoakCheck SoakCheck::Run(const Inputs& inputs)
{
    SoakCheck check;
    check.ReadJournals(inputs);
    check.ReadTold(inputs);
    check.CheckFolder(inputs);
    check.CheckLocated(inputs);
    check.LimitDeletedMeasurements(inputs);
    check.Balance(inputs);
    return check;
}

// Each journal's whole lines: a line cut by the emulator's end is not a hit sent.
void SoakCheck::ReadJournals(const Inputs& inputs)
{
    for (std::size_t j = 0; j < inputs.journals.size(); ++j) {
        std::ifstream in(inputs.journals[j]);
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof())
                break; // no line end: cut
            std::istringstream words(line);
            std::string tag;
            unsigned long long energy = 0;
            std::uint32_t acquisition = 0, ticks = 0, flags = 0;
            HitKey key{};
            if (!(words >> tag >> acquisition >> key.channel >> ticks >> key.amplitude >> key.duration >> key.rise >>
                  key.counts >> energy >> flags) ||
                (tag != "hit" && tag != "unsent"))
                continue;
            key.energy = energy;
            std::vector<Origin>& origins = unmatched_[key];
            if (tag == "hit") {
                origins.push_back({j, acquisition, ticks});
                ++figures.hitsSent;
                continue;
            }
            // Taken back: the modules' link ended before the program had it.
            const auto sent = std::find_if(origins.rbegin(), origins.rend(), [&](const Origin& o) {
                return o.journal == j && o.acquisition == acquisition;
            });
            if (sent != origins.rend()) {
                origins.erase(std::next(sent).base());
                --figures.hitsSent;
            }
        }
    }
}

// What the programs told of hits that did not reach their files.
void SoakCheck::ReadTold(const Inputs& inputs)
{
    static const std::regex told(R"(console: .*?(\d+) hits were (not written to the data file|lost on the way))");
    for (const fs::path& log : inputs.toldLogs) {
        std::ifstream in(log);
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, told))
                figures.hitsTold += std::stoull(m[1].str());
            else if (!inputs.locatedFile.empty() && line.find("box: Error accessing file") != std::string::npos &&
                     line.find(inputs.locatedFile.filename().string()) != std::string::npos)
                locatedFailed_ = true;
            else if (const std::size_t at = line.find("FAULT: "); at != std::string::npos)
                failures.push_back(log.filename().string() + ": " + line.substr(at + 7));
    }
}

void SoakCheck::CheckFolder(const Inputs& inputs)
{
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(inputs.dataFolder, ec))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        const std::string ext = path.extension().string();
        if (path == inputs.locatedFile)
            continue;
        if (!IsRecording(name) || (ext != ".qrd" && ext != ".osc")) {
            failures.push_back(name + ": a file the run should not leave in the save folder");
            continue;
        }
        if (ext == ".qrd")
            CheckDataFile(path, inputs);
        else if (const fs::path data = fs::path(path).replace_extension(".qrd"); !fs::exists(data)) {
            if (const auto deleted = inputs.deleted.find(data); deleted != inputs.deleted.end()) {
                notes.push_back(name + ": its data file was deleted under the recording");
                // The hits the modules sent after a limit ended the measurement are in no
                // file, as when the data file stays; its head went with it, this one remains.
                const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(path);
                if (head.autoRestart == 0 && (head.stopReason == MEAS_STOP_PULSES || head.stopReason == MEAS_STOP_TIME))
                    deletedAtALimit_.push_back(deleted->second);
            } else
                failures.push_back(name + ": a waveform file without its data file");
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
    // A recording never closed (its program killed): its head is the open one, and what it
    // holds is whatever reached the disk. Its records must still be whole.
    const bool open = read.dataHeader.stopTime == 0;
    const bool excused = open && inputs.killed;
    // What SIGKILL leaves (an open head, an empty file, a last record cut where a block of
    // the writer ended) is said apart: the program had no chance to close anything.
    for (const std::string& fault : read.faults) {
        if (excused)
            notes.push_back(name + " (left by a killed program): " + fault);
        else
            failures.push_back(name + ": " + fault);
    }
    // The rule holds each waveform to the hit it marks (the reader's "no marked hit"). A hit
    // marked for a waveform that never reached the file is said and counted apart: a Stop
    // ends the waveform recording a moment before the modules stop.
    if (read.markedHitsWithoutWaveform != 0) {
        notes.push_back(name + ": " + std::to_string(read.markedHitsWithoutWaveform) +
                        " hits marked with a waveform whose waveform is not in its waveform file");
        figures.markedHitsWithoutWaveform += read.markedHitsWithoutWaveform;
    }
    figures.waveforms += read.waveforms;

    // Each hit of the file against the hits sent. A file whose head the reader refuses (one
    // that counts no record) holds no hit the check can match: it counts as holding none.
    fileAcquisitions_[data.filename()] = {};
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
        std::uint64_t phantoms = 0;
        std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t> acquisitions;
        while (loader.Next(&record)) {
            if (record.kind != KIND_EV_DATA && record.kind != KIND_EV_DATA_OLD)
                continue;
            TAG_EV_DATA_OUT hit{};
            std::memcpy(&hit, record.body, std::min<std::size_t>(sizeof hit, record.length));
            const HitKey key{hit.channel, hit.amplitude, hit.duration, hit.riseTime, hit.counts, HitEnergy(hit)};
            const auto found = unmatched_.find(key);
            if (found == unmatched_.end() || found->second.empty()) {
                ++phantoms;
                continue;
            }
            const Origin& o = found->second.back();
            std::uint32_t& last = acquisitions[{o.journal, o.acquisition}];
            last = std::max(last, o.ticks);
            found->second.pop_back();
            ++figures.hitsInFiles;
        }
        fileAcquisitions_[data.filename()] = acquisitions;
        const TAG_MEAS_HEADER& h = read.dataHeader;
        if (h.autoRestart == 0 && (h.stopReason == MEAS_STOP_PULSES || h.stopReason == MEAS_STOP_TIME))
            for (const auto& [acquisition, last] : acquisitions)
                limited_.insert(acquisition);
        if (phantoms != 0)
            failures.push_back(name + ": " + std::to_string(phantoms) +
                               " hits that no module sent, or that another file holds already");
        phantoms_ += phantoms;
    } catch (const FileError& e) {
        failures.push_back(name + ": " + e.what());
    }
}

// The group's file against the batch locator on the recording its head names.
void SoakCheck::CheckLocated(const Inputs& inputs)
{
    if (inputs.locatedFile.empty() || !fs::exists(inputs.locatedFile))
        return;
    const std::string name = inputs.locatedFile.filename().string();
    std::uint64_t marked = 0;
    if (!loc_test::ForEachHit(inputs.locatedFile,
                              [&marked](const TAG_EV_DATA_OUT& h) { marked += LocHit::Mark(h) == LocHit::kMarkLocated; })) {
        failures.push_back(name + ": the location group's file does not open");
        return;
    }
    const TAG_MEAS_HEADER head = loc_test::MeasHeaderOf(inputs.locatedFile);
    const bool open = head.stopTime == 0;
    if (open && inputs.killed) {
        notes.push_back(name + ": left open by the killed program");
        return;
    }
    // A head counts -1 where it counted nothing.
    if (head.pulsesSum != (marked == 0 ? -1 : static_cast<std::int32_t>(marked)) && !(marked == 0 && head.pulsesSum == 0))
        failures.push_back(name + ": its head counts " + std::to_string(head.pulsesSum) + " located events, it holds " +
                           std::to_string(marked));
    const fs::path recording = ReadCfgUtf8(head.dataFileName, sizeof head.dataFileName);
    if (recording.empty() || !fs::exists(recording)) {
        notes.push_back(name + ": the recording it names (" + recording.string() + ") is not in the folder");
        return;
    }
    // A recording the killed program left open or empty has no end to locate to.
    if (inputs.killed && (fs::file_size(recording) < 4096 || loc_test::MeasHeaderOf(recording).stopTime == 0)) {
        notes.push_back(name + ": names " + recording.filename().string() + ", left by the killed program");
        return;
    }
    fs::remove_all(inputs.scratch);
    ChildProcess locate;
    const fs::path log = inputs.scratch.parent_path() / "locate-check.log";
    if (!locate.Start({inputs.locateProgram, "--lfg", inputs.lfg.string(), "--data", recording.string(), "--out",
                       inputs.scratch.string(), "--config", inputs.config.string()},
                      log)) {
        failures.push_back("locate-file did not start");
        return;
    }
    const auto status = locate.WaitExit(120000);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        failures.push_back(name + ": locate-file on " + recording.filename().string() + " failed (see locate-check.log)");
        return;
    }
    const fs::path batch = inputs.scratch / inputs.locatedFile.filename();
    // A group's file whose writing failed holds its events up to the failure, and a recording
    // that lost hits to a full disk locates up to its last hit: the two are compared up to the
    // earlier of those ends, less a second for the events that straddle it. Otherwise whole.
    double until = std::numeric_limits<double>::infinity();
    std::string upTo;
    const auto lastHit = [](const fs::path& file) {
        double last = 0;
        loc_test::ForEachHit(file, [&last](const TAG_EV_DATA_OUT& h) { last = std::max(last, h.sec + h.usec * 1e-6); });
        return last;
    };
    if (locatedFailed_) {
        until = lastHit(inputs.locatedFile) - 1.0;
        upTo = " up to a second before its writing failed";
    }
    if (RecordingShort(recording, inputs)) {
        until = std::min(until, lastHit(recording) - 1.0);
        upTo = " up to a second before the failures of its writing or its recording's";
    }
    const std::uint64_t live = LocatedBefore(inputs.locatedFile, until);
    const std::uint64_t again = fs::exists(batch) ? LocatedBefore(batch, until) : 0;
    if (live != again)
        failures.push_back(name + ": holds " + std::to_string(live) + " located hits, locate-file finds " +
                           std::to_string(again) + " in " + recording.filename().string() + upTo);
}

std::uint64_t SoakCheck::LocatedBefore(const fs::path& file, double before)
{
    std::uint64_t hits = 0;
    loc_test::ForEachHit(file, [&](const TAG_EV_DATA_OUT& h) {
        const auto x = std::bit_cast<std::uint32_t>(h.x);
        if (x != NO_VALUE_BITS && x != LocHit::kInTwoEvents && h.sec + h.usec * 1e-6 < before)
            ++hits;
    });
    return hits;
}

bool SoakCheck::RecordingShort(const fs::path& recording, const Inputs& inputs) const
{
    const auto held = fileAcquisitions_.find(recording.filename());
    if (held == fileAcquisitions_.end())
        return false;
    // A recording that holds no hit at all in a run that told hits as not written: a full
    // disk took none of them.
    if (held->second.empty())
        return figures.hitsTold != 0;
    // A hit missing from the middle of what the recording holds of an acquisition was lost,
    // limit or not; one missing after its last hit may have come after a limit, unless hits
    // were told as not written (a full disk cut the recording's end).
    for (const auto& [key, origins] : unmatched_)
        for (const Origin& o : origins) {
            const std::pair<std::size_t, std::uint32_t> acquisition{o.journal, o.acquisition};
            const auto last = held->second.find(acquisition);
            if (last != held->second.end() && inputs.killedAcquisitions.count(acquisition) == 0 &&
                (limited_.count(acquisition) == 0 || o.ticks < last->second || figures.hitsTold != 0))
                return true;
        }
    // A restart's recording that holds only the hits carried over from the acquisition before
    // its own, a full disk having taken none of its own acquisition's: no file holds a hit of
    // that next acquisition, and hits were told as not written.
    return figures.hitsTold != 0 && OwnAcquisitionLost(held->second, inputs);
}

bool SoakCheck::OwnAcquisitionLost(const std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t>& held,
                                   const Inputs& inputs) const
{
    if (held.empty())
        return false;
    // The acquisition after the last one the recording holds, of the same modules.
    const std::pair<std::size_t, std::uint32_t> own{held.rbegin()->first.first, held.rbegin()->first.second + 1};
    if (inputs.killedAcquisitions.count(own) != 0)
        return false;
    for (const auto& [file, acquisitions] : fileAcquisitions_)
        if (acquisitions.count(own) != 0)
            return false;
    for (const auto& [key, origins] : unmatched_)
        for (const Origin& o : origins)
            if (o.journal == own.first && o.acquisition == own.second)
                return true;
    return false;
}

void SoakCheck::LimitDeletedMeasurements(const Inputs& inputs)
{
    std::set<std::pair<std::size_t, std::uint32_t>> held;
    for (const auto& [file, acquisitions] : fileAcquisitions_)
        for (const auto& [acquisition, last] : acquisitions)
            held.insert(acquisition);
    for (const auto& [file, underWay] : inputs.deleted)
        held.insert(underWay);
    std::set<std::pair<std::size_t, std::uint32_t>> missing;
    for (const auto& [key, origins] : unmatched_)
        for (const Origin& o : origins)
            missing.insert({o.journal, o.acquisition});
    for (const auto& [journal, deletedIn] : deletedAtALimit_) {
        const auto next = held.upper_bound({journal, deletedIn});
        const std::uint32_t end =
            next != held.end() && next->first == journal ? next->second : std::numeric_limits<std::uint32_t>::max();
        for (auto m = missing.lower_bound({journal, deletedIn});
             m != missing.end() && m->first == journal && m->second < end; ++m)
            if (*m == std::pair{journal, deletedIn} || held.count(*m) == 0)
                limitedDeleted_.insert(*m);
    }
}

void SoakCheck::Balance(const Inputs& inputs)
{
    std::uint64_t missing = 0;
    std::uint64_t ofDeletedAtALimit = 0;
    for (const auto& [key, origins] : unmatched_)
        for (const Origin& o : origins) {
            ++missing;
            if (inputs.killedAcquisitions.count({o.journal, o.acquisition}) != 0)
                ++figures.hitsLostAtKill;
            else if (limited_.count({o.journal, o.acquisition}) != 0)
                ++figures.hitsAfterLimit;
            else if (limitedDeleted_.count({o.journal, o.acquisition}) != 0)
                ++ofDeletedAtALimit;
        }
    const std::uint64_t unexcused = missing - figures.hitsLostAtKill - figures.hitsAfterLimit - ofDeletedAtALimit;
    // A deleted file's hits are told, those after its limit are not: what the told hits leave
    // over of such a measurement's missing hits came after its limit.
    const std::uint64_t toldLeft = figures.hitsTold > unexcused ? figures.hitsTold - unexcused : 0;
    figures.hitsAfterLimit += ofDeletedAtALimit > toldLeft ? ofDeletedAtALimit - toldLeft : 0;
    // Where the missing hits came from: journal and acquisition, to replay the failure.
    // Up to a few of each acquisition's missing hits by the modules' clock (microseconds
    // since its start) say whether they were its last, or came around a limit.
    constexpr std::size_t kTicksShown = 6;
    std::map<std::pair<std::size_t, std::uint32_t>, std::vector<std::uint32_t>> byAcquisition;
    for (const auto& [key, origins] : unmatched_)
        for (const Origin& o : origins)
            byAcquisition[{o.journal, o.acquisition}].push_back(o.ticks);
    std::string where;
    for (auto& [origin, ticks] : byAcquisition) {
        where += " " + inputs.journals[origin.first].filename().string() + " acquisition " +
                 std::to_string(origin.second) + ": " + std::to_string(ticks.size());
        if (inputs.killedAcquisitions.count(origin) == 0) {
            std::sort(ticks.begin(), ticks.end());
            where += " (sent at";
            for (std::size_t i = 0; i < std::min(ticks.size(), kTicksShown); ++i)
                where += " " + std::to_string(ticks[i]);
            where += ticks.size() > kTicksShown ? " … µs)" : " µs)";
        }
        where += ";";
    }
    if (unexcused > figures.hitsTold)
        failures.push_back(std::to_string(unexcused - figures.hitsTold) +
                           " hits sent are in no file and were not told as not written (" + std::to_string(missing) +
                           " missing, " + std::to_string(figures.hitsLostAtKill) + " of them lost with a killed program, " +
                           std::to_string(figures.hitsAfterLimit) + " sent after a limit ended the measurement, " +
                           std::to_string(figures.hitsTold) + " told; missing from" + where + ")");
    if (figures.hitsTold > missing)
        failures.push_back(std::to_string(figures.hitsTold) + " hits told as not written, but only " + std::to_string(missing) +
                           " are missing from the files");
}
