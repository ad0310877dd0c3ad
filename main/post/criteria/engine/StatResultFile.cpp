/*
 * Formats the evaluated samples as text lines and writes them to a file that stops at its first
 * failure. Create opens the file, WriteHeader goes first and WriteRow follows once per sample;
 * both build their text in a static method and pass it to Write. The header and the rows are laid
 * out separately, so a column changed in one has to change in the other.
 */
#include "main/post/criteria/engine/StatResultFile.h"

#include "platform/Format.h"
#include "platform/Utf.h"

#include <cmath>

using namespace stat_params;

namespace {

// The number of arguments has to equal the number of %s in the format, so each supported count has
// its own call. Any other count returns the format with its placeholders unfilled.
std::string Repeat(const char* format, const std::string& unit, int times)
{
    switch (times) {
    case 1:
        return plat::format(format, unit);
    case 3:
        return plat::format(format, unit, unit, unit);
    case 4:
        return plat::format(format, unit, unit, unit, unit);
    case 6:
        return plat::format(format, unit, unit, unit, unit, unit, unit);
    default:
        return format;
    }
}

// dB and the other "wide" groups: entropy, count, max, range, mean and the moments.
std::string WideGroup(const ParamSampleStats& s)
{
    return plat::format("    %5.3f \t%6u  \t    %5.1f   \t     %5.1f    \t    %5.1f    \t    %10.3e    \t   %11.3e    "
                        "\t    %10.3e    \t",
                        static_cast<double>(s.entropy), s.count, static_cast<double>(s.max),
                        static_cast<double>(s.max - s.min), s.mean, s.moment2, s.moment3, s.moment4);
}

// Shows neither minimum nor maximum, so RowText can pass the statistics without going through
// Shown.
std::string LinearGroup(const ParamSampleStats& s)
{
    return plat::format("  %10.3e  \t %17.9e \t %17.9e \t %17.9e \t", s.mean, s.moment2, s.moment3, s.moment4);
}

std::uint32_t Whole(float value)
{
    // Converting a negative float to an unsigned type is undefined, so values up to 0 become 0.
    // Fractions are cut, not rounded: 12.7 shows as 12.
    return value <= 0 ? 0u : static_cast<std::uint32_t>(std::trunc(value));
}

std::string IntegerGroup(const ParamSampleStats& s)
{
    return plat::format("    %5.3f \t%6u  \t  %6u    \t    %6u    \t   %7.1f   \t  %14.6e  \t  %14.6e  \t  %14.6e  \t",
                        static_cast<double>(s.entropy), s.count, Whole(s.max), Whole(s.max - s.min), s.mean,
                        s.moment2, s.moment3, s.moment4);
}

// A parameter without values in range shows zeros, not the start value of its minimum.
ParamSampleStats Shown(const ParamSampleStats& s)
{
    ParamSampleStats shown = s;
    // The minimum starts at 1e24, so without this the range column, max - min, would show about
    // -1e24.
    if (shown.count == 0)
        shown.min = shown.max = 0;
    return shown;
}

} // namespace

bool StatResultFile::Create(const std::filesystem::path& path)
{
    // An error kept from an earlier file must not be reported for this one.
    m_failure.reset();
    try {
        m_file.open(path, BinaryFile::Mode::Record);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

void StatResultFile::Close()
{
    m_file.close();
}

// The groups follow the order of RowText: amplitude in dB and in microvolts, energy in dB and in
// joules, duration, rise time, counts, frequency and last the interval. The counts group has no
// unit and so needs no Repeat.
std::string StatResultFile::HeaderText(const Units& u)
{
    std::string text = Repeat("Chan \t     Time,%s\t", u.seconds, 1);
    text += Repeat(" | EpyA   \t  CntA  \t  MaxA,%s   \t  RangeA,%s   \t   MeanA,%s  \t   momentA2,%s^2  \t  momentA3,%s^3   "
                   "\t   momentA4,%s^4  \t",
                   u.dB, 6);
    text += Repeat(" MeanA,%s    \t   momentA2,%s^2  \t   momentA3,%s^3  \t   momentA4,%s^4  \t", u.microvolts, 4);
    text += Repeat(" | EpyE   \t  CntE  \t  MaxE,%s   \t  RangeE,%s   \t   MeanE,%s  \t   momentE2,%s^2  \t  momentE3,%s^3   "
                   "\t   momentE4,%s^4  \t",
                   u.dB, 6);
    text += Repeat(" MeanE,%s*E-24\t momentE2,%s^2*E-48\t momentE3,%s^3*E-72\t momentE4,%s^4*E-96\t", u.joules, 4);
    text += Repeat(" | EpyDur \t CntDur \t MaxDur,%s \t RangeDur,%s \t MeanDur,%s \t  momentDur2,%s^2\t  momentDur3,%s^3\t"
                   "  momentDur4,%s^4\t",
                   u.microseconds, 6);
    text += Repeat(" | EpyRt  \t CntRt  \t MaxRt,%s  \t RangeRt,%s  \t MeanRt,%s  \t  momentRt2,%s^2 \t  momentRt3,%s^3 \t"
                   "  momentRt4,%s^4 \t",
                   u.microseconds, 6);
    text += " | EpyTig \t CntTig \t  MaxTig    \t   RangeTig   \t   MeanTig   \t     momentTig2   \t     momentTig3   \t"
            "     momentTig4   \t";
    text += Repeat(" | EpyFreq\t CntFreq\t MaxFreq,%s\t RangeFreq,%s\t MeanFreq,%s\t momentFreq2,%s^2\t momentFreq3,%s^3\t"
                   " momentFreq4,%s^4\t",
                   u.kilohertz, 6);
    text += u.intervalGroup;
    text += '\n';
    return text;
}

std::string StatResultFile::RowText(const StatSample& sample)
{
    const auto& s = sample.stats;
    std::string text = plat::format(" %2i  \t%10.3f \t", sample.channel + 1, sample.time);
    text += WideGroup(Shown(s[0]));
    // Index 7 is the amplitude in microvolts and index 8 the energy in joules; each follows its dB
    // group as in the header. The last three parameters, 9 to 11, are not written.
    text += LinearGroup(s[7]);
    text += WideGroup(Shown(s[1]));
    text += LinearGroup(s[8]);
    for (std::size_t i = 2; i <= 5; ++i)
        text += IntegerGroup(Shown(s[i]));
    const ParamSampleStats interval = Shown(s[kIntervalIndex]);
    text += plat::format("    %5.3f \t%6u  \t  %10.3e  \t  %10.3e  \t  %10.3e  \t %14.6e \t %14.6e \t %14.6e \r\n",
                         static_cast<double>(interval.entropy), interval.count, static_cast<double>(interval.max),
                         static_cast<double>(interval.max - interval.min), interval.mean, interval.moment2,
                         interval.moment3, interval.moment4);
    return text;
}

void StatResultFile::WriteHeader(const Units& units)
{
    Write(HeaderText(units));
}

void StatResultFile::WriteRow(const StatSample& sample)
{
    Write(RowText(sample));
}

void StatResultFile::Write(const std::string& utf8)
{
    // After a failed write the file is closed, so the rows that still come are dropped here
    // without another error.
    if (!m_file.isOpen())
        return;
    // The whole line is converted first and handed over in one call, which is what lets it go in
    // as a unit.
    const std::string bytes = plat::toUtf16LeBytes(utf8);
    try {
        m_file.writeWhole(bytes.data(), bytes.size());
    } catch (const FileError& error) {
        m_failure = error;
        m_file.close();
    }
}
