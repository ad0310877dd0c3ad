/*
 * Builds the filtered data file and, when asked for and the source has waves, the matching
 * waveform file. The constructor copies the head of each source with provisional headers, records
 * are appended and waves claimed while the run walks the hits, and Finish corrects the headers,
 * copies the kept waves and commits both files. The waves are copied only at the end, because a
 * later hit can still change the mark of a wave.
 */
#include "main/post/filter/engine/FilteredOutput.h"

#include "common/CfgText.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/datafiles/HitWaveMatch.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "platform/Utf.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSlaveKind = 2;

void CopyBytes(BinaryFile& source, BinaryFile& output, std::uint64_t count)
{
    // The buffer is at most 1 MiB and no larger than the count; for a count of 0 it is empty and
    // the loop does not run.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20)));
    while (count != 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        source.readExact(chunk.data(), n);
        output.write(chunk.data(), n);
        count -= n;
    }
}

// A wave of the slave kind goes with a kept wave of another kind at the same instant.
bool HasKeptCompanion(const std::vector<TAG_SDO_WAVE>& waves, const std::vector<std::uint8_t>& keep, std::size_t i)
{
    const TAG_SDO_WAVE& wave = waves[i];
    const auto companion = [&](std::size_t j) {
        const TAG_SDO_WAVE& other = waves[j];
        const std::int64_t apart = std::int64_t{other.time.usec} - wave.time.usec;
        // Times may differ by one microsecond either way: 500 goes with 499, 500 or 501. The other
        // wave must itself be kept and must not be of the slave kind.
        return other.sync != kSlaveKind && keep[j] != 0 && apart >= -1 && apart <= 1;
    };
    // The list is in time order: companions stand next to it within the same second.
    for (std::size_t j = i + 1; j < waves.size() && waves[j].time.sec == wave.time.sec; ++j)
        if (companion(j))
            return true;
    // The test comes before the decrement, so the scan stops after index 0 instead of wrapping
    // round.
    for (std::size_t j = i; j-- > 0 && waves[j].time.sec == wave.time.sec;)
        if (companion(j))
            return true;
    return false;
}

// Without a waveform file of its own, the output keeps the source's: its header still names
// the source's waveform file. From the output's folder that name must lead to the source's
// file (or to none); a file of that name beside the output is another measurement's, and the
// output then says it has no waveform file rather than pair with it.
void KeepSourceWavesOnlyIfFound(const DataFileSource& source, const std::filesystem::path& outData,
                                TAG_MEAS_HEADER& header)
{
    if (header.noOscData != 0)
        return;
    const std::string stored = ReadCfgUtf8(header.oscFileName, sizeof header.oscFileName);
    const std::filesystem::path fromOutput = DataFileSource::FindWaveFile(outData, stored);
    if (fromOutput.empty())
        return;
    // An opened waveform file is taken as it is, since it may lie somewhere other than where the
    // stored name leads.
    const std::filesystem::path fromSource =
        source.HasWaves() ? source.OscPath() : DataFileSource::FindWaveFile(source.Path(), stored);
    if (!fromSource.empty() && OutputFileGuard::IsSameFile(fromOutput, fromSource))
        return;
    // The name is cleared together with the flag, so the header does not go on naming a file it
    // says it lacks.
    std::fill(std::begin(header.oscFileName), std::end(header.oscFileName), '\0');
    header.noOscData = 1;
}

} // namespace

FilteredOutput::FilteredOutput(const DataFileSource& source, const std::filesystem::path& outData,
                               const std::filesystem::path& outOsc, TAG_MEAS_HEADER header, bool keepUnclaimed)
    : source_(source), header_(header), waves_(!outOsc.empty() && source.HasWaves())
{
    std::vector<std::filesystem::path> sources{source.Path()};
    if (source.HasWaves())
        sources.push_back(source.OscPath());
    // Sources are opened before any output is created, so a source whose opening throws leaves no
    // new file behind.
    BinaryFile input(source.Path(), BinaryFile::Mode::Read);
    if (waves_)
        oscSource_.open(source.OscPath(), BinaryFile::Mode::Read);
    OutputFileGuard::Create(data_, outData, sources);
    if (waves_) {
        sources.push_back(outData);
        OutputFileGuard::Create(oscOutput_, outOsc, sources);
        // The header must carry the new waveform name before it is first written below; Finish
        // writes the same copy again with the count.
        WriteCfgUtf8(plat::toUtf8(outOsc.filename().u16string()), header_.oscFileName, sizeof header_.oscFileName);
        header_.noOscData = 0;
    } else {
        KeepSourceWavesOnlyIfFound(source, outData, header_);
    }
    data_.write(&source.FileHeader(), sizeof(TAG_FILE_HDR));
    data_.write(&header_, sizeof header_);
    // The two headers were written anew above, so the copy starts behind them and takes the rest
    // of the head unchanged, up to the first record.
    input.seek(file_head::DATA_IMAGE_OFFSET);
    CopyBytes(input, data_.file(), source.FirstRecord() - file_head::DATA_IMAGE_OFFSET);
    if (waves_) {
        oscOutput_.write(&source.OscFileHeader(), sizeof(TAG_FILE_HDR));
        oscOutput_.write(&source.OscRawHeader(), sizeof(TAG_MEAS_HEADER));
        oscOutput_.write(&source.SdoHeader(), sizeof(TAG_SDO_HDR));
        oscSource_.seek(file_head::OSC_IMAGE_OFFSET);
        CopyBytes(oscSource_, oscOutput_.file(), source.FirstWave() - file_head::OSC_IMAGE_OFFSET);
        // One mark per wave of the source, in the order of its list; WriteFilteredWaves relies on
        // this order.
        keep_.assign(source.Waves().size(), keepUnclaimed ? 1 : 0);
        cursors_.assign(source.Channels(), 0);
    }
}

