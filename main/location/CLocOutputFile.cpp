#include "main/location/CLocOutputFile.h"

#include "main/location/CLocCalc.h"
#include "main/location/LocHitFields.h"

#include "common/AeTimeCompare.h"
#include "common/CfgText.h"
#include "common/CfgTextRoom.h"
#include "common/NoValue.h"
#include "common/TagFileHdr.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/OutputFileGuard.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

struct ListKind {
    std::uint32_t size;
    std::uint32_t tag;
    int kind;
};
// Indexed by LocIntervalLists::List.
constexpr ListKind kLists[5] = {
    {20, 0x00140003u, 2}, // counters
    {28, 0x001C0001u, 3}, // channel states
    {72, 0x00480004u, 4}, // averaged values
    {12, 0x000C0006u, 6}, // time markers
    {20, 0x00140022u, 7}, // service records
};
// Heads of equal time keep this order: counters, service, channel states, averages, markers.
constexpr int kListOrder[5] = {LocIntervalLists::kCounters, LocIntervalLists::kService,
                               LocIntervalLists::kChannelStates, LocIntervalLists::kAverages,
                               LocIntervalLists::kTimeMarkers};
constexpr std::uint32_t kHitTag = 0x00340005u;
constexpr std::uint32_t kMarkerTextTag = 0x00480007u;
constexpr int kAverageKind = 4;

// A name without a folder (the one a new group gets) goes beside the recording the run writes
// or reads, where whoever reads the recording looks for it, not into whatever folder the
// program happened to start in.
std::filesystem::path BesideRecording(const std::filesystem::path& name,
                                      const std::vector<std::filesystem::path>& sources,
                                      const TAG_MEAS_HEADER& header)
{
    if (name.empty() || name.is_absolute())
        return name;
    const std::filesystem::path recording =
        !sources.empty() ? sources.front()
                         : std::filesystem::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName));
    if (!recording.is_absolute())
        return name;
    return recording.parent_path() / name;
}

} // namespace

std::string CLocOutputFile::SchemeAndGroup(const std::string& scheme, const std::string& group)
{
    // Named whole: a scheme kept where its path leaves no room in the head's field is named by
    // its file name, never by a path cut short; a name that does not fit even so, by nothing.
    constexpr std::size_t kField = sizeof(TAG_MEAS_HEADER::locationInfo);
    std::string named = scheme + "-" + group;
    if (!CfgTextRoom::For(named, kField).fits())
        named = plat::toUtf8(std::filesystem::path(plat::toUtf16(scheme)).filename().u16string()) + "-" + group;
    return CfgTextRoom::For(named, kField).fits() ? named : std::string();
}

CLocOutputFile::CLocOutputFile(CLocCalc& group, ILocOutputHost& host) : group_(group), host_(host) {}

void CLocOutputFile::Patch(TAG_MEAS_HEADER& h, bool final) const
{
    const TAG_LOC_GROUP& s = group_.settings_;
    const std::int32_t type = s.SchemeType;
    h.dataSource = final && type == LOC_CALIBR ? MEAS_SOURCE_CALIBRATION : MEAS_SOURCE_LOCATED;
    WriteCfgUtf8(SchemeAndGroup(group_.ConfigName(), s.Name), h.locationInfo, int(sizeof h.locationInfo));
    std::uint32_t flags = 0;
    if (type == LOC_LINEAR || type == LOC_ZONARY || type == LOC_CALIBR)
        flags = 1;
    else if (type == LOC_3DIM)
        flags = 3;
    else
        flags = s.CellKind == 1 ? 2 : 3;
    if (type != LOC_ZONARY && type != LOC_CALIBR)
        flags += 4;
    h.locContentFlags = flags;
    if (type == LOC_LINEAR) {
        h.locSchemeType = 100;
        h.locScales[1] = 0;
        h.locScales[2] = 0;
    } else {
        h.locSchemeType = std::uint32_t(type);
        h.locScales[0] = geometry_.clusterX;
        h.locScales[1] = geometry_.clusterY;
    }
    if (geometry_.hasMap) {
        h.locExtents[0] = geometry_.xExtent;
        h.locExtents[1] = geometry_.yExtent;
        h.locExtents[2] = std::uint32_t(geometry_.yOrigin);
        h.locExtents[3] = std::uint32_t(geometry_.xOrigin);
        if (type == LOC_LINEAR)
            h.locScales[0] = geometry_.barWidth != 0 ? geometry_.xExtent / geometry_.barWidth : 0;
        else
            h.locScales[2] = geometry_.gridMargin;
    } else if (geometry_.hasModel) {
        h.locExtents[0] = geometry_.xExtent;
        h.locExtents[1] = geometry_.yExtent;
        h.locExtents[3] = geometry_.zExtent;
        h.locScales[2] = geometry_.clusterZ;
    }
    h.pulsesSum = final ? (locatedCount_ == 0 ? -1 : std::int32_t(locatedCount_)) : 0;
    // Until the measurement stops the head is an open one, as its data file's is: the stop
    // time the program's header still holds is the measurement's before, and a file a killed
    // program left would read as one it completed.
    if (!final)
        h.stopTime = 0;
}

