/*
 * Takes a waveform file through its checks, a wave scan and the header dialog, then keeps what is
 * needed to show its waves one at a time. SdoFileOpen works on locals until the operator accepts
 * the dialog; only then does it write the review's fields and have the host load the
 * configuration. After that the file is closed: each step of the cursor calls back into
 * LoadWaveAt, which opens path_ again and finds the wave through waveList_ and fileLength_.
 * CloseReview empties those fields.
 */
#include "main/frame/files/COscFileOpener.h"

#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/CFileImageView.h"
#include "main/datafiles/COscWaveList.h"
#include "main/frame/files/DataFileOpening.h"
#include "main/datafiles/CFileHeadReader.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <algorithm>

namespace {

constexpr std::uint64_t k4GiB = 0x100000000ull;

} // namespace

COscFileOpener::COscFileOpener(IOscFileHost& host) : host_(host)
{
    // The callback holds this, so the opener must stay at the same address for as long as its
    // cursor is used.
    cursor.load = [this](std::uint32_t index) { return LoadWaveAt(index); };
}

std::uint64_t COscFileOpener::WavePosition(std::uint32_t index) const
{
    const TAG_SDO_WAVE& wave = waveList_[index];
    // The high half is only trusted in a file that needs it.
    return fileLength_ >= k4GiB ? wave.position() : wave.positionLow;
}

bool COscFileOpener::LoadWaveAt(std::uint32_t index)
{
    if (index >= waveList_.size())
        return false;
    // The file is opened anew for each wave, so one that has become unreadable since is reported
    // here and gives false.
    try {
        BinaryFile file(path_, BinaryFile::Mode::Read);
        return host_.LoadWave(file, WavePosition(index), 0, 0, sdoStep);
    } catch (const FileError& error) {
        host_.ShowFileError(path_, error);
        return false;
    }
}

// The shown wave is told once the cursor has moved, so that next and previous are current.
void COscFileOpener::OnNextOscWave()
{
    cursor.Next();
    host_.ShowWaveInfo();
}

void COscFileOpener::OnPrevOscWave()
{
    cursor.Prev();
    host_.ShowWaveInfo();
}

void COscFileOpener::ShowWaveAt(std::uint32_t index)
{
    cursor.ShowAt(index);
    host_.ShowWaveInfo();
}

void COscFileOpener::ShowCurrentAgain()
{
    if (cursor.waveNo == 0)
        return;
    // LoadWaveAt passes sdoStep on to the host. It is 1 for this one load and must go back to 0,
    // or later steps would ask for a reset too.
    sdoStep = 1;
    cursor.ShowAt(cursor.waveNo - 1);
    sdoStep = 0;
    host_.ShowWaveInfo();
}

void COscFileOpener::CloseReview()
{
    path_.clear();
    fileLength_ = 0;
    waveList_.clear();
    channelNames_.clear();
    sdoHeader_ = TAG_SDO_HDR{};
    oscChannels_ = 0;
    oscDataPath_.clear();
    oscStart_ = oscStop_ = 0;
    foreign_ = false;
    cursor.waves = cursor.waveNo = 0;
    cursor.hasNext = cursor.hasPrev = false;
}

std::string COscFileOpener::ChannelName(std::int32_t channel) const
{
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelNames_.size())
        return {};
    return channelNames_[static_cast<std::size_t>(channel)];
}

std::optional<std::vector<TAG_SDO_WAVE>> COscFileOpener::ScanWaves(BinaryFile& file, std::uint32_t storedCount)
{
    // Each scan's progress ends with it, also when reading the file fails.
    struct ProgressScope {
        IOscFileHost& host;
        ~ProgressScope() { host.ProgressEnd(); }
    };
    bool cancelled = false;
    const auto progressOf = [this, &cancelled](IOscFileHost::Scan scan) {
        // The scan stops on the false returned here; cancelled keeps the answer for the code
        // below, which could not tell a stopped count from a complete one by the number alone.
        return [this, &cancelled, scan](int percent) {
            cancelled = !host_.Progress(scan, percent);
            return !cancelled;
        };
    };
    std::uint32_t count = storedCount;
    if (count == 0) {
        ProgressScope scope{host_};
        count = COscWaveList::Count(file, progressOf(IOscFileHost::Scan::Count));
        // A count the operator stopped counts none: the header is still shown, without waves.
        if (cancelled)
            return std::vector<TAG_SDO_WAVE>{};
    }
    if (count == 0)
        return std::vector<TAG_SDO_WAVE>{};
    ProgressScope scope{host_};
    // A count read from the file never allocates more than the file can hold.
    return COscWaveList::Read(file, count, progressOf(IOscFileHost::Scan::List));
}

