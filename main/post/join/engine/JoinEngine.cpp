/*
 * Joins a series of recordings into one data file and one waveform file, each built on the head of
 * its first source. Run checks the request, then lets JoinData and JoinWaves write their results
 * one after the other, and commits both only when neither has failed. The measurement header
 * passes from JoinData to JoinWaves, so the data join has to come first. The stop flag is shared
 * too: once set, it ends the copying in both, and the results are still finished with what they
 * hold.
 */
#include "main/post/join/engine/JoinEngine.h"

#include "common/CfgText.h"
#include "common/NoValue.h"
#include "common/TagSdoWave.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/join/engine/JoinSource.h"
#include "main/post/filter/engine/RecordBuffer.h"
#include "main/post/filter/engine/RecordWalker.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>

namespace {

// Both kinds carry a marker number, at different places in the body. JoinData shifts the two by
// the same amount, so a text keeps pointing at its marker.
constexpr std::uint16_t kTimeMarker = 6;
constexpr std::uint16_t kMarkerText = 7;

std::string PathText(const std::filesystem::path& path)
{
    return plat::toUtf8(path.u16string());
}

std::string FileName(const std::filesystem::path& path)
{
    return PathText(path.filename());
}

// A result's header names the other result of the join (its file name), or says there is none.
void NameCompanion(char* field, int size, std::uint32_t& absent, const std::filesystem::path& companion)
{
    // The name and the flag are set together, because the header starts as a copy of the first
    // source's and may still name that recording's own companion.
    if (companion.empty()) {
        field[0] = 0;
        absent = 1;
        return;
    }
    WriteCfgUtf8(FileName(companion), field, size);
    absent = 0;
}

// The kinds the join copies; others are left out.
bool Copied(std::uint16_t kind)
{
    // JoinData drops a kind not listed here without counting it in the result's size. A kind added
    // here that carries a marker number also needs renumbering there.
    switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 34: return true;
    default: return false;
    }
}

} // namespace

TAG_MEAS_HEADER JoinedHeader(const TAG_MEAS_HEADER& first, const TAG_MEAS_HEADER& last)
{
    TAG_MEAS_HEADER header = first;
    header.stopTime = last.stopTime;
    // JoinData fills in the count once the records are copied; a waveform result made without a
    // data result keeps this zero.
    header.pulsesSum = 0;
    header.dataSource = MEAS_SOURCE_CONCATENATED;
    header.maxTimeMinutes = 0;
    // The limit runs from the first start to the last file's start plus that file's own limit,
    // rounded down to hours with one hour added. With starts at 1000 and 8200 and a last limit of
    // 1 h 30 min, the span is 5400 + 7200 = 12600 s, which gives 3 + 1 = 4 hours. A negative span
    // counts as zero and gives 1 hour.
    const std::int64_t span = std::int64_t{last.maxTimeHours} * 3600 + std::int64_t{last.maxTimeMinutes} * 60 +
                              std::int64_t{last.startTime} - std::int64_t{first.startTime};
    header.maxTimeHours = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(span, 0)) / 3600 + 1);
    return header;
}

JoinEngine::JoinEngine(IFilterServices& services, const CFileHeaderChecker& checker)
    : services_(services), checker_(checker)
{
}