void FilteredOutput::ClaimWave(const TAG_EV_DATA_OUT& hit, bool kept)
{
    // Without a waveform output both lists are empty, and every claim ends here.
    if (!waves_ || hit.channel >= cursors_.size())
        return;
    const HitWaveMatcher& matcher = source_.WaveMatcher();
    // By flag, a hit may own several waves and each gets its mark. Otherwise one wave at most is
    // looked up, with cursors that carry over between calls. If two hits claim the same wave, the
    // later claim decides.
    if (matcher.ByFlag(hit.channel)) {
        for (const HitWaveMatcher::Entry& own : matcher.WavesOf(hit))
            keep_[static_cast<std::size_t>(own.index)] = kept ? 1 : 0;
        return;
    }
    int index = -1;
    const auto& waves = source_.Waves();
    if (FindMatchingEvent(hit, &index, waves.data(), static_cast<int>(waves.size()), cursors_) != 0 && index >= 0)
        keep_[static_cast<std::size_t>(index)] = kept ? 1 : 0;
}

std::uint32_t FilteredOutput::Finish(std::uint64_t hitsWritten)
{
    // The buffered records must go out before the seek, or they would land on top of the header.
    buffer_.Flush(data_.file());
    // An output without hits stores -1 instead of 0.
    header_.pulsesSum = hitsWritten == 0 ? -1 : static_cast<std::int32_t>(hitsWritten);
    data_.file().seek(file_head::MEAS_HEADER_OFFSET);
    data_.write(&header_, sizeof header_);
    std::uint32_t written = 0;
    if (waves_) {
        oscSource_.seek(source_.FirstWave());
        written = WriteFilteredWaves(oscSource_, oscOutput_.file(), source_.Waves(), keep_, source_.SdoHeader(),
                                     header_);
        oscSource_.close();
    }
    // Both files whole before either takes its place.
    data_.commit();
    if (waves_)
        oscOutput_.commit();
    return written;
}

std::uint32_t FilteredOutput::WriteFilteredWaves(BinaryFile& source, BinaryFile& output,
                                                 const std::vector<TAG_SDO_WAVE>& waves,
                                                 const std::vector<std::uint8_t>& keep, TAG_SDO_HDR sdoHeader,
                                                 TAG_MEAS_HEADER header)
{
    std::uint32_t written = 0;
    std::vector<std::int16_t> samples;
    // The file is read in step with the list: the descriptor read in round i belongs to waves[i]
    // and keep[i].
    for (std::size_t i = 0; i < waves.size() && i < keep.size(); ++i) {
        TAG_SDO_WAVE descriptor{};
        if (source.read(&descriptor, sizeof descriptor) != sizeof descriptor)
            break;
        // Widened before doubling, so a large sample count cannot wrap and slip past the check
        // below.
        const std::uint64_t bytes = std::uint64_t{descriptor.samples} * 2;
        // A count the rest of the file cannot hold ends the copy.
        if (bytes > source.remaining())
            break;
        // A slave wave needs its own mark and a kept companion; when the companion is dropped, it
        // goes too.
        const bool wanted = keep[i] != 0 && (waves[i].sync != kSlaveKind || HasKeptCompanion(waves, keep, i));
        if (!wanted) {
            // Even an unwanted wave's samples must be passed over, or the next descriptor would be
            // read from the middle of them.
            source.seek(source.position() + bytes);
            continue;
        }
        samples.resize(descriptor.samples);
        if (bytes != 0)
            source.readExact(samples.data(), static_cast<std::size_t>(bytes));
        // The wave usually moves when others are left out, so its position is taken from the
        // output just before the descriptor is written.
        descriptor.setPosition(output.position());
        output.write(&descriptor, sizeof descriptor);
        if (bytes != 0)
            output.write(samples.data(), static_cast<std::size_t>(bytes));
        ++written;
    }
    // The counts are those of the waves really copied, so they hold even when the loop broke off
    // early. Both headers are local copies; the data file's header does not change.
    header.oscWavesToRecord = written;
    sdoHeader.waveCount = written;
    output.seek(file_head::MEAS_HEADER_OFFSET);
    output.write(&header, sizeof header);
    output.write(&sdoHeader, sizeof sdoHeader);
    return written;
}
