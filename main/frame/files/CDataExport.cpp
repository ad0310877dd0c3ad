/*
 * Turns recorded data files into tab-separated UTF-16 text, with the row groups and columns that
 * the export settings switch on. ExportData asks for the names and hands each input to
 * WriteExportFile, which reads the file's head, queues the titles, loads the channel tables and
 * passes the records to Record in file order. Record chooses a handler by record kind; the
 * handlers share one State per file and give their rows to Emit, which filters them into a buffer.
 * File order matters, because Command changes the channel gains used for later rows.
 */
#include "main/frame/files/CDataExport.h"

#include "main/frame/files/ExportFormat.h"
#include "main/frame/files/ExportInputs.h"
#include "main/frame/files/RecordStreamReader.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/frame/services/LocalTime2.h"
#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "common/TagMeasHeader.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

namespace ef = export_format;

namespace {

constexpr int kGroupAE = 0, kGroupPRM = 1, kGroupNSE = 2, kGroupCMD = 3, kGroupSRV = 4;
// Indexed by the group constants, which also number the groups' blocks in the export settings, so
// the two orders must stay the same.
constexpr const char* kSuffixes[] = {"_AE", "_par", "_nse", "_sys", "_srv"};
// Bit patterns stored in the float coordinate fields in place of a value; they are compared as
// integers, before any conversion.
constexpr std::uint32_t kNotLocated = 0xC46535FE, kNoValue = 0xC46535FF;
constexpr std::size_t kFlushChunk = 1 << 20;

// The settings hold 8 bytes, then 256 per group: a 32-bit group switch followed by 63 column
// switches. Group 2 therefore starts at 8 + 512 = 520.
const std::uint8_t* GroupOf(const std::uint8_t* info, int group)
{
    return info + 8 + 256 * group;
}

bool GroupOn(const std::uint8_t* info, int group)
{
    std::uint32_t flag = 0;
    std::memcpy(&flag, GroupOf(info, group), 4);
    return flag != 0;
}

// Reads through memcpy because the fields of a record body need not be aligned for T. The caller
// must have made sure that the body reaches past the offset.
template <typename T>
T At(const std::uint8_t* body, std::size_t offset)
{
    T value{};
    std::memcpy(&value, body + offset, sizeof value);
    return value;
}

// Amplitude units to microvolts at the input: the gain is taken out as a voltage ratio, so 40 dB
// divides the step by 100. If the power underflows to zero the factor is 1, which avoids a
// division by zero.
double MicrovoltFactor(double adcStep, double gainDb)
{
    const double power = std::pow(10.0, gainDb / 20.0);
    return power == 0 ? 1.0 : adcStep / power;
}

} // namespace

// Everything that belongs to the export of one file. WriteExportFile makes a new one each time, so
// gains changed by commands in one file do not reach the next.
struct CDataExport::State {
    const std::uint8_t* info = nullptr;
    TAG_MEAS_HEADER header{};
    std::int32_t recordGain = 0;
    ExportChannels channels;
    // One factor per channel, derived from channels.adcStep and channels.gainDb; whoever changes a
    // gain must recompute the entry, as Command does.
    std::vector<double> microvolt;
    // The waves of the waveform file open in the frame, paired with the file's hits.
    const std::vector<TAG_SDO_WAVE>* waves = nullptr;
    HitWaveMatcher matcher;
    std::string out;  // UTF-16 bytes not yet written
    BinaryFile* output = nullptr;
    // The local time of the last record's second: records come many to a second.
    std::uint32_t timeSeconds = 0;
    std::tm time{};
    // Needed beside timeSeconds, since 0 is a possible second and cannot mean that nothing is
    // cached.
    bool timeValid = false;
};

CDataExport::CDataExport(IExportHost& host) : host_(host) {}