bool CLocOutputFile::IsForeignFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0 || ec)
        return false;
    try {
        BinaryFile existing(path, BinaryFile::Mode::Read);
        TAG_FILE_HDR header{};
        return existing.read(&header, sizeof header) != sizeof header || header.signature != FILE_SIGNATURE ||
               header.fileType != FILE_TYPE_DATA;
    } catch (const FileError&) {
        return true; // unreadable: not known to be ours
    }
}

bool CLocOutputFile::WriteHeads(const TAG_MEAS_HEADER& header)
{
    TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, host_.GetContrVersion());
    fileHeader.flags = host_.RecordGain() ? 1u : 0u;
    try {
        file_.seek(0);
        file_.write(&fileHeader, sizeof fileHeader);
        file_.write(&header, sizeof header);
    } catch (const FileError& error) {
        host_.ShowFileError(path_.string(), error);
        return false;
    }
    return true;
}

void CLocOutputFile::Discard()
{
    // Removed while still held: once let go, the name may be another program's file.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    file_.close();
    writing_ = false;
}

void CLocOutputFile::Create(TAG_MEAS_HEADER header, const LocFileGeometry& geometry,
                            std::span<const std::filesystem::path> otherOutputs)
{
    std::vector<std::filesystem::path> protectedFiles = host_.RunSources();
    path_ = BesideRecording(group_.settings_.OutputFile, protectedFiles, header);
    geometry_ = geometry;
    locatedCount_ = 0;
    lastSecond_ = 0;
    writing_ = false;
    protectedFiles.insert(protectedFiles.end(), otherOutputs.begin(), otherOutputs.end());
    try {
        // A file the user may not write is told as such, before it is read.
        if (!path_.empty() && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
            throw FileError::FromErrno(errno, path_);
        // A name read from a configuration file must not destroy what it happens to name.
        if (path_.empty() || IsForeignFile(path_))
            throw FileError(FileError::accessDenied, EPERM, path_);
        // Held as the measurement's recording, as its data file is: another program, or the
        // batch locator, is told the file is in use and writes nothing over it.
        OutputFileGuard::Create(file_, path_, protectedFiles, BinaryFile::Mode::Record);
    } catch (const FileError& error) {
        host_.ShowFileError(path_.string(), error);
        return;
    }
    writing_ = true;
    failed_ = false;
    Patch(header, false);
    // Heads or an image that a full disk cut short make no file a reader opens: it holds
    // nothing yet, and goes.
    if (!WriteHeads(header) || host_.DoSaveConfigData(file_) == 0) {
        Discard();
        return;
    }
    try {
        imageLength_ = file_.position() - file_head::DATA_IMAGE_OFFSET;
    } catch (const FileError& error) {
        host_.ShowFileError(path_.string(), error);
        Fail();
    }
}

void CLocOutputFile::Fail()
{
    writing_ = false;
    pending_.clear();
    pendingLocated_ = 0;
}

// Records are gathered and written a megabyte at a time: a write per record cost more than
// the location itself at a hundred thousand hits a second, and a buffer of a whole block
// would grow (and be copied and mapped afresh) for every megabyte it takes.
void CLocOutputFile::Put(std::uint32_t tag, const void* body, std::size_t size)
{
    constexpr std::size_t kFlushBytes = std::size_t(1) << 20;
    if (!writing_)
        return;
    if (pending_.capacity() < kFlushBytes)
        pending_.reserve(kFlushBytes + 4096);
    // Every record but a marker text starts with its time stamp.
    if (tag != kMarkerTextTag && size >= sizeof lastSecond_) {
        std::uint32_t second = 0;
        std::memcpy(&second, body, sizeof second);
        lastSecond_ = std::max(lastSecond_, second);
    }
    const auto* tagBytes = reinterpret_cast<const std::uint8_t*>(&tag);
    const auto* bodyBytes = static_cast<const std::uint8_t*>(body);
    pending_.insert(pending_.end(), tagBytes, tagBytes + sizeof tag);
    pending_.insert(pending_.end(), bodyBytes, bodyBytes + size);
    if (pending_.size() >= kFlushBytes)
        Flush();
}

void CLocOutputFile::Flush()
{
    if (writing_ && !pending_.empty()) {
        try {
            // Whole or not at all: the file keeps whole records, which its heads count at the end.
            file_.writeWhole(pending_.data(), pending_.size());
            locatedCount_ += pendingLocated_;
        } catch (const FileError& error) {
            host_.ShowFileError(path_.string(), error);
            Fail(); // the file stays open; nothing more goes into it
            failed_ = true;
        }
    }
    pending_.clear();
    pendingLocated_ = 0;
}

bool CLocOutputFile::Eligible(const TAG_EV_DATA_OUT& hit) const
{
    const std::uint16_t mark = LocHit::Mark(hit);
    if (mark & LocHit::kMarkHeld)
        return false;
    if (mark != LocHit::kMarkNone)
        return true;
    const TAG_LOC_GROUP& s = group_.settings_;
    return IsNoValue(hit.x) && (s.KeepUnlocated || s.RunOnWindowOn || group_.syncView_);
}

int CLocOutputFile::NextEligible(std::uint32_t channel, int from) const
{
    const std::uint32_t count = group_.hitCounts_[channel];
    for (std::uint32_t i = std::uint32_t(from); i < count; ++i)
        if (Eligible(group_.hitBuffers_[channel][i]))
            return int(i);
    return -1;
}

void CLocOutputFile::HoldIntervalLists(bool hold)
{
    listsHeld_ = false;
    if (!hold)
        return;
    const LocIntervalLists live = host_.IntervalLists();
    for (int list = 0; list < 5; ++list) {
        const std::uint32_t count = live.records[list] != nullptr ? live.counts[list] : 0;
        const std::uint8_t* first = live.records[list];
        heldLists_[list].assign(first, first + std::size_t(count) * kLists[list].size);
        heldCounts_[list] = count;
    }
    listsHeld_ = true;
}

void CLocOutputFile::WriteLocatedEvents(int last)
{
    CLocCalc& g = group_;
    const TAG_LOC_GROUP& s = g.settings_;
    const std::uint32_t n = g.channelCount_;
    LocIntervalLists lists;
    if (listsHeld_) {
        for (int list = 0; list < 5; ++list) {
            lists.records[list] = heldLists_[list].data();
            lists.counts[list] = heldCounts_[list];
        }
        listsHeld_ = false;
    } else {
        lists = host_.IntervalLists();
    }
    std::vector<int> position(n, 0);
    std::uint32_t listPos[5] = {};
    std::vector<Head> heads;
    heads.reserve(n + 5);
    std::vector<TAG_EV_DATA_OUT> syncHits;

    auto hitHead = [&](std::uint32_t c, int i) {
        const TAG_EV_DATA_OUT& hit = g.hitBuffers_[c][std::size_t(i)];
        return Head{hit, g.Arrival(hit), c, LocHit::Mark(hit), c};
    };
    auto listHead = [&](int list) {
        Head h{};
        const std::uint8_t* rec = lists.records[list] + std::size_t(listPos[list]) * kLists[list].size;
        std::memcpy(&h.record, rec, sizeof(TAG_AETIME));
        h.time = std::int64_t(std::int32_t(h.record.sec)) * 1000000 + std::int64_t(h.record.usec);
        h.stream = n + std::uint32_t(list);
        h.kind = kLists[list].kind;
        h.rank = n + std::uint32_t(std::find(std::begin(kListOrder), std::end(kListOrder), list) - std::begin(kListOrder));
        return h;
    };
    for (std::uint32_t c = 0; c < n; ++c) {
        const int i = NextEligible(c, 0);
        if (i >= 0) {
            heads.push_back(hitHead(c, i));
            position[c] = i + 1;
        }
    }
    for (int list : kListOrder)
        if (lists.counts[list] > 0 && lists.records[list] != nullptr)
            heads.push_back(listHead(list));

    const bool runOn = s.RunOnWindowOn != 0;
    // Equal times always come in one order: the channels ascending, then counters, service
    // records, channel states, averages and time markers. Time and rank tell any two heads
    // apart, so a heap of the earliest first hands them out in exactly that order.
    const auto later = [](const Head& a, const Head& b) {
        return a.time != b.time ? a.time > b.time : a.rank > b.rank;
    };
    std::make_heap(heads.begin(), heads.end(), later);
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        Head& H = heads.back();
        const bool isHit = H.stream < n;
        if (runOn && H.kind != kAverageKind)
            g.PassRunOnBoundaries(H.time);
        if (isHit && runOn && H.kind == LocHit::kMarkLocated)
            ++g.intervalCounts_[H.stream];
        if (isHit && g.syncView_ && (H.kind == 0 || H.kind == 1 || H.kind == 5))
            syncHits.push_back(H.record);
        if (writing_) {
            if (isHit) {
                const bool unlocated = H.kind == 0 || H.kind == 5;
                if (H.kind == LocHit::kMarkLocated) {
                    ++pendingLocated_; // counted with the bytes that hold it
                    Put(kHitTag, &H.record, sizeof H.record);
                } else if (unlocated && s.KeepUnlocated && IsNoValue(H.record.x)) {
                    Put(kHitTag, &H.record, sizeof H.record);
                }
            } else {
                const int list = int(H.stream - n);
                Put(kLists[list].tag, lists.records[list] + std::size_t(listPos[list]) * kLists[list].size,
                    kLists[list].size);
            }
        }
        // Advance the head's stream.
        bool more = false;
        if (isHit) {
            const int i = NextEligible(H.stream, position[H.stream]);
            if (i >= 0) {
                position[H.stream] = i + 1;
                H = hitHead(H.stream, i);
                more = true;
            }
        } else {
            const int list = int(H.stream - n);
            if (++listPos[list] < lists.counts[list]) {
                H = listHead(list);
                more = true;
            }
        }
        if (more)
            std::push_heap(heads.begin(), heads.end(), later);
        else
            heads.pop_back();
    }
    Flush();
    if (runOn && last && g.sink_ != nullptr)
        g.sink_->RunOnValues(g.intervalCounts_);
    if (g.syncView_ && !syncHits.empty())
        host_.FeedSyncView(syncHits);
}

