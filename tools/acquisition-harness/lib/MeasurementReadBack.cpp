/*
 * Reads a recorded data file and, when one is expected, its waveform file back from disk, counts
 * what they hold, and lists as faults the places where heads and contents disagree. The data file
 * goes first, because the waveform pass looks its stamps up in the sorted list of marked hits that
 * the data pass leaves behind. Each pass sets its read flag only at its very end, and the head
 * comparison, which comes last, goes on to the counts only when the expected passes have set
 * theirs.
 */
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "main/datafiles/PathUtf8.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

constexpr std::uint32_t kMeasHeaderBlock = 25;
constexpr std::uint32_t kBuildInfoBlock = 27;

// Whether the image that the head reader located holds a block of this id.
bool ImageHolds(BinaryFile& file, const CFileHeadReader::ImageSpan& image, std::uint32_t id)
{
    std::uint32_t count = 0;
    file.seek(image.offset + 96);
    // The entry count stands 96 bytes into the image and the entries begin at 104, so a shorter
    // image has no directory to search.
    if (image.length < 104 || file.read(&count, sizeof count) != sizeof count)
        return false;
    // The reader checked that the directory lies inside the image.
    std::vector<std::uint32_t> entries(std::size_t{count} * 3);
    file.seek(image.offset + 104);
    file.readExact(entries.data(), entries.size() * sizeof(std::uint32_t));
    // Each entry is three 32-bit words with the id first: a count of 2 reads 24 bytes and compares
    // words 0 and 3.
    for (std::size_t k = 0; k < count; ++k)
        if (entries[3 * k] == id)
            return true;
    return false;
}

// Gives a head's text field as UTF-8, so that checkHeads can compare it with a path's string.
std::string Name(const char* field)
{
    return plat::toUtf8(ReadCfgText(field, 255));
}

} // namespace

// Channel decides first, then second, then microsecond: channel 1 at 9 s sorts before channel 2 at
// 3 s. The sorts and the binary searches must share this order, and a search finds a stamp only
// when all three fields are equal.
bool MeasurementReadBack::Stamp::operator<(const Stamp& o) const
{
    return std::tie(channel, sec, usec) < std::tie(o.channel, o.sec, o.usec);
}

MeasurementReadBack MeasurementReadBack::Read(const std::filesystem::path& dataFile,
                                              const std::filesystem::path& oscFile)
{
    MeasurementReadBack r;
    // Each file has its own try block, so a data file that cannot be opened still lets the
    // waveform file be counted, and one result can show both faults.
    try {
        r.readData(dataFile);
    } catch (const FileError& e) {
        r.faults.push_back("the data file could not be read: " + std::string(e.what()));
    }
    try {
        r.readOsc(oscFile);
    } catch (const FileError& e) {
        r.faults.push_back("the waveform file could not be read: " + std::string(e.what()));
    }
    r.checkHeads(dataFile, oscFile);
    return r;
}

MeasurementReadBack MeasurementReadBack::ReadDataOnly(const std::filesystem::path& dataFile)
{
    MeasurementReadBack r;
    // Must be cleared before checkHeads runs: otherwise the waveform pass that never took place
    // would end the checks early. It also keeps the empty path passed below from being compared
    // with a head's name.
    r.oscExpected_ = false;
    try {
        r.readData(dataFile);
    } catch (const FileError& e) {
        r.faults.push_back("the data file could not be read: " + std::string(e.what()));
    }
    r.checkHeads(dataFile, {});
    return r;
}