// Column i is kept when the i-th switch after the group's own is set. Each kept column ends with a
// tab, the last one too. An enabled group with no column switched on still gives an empty line.
std::string CDataExport::MakeExportLine(const std::vector<std::string>& columns, const std::uint8_t* group)
{
    std::uint32_t flag = 0;
    std::memcpy(&flag, group, 4);
    if (flag == 0)
        return {};
    std::string line;
    // A group's 256 bytes have room for 63 column switches after the group switch; reading a 64th
    // would run into the next group.
    for (std::size_t i = 0; i < columns.size() && i < 63; ++i) {
        std::uint32_t on = 0;
        std::memcpy(&on, group + 4 + 4 * i, 4);
        if (on) {
            line += columns[i].size() < 20 ? ef::Right(columns[i]) : columns[i];
            line += '\t';
        }
    }
    line += "\r\n";
    return line;
}

// With only the AE and NSE groups on, the suffix is "_AE_nse".
std::string CDataExport::NameSuffix(const std::uint8_t* info)
{
    std::string suffix;
    for (int group = 0; group < 5; ++group)
        if (GroupOn(info, group))
            suffix += kSuffixes[group];
    return suffix;
}

// Returns the outputs that were finished. Cancelling a question or failing on one file ends the
// whole batch, and the names gathered until then are still returned.
std::vector<std::filesystem::path> CDataExport::ExportData()
{
    const std::uint8_t* info = host_.ExportInfo();
    std::vector<std::filesystem::path> written;
    if (!info)
        return written;
    const std::string suffix = NameSuffix(info);
    std::vector<std::filesystem::path> inputs;
    if (!host_.PromptInputs(inputs, "Orvane data (*.qrd)|*.qrd|All files ( *.* )|*.*||", "qrd"))
        return written;
    bool individual = true;
    if (inputs.size() > 1) {
        const int answer = host_.AskYesNoCancel(
            "Name files individually (Yes)\nor by wildcard *.qrd -> *" + suffix + ".txt (No) ?",
            "Select naming scheme for export files");
        if (answer < 0)
            return written;
        individual = answer == 1;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // The dialog also offers all files, so other extensions can be chosen; they are passed
        // over without ending the batch.
        if (!export_inputs::HasExtension(inputs[i], ".qrd"))
            continue;
        // The proposed name stands beside the input: "a.qrd" with only the AE group on becomes
        // "a_AE.txt". With wildcard naming it is used without asking.
        std::filesystem::path output = inputs[i];
        output.replace_extension();
        output += suffix + ".txt";
        if (individual && !host_.PromptOutput(output, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||", "*.txt"))
            return written;
        const std::string prefix = export_inputs::CountPrefix(i, inputs.size());
        if (!WriteExportFile(inputs[i], output, prefix))
            return written;
        written.push_back(output);
    }
    return written;
}

// Returns 1 only when the records were read through and the output was committed. A stop by the
// operator or a damaged input can leave a partial file in place and still returns 0, which ends
// the batch in ExportData.
int CDataExport::WriteExportFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                 const std::string& prefix)
{
    State state;
    state.info = host_.ExportInfo();
    if (input.empty() || output.empty() || !state.info)
        return 0;
    host_.ProgressStart(prefix + "Export data... please wait", input.filename().string());
    // Ends the progress display on every way out from here on, early returns included.
    struct EndProgress {
        IExportHost& host;
        ~EndProgress() { host.ProgressEnd(); }
    } endProgress{host_};

    BinaryFile in;
    ReplacingFile out;
    // Opening each file has its own try block, so the error is shown with the name of the file
    // that caused it.
    try {
        in.open(input, BinaryFile::Mode::Read);
    } catch (const FileError& error) {
        host_.ShowFileError(input.string(), error);
        return 0;
    }
    try {
        const std::filesystem::path sources[] = {input};
        OutputFileGuard::Create(out, output, sources);
    } catch (const FileError& error) {
        // The cause as the system gave it: a recording's lock, a folder without access.
        host_.ShowFileError(output.string(), error);
        return 0;
    }
    state.output = &out.file();
    try {
        CFileHeadReader::DataFileHead head;
        const auto result = CFileHeadReader::ReadDataFileHead(in, host_.Checker(), head, &state.recordGain);
        // A head cut short is raised as a read error on the input, so the handler below reports it
        // like damage among the records.
        if (result == CFileHeadReader::Result::Truncated || result == CFileHeadReader::Result::ImageCut)
            throw FileError(FileError::endOfFile, 0, input);
        if (result != CFileHeadReader::Result::Ok)
            return 0;
        state.header = head.measHeader;
        // The titles need only the measurement header and the settings, so they can be queued
        // before the channel tables are read.
        WriteTitles(state);
        if (!host_.ReadChannels(in, head.image.offset, head.image.length, state.channels))
            return 0;
        // Must follow ReadChannels and precede the first record: Hit, Average and Command index
        // this table by channel.
        for (std::size_t c = 0; c < state.channels.Count(); ++c)
            state.microvolt.push_back(MicrovoltFactor(state.channels.adcStep[c], state.channels.gainDb[c]));
        // Null is allowed: Hit then shows the record's own waveform flag instead of a wave number.
        state.waves = host_.OpenWaveList();
        if (state.waves != nullptr)
            state.matcher = HitWaveMatcher::ForFile(input, *state.waves);

        const std::uint64_t length = in.length();
        const std::uint64_t start = head.firstRecord;
        // Held at zero when the first record would lie past the end, as the unsigned difference
        // would wrap; with zero the percentage is not computed.
        const std::uint64_t size = length > start ? length - start : 0;
        int shown = 0;
        host_.ProgressPos(0);
        RecordStreamReader reader(in);
        reader.Seek(start);
        while (reader.Peek(4) == 4) {
            // The low half of the tag is the record kind, the high half the length of the body:
            // 0x00240009 is kind 9 with 36 bytes.
            const std::uint32_t tag = At<std::uint32_t>(reader.Data(), 0);
            const auto kind = static_cast<std::uint16_t>(tag & 0xFFFF);
            const std::uint16_t bodyLength = static_cast<std::uint16_t>(tag >> 16);
            reader.Skip(4);
            // The kinds that Record handles have fixed lengths, whatever the tag says, and these
            // cover the last field their handlers read: ModuleState, for one, ends at 12 + 2 x 12
            // = 36. Other kinds are stepped over by the tag's length.
            std::size_t readLength = bodyLength;
            switch (kind) {
            case 0: readLength = 44; break;
            case 1: readLength = 28; break;
            case 3: case 11: case 34: readLength = 20; break;
            case 4: readLength = 72; break;
            case 5: readLength = 52; break;
            case 9: readLength = 36; break;
            default: break;
            }
            // A last record that is cut short ends the loop without an error; the complete records
            // before it are still written and committed.
            if (reader.Peek(readLength) < readLength)
                break;
            Record(state, kind, reader.Data());
            reader.Skip(readLength);
            // Rows are gathered to about a megabyte before writing; what remains is written after
            // the loop or on the ways out that keep the file.
            if (state.out.size() >= kFlushChunk) {
                out.write(state.out.data(), state.out.size());
                state.out.clear();
            }
            if (size > 0) {
                const int percent = static_cast<int>((reader.Position() - start) * 100 / size);
                // The display is updated only when the whole percentage grows, at most a hundred
                // times rather than once per record.
                if (percent > shown) {
                    shown = percent;
                    host_.ProgressPos(percent);
                }
            }
            if (host_.ProgressCancelled() && host_.AskTerminate()) {
                // Stopped by the operator: the file keeps what was exported so far.
                out.write(state.out.data(), state.out.size());
                out.commit();
                return 0;
            }
        }
        out.write(state.out.data(), state.out.size());
    } catch (const FileError& error) {
        // A damaged input: the file keeps what was exported up to the damage. A failed
        // output is dropped, and an earlier file of its name stays as it was.
        if (error.path() != output) {
            try {
                out.write(state.out.data(), state.out.size());
            } catch (const FileError&) {
            }
            out.tryCommit();
        }
        host_.ShowFileError(error.path() == output ? output.string() : input.string(), error);
        return 0;
    }
    try {
        out.commit();
    } catch (const FileError& error) {
        host_.ShowFileError(output.string(), error);
        return 0;
    }
    return 1;
}

// Switches work by position, so a group's rows must list their values in the order of its titles
// in WriteTitles; otherwise a switch would drop a title and keep another column's value.
void CDataExport::Emit(State& state, const std::vector<std::string>& columns, int group)
{
    if (!GroupOn(state.info, group))
        return;
    ef::AppendUtf16(state.out, MakeExportLine(columns, GroupOf(state.info, group)));
}

void CDataExport::WriteTitles(State& state)
{
    const TAG_MEAS_HEADER& h = state.header;
    const std::pair<const char*, std::string> labels[] = {
        {"Object name:", ReadCfgUtf8(h.objectName, sizeof h.objectName)},
        {"Operator name:", ReadCfgUtf8(h.operatorName, sizeof h.operatorName)},
        {"Reference:", ReadCfgUtf8(h.reference, sizeof h.reference)},
        {"Comments:", ReadCfgUtf8(h.comments, sizeof h.comments)},
    };
    // These four lines are written directly, not through Emit, and so appear whatever groups are
    // switched on.
    for (const auto& [label, text] : labels)
        ef::AppendUtf16(state.out, std::string(label) + "\t" + text + "\r\n");

    // Each group's titles begin with the same five columns: four filled by Common, then the
    // channel, which the handlers add themselves.
    auto titles = [](std::initializer_list<const char*> list) {
        std::vector<std::string> row{"Date, dd.mm.yy", "Time, hh:mm:ss", "+ mcs", "Time from start, s",
                                     "Channel number"};
        for (const char* title : list)
            row.emplace_back(title);
        for (std::string& title : row)
            title = ef::Right(title);
        return row;
    };
    auto ae = titles({"Info type (AE)", "Amplitude, ADC", "Amplitude, dB", "Amplitude, mcV", "Ampl./Counts, mcV",
                      "Ln(Ampl.)/Counts", "Energy*1e-24, J", "Energy, dB", "Energy, MARSE", "Duration, mcs",
                      "Rise time, mcs", "Number of tigs", "Tigs/Duration, kHz", "Hardware flags"});
    // Location titles appear only when the header says the file holds location data, and the
    // scheme decides between a single pack number and the five location columns.
    if (h.locContentFlags != 0) {
        if (h.locSchemeType == 6) {
            ae.push_back(ef::Right("Pack number"));
        } else {
            for (const char* title : {"Coordinate X, mm", "Coordinate Y, mm"})
                ae.push_back(ef::Right(title));
            ae.push_back(ef::Right(h.locSchemeType == 5 ? "Coordinate Z, mm" : "V,m/s|Coord error,mm"));
            ae.push_back(ef::Right("Locat. Amplitude,dB"));
            ae.push_back(ef::Right("TAD, mcs"));
        }
    }
    Emit(state, ae, kGroupAE);
    Emit(state, titles({"Info type (PRM)", "Measured value1", "Measured value2", "Measured value3", "Measured value4"}),
         kGroupPRM);
    Emit(state, titles({"Info type (NSE)", "Noise amplitude, ADC", "Noise amplitude, dB", "Noise amplitude, mcV",
                        "AE Activity", "<Amplitude>, ADC", "<Amplitude>, dB", "<Energy>*1e-24, J", "<Energy>, dB",
                        "<Duration>, mcs", "<Rise time>, mcs", "<Number of tigs>", "Max Amplitude, ADC",
                        "Max Amplitude, dB", "Max Amplitude, mcV"}),
         kGroupNSE);
    Emit(state, titles({"Info type (CMD)", "Command code", "Parameter #1", "Parameter #2", "Parameter #3",
                        "Parameter #4", "Parameter #5", "Parameter #6", "Parameter #7", "Parameter #8"}),
         kGroupCMD);
    Emit(state, titles({"Info type (ERR)(TMR)", "Parameter #1", "Parameter #2", "Parameter #3", "Parameter #4",
                        "Parameter #5", "Parameter #6", "Parameter #7", "Parameter #8", "Parameter #9",
                        "Parameter #10", "Parameter #11", "Parameter #12"}),
         kGroupSRV);
}

// Gives the first four columns of a row: date, time, microseconds and seconds from the start. The
// local time is converted again only when the second changes.
std::vector<std::string> CDataExport::Common(State& state, std::uint32_t seconds, std::int32_t micros) const
{
    if (!state.timeValid || state.timeSeconds != seconds) {
        state.time = LocalTime2(static_cast<std::time_t>(seconds));
        state.timeSeconds = seconds;
        state.timeValid = true;
    }
    const std::tm& t = state.time;
    // Keeps the last two digits, which also shortens the year: tm_year counts from 1900, so 124
    // gives "24". Months count from 0, hence the added 1.
    auto two = [](int value) {
        char text[3] = {static_cast<char>('0' + (value / 10) % 10), static_cast<char>('0' + value % 10), 0};
        return std::string(text);
    };
    // The difference is taken in 64 bits, so a record stamped before the start shows a negative
    // time.
    return {ef::Int(t.tm_mday, 14) + "." + two(t.tm_mon + 1) + "." + two(t.tm_year),
            ef::Int(t.tm_hour, 14) + ":" + two(t.tm_min) + ":" + two(t.tm_sec), ef::Int(micros),
            ef::Int(static_cast<std::int64_t>(seconds) - static_cast<std::uint32_t>(state.header.startTime))};
}

bool CDataExport::Record(State& state, std::uint16_t kind, const std::uint8_t* body)
{
    // Records that name a channel the file does not have are damaged: no line, no table read.
    const std::uint16_t channel = At<std::uint16_t>(body, 8);
    const bool known = channel < state.channels.Count();
    switch (kind) {
    case 0:
    case 5: {
        // Testing the group here spares the energy conversion and the wave search for hits that
        // would not be written.
        if (!known || !GroupOn(state.info, kGroupAE))
            return false;
        TAG_EV_DATA_OUT hit{};
        std::memcpy(&hit, body, kind == 5 ? 52 : 44);
        // The older, 44-byte hit carries neither z nor a gain, so z gets the no-value marker and
        // the gain is 0.
        if (kind == 0) {
            std::uint32_t none = kNoValue;
            std::memcpy(&hit.z, &none, 4);
            hit.gain = 0;
        }
        Hit(state, hit, kind == 0);
        return true;
    }
    // Called even for an unknown channel or with the command group off, because Command also
    // follows the gain changes.
    case 1:
        Command(state, body);
        return true;
    case 3:
        if (known)
            Counters(state, body);
        return known;
    // Kinds 34 and 9 go on without the channel check, as their handlers index no channel table.
    case 34:
        Sample(state, body);
        return true;
    case 4:
        if (known && GroupOn(state.info, kGroupNSE)) {
            TAG_EV_AVG_OUT average{};
            std::memcpy(&average, body, 72);
            Average(state, average);
        }
        return known;
    case 9:
        ModuleState(state, body);
        return true;
    case 11:
        if (known)
            Radio(state, body);
        return known;
    default:
        return false;
    }
}

void CDataExport::Hit(State& state, const TAG_EV_DATA_OUT& hit, bool old)
{
    const std::size_t c = hit.channel;
    const ExportChannels& ch = state.channels;
    double factor = state.microvolt[c];
    double gain = ch.gainDb[c];
    // When the head asks for it, the gain comes from each hit, 0 dB for the older kind; otherwise
    // it is the channel's gain as the commands have left it.
    if (state.recordGain) {
        const double recordGain = old ? 0.0 : hit.gain;
        factor = MicrovoltFactor(ch.adcStep[c], recordGain);
        gain = recordGain;
    }
    const double a = hit.amplitude;
    const double n = hit.counts;
    double dB = 0, uV = 0, perCount = 0, lnPerCount = 0;
    // Logarithms need a positive amplitude; without one these columns stay 0. Amplitude 1000 with
    // step 0.1, din 1000 and 40 dB gain gives 20 log10(100) - 40 = 0 dB and 1000 x 0.001 = 1 mcV.
    if (a > 0) {
        dB = 20.0 * std::log10(a * ch.adcStep[c] / ch.din * 1000.0) - gain;
        uV = a * factor;
        if (n > 0) {
            const std::uint32_t threshold = host_.ChannelThresh(static_cast<int>(c));
            perCount = uV / n;
            // The logarithm of amplitude over threshold, spread over the counts: 200 over a
            // threshold of 100 with 10 counts gives 0.69315 / 10 = 0.06931. A zero threshold gives
            // 0 instead of a division by zero.
            lnPerCount = threshold == 0 ? 0.0 : std::log(a / threshold) / n;
        }
    }
    const double energy = host_.ConvertEnergy(hit);
    double joules = 0, energyDb = 0, marse = 0;
    // The factor is squared because energy goes with the square of the voltage. The two following
    // columns derive from the result: 100 gives 20 dB and a MARSE of sqrt(100 x 1e6) = 10000.
    if (energy > 0) {
        joules = factor * factor * energy * 1000.0 / ch.energyDivisor[c] * 10.0;
        energyDb = 10.0 * std::log10(joules);
        marse = std::sqrt(joules * 1e6);
    }
    // Counts per microsecond times 1000 are kilohertz: 50 counts in 200 mcs give 250. The product
    // is formed in 64 bits, and a zero duration gives 0.
    const std::int64_t perDuration = hit.duration == 0 ? 0 : static_cast<std::int64_t>(hit.counts) * 1000 / hit.duration;

    std::string flags = (hit.flags & HIT_FLAG_A) ? "A" : "-";
    flags += (hit.flags & HIT_FLAG_D) ? "D" : "-";
    // With a wave list open, a newer hit shows the number of its wave counted from 1, so "A-3"
    // means flag A, no flag D, third wave. Older hits, or any hit without a list, show "O" or "-".
    if (!old && state.waves) {
        const int index = state.matcher.Find(hit);
        if (index >= 0)
            flags += std::to_string(index + 1);
        else
            flags += "-";
    } else {
        flags += (hit.flags & HIT_FLAG_WAVEFORM) ? "O" : "-";
    }

    auto columns = Common(state, hit.sec, static_cast<std::int32_t>(hit.usec));
    columns.push_back(ef::Right(ch.name[c] + ch.radioSuffix[c]));
    columns.push_back(ef::Right("(AE)"));
    columns.push_back(ef::Int(hit.amplitude));
    columns.push_back(ef::Fixed(dB, 1));
    columns.push_back(ef::Fixed(uV, 1));
    columns.push_back(ef::Fixed(perCount, 1));
    columns.push_back(ef::Fixed(lnPerCount, 5));
    columns.push_back(ef::Fixed(joules, 0));
    columns.push_back(ef::Fixed(energyDb, 1));
    columns.push_back(ef::Fixed(marse, 1));
    columns.push_back(ef::Int(hit.duration));
    columns.push_back(ef::Int(hit.riseTime));
    columns.push_back(ef::Int(hit.counts));
    columns.push_back(ef::Int(perDuration));
    columns.push_back(ef::Right(flags));

    std::string x = " ", y = " ", z = " ", amp = " ", tad = " ";
    if (state.header.locContentFlags != 0) {
        // Markers are tested on the raw bits first: not located prints stars, no value a blank.
        // Ordinary values lose their fraction, so 12.9 becomes 12 and -12.9 becomes -12.
        auto coordinate = [](float value, int width) -> std::string {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            if (bits == kNotLocated)
                return "*****";
            if (bits == kNoValue)
                return " ";
            // The stored field is a 32-bit whole number in the file's own tables: the value is
            // cut toward zero and held to that range, and a value that is no number at all is
            // shown as an unlocated one.
            if (std::isnan(value))
                return "*****";
            return ef::Int(static_cast<std::int64_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX)), width);
        };
        std::uint32_t xBits = 0;
        std::memcpy(&xBits, &hit.x, 4);
        x = coordinate(hit.x, 6);
        y = coordinate(hit.y, 6);
        z = old ? " " : coordinate(hit.z, 6);
        // TAD and the location amplitude have no markers of their own and follow the one in x. The
        // amplitude is shown only when bit 4 of the header's content flags is set, and lies in the
        // hit's flags above the lowest four bits.
        tad = xBits == kNotLocated ? "*****" : xBits == kNoValue ? " " : ef::Int(hit.reserved2, 5);
        if (state.header.locContentFlags & 4)
            amp = xBits == kNotLocated ? "***" : xBits == kNoValue ? " " : ef::Int(hit.flags >> 4, 3);
    }
    for (const std::string* text : {&x, &y, &z, &amp, &tad})
        columns.push_back(ef::Right(*text));
    Emit(state, columns, kGroupAE);
}

