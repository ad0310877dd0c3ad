/*
 * Opens a recorded data file, cuts its record stream into pages of hits, reads single pages and
 * pairs the waves of a waveform file with the hits. Open must succeed first, because the other
 * steps use the heads, channel tables and page size it stores. ScanPages walks the whole stream
 * and keeps two lists, the page starts and the gain change positions; ReadPage needs both to begin
 * in mid-file with the right gains. BindWaves checks a waveform file against the stored heads, and
 * BindWavesAsking repeats it with other paths. A FileError thrown while reading is shown through
 * the services and becomes a failure result.
 */
#include "main/post/filter/engine/DataFileSource.h"

#include "common/CfgText.h"
#include "common/TagChanStatusOut.h"
#include "main/datafiles/CFileImageView.h"
#include "main/datafiles/COscWaveList.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/RecordWalker.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <cstring>
#include <system_error>

namespace {

// The statusType of a channel status record whose value[0] carries the channel's new gain.
constexpr std::uint16_t kGainChange = 14;

std::string PathText(const std::filesystem::path& path)
{
    return plat::toUtf8(path.u16string());
}

// Progress moves only upwards; false when the operator stopped.
class ProgressTracker {
public:
    explicit ProgressTracker(const DataFileSource::Progress& progress) : progress_(progress) {}
    bool Report(int percent)
    {
        if (!progress_)
            return true;
        // A lower value repeats the last one: 40 followed by 35 sends 40 again. The callback is
        // still called, since its return value is the only word of a stop.
        if (percent > last_)
            last_ = percent;
        return progress_(last_);
    }

private:
    const DataFileSource::Progress& progress_;
    int last_ = -1;
};

int Percent(std::uint64_t done, std::uint64_t total)
{
    // Multiplies before dividing so that the integer division keeps the percent: 262144 of 1048576
    // gives 25. An empty total counts as finished.
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

} // namespace

std::string StoredFileName(const std::string& stored)
{
    // Without a separator the whole text is the name; a text that ends in one gives an empty name.
    const std::size_t slash = stored.find_last_of("/\\");
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

DataFileSource::DataFileSource(IFilterServices& services, const CFileHeaderChecker& checker)
    : services_(services), checker_(checker)
{
}

DataFileSource::Result DataFileSource::Open(const std::filesystem::path& path, bool readGeneral)
{
    if (path.empty())
        return Result::Failed;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        std::int32_t flags = 0;
        const auto read = CFileHeadReader::ReadDataFileHead(file, checker_, head, &flags);
        // Failed tells the caller that a message was already shown, BadImage that nothing was; the
        // two must not be swapped.
        if (read == CFileHeadReader::Result::Refused)
            return Result::Failed;
        if (read != CFileHeadReader::Result::Ok)
            return Result::BadImage;
        CFileImageView image;
        if (image.Read(file, head.image.offset) != CFileImageView::Result::Ok)
            return Result::BadImage;
        FileChannelTables tables;
        if (!FileChannelTables::Read(image, services_.LiveSystem(), readGeneral, tables))
            return Result::BadImage;
        // Up to here everything went into locals, so a refused head or image leaves the source as
        // it was.
        file.seek(file_head::MEAS_HEADER_OFFSET);
        file.readExact(&rawHeader_, sizeof rawHeader_);

        path_ = path;
        fileLength_ = file.length();
        fileHeader_ = head.fileHeader;
        measHeader_ = head.measHeader;
        eventGainInRecord_ = (flags & 1) != 0;
        firstRecord_ = head.firstRecord;
        tables_ = std::move(tables);
        // With a page size of 0 ReadPage would hand over no hit, and its progress would divide by
        // zero.
        pageSize_ = tables_.pageSize != 0 ? tables_.pageSize : 1000;
        moduleInfo_ = image.BuildInfoText();
        pages_ = 0;
        hits_ = 0;
        // Until a scan has run, page 0 alone has a start, so ReadPage can serve it without
        // ScanPages.
        pageStart_.assign(1, firstRecord_);
        gainChangePos_.clear();
        // Waves bound to the file opened before must not be matched with the hits of this one.
        DropWaves();
        return Result::Ok;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(path), error);
        return Result::Failed;
    }
}

