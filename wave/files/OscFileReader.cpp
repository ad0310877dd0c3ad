/*
 * Checks the heads of a waveform file and turns its frame descriptors into records. open runs the
 * head reads in file order; the last one leaves the file at the first descriptor, where both the
 * scan and ReadOscFrames expect to start. Both walk the same way: read a descriptor, then jump
 * over two bytes per sample to the next. ReadOscFrames afterwards evens out the marker times
 * within each channel. The remaining checks are static and work on records already read.
 */
#include "wave/files/OscFileReader.h"

#include <bit>
#include <map>
#include <new>

#include "common/TagCfgHeader.h"
#include "wave/files/FrameReader.h"
#include "wave/files/PercentShown.h"

static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

namespace {

constexpr std::uint64_t kDescriptorSize = sizeof(TAG_SDO_WAVE);

} // namespace

OscError OscFileReader::CheckFileHeader(const TAG_FILE_HDR& header, bool spectrumFile)
{
    if (header.signature != FILE_SIGNATURE)
        return OscError::BadSignature;
    // A spectrum file may have any version up to 41, a waveform file exactly 21; both need
    // subversion 0.
    if (spectrumFile) {
        if (header.fileType != FILE_TYPE_FFT)
            return OscError::BadFftType;
        if (header.version > FftVersionMax || header.subVersion != 0)
            return OscError::BadVersion;
        return OscError::None;
    }
    if (header.fileType != FILE_TYPE_OSC)
        return OscError::BadType;
    if (header.version != OscVersion || header.subVersion != 0)
        return OscError::BadVersion;
    return OscError::None;
}

