/*
 * Turns a file of OSC waves into text, either as one file with header, wave table and all samples,
 * or as a folder with a table and one numbered file per wave. ExportOscData asks for the form and
 * the names and hands each input to DoSDOExport or DoSDOExports. Both rely on Open, which reads
 * the head, channels and wave list and leaves the input at the first wave. From there ReadSamples
 * must run once per wave in list order, as it goes on from where the previous call stopped.
 */
#include "main/frame/files/COscExport.h"

#include "main/datafiles/COscWaveList.h"
#include "main/frame/files/ExportFormat.h"
#include "main/frame/files/ExportInputs.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/OutputFileGuard.h"
#include "common/CfgText.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace ef = export_format;

namespace {

// Zeros go in front up to the given width and a longer number stays whole: 7 with 3 digits gives
// 007, 1234 stays 1234.
std::string Padded(std::size_t number, int digits)
{
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

// The width that wave numbers are padded to, so that file names sort in wave order. For 100 the
// logarithm is 2 and the result 3; zero is handled apart because its logarithm is not finite.
int Digits(std::size_t count)
{
    return count == 0 ? 1 : static_cast<int>(std::log10(static_cast<double>(count))) + 1;
}

// A value may still be stored when the pre-trigger is off; the exports then show 0.
std::int32_t PreTrigger(const TAG_SDO_WAVE& wave)
{
    return wave.preTriggerOff != 0 ? 0 : wave.preTrigger;
}

// Day, month and two-digit year in the local time of the machine, so another time zone gives
// another text for the same wave. tm_mon counts from 0 and tm_year from 1900: a tm_year of 124 is
// printed as 24.
std::string StartText(const TAG_SDO_WAVE& wave)
{
    const std::time_t seconds = static_cast<std::time_t>(wave.time.sec);
    std::tm t{};
    localtime_r(&seconds, &t);
    return plat::format("%02d.%02d.%02d %02d:%02d:%02d.%06d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100, t.tm_hour,
                        t.tm_min, t.tm_sec, static_cast<int>(wave.time.usec));
}

// An unknown value gives an empty text; the row keeps its tab, so the columns after it stay in
// place.
const char* SyncText(std::int32_t sync)
{
    switch (sync) {
    case 0: return "async.";
    case 1: return "master";
    case 2: return "slave";
    case 3: return "m./sl.";
    default: return "";
    }
}

// Writes text as UTF-16 in large blocks.
class TextOut {
public:
    explicit TextOut(BinaryFile& file) : file_(file) {}
    void Add(std::string_view text)
    {
        ef::AppendUtf16(buffer_, text);
        // The limit counts encoded bytes, not characters.
        if (buffer_.size() >= (1u << 20))
            Flush();
    }
    // Has to be called before the file is committed, since nothing else writes the rest of the
    // buffer.
    void Flush()
    {
        file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    BinaryFile& file_;
    std::string buffer_;
};

} // namespace

struct COscExport::Opened {
    TAG_MEAS_HEADER header{};
    TAG_SDO_HDR sdoHeader{};
    ExportChannels channels;
    std::vector<TAG_SDO_WAVE> waves;
};

COscExport::COscExport(IExportHost& host) : host_(host) {}

void COscExport::ExportOscData()
{
    std::vector<std::filesystem::path> inputs;
    if (!host_.PromptInputs(inputs, "Orvane OSC data (*.osc)|*.osc|All files ( *.* )|*.*||", "osc"))
        return;
    // The answers are 1 for Yes, 0 for No and a negative value for cancelled.
    const int form = host_.AskYesNoCancel("All frame OSC to one file (Yes)\nor frames to files (No) ??",
                                          "Select type for export files");
    if (form < 0)
        return;
    bool individual = true;
    // Asked only when several inputs each go to one file; a single input has its output name
    // prompted in any case.
    if (form == 1 && inputs.size() > 1) {
        const int naming = host_.AskYesNoCancel("Name files individually (Yes)\nor by wildcard *.osc -> *_osc.txt (No) ?",
                                                "Select naming scheme for export files");
        if (naming < 0)
            return;
        individual = naming == 1;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Passed over without a message, though the input still takes up a position in the count
        // prefix of the others.
        if (!export_inputs::HasExtension(inputs[i], ".osc"))
            continue;
        const std::string prefix = export_inputs::CountPrefix(i, inputs.size());
        std::filesystem::path bare = inputs[i];
        bare.replace_extension();
        if (form == 0) {
            // A result of 0 ends the whole command, so the inputs after this one are not exported.
            if (!DoSDOExports(inputs[i], bare, prefix))
                return;
            continue;
        }
        std::filesystem::path output = bare;
        // Appends to the name without a separator: run1.osc becomes run1_osc.txt beside it.
        output += "_osc.txt";
        if (individual && !host_.PromptOutput(output, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||", "*.txt"))
            return;
        if (!DoSDOExport(inputs[i], output, prefix))
            return;
    }
}

// True means that the waves are listed and the file stands at the first of them. On false, result
// is what the caller returns: 0 after a failure or refusal, 1 when no waves were counted, which is
// no error. The headerWritten callback runs before channels and waves are read, so its text is
// there for a caller that commits after a false.
bool COscExport::Open(BinaryFile& file, const std::filesystem::path& input, const std::string& prefix,
                      Opened& opened, int& result, const std::function<void(const Opened&)>& headerWritten)
{
    result = 0;
    host_.ProgressStart(prefix + "Export OSC data.... please wait.", "");
    try {
        // Only an error of the opening itself is shown here; later ones, with the endOfFile thrown
        // below, reach the caller's handler.
        file.open(input, BinaryFile::Mode::Read);
    } catch (const FileError& error) {
        host_.ShowFileError(input.string(), error);
        return false;
    }
    CFileHeadReader::OscFileHead head;
    const auto read = CFileHeadReader::ReadOscFileHead(file, host_.Checker(), head);
    if (read == CFileHeadReader::Result::Truncated || read == CFileHeadReader::Result::ImageCut)
        throw FileError(FileError::endOfFile, 0, input);
    if (read != CFileHeadReader::Result::Ok)
        return false;
    opened.header = head.measHeader;
    opened.sdoHeader = head.sdoHeader;
    if (headerWritten)
        headerWritten(opened);
    if (!host_.ReadChannels(file, head.image.offset, head.image.length, opened.channels))
        return false;
    file.seek(head.firstWave);
    auto progress = [this](int percent) {
        host_.ProgressPos(percent);
        return !host_.ProgressCancelled();
    };
    std::uint32_t count = opened.sdoHeader.waveCount;
    // A stored count of 0 does not settle that there are no waves, so they are counted in the file
    // itself.
    if (count == 0) {
        count = COscWaveList::Count(file, progress);
        if (count == 0) {
            result = 1;
            return false;
        }
    }
    // The count read from the file is bounded by what the file can hold before anything is
    // allocated for it.
    if (count > COscWaveList::MaxWaves(file))
        count = static_cast<std::uint32_t>(COscWaveList::MaxWaves(file));
    auto waves = COscWaveList::Read(file, count, progress);
    if (!waves)
        return false;
    opened.waves = std::move(*waves);
    // ReadSamples starts at the current position, so the file has to be back at the first wave
    // once the list is read.
    file.seek(head.firstWave);
    host_.ProgressPos(0);
    return true;
}

// Without a channel table the name is the number counted from 1, so channel 0 gives 1. With one,
// an index outside it, negative ones included, takes the last entry: of 4 channels, index 9 gives
// entry 3.
std::string COscExport::ChannelName(const Opened& opened, std::int32_t channel) const
{
    const ExportChannels& ch = opened.channels;
    if (ch.Count() == 0)
        return std::to_string(channel + 1);
    const std::size_t c = channel >= 0 && static_cast<std::size_t>(channel) < ch.Count() ? static_cast<std::size_t>(channel)
                                                                                          : ch.Count() - 1;
    return ch.name[c] + ch.radioSuffix[c];
}

// Steps over the wave's header and reads its 16-bit samples, which leaves the file at the next
// wave. If the rest of the file is too short it returns false with position and samples unchanged:
// 1000 samples need the header and 2000 bytes more. The test comes before the resize, so a damaged
// sample count cannot ask for more memory than the file could fill.
bool COscExport::ReadSamples(BinaryFile& file, const TAG_SDO_WAVE& wave, std::vector<std::int16_t>& samples)
{
    if (file.remaining() < sizeof(TAG_SDO_WAVE) + std::uint64_t{wave.samples} * 2)
        return false;
    file.seek(file.position() + sizeof(TAG_SDO_WAVE));
    samples.resize(wave.samples);
    if (!samples.empty())
        file.readExact(samples.data(), samples.size() * 2);
    return true;
}

// Called after each wave; count must not be 0, which holds inside the loops over the waves. The
// division drops the fraction, so index 1 of 8 shows 12. A cancel stops the export only when the
// operator confirms it; otherwise the next wave follows.
bool COscExport::WaveDone(std::size_t index, std::size_t count, int& shown)
{
    const int percent = static_cast<int>(index * 100 / count);
    if (percent != shown) {
        shown = percent;
        host_.ProgressPos(percent);
    }
    return !(host_.ProgressCancelled() && host_.AskTerminate());
}

int COscExport::DoSDOExport(const std::filesystem::path& input, const std::filesystem::path& output,
                            const std::string& prefix)
{
    if (input.empty() || output.empty())
        return 0;
    // Ends the progress display on every way out from here on, exceptions included.
    struct EndProgress {
        IExportHost& host;
        ~EndProgress() { host.ProgressEnd(); }
    } endProgress{host_};
    BinaryFile in;
    ReplacingFile out;
    try {
        const std::filesystem::path sources[] = {input};
        OutputFileGuard::Create(out, output, sources);
    } catch (const FileError& error) {
        // The cause as the system gave it: a recording's lock, a folder without access.
        host_.ShowFileError(output.string(), error);
        return 0;
    }
    TextOut text(out.file());
    try {
        Opened opened;
        int result = 0;
        const bool ok = Open(in, input, prefix, opened, result, [&](const Opened& o) {
            const TAG_MEAS_HEADER& h = o.header;
            text.Add("Object name:      " + ReadCfgUtf8(h.objectName, sizeof h.objectName) + "\r\n");
            text.Add("Operator name:    " + ReadCfgUtf8(h.operatorName, sizeof h.operatorName) + "\r\n");
            text.Add("Reference:        " + ReadCfgUtf8(h.reference, sizeof h.reference) + "\r\n\r\n");
            text.Add("Order number of OSC wave: " + std::to_string(h.oscWavesToRecord) + "\r\n");
            text.Add("Real number of OSC wave:  " + std::to_string(o.sdoHeader.waveCount) + "\r\n\r\n");
            text.Add("Wave       Time    Chan    Window  Freq.,kHz       Size    Duration,mcs    Pre mode        "
                     "Synch.  Threshold,ADC   Threshold,dB\r\n");
        });
        if (!ok) {
            // The output is kept here as well: for an input without waves it holds the header
            // lines and the column titles.
            text.Flush();
            out.commit();
            return result;
        }
        const auto& waves = opened.waves;
        // The rows come from the list in memory, so the input still stands at the first wave for
        // the sample loop below.
        for (std::size_t w = 0; w < waves.size(); ++w) {
            const TAG_SDO_WAVE& wave = waves[w];
            text.Add(plat::format("%d\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%f\r\n", static_cast<int>(w + 1),
                                  StartText(wave), ChannelName(opened, wave.channel), wave.group, wave.rateKHz,
                                  wave.samples, wave.durationUs, PreTrigger(wave), SyncText(wave.sync),
                                  wave.thresholdAdc, static_cast<double>(wave.thresholdDb)));
        }
        text.Add("\r\nWave number\tPixel\t\tTime, mcs\tAmplitude\r\n");
        std::vector<std::int16_t> samples;
        // No percentage equals -1, so the first one, 0, is passed on too.
        int shown = -1;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            host_.ProgressText("SDO # " + std::to_string(w + 1) + ": " + input.filename().string());
            // A wave that the file does not hold whole ends the samples; those written before it
            // are kept.
            if (!ReadSamples(in, waves[w], samples))
                break;
            const std::string number = std::to_string(w + 1);
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // With the rate in kHz this gives microseconds: sample index 5 at 2000 kHz is at
                // 2.5.
                const float time = static_cast<float>(k) * 1000.0f / static_cast<float>(waves[w].rateKHz);
                text.Add(number + "\t        " + std::to_string(k + 1) + "\t\t" + ef::Fixed(time, 2, 6) + "\t        " +
                         std::to_string(samples[k]) + "\r\n");
            }
            // The handler below commits only what has reached the file, so each finished wave is
            // written out before the next one is read.
            text.Flush();
            if (!WaveDone(w, waves.size(), shown)) {
                // Stopped by the operator: the file keeps the waves exported so far.
                out.commit();
                return 0;
            }
        }
        text.Flush();
        out.commit();
    } catch (const FileError& error) {
        // A damaged input: the file keeps what was exported up to the damage. A failed
        // output is dropped, and an earlier file of its name stays as it was.
        const bool outputFailed = error.path() == output;
        if (!outputFailed)
            out.tryCommit();
        host_.ShowFileError(outputFailed ? output.string() : input.string(), error);
        return 0;
    }
    return 1;
}

// Each file is committed on its own, so a stop or an error leaves the files finished before it in
// the folder.
int COscExport::DoSDOExports(const std::filesystem::path& input, const std::filesystem::path& folder,
                             const std::string& prefix)
{
    if (input.empty() || folder.empty())
        return 0;
    struct EndProgress {
        IExportHost& host;
        ~EndProgress() { host.ProgressEnd(); }
    } endProgress{host_};
    BinaryFile in;
    try {
        Opened opened;
        int result = 0;
        if (!Open(in, input, prefix, opened, result, {}))
            return result;
        std::error_code ec;
        // A bare relative name has an empty parent path, which stands for the current folder.
        if (!std::filesystem::is_directory(folder.parent_path().empty() ? "." : folder.parent_path(), ec))
            return 1;  // a folder above it is missing: nothing is written
        // A folder that already exists is used as it is.
        std::filesystem::create_directory(folder, ec);
        const auto& waves = opened.waves;
        const int digits = Digits(waves.size());
        const std::filesystem::path sources[] = {input};
        {
            const std::filesystem::path path = folder / "Hdr.txt";
            ReplacingFile hdr;
            try {
                OutputFileGuard::Create(hdr, path, sources);
            } catch (const FileError& error) {
                host_.ShowFileError(path.string(), error);
                return 0;
            }
            TextOut text(hdr.file());
            const std::uint32_t first = waves.empty() ? 0 : waves.front().time.sec;
            for (std::size_t w = 0; w < waves.size(); ++w) {
                const TAG_SDO_WAVE& wave = waves[w];
                // Seconds from the whole second of the first wave, starting at 1: if the first
                // wave starts at 1000.25, it gets 1.25 and one at 1003.5 gets 4.5. The 64-bit
                // difference lets a wave with an earlier time come out lower instead of wrapping
                // round.
                const double start = static_cast<double>(static_cast<std::int64_t>(wave.time.sec) - first + 1) +
                                     static_cast<double>(wave.time.usec) * 1e-6;
                text.Add(Padded(w + 1, digits) + "\t" + ef::Fixed(start, 6, 16) + "\t" +
                         plat::format("%d\t%d\t%d\t%d\t%d\n", wave.channel + 1, wave.rateKHz, wave.samples,
                                      wave.durationUs, PreTrigger(wave)));
            }
            text.Flush();
            hdr.commit();
        }
        std::vector<std::int16_t> samples;
        int shown = -1;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            // With 120 waves the seventh goes to #007.txt.
            const std::filesystem::path path = folder / ("#" + Padded(w + 1, digits) + ".txt");
            ReplacingFile file;
            try {
                OutputFileGuard::Create(file, path, sources);
            } catch (const FileError& error) {
                host_.ShowFileError(path.string(), error);
                return 0;
            }
            TextOut text(file.file());
            // The first line is the sample interval in seconds, 5e-07 at 2000 kHz, and the second
            // the number of samples; the values follow, one per line.
            text.Add(ef::General(0.001 / waves[w].rateKHz) + "\r\n" + std::to_string(waves[w].samples) + "\r\n");
            host_.ProgressText("SDO # " + std::to_string(w + 1) + ": " + input.filename().string());
            if (!ReadSamples(in, waves[w], samples))
                samples.clear();
            for (const std::int16_t sample : samples)
                text.Add(std::to_string(sample) + "\r\n");
            text.Flush();
            file.commit();
            if (!WaveDone(w, waves.size(), shown))
                return 0;
        }
    } catch (const FileError& error) {
        // Every output lies directly in the folder, while the input lies beside it, so the parent
        // of the error's path tells which side failed.
        const bool outputFailed = error.path().parent_path() == folder;
        host_.ShowFileError(outputFailed ? error.path().string() : input.string(), error);
        return 0;
    }
    return 1;
}