JoinEngine::Result JoinEngine::Run(const Request& request)
{
    Result result;
    // Cleared here and not in the two joins, so that a stop during the data join also holds for
    // the waveforms.
    stopped_ = false;
    if (request.rows.size() < 2) {
        result.status = Status::NothingToDo;
        return result;
    }
    // No result may be one of the sources, or the other result: creating it would truncate
    // that file.
    std::vector<std::filesystem::path> dataSources, oscSources;
    // A row may lack either file, so the two lists can differ in length and their indexes do not
    // correspond to rows.
    for (const Row& row : request.rows) {
        if (!row.data.empty())
            dataSources.push_back(row.data);
        if (!row.osc.empty())
            oscSources.push_back(row.osc);
    }
    std::vector<std::filesystem::path> all = dataSources;
    all.insert(all.end(), oscSources.begin(), oscSources.end());
    // These checks come before any file is created. The flag tells the caller which of the two
    // paths to complain about.
    if (request.wantData && OutputFileGuard::IsOneOf(request.resultData, all)) {
        result.status = Status::ResultIsSource;
        result.dataResultIsSource = true;
        return result;
    }
    if (request.wantOsc) {
        all.push_back(request.resultData);
        if (OutputFileGuard::IsOneOf(request.resultOsc, all) ||
            (request.wantData && request.resultOsc == request.resultData)) {
            result.status = Status::ResultIsSource;
            return result;
        }
    }
    TAG_MEAS_HEADER header{};
    // A data result needs at least two data files, while one waveform file is enough for a
    // waveform result. This value also tells JoinWaves whether there is a data header to take
    // over.
    const bool data = request.wantData && dataSources.size() >= 2;
    ReplacingFile dataResult;
    ReplacingFile oscResult;
    // A failed join returns with the status still at its initial Failed, and nothing has been
    // committed by then.
    if (data && !JoinData(request, dataSources, header, dataResult, result))
        return result;
    if (request.wantOsc && !oscSources.empty() && !JoinWaves(request, oscSources, header, data, oscResult, result))
        return result;
    // Both results whole before either takes its place: a pair written over is replaced
    // together, and a failure leaves both old files.
    try {
        // A result that was not wanted, or had too few sources, was never opened and is passed
        // over.
        if (dataResult.isOpen())
            dataResult.commit();
        if (oscResult.isOpen())
            oscResult.commit();
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(error.path()), error);
        return result;
    }
    result.status = Status::Done;
    return result;
}

bool JoinEngine::ReadSource(const std::filesystem::path& path, JoinSource& source)
{
    if (JoinSource::Read(path, source, services_, checker_))
        return true;
    return false;
}

bool JoinEngine::ReadAll(const std::vector<std::filesystem::path>& sources, std::vector<JoinSource>& read,
                         std::uint64_t& total)
{
    // The result's expected size: the first file whole and the records or waves of the others.
    read.resize(sources.size());
    total = 0;
    // The sum matches how the joins count what they have written, which starts with the first
    // file's head. A first file of 1000 bytes and a second with 500 bytes of records give 1500. It
    // is an estimate only, since records may be left out or widened.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!ReadSource(sources[i], read[i]))
            return false;
        total += i == 0 ? read[i].fileSize : read[i].dataSize;
    }
    return true;
}

bool JoinEngine::PrepareResult(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& path,
                               const std::vector<std::filesystem::path>& others, ReplacingFile& output,
                               TAG_MEAS_HEADER& header, JoinSource& first)
{
    // The last source is read just for its header. Both ends of the series are read before the
    // result is created, so an unreadable one leaves no result begun.
    JoinSource last;
    if (!ReadSource(sources.front(), first) || !ReadSource(sources.back(), last))
        return false;
    OutputFileGuard::Create(output, path, others);
    header = JoinedHeader(first.header, last.header);
    BinaryFile input(first.path, BinaryFile::Mode::Read);
    std::vector<std::uint8_t> chunk(4096);
    // The head is copied in pieces of at most 4096 bytes; one of 10000 bytes goes as 4096, 4096
    // and 1808. The first source's measurement header goes along with it, and the joins write the
    // new one over it at the end.
    std::uint64_t left = first.HeadSize();
    while (left != 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        input.readExact(chunk.data(), n);
        output.write(chunk.data(), n);
        left -= n;
    }
    return true;
}

bool JoinEngine::Report(const std::string& name, std::uint64_t written, std::uint64_t total, int& shown)
{
    // Capped at 100 because widened hits can make the result larger than the expected total. An
    // empty total counts as complete.
    const int percent = total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(written * 100 / total, 100));
    // The callback is skipped while the percentage stands still, unless a stop is requested. With
    // 40 shown and 40 reached it is called only for such a request, and its answer then decides
    // whether the join ends.
    if (percent <= shown && !(progress && stopRequested && stopRequested()))
        return true;
    shown = std::max(shown, percent);
    if (progress && !progress(name, shown)) {
        stopped_ = true;
        return false;
    }
    return true;
}

