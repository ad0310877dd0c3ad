/*
 * Builds new waveform files from the frames of an open source. Each save runs through the same
 * steps: begin opens the output, copies the source's head and sizes the sample buffer; readFrame
 * and writeFrame carry the frames over; writeInfo then corrects the copied oscillogram block, and
 * commit puts the output in place. File errors among the frames reach failed, which tells source
 * from destination by the error's path. Every save ends through finish, which puts the shared
 * source back at its first descriptor.
 */
#include "wave/files/OscFrameSaver.h"

#include <algorithm>
#include <new>

#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

// The source, the frames and the marks are referred to, not copied, and must outlive the saver;
// the oscillogram block is copied.
OscFrameSaver::OscFrameSaver(BinaryFile& source, std::uint64_t headerLength, const TAG_SDO_HDR& info,
                             std::span<TAG_OSC_FRAME_INFO> frames, std::span<const std::uint8_t> marks,
                             IProgress* progress)
    : source_(source), headerLength_(headerLength), info_(info), frames_(frames), marks_(marks),
      progress_(progress)
{
}

OscFrameSaver::Status OscFrameSaver::SaveHdrToFile(BinaryFile& source, BinaryFile& destination,
                                                   std::uint64_t size, SaveFailure* failure)
{
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096));
    std::vector<char> buffer;
    try {
        buffer.resize(chunk);
    } catch (const std::bad_alloc&) {
        return Status::HeaderMemFailed;
    }
    Status status = Status::Written;
    try {
        source.seek(0);
        destination.seek(0);
        for (std::uint64_t done = 0; done < size;) {
            // The last part may be shorter: 10,000 bytes go as 4096, 4096 and 1808. A size of 0
            // copies nothing.
            const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - done));
            source.readExact(buffer.data(), part);
            destination.write(buffer.data(), part);
            done += part;
        }
    } catch (const FileError& error) {
        // Both files throw the same error type, so the path tells which one failed; only the
        // destination's error is kept.
        if (failure && error.path() == destination.path())
            failure->Keep(error);
        status = Status::HeaderCopyFailed;
    }
    RestorePosition(source, size);
    return status;
}

void OscFrameSaver::RestorePosition(BinaryFile& file, std::uint64_t position)
{
    try {
        file.seek(position);
    } catch (const FileError&) {
        // The file is no longer usable; its next reader reports that.
    }
}

std::filesystem::path OscFrameSaver::FilteredDefaultName(const std::filesystem::path& source)
{
    std::string name = source.string();
    // For a name under four characters the subtraction would wrap, so the suffix goes in front
    // instead.
    const std::size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
    name.insert(cut, "_filtered");
    return name;
}

OscFrameSaver::Status OscFrameSaver::begin(const std::filesystem::path& destination, ReplacingFile& out,
                                           std::vector<std::int16_t>& buffer)
{
    // The output replaces a file of its name: it must never be the file the frames come from,
    // whatever path names it (a link, "./", another spelling).
    std::error_code ec;
    // The error_code form does not throw when the destination does not exist yet; it gives false
    // and the save goes on.
    if (std::filesystem::equivalent(source_.path(), destination, ec))
        return Status::SameAsSource;
    // writeInfo rewrites the oscillogram block inside the copied head, so a head too short to hold
    // that block is refused before the output is opened.
    if (headerLength_ < OscFileReader::CfgImageOffset)
        return Status::HeaderCopyFailed;
    failure_ = SaveFailure{};
    try {
        out.open(destination);
    } catch (const FileError& error) {
        failure_.Keep(error);
        return Status::OpenFailed;
    }
    const Status copied = SaveHdrToFile(source_, out.file(), headerLength_, &failure_);
    if (copied != Status::Written)
        return copied;
    try {
        // Sized for the longest permitted frame, so one buffer serves the whole save; readFrame
        // refuses anything longer.
        buffer.assign(FrameReader::MaxSamples, 0);
    } catch (const std::bad_alloc&) {
        return Status::BufferFailed;
    }
    if (progress_)
        progress_->setPos(0);
    lastPercent_ = 0;
    return Status::Written;
}

void OscFrameSaver::writeFrame(BinaryFile& out, TAG_SDO_WAVE descriptor, const std::int16_t* samples)
{
    // The descriptor is a copy, so the caller's keeps its position in the source. The new position
    // must be taken before writing, while the output stands where the descriptor will go.
    descriptor.setPosition(out.position());
    out.write(&descriptor, sizeof descriptor);
    out.write(samples, 2 * std::size_t{descriptor.samples});
}

void OscFrameSaver::writeInfo(BinaryFile& out, std::uint32_t frameCount, std::uint32_t largestFrame)
{
    TAG_SDO_HDR info = info_;
    info.waveCount = frameCount;
    // The stored size only grows: 4096 with a joined frame of 10,000 becomes 10,000, while the 0
    // passed by the other saves leaves it alone.
    info.waveBufferSize = std::max(info.waveBufferSize, largestFrame);
    // This moves the output back into its head, so it must come after the last frame; a frame
    // written afterwards would overwrite the head.
    out.seek(OscFileReader::SdoHeaderOffset);
    out.write(&info, sizeof info);
}