void CDataExport::Average(State& state, const TAG_EV_AVG_OUT& avg)
{
    const std::size_t c = avg.channel;
    const ExportChannels& ch = state.channels;
    const double S = ch.adcStep[c], D = ch.din, G = ch.gainDb[c], F = state.microvolt[c];
    const double n = avg.noiseSamples, N = avg.events;
    // An interval may hold no noise samples or no events; its averages are then 0 instead of a
    // division by zero.
    auto ratio = [](double sum, double divisor) { return divisor == 0 ? 0.0 : sum / divisor; };
    // The level of the average: a sum of 1000 over 10 with step 0.1 and din 1000 gives 20
    // log10(10) = 20 dB, less the channel gain. A zero sum gives 0, as it has no logarithm.
    auto decibels = [&](double sum, double divisor) {
        return sum == 0 || divisor == 0 ? 0.0 : 20.0 * std::log10(sum * 1000.0 / divisor * S / D) - G;
    };
    const double energy = host_.ConvertEnergy(avg);
    const double joules = energy > 0 ? F * F * energy * 1000.0 / ch.energyDivisor[c] * 10.0 : 0.0;
    // The decibel column is taken from the rounded energy, so an energy that rounds to 0 shows 0
    // dB, not a negative level.
    const std::int32_t roundedJ = RoundToInt(joules);
    // The order is that of the noise titles. Noise columns divide by the sample count n, event
    // columns by the event count N.
    const double values[] = {
        ratio(avg.noiseLevel, n),
        decibels(avg.noiseLevel, n),
        avg.noiseLevel == 0 ? 0.0 : ratio(avg.noiseLevel, n) * F,
        N,
        ratio(avg.amplitudeSum, N),
        decibels(avg.amplitudeSum, N),
        joules,
        roundedJ == 0 ? 0.0 : 10.0 * std::log10(static_cast<double>(roundedJ)),
        ratio(avg.durationSum, N),
        ratio(avg.riseTimeSum, N),
        ratio(avg.tigSum, N),
        static_cast<double>(avg.maxAmplitude),
        avg.maxAmplitude == 0 ? 0.0 : 20.0 * std::log10(S / D * avg.maxAmplitude * 1000.0) - G,
        avg.maxAmplitude == 0 ? 0.0 : avg.maxAmplitude * F,
    };
    auto columns = Common(state, avg.sec, static_cast<std::int32_t>(avg.usec));
    columns.push_back(ef::Right(ch.name[c] + ch.radioSuffix[c]));
    columns.push_back(ef::Right("(NSE)"));
    // All values are rounded to whole numbers here, decibels included, unlike the one decimal in
    // Hit.
    for (const double value : values)
        columns.push_back(ef::Int(RoundToInt(value)));
    Emit(state, columns, kGroupNSE);
}