std::uint64_t CLocOutputFile::MeasureImage()
{
    // The kernel writes the image into a private scratch file that nobody else can name.
    std::string name = (std::filesystem::temp_directory_path() / "loc-image-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return 0;
    ::close(fd);
    std::uint64_t length = 0;
    try {
        BinaryFile scratch(name, BinaryFile::Mode::ReadWrite);
        if (host_.DoSaveConfigData(scratch) != 0)
            length = scratch.position();
    } catch (const FileError&) {
    }
    std::error_code ec;
    std::filesystem::remove(name, ec);
    return length;
}

void CLocOutputFile::WriteMarkerTexts()
{
    const std::vector<std::u16string> markers = host_.MarkerTexts();
    for (std::uint32_t m = 0; m < markers.size() && writing_; ++m) {
        if (markers[m].empty())
            continue;
        std::uint8_t body[72] = {};
        std::memcpy(body, &m, 4);
        WriteCfgText(markers[m].c_str(), body + 4, 68);
        Put(kMarkerTextTag, body, sizeof body);
    }
    Flush();
}

void CLocOutputFile::Rewrite(TAG_MEAS_HEADER header)
{
    // A file whose writing failed still gets its final heads, over the bytes they took at
    // creation: they count the located events it holds.
    if (!writing_ && !failed_)
        return;
    // The marker texts close the record stream once, when the file is complete: a last block
    // is not always the file's last (a calibration that ends while the measurement goes on, a
    // reading paused and continued), and its texts would stand in the middle, or twice.
    if (!failed_)
        WriteMarkerTexts();
    failed_ = failed_ || !writing_;
    // A recording its program was killed in has no stop time; read to its end, the file made
    // from it is whole all the same, and its head ends with its last record, not open.
    if (header.stopTime == 0)
        header.stopTime = std::max(header.startTime, std::int32_t(lastSecond_));
    Patch(header, true);
    if (!WriteHeads(header)) {
        file_.close();
        writing_ = failed_ = false;
        return;
    }
    // The stream follows the image written at creation: the image goes in again only when
    // it has kept its length, so the records stay whole.
    const std::uint64_t sameLength = MeasureImage();
    if (sameLength == imageLength_) {
        try {
            file_.seek(file_head::DATA_IMAGE_OFFSET);
        } catch (const FileError& error) {
            host_.ShowFileError(path_.string(), error);
        }
        host_.DoSaveConfigData(file_);
    }
    file_.close();
    writing_ = failed_ = false;
}