// Collects into locals and stores them after the walk, so a stop or a file error leaves the
// earlier page table in place.
DataFileSource::Result DataFileSource::ScanPages(const Progress& progress)
{
    ProgressTracker tracker(progress);
    try {
        BinaryFile file(path_, BinaryFile::Mode::Read);
        RecordWalker walker(file, firstRecord_);
        std::vector<std::uint64_t> starts{firstRecord_};
        std::vector<std::uint64_t> gains;
        std::uint64_t hits = 0;
        std::uint32_t inPage = 0;
        RecordWalker::Record record;
        RecordWalker::Step step;
        std::uint64_t served = 0;
        while ((step = walker.Next(record)) == RecordWalker::Step::Record) {
            if (RecordWalker::IsHit(record.kind)) {
                ++hits;
                if (++inPage == pageSize_) {
                    // The next page starts right behind the hit that filled this one; status
                    // records that follow belong to the next page.
                    starts.push_back(walker.Position());
                    inPage = 0;
                }
            } else if (record.kind == RecordWalker::kChanStatus) {
                TAG_CHAN_STATUS_OUT status;
                std::memcpy(&status, record.body, sizeof status);
                // The stored position skips the record's first 4 bytes, so that ReadPage can seek
                // there and read the status structure directly.
                if (status.statusType == kGainChange && status.channel < tables_.channels)
                    gains.push_back(record.position + 4);
            }
            // The operator's stop and the bar are served every few hundred kilobytes.
            if (walker.Position() - served >= (1u << 18)) {
                served = walker.Position();
                if (!tracker.Report(Percent(served, fileLength_)))
                    return Result::Cancelled;
            }
        }
        // The last start may have no hits behind it. With 1000 per page, 2500 hits give three
        // starts and 500 left over, so 2 + 1 = 3 pages; 2000 hits also give three starts but
        // nothing left over, so 2 pages.
        pages_ = static_cast<std::uint32_t>(starts.size() - 1 + (inPage != 0 ? 1 : 0));
        pageStart_ = std::move(starts);
        gainChangePos_ = std::move(gains);
        hits_ = hits;
        measHeader_.pulsesSum = hits == 0 ? -1 : static_cast<std::int32_t>(hits);
        tracker.Report(100);
        // The tables are stored for a damaged stream too, so the pages before the break stay
        // readable.
        return step == RecordWalker::Step::Damaged ? Result::Damaged : Result::Ok;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(path_), error);
        return Result::Failed;
    }
}

DataFileSource::Result DataFileSource::ReadPage(
    std::uint32_t page, FilterChannels& channels,
    const std::function<void(const TAG_EV_DATA_OUT& hit, std::uint64_t number)>& onHit, const Progress& progress)
{
    ProgressTracker tracker(progress);
    try {
        BinaryFile file(path_, BinaryFile::Mode::Read);
        // A page beyond the table starts at the file's end.
        const std::uint64_t start = page < pageStart_.size() ? pageStart_[page] : fileLength_;
        // The gains in force where the page starts: those of the file's start and every change
        // before it.
        if (!gainChangePos_.empty()) {
            channels.RestoreInitialGains();
            for (std::uint64_t position : gainChangePos_) {
                // Positions ascend, and each lies 4 bytes inside its record. A change whose record
                // opens the page has position start + 4, so it is left to the walk below.
                if (position > start)
                    break;
                TAG_CHAN_STATUS_OUT status;
                file.seek(position);
                // The channel is tested again because the channels are the caller's object, not
                // the tables the scan tested against.
                if (file.read(&status, sizeof status) == sizeof status && status.statusType == kGainChange &&
                    status.channel < channels.Count())
                    channels.SetGain(status.channel, static_cast<std::uint16_t>(status.value[0]));
            }
        }
        RecordWalker walker(file, start);
        RecordWalker::Record record;
        RecordWalker::Step step;
        std::uint32_t i = 0;
        // Computed in 64 bits. Page 2 of 1000 hits has first = 2000, so its first hit gets number
        // 2001.
        const std::uint64_t first = std::uint64_t{pageSize_} * page;
        // Testing i first leaves everything behind the page's last hit unread, the same border the
        // scan drew.
        while (i < pageSize_ && (step = walker.Next(record)) == RecordWalker::Step::Record) {
            if (RecordWalker::IsHit(record.kind)) {
                // The values run from 0 to 9 only: i = 500 of 1000 reports 5. After a stop, the
                // hits already handed over stay with the caller.
                if (!tracker.Report(static_cast<int>(std::uint64_t{i} * 10 / pageSize_)))
                    return Result::Cancelled;
                onHit(RecordWalker::WidenHit(record), first + i + 1);
                ++i;
            } else if (record.kind == RecordWalker::kChanStatus) {
                TAG_CHAN_STATUS_OUT status;
                std::memcpy(&status, record.body, sizeof status);
                if (status.statusType == kGainChange && status.channel < channels.Count())
                    channels.SetGain(status.channel, static_cast<std::uint16_t>(status.value[0]));
            }
        }
        // A break counts only when it cut the page short. A last page that simply ends with the
        // stream is Ok.
        return i < pageSize_ && step == RecordWalker::Step::Damaged ? Result::Damaged : Result::Ok;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(path_), error);
        return Result::Failed;
    }
}