void CDataExport::Command(State& state, const std::uint8_t* body)
{
    const std::uint16_t channel = At<std::uint16_t>(body, 8);
    const std::uint16_t code = At<std::uint16_t>(body, 10);
    ExportChannels& ch = state.channels;
    // Codes 14 and 18 set a channel's gain, from the first parameter (offset 12) or the fifth
    // (offset 20). This must stay ahead of the group test: later hits need the new gain even when
    // command rows are not exported. The gain and its factor change together.
    if (channel < ch.Count() && (code == 14 || code == 18)) {
        ch.gainDb[channel] = At<std::uint16_t>(body, code == 14 ? 12 : 20);
        state.microvolt[channel] = MicrovoltFactor(ch.adcStep[channel], ch.gainDb[channel]);
    }
    if (!GroupOn(state.info, kGroupCMD) || ch.Count() == 0)
        return;
    // A command may name a channel outside the table; its row then carries the last channel's
    // name. The test for an empty table above keeps Count() - 1 from wrapping.
    const std::size_t named = channel < ch.Count() ? channel : ch.Count() - 1;
    auto columns = Common(state, At<std::uint32_t>(body, 0), At<std::int32_t>(body, 4));
    columns.push_back(ef::Right(ch.name[named] + ch.radioSuffix[named]));
    columns.push_back(ef::Right("(CMD)"));
    columns.push_back(ef::Int(code));
    for (int p = 0; p < 8; ++p)
        columns.push_back(ef::Int(At<std::uint16_t>(body, 12 + 2 * static_cast<std::size_t>(p))));
    Emit(state, columns, kGroupCMD);
}