void OscFrameSaver::readFrame(const TAG_SDO_WAVE& wave, std::int16_t* buffer, std::size_t capacity)
{
    // The source's path in this error is what lets failed recognize a frame that could not be
    // read.
    if (FrameReader::ReadSamples(source_, wave, buffer, capacity) != OscError::None)
        throw FileError(FileError::invalidFile, 0, source_.path());
}

OscFrameSaver::Status OscFrameSaver::finish(Status status)
{
    RestorePosition(source_, headerLength_);
    return status;
}

OscFrameSaver::Status OscFrameSaver::failed(ReplacingFile& out, const FileError& error)
{
    // A frame the source cannot give ends the save with the frames written so far; a
    // destination that cannot be written is dropped, and an earlier file of its name stays.
    if (error.path() != out.target())
        out.tryCommit();
    else
        failure_.Keep(error);
    return finish(Status::FramesFailed);
}

void OscFrameSaver::showProgress(std::size_t index)
{
    if (!progress_)
        return;
    progress_->setFrame(static_cast<unsigned>(index));
    // Counts skipped frames too: index 50 of 200 gives 25. The bar is set only when the whole
    // percent changes.
    const int percent = frames_.empty() ? 0 : static_cast<int>(index * 100 / frames_.size());
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        progress_->setPos(percent);
    }
}

OscFrameSaver::Status OscFrameSaver::SaveSelectSDO(const std::filesystem::path& destination)
{
    ReplacingFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);
    try {
        std::uint32_t written = 0;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            // Frames beyond the end of marks read as 0, so they are left out here but kept by
            // SaveFilteredSDO.
            if (markOf(i) != MarkSelected)
                continue;
            showProgress(i);
            std::fill(buffer.begin(), buffer.end(), std::int16_t{0});
            readFrame(frames_[i].wave, buffer.data(), buffer.size());
            writeFrame(out.file(), frames_[i].wave, buffer.data());
            ++written;
        }
        writeInfo(out.file(), written, 0);
        out.commit();
    } catch (const FileError& error) {
        return failed(out, error);
    }
    return finish(Status::Written);
}

OscFrameSaver::Status OscFrameSaver::SaveFilteredSDO(const std::filesystem::path& destination,
                                                     const FrameFilter& filter, bool launchFiltered)
{
    ReplacingFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);
    try {
        std::uint32_t written = 0;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (markOf(i) == MarkHidden)
                continue;
            showProgress(i);
            // The mark changes on a copy, so the record in memory stays as it was unless
            // launchFiltered asks otherwise.
            TAG_SDO_WAVE copy = frames_[i].wave;
            copy.mark = 2;
            // Launching the filtered file shows these records again, marked as filtered.
            if (launchFiltered)
                frames_[i].wave.mark = 2;
            std::fill(buffer.begin(), buffer.end(), std::int16_t{0});
            readFrame(copy, buffer.data(), buffer.size());
            // Calling an empty std::function would throw; without a filter the samples pass
            // unchanged.
            if (filter)
                filter(buffer.data(), copy.samples);
            writeFrame(out.file(), copy, buffer.data());
            ++written;
        }
        writeInfo(out.file(), written, 0);
        out.commit();
    } catch (const FileError& error) {
        return failed(out, error);
    }
    return finish(Status::Written);
}

OscFrameSaver::Status OscFrameSaver::SaveUnitedSDO(const std::filesystem::path& destination)
{
    // The search comes before begin, so that no output is opened when nothing is selected.
    std::size_t first = 0;
    while (first < frames_.size() && markOf(first) != MarkSelected)
        ++first;
    // Without a selected frame there is no frame to join into; nothing is written.
    if (first == frames_.size())
        return finish(Status::NothingSelected);

    ReplacingFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);
    try {
        // The joined frame starts as the first selected descriptor and keeps its channel and rate;
        // its sample count grows with each frame added.
        TAG_SDO_WAVE united = frames_[first].wave;
        readFrame(united, buffer.data(), buffer.size());
        // Used only when the rate is 0, and then capped at the 32-bit maximum. Otherwise the
        // duration follows from the count: 50,000 samples at 2000 kHz give 50,000 * 1000 / 2000 =
        // 25,000 µs.
        std::uint64_t durationSum = united.durationUs;
        for (std::size_t i = first + 1; i < frames_.size(); ++i) {
            const TAG_SDO_WAVE& wave = frames_[i].wave;
            // With 40,000 samples joined, a frame of 25,535 still fits and one of 25,536 is passed
            // over. The loop goes on, since a later, shorter frame may fit.
            if (markOf(i) != MarkSelected || wave.channel != united.channel ||
                std::uint64_t{wave.samples} + united.samples >= FrameReader::MaxSamples)
                continue;
            showProgress(i);
            // The joined count is also the write offset, so it may grow only after this read.
            readFrame(wave, buffer.data() + united.samples, buffer.size() - united.samples);
            united.samples += wave.samples;
            durationSum += wave.durationUs;
        }
        // A frame recorded without its sampling rate keeps the sum of the joined durations.
        united.durationUs = united.rateKHz != 0
                                ? united.samples * 1000u / united.rateKHz
                                : static_cast<std::uint32_t>(std::min<std::uint64_t>(durationSum, UINT32_MAX));
        united.mark = 3;
        writeFrame(out.file(), united, buffer.data());
        writeInfo(out.file(), 1, united.samples);
        out.commit();
    } catch (const FileError& error) {
        return failed(out, error);
    }
    return finish(Status::Written);
}
