#include "wave/files/OscFrameSaver.h"

#include <algorithm>
#include <new>

#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

OscFrameSaver::OscFrameSaver(BinaryFile& source, std::uint64_t headerLength, const TAG_SDO_HDR& info,
                             std::span<TAG_OSC_FRAME_INFO> frames, std::span<const std::uint8_t> marks,
                             IProgress* progress)
    : source_(source), headerLength_(headerLength), info_(info), frames_(frames), marks_(marks),
      progress_(progress)
{
}

OscFrameSaver::Status OscFrameSaver::SaveHdrToFile(BinaryFile& source, BinaryFile& destination,
                                                   std::uint64_t size)
{
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096));
    std::vector<char> buffer;
    try {
        buffer.resize(chunk);
    } catch (const std::bad_alloc&) {
        return Status::HeaderMemFailed;
    }
    source.seek(0);
    destination.seek(0);
    Status status = Status::Written;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - done));
        if (!source.readExact(buffer.data(), part) || !destination.write(buffer.data(), part)) {
            status = Status::HeaderCopyFailed;
            break;
        }
        done += part;
    }
    source.seek(size);
    return status;
}

std::filesystem::path OscFrameSaver::FilteredDefaultName(const std::filesystem::path& source)
{
    std::string name = source.string();
    const std::size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
    name.insert(cut, "_filtered");
    return name;
}

OscFrameSaver::Status OscFrameSaver::begin(const std::filesystem::path& destination, BinaryFile& out,
                                           std::vector<std::int16_t>& buffer)
{
    // Creating the output truncates it: it must never be the file the frames come from.
    if (source_.isSameFile(destination))
        return Status::SameAsSource;
    if (headerLength_ < OscFileReader::CfgImageOffset)
        return Status::HeaderCopyFailed;
    if (!out.open(destination, BinaryFile::Mode::Create))
        return Status::OpenFailed;
    const Status copied = SaveHdrToFile(source_, out, headerLength_);
    if (copied != Status::Written)
        return copied;
    try {
        buffer.assign(FrameReader::MaxSamples, 0);
    } catch (const std::bad_alloc&) {
        return Status::BufferFailed;
    }
    if (progress_)
        progress_->setPos(0);
    lastPercent_ = 0;
    return Status::Written;
}

bool OscFrameSaver::writeFrame(BinaryFile& out, TAG_SDO_WAVE descriptor, const std::int16_t* samples)
{
    descriptor.setPosition(out.position());
    return out.write(&descriptor, sizeof descriptor) &&
           out.write(samples, 2 * std::size_t{descriptor.samples});
}

bool OscFrameSaver::writeInfo(BinaryFile& out, std::uint32_t frameCount, std::uint32_t largestFrame)
{
    TAG_SDO_HDR info = info_;
    info.waveCount = frameCount;
    info.waveBufferSize = std::max(info.waveBufferSize, largestFrame);
    out.seek(OscFileReader::SdoHeaderOffset);
    return out.write(&info, sizeof info);
}

OscFrameSaver::Status OscFrameSaver::finish(Status status)
{
    source_.seek(headerLength_);
    return status;
}

void OscFrameSaver::showProgress(std::size_t index)
{
    if (!progress_)
        return;
    progress_->setFrame(static_cast<unsigned>(index));
    const int percent = frames_.empty() ? 0 : static_cast<int>(index * 100 / frames_.size());
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        progress_->setPos(percent);
    }
}

OscFrameSaver::Status OscFrameSaver::SaveSelectSDO(const std::filesystem::path& destination)
{
    BinaryFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (markOf(i) != MarkSelected)
            continue;
        showProgress(i);
        const TAG_SDO_WAVE& wave = frames_[i].wave;
        std::fill(buffer.begin(), buffer.end(), std::int16_t{0});
        if (FrameReader::ReadSamples(source_, wave, buffer.data(), buffer.size()) != OscError::None ||
            !writeFrame(out, wave, buffer.data()))
            return finish(Status::FramesFailed);
        ++written;
    }
    return finish(writeInfo(out, written, 0) ? Status::Written : Status::FramesFailed);
}

OscFrameSaver::Status OscFrameSaver::SaveFilteredSDO(const std::filesystem::path& destination,
                                                     const FrameFilter& filter, bool launchFiltered)
{
    BinaryFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (markOf(i) == MarkHidden)
            continue;
        showProgress(i);
        TAG_SDO_WAVE copy = frames_[i].wave;
        copy.mark = 2;
        // Launching the filtered file shows these records again, marked as filtered.
        if (launchFiltered)
            frames_[i].wave.mark = 2;
        std::fill(buffer.begin(), buffer.end(), std::int16_t{0});
        if (FrameReader::ReadSamples(source_, copy, buffer.data(), buffer.size()) != OscError::None)
            return finish(Status::FramesFailed);
        if (filter)
            filter(buffer.data(), copy.samples);
        if (!writeFrame(out, copy, buffer.data()))
            return finish(Status::FramesFailed);
        ++written;
    }
    return finish(writeInfo(out, written, 0) ? Status::Written : Status::FramesFailed);
}

OscFrameSaver::Status OscFrameSaver::SaveUnitedSDO(const std::filesystem::path& destination)
{
    const auto first = std::find_if(frames_.begin(), frames_.end(), [&](const TAG_OSC_FRAME_INFO& f) {
        return markOf(static_cast<std::size_t>(&f - frames_.data())) == MarkSelected;
    });
    // Without a selected frame there is no frame to join into; nothing is written.
    if (first == frames_.end())
        return finish(Status::NothingSelected);

    BinaryFile out;
    std::vector<std::int16_t> buffer;
    const Status started = begin(destination, out, buffer);
    if (started != Status::Written)
        return finish(started);

    TAG_SDO_WAVE united = first->wave;
    if (FrameReader::ReadSamples(source_, united, buffer.data(), buffer.size()) != OscError::None)
        return finish(Status::FramesFailed);
    std::uint64_t durationSum = united.durationUs;
    for (std::size_t i = static_cast<std::size_t>(first - frames_.begin()) + 1; i < frames_.size(); ++i) {
        const TAG_SDO_WAVE& wave = frames_[i].wave;
        if (markOf(i) != MarkSelected || wave.channel != united.channel ||
            std::uint64_t{wave.samples} + united.samples >= FrameReader::MaxSamples)
            continue;
        showProgress(i);
        if (FrameReader::ReadSamples(source_, wave, buffer.data() + united.samples,
                                     buffer.size() - united.samples) != OscError::None)
            return finish(Status::FramesFailed);
        united.samples += wave.samples;
        durationSum += wave.durationUs;
    }
    // A frame recorded without its sampling rate keeps the sum of the joined durations.
    united.durationUs = united.rateKHz != 0
                            ? united.samples * 1000u / united.rateKHz
                            : static_cast<std::uint32_t>(std::min<std::uint64_t>(durationSum, UINT32_MAX));
    united.mark = 3;
    const bool ok = writeFrame(out, united, buffer.data()) && writeInfo(out, 1, united.samples);
    return finish(ok ? Status::Written : Status::FramesFailed);
}