// Record has checked the channel, so the tables can be indexed here without another test.
void CDataExport::Counters(State& state, const std::uint8_t* body)
{
    if (!GroupOn(state.info, kGroupPRM))
        return;
    const std::uint16_t channel = At<std::uint16_t>(body, 8);
    // A stored divisor of 0 counts as 1, so the division below is always defined.
    const std::uint16_t divisor = std::max<std::uint16_t>(At<std::uint16_t>(body, 10), 1);
    const ExportChannels& ch = state.channels;
    const std::uint16_t parametric = ch.parametric[channel];
    auto columns = Common(state, At<std::uint32_t>(body, 0), At<std::int32_t>(body, 4));
    columns.push_back(ef::Right(parametric ? plat::format("P%02d", static_cast<int>(parametric)) : ch.name[channel]));
    columns.push_back(ef::Right("(PRM)"));
    // A channel with a parametric number is shown as "P" and that number, 2 as "P02", and fills
    // two value columns; the others fill all four.
    const int values = parametric ? 2 : 4;
    for (int j = 0; j < values; ++j) {
        const double raw = At<std::uint16_t>(body, 12 + 2 * static_cast<std::size_t>(j));
        // Each channel has four scale and offset pairs: channel 3, value 1 uses entry 13. A raw
        // 500 with divisor 10, k1 2 and k2 5 gives 50 x 2 + 5 = 105.
        const std::size_t k = 4 * channel + static_cast<std::size_t>(j);
        columns.push_back(ef::Int(RoundToInt(raw / divisor * ch.k1[k] + ch.k2[k])));
    }
    Emit(state, columns, kGroupPRM);
}