void MeasurementReadBack::readData(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    plat::ScriptedPrompt prompt;
    CMsgMan messages(sorvikStrings(), &prompt);
    const CFileHeaderChecker checker(messages);
    CFileHeadReader::DataFileHead head;
    if (CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr) != CFileHeadReader::Result::Ok) {
        faults.push_back("the data file's head is refused");
        return;
    }
    // The head is kept and notClosed decided before any record is read, so checkHeads can still
    // report an unclosed recording when the record pass fails.
    dataHeader = head.measHeader;
    notClosed = MeasHeaderTexts::NotClosed(dataHeader, PathUtf8(path));
    if (!ImageHolds(file, head.image, kMeasHeaderBlock) || !ImageHolds(file, head.image, kBuildInfoBlock))
        faults.push_back("the data file's image lacks block 25 or block 27");
    CDataFileLoader loader(file);
    if (!loader.Allocate())
        return;
    loader.Start(head.firstRecord);
    CDataFileLoader::Record record;
    while (loader.Next(&record)) {
        if (record.kind == KIND_EV_AVG) {
            ++averagedRecords;
            continue;
        }
        // The older kind of hit record counts as a hit like the current one; the kinds left over
        // are passed by without being counted.
        if (record.kind != KIND_EV_DATA && record.kind != KIND_EV_DATA_OLD)
            continue;
        // A record shorter than the structure leaves the remaining fields at zero, and a longer
        // one is cut to the structure's size, so the copy never writes past hit.
        TAG_EV_DATA_OUT hit{};
        std::memcpy(&hit, record.body, std::min<std::size_t>(sizeof hit, record.length));
        ++hitRecords;
        if (static_cast<std::int64_t>(hit.sec) < dataHeader.startTime)
            ++hitsBeforeStart;
        // The three vectors are indexed by channel and kept at one length. A first hit on channel
        // 5 grows them to six entries, and channels without hits stay at zero.
        if (hitsPerChannel.size() <= hit.channel) {
            hitsPerChannel.resize(std::size_t{hit.channel} + 1);
            maxAmplitudePerChannel.resize(hitsPerChannel.size());
            maxCountsPerChannel.resize(hitsPerChannel.size());
        }
        ++hitsPerChannel[hit.channel];
        maxAmplitudePerChannel[hit.channel] = std::max<std::uint32_t>(maxAmplitudePerChannel[hit.channel], hit.amplitude);
        maxCountsPerChannel[hit.channel] = std::max<std::uint32_t>(maxCountsPerChannel[hit.channel], hit.counts);
        if (hit.flags & HIT_FLAG_WAVEFORM)
            markedHits_.push_back({hit.channel, hit.sec, hit.usec});
    }
    // This fault does not end the pass: dataRead_ is still set below, so the heads are then
    // compared with the records that could be counted.
    if (loader.Ended() != CDataFileLoader::End::Complete || loader.Skipped() != 0)
        faults.push_back("the data file's records are cut short or damaged");
    if (hitsBeforeStart != 0)
        faults.push_back(std::to_string(hitsBeforeStart) + " hits are stamped before the measurement's start time");
    // readOsc searches this list by halves, so it has to be sorted after the last hit is added and
    // before the waveform file is read.
    std::sort(markedHits_.begin(), markedHits_.end());
    dataRead_ = true;
}

void MeasurementReadBack::readOsc(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    plat::ScriptedPrompt prompt;
    CMsgMan messages(sorvikStrings(), &prompt);
    const CFileHeaderChecker checker(messages);
    CFileHeadReader::OscFileHead head;
    if (CFileHeadReader::ReadOscFileHead(file, checker, head) != CFileHeadReader::Result::Ok) {
        faults.push_back("the waveform file's head is refused");
        return;
    }
    oscHeader = head.measHeader;
    sdoHeader = head.sdoHeader;
    if (!ImageHolds(file, head.image, kMeasHeaderBlock) || !ImageHolds(file, head.image, kBuildInfoBlock))
        faults.push_back("the waveform file's image lacks block 25 or block 27");
    const std::uint64_t length = file.length();
    std::uint64_t at = head.firstWave;
    TAG_SDO_WAVE wave{};
    while (length - at >= sizeof wave) {
        file.seek(at);
        file.readExact(&wave, sizeof wave);
        // Samples take two bytes each and follow their descriptor directly, so 1000 samples put
        // the next descriptor 2000 bytes after the end of this one.
        const std::uint64_t bytes = 2 * std::uint64_t{wave.samples};
        // The loop condition has ensured that the descriptor fits, so the difference cannot go
        // below zero. A waveform whose samples run past the end is not counted, and the pass still
        // completes with the whole ones before it.
        if (bytes > length - at - sizeof wave) {
            faults.push_back("the waveform file's last waveform is cut short");
            break;
        }
        ++waveforms;
        // A waveform spans its samples at its rate: the waveform program shows that span.
        if (wave.rateKHz != 0 && wave.durationUs != std::uint64_t{wave.samples} * 1000 / wave.rateKHz)
            ++waveformsWithWrongDuration;
        // A waveform is stamped within its measurement: the waveform program counts its
        // seconds from the head's start time.
        const std::int64_t seconds = wave.time.sec;
        // Both limits are inclusive, and a stop time of 0 sets no upper limit, so the waveforms of
        // an unclosed recording are held to the start time alone.
        if (seconds < oscHeader.startTime || (oscHeader.stopTime != 0 && seconds > oscHeader.stopTime))
            ++waveformsOutsideRun;
        // A negative channel turns into a huge unsigned value here. The limit keeps a damaged
        // descriptor from growing the vector beyond 65536 entries; its waveform still counts in
        // the total.
        const auto channel = static_cast<std::uint32_t>(wave.channel);
        if (channel < 0x10000) {
            if (waveformsPerChannel.size() <= channel)
                waveformsPerChannel.resize(channel + 1);
            ++waveformsPerChannel[channel];
        }
        const Stamp key{static_cast<std::uint32_t>(wave.channel), wave.time.sec,
                         static_cast<std::uint32_t>(wave.time.usec)};
        // If the data file's head was refused the list is empty and no waveform finds its hit, but
        // checkHeads then returns before it would report that.
        if (std::binary_search(markedHits_.begin(), markedHits_.end(), key))
            ++waveformsWithMarkedHit;
        waveKeys_.push_back(key);
        at += sizeof wave + bytes;
    }
    // Sorted once complete, for the lookup in the other direction; WaveStamps hands the list out
    // in this order. Marked hits without a waveform are only counted, and checkHeads makes no
    // fault of them.
    std::sort(waveKeys_.begin(), waveKeys_.end());
    for (const Stamp& hit : markedHits_)
        if (!std::binary_search(waveKeys_.begin(), waveKeys_.end(), hit))
            ++markedHitsWithoutWaveform;
    oscRead_ = true;
}