bool JoinEngine::JoinData(const Request& request, const std::vector<std::filesystem::path>& sources,
                          TAG_MEAS_HEADER& header, ReplacingFile& output, Result& result)
{
    if (resultStarted)
        resultStarted(false);
    try {
        // The guard gets the waveform files of the rows as well as the data files, so that
        // creating the result is checked against every source.
        std::vector<std::filesystem::path> others = sources;
        for (const Row& row : request.rows)
            if (!row.osc.empty())
                others.push_back(row.osc);
        JoinSource first;
        if (!PrepareResult(sources, request.resultData, others, output, header, first))
            return false;
        // All sources are read before the first record is copied. This gives the total for the
        // progress, and a source that cannot be read fails the join before the copying starts.
        std::vector<JoinSource> read;
        std::uint64_t total = 0;
        if (!ReadAll(sources, read, total))
            return false;
        // The number of time markers in the files already copied, added to each marker number of
        // the current file.
        std::uint32_t markerOffset = 0;
        std::uint64_t events = 0;
        // The result's size as written and buffered: no system call per record.
        std::uint64_t size = first.HeadSize();
        // Below zero, so that even 0 percent counts as growth and the first report gets through.
        int shown = -1;
        RecordBuffer buffer;
        for (const JoinSource& source : read) {
            if (stopped_)
                break;
            const std::filesystem::path& path = source.path;
            const std::string name = FileName(path);
            BinaryFile input(path, BinaryFile::Mode::Read);
            RecordWalker walker(input, source.HeadSize());
            RecordWalker::Record record;
            RecordWalker::Step step;
            std::uint32_t markers = 0;
            bool limit = false;
            std::uint32_t sinceReport = 0;
            while ((step = walker.Next(record)) == RecordWalker::Step::Record) {
                // Reports at a source's first record and then after every 4095 further ones, as
                // the counter restarts at 1. This keeps the callbacks from being asked for each
                // record.
                if (++sinceReport == 4096 || sinceReport == 1) {
                    if (!Report(name, size, total, shown))
                        break;
                    sinceReport = 1;
                }
                // The test assumes the largest possible body plus the 4 bytes in front of it, so
                // it holds for a widened hit too. Only this source ends here; the size does not
                // shrink, so a later source with records meets the limit at its first one and is
                // reported in turn.
                if (size + 4 + RecordBuffer::kLargestBody > kSizeLimit) {
                    limit = true;
                    break;
                }
                if (!Copied(record.kind))
                    continue;
                std::uint32_t length = record.length;
                if (record.kind == RecordWalker::kOldHit || record.kind == kTimeMarker || record.kind == kMarkerText) {
                    // The records the join changes: old hits widened, markers renumbered.
                    std::uint8_t body[RecordBuffer::kLargestBody];
                    std::uint16_t kind = record.kind;
                    if (record.kind == RecordWalker::kOldHit) {
                        // The widened hit is longer than the stored one, so length and kind must
                        // both change with it; the size count below relies on the new length.
                        const TAG_EV_DATA_OUT hit = RecordWalker::WidenHit(record);
                        std::memcpy(body, &hit, sizeof hit);
                        length = sizeof hit;
                        kind = RecordWalker::kHit;
                        ++events;
                    } else {
                        std::memcpy(body, record.body, length);
                        // The number is at byte 8 of a time marker and at byte 0 of a marker text.
                        // After a first file with 3 time markers, marker 1 of the second file
                        // becomes 4, and so does the number in its text.
                        const std::size_t at = record.kind == kTimeMarker ? 8 : 0;
                        std::uint32_t number;
                        std::memcpy(&number, body + at, 4);
                        number += markerOffset;
                        std::memcpy(body + at, &number, 4);
                        // Only the time markers are counted. Counting the texts too would leave
                        // gaps in the numbers of the next file.
                        if (record.kind == kTimeMarker)
                            ++markers;
                    }
                    if (buffer.Append(kind, body, length))
                        buffer.Flush(output.file());
                } else {
                    if (record.kind == RecordWalker::kHit)
                        ++events;
                    if (buffer.Append(record.kind, record.body, length))
                        buffer.Flush(output.file());
                }
                // Counts buffered bytes as well, so the limit and the progress do not depend on
                // when the buffer was last flushed.
                size += 4 + length;
            }
            // Raised only after the whole file, because its markers and their texts must all be
            // shifted by the same offset.
            markerOffset += markers;
            result.markers += markers;
            if (limit) {
                result.limitReached = true;
                if (sizeLimitReached)
                    sizeLimitReached();
            }
            // Damage ends the whole series as a stop does: the records before it are kept, later
            // sources are not copied, and the result is still finished.
            if (step == RecordWalker::Step::Damaged && !stopped_ && !limit) {
                services_.ErrMsg(plat::format(services_.Text(post_ids::DAMAGED_STREAM), PathText(path),
                                              std::to_string(walker.Position())));
                stopped_ = true;
            }
        }
        // Must come before the seek below, or the last buffered records would be written from the
        // header's position on instead of at the end.
        buffer.Flush(output.file());
        result.events = events;
        // A join without events is marked with -1, not with 0.
        header.pulsesSum = events == 0 ? -1 : static_cast<std::int32_t>(events);
        NameCompanion(header.oscFileName, int(sizeof header.oscFileName), header.noOscData,
                      request.wantOsc ? request.resultOsc : std::filesystem::path());
        output.file().seek(file_head::MEAS_HEADER_OFFSET);
        output.write(&header, sizeof header);
        return true;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(error.path()), error);
        return false;
    }
}