void CDataExport::Sample(State& state, const std::uint8_t* body)
{
    if (!GroupOn(state.info, kGroupPRM))
        return;
    const float value = At<float>(body, 12);
    const std::uint8_t selector = body[16];
    auto columns = Common(state, At<std::uint32_t>(body, 0), At<std::int32_t>(body, 4));
    // Shows the stored number plus one instead of a name from the channel table, so a channel the
    // table lacks is harmless here.
    columns.push_back(ef::Right(std::to_string(At<std::uint16_t>(body, 8) + 1)));
    columns.push_back(ef::Right("(PRM)"));
    // The record holds one value, and the selector puts it in the first or second column; the
    // other shows 0, and both do for another selector.
    columns.push_back(ef::Fixed(selector == 1 ? value : 0.0, 3));
    columns.push_back(ef::Fixed(selector == 2 ? value : 0.0, 3));
    Emit(state, columns, kGroupPRM);
}

void CDataExport::ModuleState(State& state, const std::uint8_t* body)
{
    if (!GroupOn(state.info, kGroupSRV))
        return;
    const std::uint8_t type = body[10];
    auto columns = Common(state, At<std::uint32_t>(body, 0), At<std::int32_t>(body, 4));
    // Byte 11 of the body stands in the channel column here, as these rows carry no channel name.
    columns.push_back(ef::Int(body[11]));
    columns.push_back(ef::Right(type == 6 ? "(TIMER)" : type == 9 ? "(ERROR)" : "-"));
    for (int v = 0; v < 12; ++v)
        columns.push_back(ef::Int(At<std::uint16_t>(body, 12 + 2 * static_cast<std::size_t>(v))));
    Emit(state, columns, kGroupSRV);
}

void CDataExport::Radio(State& state, const std::uint8_t* body)
{
    if (!GroupOn(state.info, kGroupSRV))
        return;
    const std::uint16_t channel = At<std::uint16_t>(body, 8);
    auto columns = Common(state, At<std::uint32_t>(body, 0), At<std::int32_t>(body, 4));
    columns.push_back(ef::Right(state.channels.name[channel] + state.channels.radioSuffix[channel]));
    columns.push_back(ef::Right("(RADIO)"));
    // Five 16-bit values from offset 10 reach exactly the end of the 20-byte body. They fill the
    // first five parameter columns shared with the timer and error rows.
    for (int v = 0; v < 5; ++v)
        columns.push_back(ef::Int(At<std::uint16_t>(body, 10 + 2 * static_cast<std::size_t>(v))));
    Emit(state, columns, kGroupSRV);
}