void MeasurementReadBack::checkHeads(const std::filesystem::path& dataFile, const std::filesystem::path& oscFile)
{
    // A recording its program left unclosed has no stop time and no counts in its heads: one
    // fault, told with what its files hold; the rest of them is checked as any measurement's.
    if (notClosed)
        faults.push_back(notClosedLine());
    // Counts from a pass that stopped early are partial, and holding them against the heads would
    // add misleading faults.
    if (!dataRead_ || (oscExpected_ && !oscRead_))
        return;
    for (const TAG_MEAS_HEADER* h : {&dataHeader, &oscHeader}) {
        // Without a waveform file oscHeader is still all zero, and its start time of 0 would be
        // reported as a fault.
        if (!oscExpected_ && h == &oscHeader)
            break;
        // A missing stop time needs no test of its own: 0 is less than any positive start time.
        if (!notClosed && (h->startTime == 0 || h->stopTime < h->startTime))
            faults.push_back("a head's start or stop time is missing or out of order");
        // Names are compared as text, so a relative path to the right file still gives this fault
        // when the head holds the full path.
        if (Name(h->dataFileName) != dataFile.string() || (oscExpected_ && Name(h->oscFileName) != oscFile.string()))
            faults.push_back("a head does not name both files");
    }
    // A head without hits is expected to hold -1, not 0: no hit records ask for -1, one record
    // asks for 1.
    const std::int64_t pulses = hitRecords == 0 ? -1 : static_cast<std::int64_t>(hitRecords);
    if (!notClosed && dataHeader.pulsesSum != pulses)
        faults.push_back("the data file's pulses sum " + std::to_string(dataHeader.pulsesSum) + " is not its " +
                         std::to_string(hitRecords) + " hit records");
    if (dataHeader.noDataFile != 0 || (oscExpected_ && (dataHeader.noOscData != 0 || oscHeader.noOscData != 0)))
        faults.push_back("a head says hits or waveforms were not saved");
    if (!notClosed && oscExpected_ && sdoHeader.waveCount != waveforms)
        faults.push_back("the oscilloscope block counts " + std::to_string(sdoHeader.waveCount) + " waveforms, the file holds " +
                         std::to_string(waveforms));
    // Each waveform raises the matched count at most once, so the subtraction cannot wrap.
    if (waveformsWithMarkedHit != waveforms)
        faults.push_back(std::to_string(waveforms - waveformsWithMarkedHit) + " waveforms have no marked hit");
    // Durations are compared in whole microseconds, rounded down: 1000 samples at 3000 kHz must
    // say 333. A rate of 0 is left out of the check, as nothing can be divided by it.
    if (waveformsWithWrongDuration != 0)
        faults.push_back(std::to_string(waveformsWithWrongDuration) +
                         " waveforms have a duration other than their samples take at their rate");
    if (waveformsOutsideRun != 0)
        faults.push_back(std::to_string(waveformsOutsideRun) +
                         " waveforms are stamped outside the measurement's start and stop times");
}

std::string MeasurementReadBack::notClosedLine() const
{
    std::string line = MeasHeaderTexts::NotClosedText() + ": the data file holds " + std::to_string(hitRecords) + " hit records";
    // The waveform count is given only after a completed waveform pass; it leaves out a last
    // waveform that was cut short.
    if (oscRead_)
        line += ", the waveform file " + std::to_string(waveforms) + " whole waveforms";
    return line;
}