OscError OscFileReader::ReadFileHeader(BinaryFile& file, TAG_FILE_HDR& header, bool spectrumFile)
{
    try {
        file.seek(0);
        file.readExact(&header, sizeof header);
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return CheckFileHeader(header, spectrumFile);
}

OscError OscFileReader::ReadMeasRecord(BinaryFile& file, TAG_MEAS_HEADER& header)
{
    try {
        file.seek(MeasHeaderOffset);
        file.readExact(&header, sizeof header);
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return OscError::None;
}

OscError OscFileReader::ReadOscInfo(BinaryFile& file, TAG_SDO_HDR& info)
{
    info = TAG_SDO_HDR{};
    try {
        file.seek(SdoHeaderOffset);
        file.readExact(&info, sizeof info);
        TAG_CFG_HEADER cfg{};
        file.readExact(&cfg, sizeof cfg);
        if (cfg.signature != CFG_SIGNATURE && cfg.signature != CfgSignatureAlt)
            return OscError::CfgSignature;
        TAG_CFG_DIR_HEAD dir{};
        file.readExact(&dir, sizeof dir);
        // The image's sizes come from the file: the frames must start inside it.
        const std::uint64_t end = CfgImageOffset + sizeof cfg + std::uint64_t{cfg.directorySize} +
                                  std::uint64_t{dir.dataSize};
        // The directory size includes the directory's own head, so a smaller one is refused. The
        // end is summed in 64 bits, so large sizes cannot wrap round to a small offset; an end
        // equal to the file length passes, as a file without frames.
        if (end > file.length() || cfg.directorySize < sizeof dir)
            return OscError::ReadFailed;
        file.seek(end);
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return OscError::None;
}

OscError OscFileReader::open(const std::filesystem::path& path, IProgress* progress)
{
    try {
        file_.open(path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        return OscError::OpenFailed;
    }
    OscError error = ReadFileHeader(file_, fileHeader_, false);
    if (error == OscError::None)
        error = ReadMeasRecord(file_, measHeader_);
    if (error == OscError::None)
        error = ReadOscInfo(file_, sdoHeader_);
    // The first failing read decides the error, and a refused file is not kept open.
    if (error != OscError::None) {
        file_.close();
        return error;
    }
    firstFrameOffset_ = file_.position();
    // A non-zero count is taken as it stands; ReadOscFrames later holds it against the bytes
    // present.
    frameCount_ = sdoHeader_.waveCount != 0 ? sdoHeader_.waveCount : ScanOscFrames(progress);
    return OscError::None;
}

std::uint32_t OscFileReader::ScanOscFrames(IProgress* progress)
{
    std::uint32_t count = 0;
    try {
        const std::uint64_t start = file_.position();
        const std::uint64_t length = file_.length();
        PercentShown shown(progress);
        if (progress)
            progress->setPos(0);
        // 64-bit positions throughout: an unfinished file longer than 2 GiB keeps all its
        // frames.
        while (count < UINT32_MAX) {
            TAG_SDO_WAVE wave{};
            // Fewer bytes than a whole descriptor end the scan and are not counted.
            if (file_.read(&wave, sizeof wave) != sizeof wave)
                break;
            const std::uint64_t next = file_.position() + 2 * std::uint64_t{wave.samples};
            ++count;
            // The frame is already counted here. In a file of 10,000 bytes, a descriptor ending at
            // 9,900 with 100 samples puts next at 10,100: that frame counts and the scan ends.
            if (next >= length)
                break;
            file_.seek(next);
            // The number of frames is still unknown, so progress goes by bytes.
            shown.show(next - start, length - start);
        }
        file_.seek(start);
    } catch (const FileError&) {
        // A failing file ends the count where it failed.
    }
    return count;
}

OscError OscFileReader::ReadOscFrames(std::vector<TAG_OSC_FRAME_INFO>& records, std::uint32_t count,
                                      IProgress* progress)
{
    records.clear();
    std::uint64_t start = 0;
    try {
        // ReadDescriptors starts from this position, and it is restored after the walk.
        start = file_.position();
        // A count from the file is believed only as far as the bytes present can hold it.
        if (count > file_.remaining() / kDescriptorSize)
            return OscError::ReadFailed;
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    try {
        records.assign(count, TAG_OSC_FRAME_INFO{});
    } catch (const std::bad_alloc&) {
        return OscError::RecordsMemFailed;
    }
    const OscError result = ReadDescriptors(records, progress);
    // Done after a failed or stopped walk too. A failing seek here does not replace the walk's
    // result.
    try {
        file_.seek(start);
    } catch (const FileError&) {
    }
    // A partly filled list is dropped, so the caller gets either all the records or none.
    if (result != OscError::None) {
        records.clear();
        return result;
    }
    ShareChannelMarkers(records);
    return OscError::None;
}

OscError OscFileReader::ReadDescriptors(std::vector<TAG_OSC_FRAME_INFO>& records, IProgress* progress)
{
    PercentShown shown(progress);
    if (progress)
        progress->setPos(0);
    try {
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Asked before each descriptor, so a stop takes effect between frames.
            if (progress && progress->stopRequested())
                return OscError::Stopped;
            TAG_SDO_WAVE& wave = records[i].wave;
            file_.readExact(&wave, sizeof wave);
            file_.seek(file_.position() + 2 * std::uint64_t{wave.samples});
            shown.show(i + 1, records.size());
        }
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return OscError::None;
}

void OscFileReader::ShareChannelMarkers(std::vector<TAG_OSC_FRAME_INFO>& records)
{
    std::map<std::uint32_t, std::size_t> firstOfChannel;
    // try_emplace keeps the first index of a channel: channels 2, 1, 2 give 2→0 and 1→1, so the
    // third record takes its markers from record 0. Every channel is in the map before the second
    // loop looks it up.
    for (std::size_t i = 0; i < records.size(); ++i)
        firstOfChannel.try_emplace(records[i].wave.channel, i);
    for (TAG_OSC_FRAME_INFO& record : records) {
        const TAG_SDO_WAVE& first = records[firstOfChannel[record.wave.channel]].wave;
        record.wave.marker1Us = first.marker1Us;
        record.wave.marker2Us = first.marker2Us;
    }
}

bool OscFileReader::HasMixedFrames(std::span<const TAG_OSC_FRAME_INFO> records)
{
    // Comparing with the first record is enough, as equality to it makes all equal. An empty span
    // never reaches front() and counts as not mixed.
    for (const TAG_OSC_FRAME_INFO& record : records)
        if (!SameFormat(record, records.front()))
            return true;
    return false;
}

std::optional<std::uint32_t> OscFileReader::FindTooLongFrame(std::span<const TAG_OSC_FRAME_INFO> records)
{
    // A frame of exactly 65,536 samples passes; the first longer one gives its count for the
    // message.
    for (const TAG_OSC_FRAME_INFO& record : records)
        if (record.wave.samples > FrameReader::MaxSamples)
            return record.wave.samples;
    return std::nullopt;
}

std::optional<std::uint32_t> OscFileReader::FindImpossibleRate(std::span<const TAG_OSC_FRAME_INFO> records)
{
    for (const TAG_OSC_FRAME_INFO& record : records)
        if (record.wave.rateKHz > SDO_MAX_RATE_KHZ)
            return record.wave.rateKHz;
    return std::nullopt;
}

bool OscFileReader::SameFormat(const TAG_OSC_FRAME_INFO& a, const TAG_OSC_FRAME_INFO& b)
{
    return a.wave.samples == b.wave.samples && a.wave.rateKHz == b.wave.rateKHz;
}

std::uint32_t OscFileReader::FormatKey(const TAG_OSC_FRAME_INFO& record)
{
    // Equal formats give equal keys, but different ones can collide: 1000 kHz with 2000 samples
    // and 2000 kHz with 1000 samples both give 1080. Only SameFormat settles equality.
    return record.wave.rateKHz ^ record.wave.samples;
}