void COscFileOpener::KeepWholeWaves(const std::string& path, const BinaryFile& file, const TAG_SDO_HDR& sdoHeader,
                                    std::uint64_t firstWave, std::vector<TAG_SDO_WAVE>& list)
{
    const std::uint32_t largest = sdoHeader.waveBufferSize;
    const std::uint32_t whole = COscWaveList::WholeWaves(file, firstWave, list, largest);
    const bool finished = sdoHeader.waveCount != 0;
    // With 10 waves listed and all whole, a stored count of 10 or 0 leaves the list as it is; a
    // stored count of 12 warns of wave 11 and keeps the 10.
    if (whole == list.size() && (!finished || whole >= sdoHeader.waveCount))
        return;
    // With a stored count of 0, 10 waves listed and 9 whole, the tenth is dropped without a
    // warning, unless its sample count exceeds a nonzero buffer size. list[whole] is read only
    // once the test before it has shown that it exists.
    const bool lastBeingWritten = !finished && whole + 1 == list.size() && (largest == 0 || list[whole].samples <= largest);
    if (!lastBeingWritten)
        host_.WarnDamagedWave(path, whole + 1);
    list.resize(whole);
}

int COscFileOpener::SdoFileOpen(const std::string& path, int fromDataFile)
{
    if (host_.Busy())
        return 0;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::OscFileHead head;
        const CFileHeadReader::Result read = CFileHeadReader::ReadOscFileHead(file, host_.Checker(), head);
        // Whole heads without their whole configuration: the file ends early, and says so.
        if (read == CFileHeadReader::Result::ImageCut)
            throw FileError(FileError::endOfFile, 0, path);
        if (read != CFileHeadReader::Result::Ok)
            return 0;
        OscOpenRequest request;
        request.header = head.measHeader;
        DataFileOpening::EnsureLimitKind(request.header);

        // Channel count and build information from the file's own image, read aside.
        CFileImageView image;
        std::uint32_t channels = 0;
        if (image.Read(file, head.image.offset) != CFileImageView::Result::Ok)
            return 0;
        // Channel records that do not divide into the image's profiles: the image is damaged.
        if (!image.ChannelCount(channels))
            return host_.Checker().RefuseImage(CfgImageLayout::Fault::Damaged);
        request.hardInfo = image.BuildInfoText();
        request.channelNames = host_.ChannelNames(file, head.image.offset);

        // ScanWaves takes no position and reads from where the file stands, which the image
        // reading above has moved.
        file.seek(head.firstWave);
        auto list = ScanWaves(file, head.sdoHeader.waveCount);
        if (!list)
            return 0;
        KeepWholeWaves(path, file, head.sdoHeader, head.firstWave, *list);

        request.path = path;
        request.channels = channels;
        // Points to a local that is cut and moved away below, so the dialog must not keep it
        // beyond the call.
        request.waves = &*list;
        request.waveCount = static_cast<std::uint32_t>(list->size());
        request.noFileOptions = fromDataFile;
        request.openDataFile = openDataWithOsc;
        request.readSettings = readSettings;
        if (!host_.RunOscHeaderDialog(request))
            return 0;

        host_.CloseMeasurementFiles();
        openDataWithOsc = request.openDataFile;
        readSettings = request.readSettings;
        // A waveCount that comes back lower cuts the list; std::min keeps a higher one from adding
        // empty waves.
        list->resize(std::min<std::size_t>(list->size(), request.waveCount));
        oscStart_ = head.measHeader.startTime;
        oscStop_ = head.measHeader.stopTime;
        oscDataPath_ = request.foundDataPath;
        oscChannels_ = channels;
        // Compared before OpenConfig runs, while the host still describes the data loaded earlier.
        // Without loaded data the file is not foreign.
        foreign_ = host_.DataLoaded() &&
                   !DataFileOpening::OscBelongsToData(host_.LoadedChannels(), host_.LoadedHeader(), channels,
                                                      oscStart_, oscStop_);
        file.seek(head.image.offset);
        if (!host_.OpenConfig(file, readSettings))
            return 0;
        host_.SetOscLoaded(head.sdoHeader.din);
        sdoHeader_ = head.sdoHeader;
        waveList_ = std::move(*list);
        channelNames_ = std::move(request.channelNames);
        path_ = path;
        // WavePosition reads waveList_ and fileLength_, so both must be set before the LoadWave
        // below.
        fileLength_ = file.length();
        cursor.waves = static_cast<std::uint32_t>(waveList_.size());
        // curWave counts from 1: a choice of 5 is loaded as index 4, and waveNo is then raised to
        // 5. With 10 waves there is both a next and a previous one.
        cursor.waveNo = request.curWave > 0 ? request.curWave - 1 : 0;
        cursor.hasNext = false;
        if (!waveList_.empty() && cursor.waveNo < waveList_.size() &&
            host_.LoadWave(file, WavePosition(cursor.waveNo), sdoHeader_.waveBufferSize, foreign_ ? 1 : 0, 0)) {
            ++cursor.waveNo;
            cursor.hasNext = cursor.waveNo < cursor.waves;
        }
        cursor.hasPrev = cursor.waveNo >= 2;
        host_.ShowWaveInfo();
        file.close();
        if (foreign_)
            host_.DropLoadedData();
        // A nonzero fromDataFile keeps this call from opening a data file. Otherwise one is opened
        // only when the option is on, a path was found, and no loaded data belong to this file.
        if (!fromDataFile && openDataWithOsc && (foreign_ || !host_.DataLoaded()) && !oscDataPath_.empty())
            host_.OpenDataFile(oscDataPath_);
        return 1;
    } catch (const FileError& error) {
        host_.ShowFileError(path, error);
        return 0;
    }
}