bool JoinEngine::JoinWaves(const Request& request, const std::vector<std::filesystem::path>& sources,
                           TAG_MEAS_HEADER& header, bool keepHeader, ReplacingFile& output, Result& result)
{
    if (resultStarted)
        resultStarted(true);
    try {
        std::vector<std::filesystem::path> others = sources;
        for (const Row& row : request.rows)
            if (!row.data.empty())
                others.push_back(row.data);
        others.push_back(request.resultData);
        // PrepareResult overwrites the header with one made from the waveform sources, so the data
        // result's header is saved first.
        const TAG_MEAS_HEADER dataHeader = header;
        JoinSource first;
        if (!PrepareResult(sources, request.resultOsc, others, output, header, first))
            return false;
        // Joined together with the data files, the waveform result carries the data result's
        // header.
        if (keepHeader)
            header = dataHeader;
        std::vector<JoinSource> read;
        std::uint64_t total = 0;
        if (!ReadAll(sources, read, total))
            return false;
        std::uint32_t waves = 0;
        int shown = -1;
        std::vector<std::uint8_t> samples;
        for (const JoinSource& source : read) {
            // If the data join was already stopped, no wave is copied and the waveform result
            // consists of its head with a wave count of 0.
            if (stopped_)
                break;
            const std::filesystem::path& path = source.path;
            const std::string name = FileName(path);
            BinaryFile input(path, BinaryFile::Mode::Read);
            input.seek(source.HeadSize());
            while (true) {
                if (!Report(name, output.file().position(), total, shown))
                    break;
                TAG_SDO_WAVE wave{};
                // A short read is the normal end of a source; an incomplete wave header at the end
                // is dropped the same way.
                if (input.read(&wave, sizeof wave) != sizeof wave)
                    break;
                // The samples are bounded by what the file holds, never by a size it states.
                const std::uint64_t bytes = std::uint64_t{wave.samples} * 2;
                // Tested before the buffer is resized, so a wrong sample count cannot ask for more
                // memory than the file has bytes. A wave of 1000 samples needs 2000 bytes; with
                // 1500 left, the source ends before this wave.
                if (bytes > input.remaining())
                    break;
                // The wave's exact size is known here, so the result may grow right up to the
                // limit. As with the data, the next source is still tried, and a smaller wave
                // there may fit.
                if (output.file().position() + sizeof wave + bytes > kSizeLimit) {
                    result.limitReached = true;
                    if (sizeLimitReached)
                        sizeLimitReached();
                    break;
                }
                samples.resize(static_cast<std::size_t>(bytes));
                if (bytes != 0)
                    input.readExact(samples.data(), samples.size());
                // A wave header holds its own position in the file, which differs in the result.
                // It has to be taken before the write moves the position on.
                wave.setPosition(output.file().position());
                output.write(&wave, sizeof wave);
                if (bytes != 0)
                    output.write(samples.data(), samples.size());
                ++waves;
            }
        }
        result.waves = waves;
        // Only the data file's name is set here. With a header taken over from the data join, the
        // waveform name was already entered there.
        NameCompanion(header.dataFileName, int(sizeof header.dataFileName), header.noDataFile,
                      request.wantData ? request.resultData : std::filesystem::path());
        output.file().seek(file_head::MEAS_HEADER_OFFSET);
        output.write(&header, sizeof header);
        // The wave count directly follows the measurement header, so it has to be written right
        // after it without another seek. It replaces the first source's count copied with the
        // head.
        output.write(&waves, sizeof waves);
        return true;
    } catch (const FileError& error) {
        services_.ShowFileError(PathText(error.path()), error);
        return false;
    }
}