std::filesystem::path DataFileSource::ProposedWaveFile() const
{
    const std::string stored = plat::toUtf8(ReadCfgText(rawHeader_.oscFileName, sizeof rawHeader_.oscFileName));
    if (stored.empty())
        return {};
    const std::filesystem::path found = FindWaveFile(path_, stored);
    // Not found: the question names the place looked at first.
    return found.empty() ? path_.parent_path() / std::filesystem::path(plat::toUtf16(StoredFileName(stored))) : found;
}

std::filesystem::path DataFileSource::FindWaveFile(const std::filesystem::path& dataPath, const std::string& stored)
{
    if (stored.empty())
        return {};
    const std::filesystem::path beside =
        dataPath.parent_path() / std::filesystem::path(plat::toUtf16(StoredFileName(stored)));
    // With an error code, a place that cannot be queried counts as not found instead of throwing.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(beside, ignored))
        return beside;
    // A relative stored path is resolved against the process's current directory.
    const std::filesystem::path asStored(plat::toUtf16(stored));
    if (std::filesystem::is_regular_file(asStored, ignored))
        return asStored;
    return {};
}

// Drops the old waves first, so any result but Bound leaves none in use. The new members are set
// only after the heads, the channel count, the times and the wave list have passed.
DataFileSource::WaveBinding DataFileSource::BindWaves(const std::filesystem::path& oscPath, const Progress& progress)
{
    DropWaves();
    std::error_code ignored;
    if (oscPath.empty() || !std::filesystem::is_regular_file(oscPath, ignored))
        return WaveBinding::Missing;
    try {
        BinaryFile file(oscPath, BinaryFile::Mode::Read);
        CFileHeadReader::OscFileHead head;
        if (CFileHeadReader::ReadOscFileHead(file, checker_, head) != CFileHeadReader::Result::Ok)
            return WaveBinding::Refused;
        CFileImageView image;
        std::uint32_t channels = 0;
        if (image.Read(file, head.image.offset) != CFileImageView::Result::Ok || !image.ChannelCount(channels))
            return WaveBinding::Refused;
        // The waveform file's time span must lie within the data file's, equal ends included: for
        // data from 100 to 200, waves from 100 to 180 pass and waves from 90 to 180 do not.
        if (channels != tables_.channels || head.measHeader.startTime < measHeader_.startTime ||
            head.measHeader.stopTime > measHeader_.stopTime)
            return WaveBinding::Incompatible;
        file.seek(head.firstWave);
        // Calling an empty std::function throws, so without a callback the wrapper answers "go
        // on".
        auto percent = [&progress](int p) { return !progress || progress(p); };
        std::uint32_t count = head.sdoHeader.waveCount;
        // A stored count of 0 does not mean that there are no waves; they are counted in the file.
        if (count == 0)
            count = COscWaveList::Count(file, percent);
        // A count the file cannot hold is cut to what it holds before anything is allocated.
        auto list = COscWaveList::Read(file, count, percent);
        if (!list)
            return WaveBinding::Refused;
        file.seek(file_head::MEAS_HEADER_OFFSET);
        file.readExact(&oscRawHeader_, sizeof oscRawHeader_);
        oscPath_ = oscPath;
        oscFileHeader_ = head.fileHeader;
        sdoHeader_ = head.sdoHeader;
        firstWave_ = head.firstWave;
        waves_ = std::move(*list);
        // Must be built from the member after the move, because the matcher points into that list.
        // Changing waves_ later requires a new matcher.
        matcher_ = HitWaveMatcher::ForFile(path_, waves_);
        return WaveBinding::Bound;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(oscPath), error);
        // The raw header may be partly filled when the read throws, so everything is reset again.
        DropWaves();
        return WaveBinding::Refused;
    }
}

void DataFileSource::BindWavesAsking(
    const std::function<std::optional<std::filesystem::path>(std::uint32_t, const std::filesystem::path&)>& ask,
    const Progress& progress)
{
    std::filesystem::path osc = ProposedWaveFile();
    while (true) {
        const WaveBinding result = BindWaves(osc, progress);
        // Only Missing and Incompatible lead to a question; a refused file ends the search. A
        // header that names no file yields an empty path, which counts as Missing and so is asked
        // about too.
        if (result == WaveBinding::Bound || result == WaveBinding::Refused || !ask)
            return;
        const auto other = ask(result == WaveBinding::Missing ? kWaveNotFound : kWaveIncompatible, osc);
        if (!other)
            return;
        osc = *other;
    }
}

void DataFileSource::DropWaves()
{
    oscPath_.clear();
    // Reset before the list is cleared, so that the matcher does not point at waves that are gone.
    matcher_ = {};
    waves_.clear();
    firstWave_ = 0;
    oscFileHeader_ = {};
    oscRawHeader_ = {};
    sdoHeader_ = {};
}
