/*
 * Reads the frames of a waveform file and turns their samples into WAV data, as one file per frame
 * or as one image in memory. Both ways share their first steps: Open checks the source and loads
 * the frame records, a single buffer of FrameReader::MaxSamples is allocated, and ReadFrame fills
 * it for one record. The loudness is then applied in place, so the buffer must be read afresh for
 * the next frame.
 */
#include "wave/files/SdoConverter.h"

#include <new>

#include "platform/ReplacingFile.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"
#include "wave/files/PercentShown.h"
#include "wave/files/SpectraAverager.h"
#include "wave/files/WavImage.h"

namespace {

// The source opened, checked and its frame descriptors read.
struct OpenSource {
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
};

// A failure to open is returned as it is. Another header error becomes ReadFailed, and
// checkerError gets the specific code unless that is ReadFailed too; otherwise checkerError is
// left untouched.
OscError Open(const std::filesystem::path& source, OpenSource& open, OscError* checkerError)
{
    const OscError e = open.reader.open(source);
    if (e == OscError::OpenFailed)
        return e;
    if (e != OscError::None) {
        if (checkerError && e != OscError::ReadFailed)
            *checkerError = e;
        return OscError::ReadFailed;
    }
    const OscError r = open.reader.ReadOscFrames(open.records, open.reader.frameCount());
    // Only the memory error is renamed, to the one that belongs to a conversion; other results
    // pass unchanged.
    if (r == OscError::RecordsMemFailed)
        return OscError::ConvertMemFailed;
    return r;
}

// Reads the frame's samples into the zeroed buffer; a frame the buffer cannot hold, or whose
// samples are not all present, is refused before anything is read.
bool ReadFrame(OpenSource& open, const TAG_OSC_FRAME_INFO& record, std::vector<std::int16_t>& buffer)
{
    // The buffer is reused from frame to frame, so the previous frame's samples are cleared first.
    std::fill(buffer.begin(), buffer.end(), 0);
    return FrameReader::ReadSamples(open.reader.file(), record.wave, buffer.data(), buffer.size()) ==
           OscError::None;
}

// Counts decimal digits by dividing by ten: 250 goes to 25 and then 2, which gives 3. A count of 0
// gives 1.
int Digits(std::uint32_t count)
{
    int d = 1;
    while (count >= 10) {
        count /= 10;
        ++d;
    }
    return d;
}

} // namespace

std::filesystem::path SdoConverter::OutputName(const std::filesystem::path& pattern, std::uint32_t index,
                                               std::uint32_t count)
{
    // Zeros in front make the names sort in frame order: index 4 of 120 frames gives "005". The
    // pattern's extension is dropped, so "a.wav" becomes "a005.wav".
    std::string number = std::to_string(index + 1);
    const int digits = Digits(count);
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return pattern.parent_path() / (pattern.stem().string() + number + ".wav");
}

OscError SdoConverter::Convert(const std::filesystem::path& source, const std::filesystem::path& pattern,
                               std::uint32_t rateHz, std::uint32_t gain, IProgress* progress,
                               OscError* checkerError, std::uint32_t* written, SaveFailure* failure)
{
    // Set before the first return, so an early failure reports 0 files.
    if (written)
        *written = 0;
    if (source.empty())
        return OscError::Stopped;
    OpenSource open;
    if (const OscError e = Open(source, open, checkerError); e != OscError::None)
        return e;
    // Checked after the source, so a damaged source is reported even when the pattern is empty.
    if (pattern.empty())
        return OscError::Stopped;
    std::vector<std::int16_t> buffer;
    try {
        buffer.assign(FrameReader::MaxSamples, 0);
    } catch (const std::bad_alloc&) {
        return OscError::ConvertMemFailed;
    }
    const auto count = static_cast<std::uint32_t>(open.records.size());
    PercentShown shown(progress);
    std::vector<std::uint8_t> header(WavImage::HeaderBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TAG_OSC_FRAME_INFO& record = open.records[i];
        if (!ReadFrame(open, record, buffer))
            return OscError::ReadFailed;
        const std::filesystem::path out = OutputName(pattern, i, count);
        // An output never replaces the file it is made from.
        if (SpectraAverager::SameFile(out, source))
            return OscError::Stopped;
        try {
            ReplacingFile wav(out);
            // ReadFrame has refused a record longer than the buffer, so the span stays inside it.
            std::span<std::int16_t> frame(buffer.data(), record.wave.samples);
            WavImage::ApplyLoudness(frame, gain);
            WavImage::WriteHeader(header.data(), record.wave.samples, rateHz);
            wav.write(header.data(), header.size());
            wav.write(frame.data(), frame.size_bytes());
            wav.commit();
        } catch (const FileError& e) {
            if (failure)
                failure->Keep(e);
            return OscError::Stopped;
        }
        // Counted after the commit: if frame 3 fails, this still says 2.
        if (written)
            *written = i + 1;
        // The index counts from 0, so four frames show 0, 25, 50 and 75.
        shown.show(i, count);
    }
    return OscError::None;
}

OscError SdoConverter::PlayImage(const std::filesystem::path& source, std::int64_t frameNumber, std::uint32_t rateHz,
                                 std::uint32_t gain, std::vector<std::uint8_t>& image, std::uint32_t* count,
                                 OscError* checkerError)
{
    if (source.empty())
        return OscError::Stopped;
    OpenSource open;
    if (const OscError e = Open(source, open, checkerError); e != OscError::None)
        return e;
    const auto frames = static_cast<std::uint32_t>(open.records.size());
    // Filled before the range checks, because the caller needs it when the number is refused.
    if (count)
        *count = frames;
    if (frameNumber > static_cast<std::int64_t>(frames))
        return OscError::PlayNumberTooLarge;
    if (frameNumber <= 0)
        return OscError::PlayNumberInvalid;
    std::vector<std::int16_t> buffer;
    try {
        buffer.assign(FrameReader::MaxSamples, 0);
    } catch (const std::bad_alloc&) {
        return OscError::ConvertMemFailed;
    }
    // The checks above leave 1 to frames, so the index runs from 0 to frames - 1.
    const TAG_OSC_FRAME_INFO& record = open.records[static_cast<std::size_t>(frameNumber - 1)];
    if (!ReadFrame(open, record, buffer))
        return OscError::ReadFailed;
    std::span<std::int16_t> frame(buffer.data(), record.wave.samples);
    WavImage::ApplyLoudness(frame, gain);
    image = WavImage::Build(frame, rateHz);
    return OscError::None;
}
