/*
 * Builds the cells of an event list as text and settles its columns, its sort order and its
 * clipboard form. Columns chooses codes, titles and widths from the settings record and the file's
 * location flags, and RowTexts follows that same list, so cell i of a row belongs to column i.
 * Compare sorts by the finished texts instead of the hits, apart from the row number, so a change
 * to a cell's format can change how its column sorts. WaveNumberOf likewise reads the wave number
 * back out of a Flags cell. No state is kept between calls.
 */
#include "main/post/filter/engine/EventListTexts.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterHitTests.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "platform/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace event_list {

namespace {

// Signed, to be compared with what HitCoordinate returns.
constexpr std::int32_t kNoValueBits = static_cast<std::int32_t>(NO_VALUE_BITS);

// Copies the bytes because the record pointer promises no alignment. Code 3 lies at 1292 + 12 =
// 1304; the length is not checked, so the record must reach past the word of the highest code.
std::uint32_t Word(const std::uint8_t* record, std::int32_t code)
{
    std::uint32_t word = 0;
    std::memcpy(&word, record + kColumnTableOffset + 4 * code, 4);
    return word;
}

// A location value: "*****" when not located, nothing without a value, else the length.
std::string LocationText(float field, const RowContext& context)
{
    // The special states are bit patterns, so they must be compared as integers before the value
    // is formatted as a length.
    const std::int32_t value = HitCoordinate(field);
    if (value == kNotLocatedBits)
        return "*****";
    if (value == kNoValueBits)
        return {};
    return context.length ? context.length(value) : std::to_string(value);
}

// The leading number of a text; 0 when none.
double LeadingNumber(const std::string& text)
{
    // Parsing stops at the first character that does not fit: "12(3.5)" gives 12.
    return std::strtod(text.c_str(), nullptr);
}

int Order(double a, double b)
{
    // A pair that cannot be ordered, such as one with NaN, counts as equal.
    return a > b ? 1 : (a < b ? -1 : 0);
}

int OrderText(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

} // namespace

std::vector<Column> Columns(const std::uint8_t* exportRecord, const TAG_MEAS_HEADER& header)
{
    const std::uint32_t flags = header.locContentFlags;
    // The order here is the order shown, not that of the codes: code 25 stands behind code 10. Any
    // location flag offers X, bit 1 offers Y, bits 0 and 1 together offer Z, and bit 2 offers the
    // location amplitude and kTad. Flags of 3 thus give X, Y and Z; flags of 4 give X and the last
    // two.
    const struct {
        std::int32_t code;
        std::uint32_t title;
        bool offered;
    } all[] = {
        {kNumber, 21082, true},
        {kDate, 21081, true},
        {kTime, 21078, true},
        {kSeconds, 21077, true},
        {kChannel, 21083, true},
        {kAmplitudeAdc, 21001, true},
        {kAmplitudeMcv, 21004, true},
        {kAmplitudeDb, 21002, true},
        {kAmplitudeRms, 21005, true},
        {kAmaxArms, 21216, true},
        {kAmplitudePerCounts, 21090, true},
        {kLnAmplitudePerCounts, 21091, true},
        {kEnergyAdc, 21015, true},
        {kEnergyJoules, 21016, true},
        {kEnergyDb, 21017, true},
        {kEnergyMarse, 21018, true},
        {kDuration, 21014, true},
        {kRiseTime, 21024, true},
        {kCounts, 21012, true},
        {kCountRate, 21086, true},
        {kFlags, 21105, true},
        {kLocX, header.locSchemeType == 6 ? 21106u : 21107u, flags != 0},
        {kLocY, 21108, (flags & 2u) != 0},
        {kLocZ, header.locSchemeType == 5 ? 21109u : 21110u, (flags & 3u) == 3u},
        {kLocAmplitude, 21111, (flags & 4u) != 0},
        {kTad, 21099, (flags & 4u) != 0},
    };
    std::vector<Column> columns;
    for (const auto& c : all) {
        if (!c.offered)
            continue;
        int width = 50;
        bool fit = false;
        if (exportRecord != nullptr) {
            const std::uint32_t word = Word(exportRecord, c.code);
            // The low half alone decides whether the column appears: 0x00500001 shows it 80 wide,
            // 0x00500000 hides it despite its width.
            if ((word & 0xFFFF) == 0)
                continue;
            // An unset word, 0x01010101, has a low half that is not zero, so its column is shown;
            // it keeps the width of 50 and is marked for fitting.
            fit = (word >> 16) == kUnsetColumnWidth;
            if ((word >> 16) != 0 && !fit)
                width = static_cast<int>(word >> 16);
        }
        columns.push_back({c.code, c.title, width, fit});
    }
    return columns;
}

std::string FormatEnergyJoules(double energy, double gainFactor, std::uint32_t loadOhm)
{
    if (energy == 0.0)
        return "0";
    // The gain factor enters squared, and the result is inversely proportional to the load.
    const double v = energy * gainFactor * gainFactor * 1000.0 / loadOhm * 10.0;
    // The negated test also catches NaN, which fails every comparison. A load of 0 divides to
    // infinity and ends as "0" too.
    if (!(v >= 1.0) || !std::isfinite(v))
        return "0";
    // The whole part's digits, exactly as the value holds them, in groups of three.
    const std::string digits = plat::format("%.0f", std::floor(v));
    // The first group takes the digits left over: 7 digits give a lead of 1, 6 digits a full 3. It
    // is padded to three characters, so 1234567 becomes "  1 234 567".
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    std::string text = std::string(3 - lead, ' ') + digits.substr(0, lead);
    for (std::size_t at = lead; at < digits.size(); at += 3)
        text += " " + digits.substr(at, 3);
    return text;
}

bool FormatEventTime(std::uint32_t seconds, std::uint32_t micros, std::string& date, std::string& time)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // On failure both output texts stay untouched; RowTexts then fills in its own.
    if (localtime_r(&t, &local) == nullptr)
        return false;
    // tm_mon counts from 0 and tm_year from 1900, so 2024 is stored as 124 and shown as 24.
    date = plat::format("%02d.%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    // The microseconds are padded to six digits, or 42 would read as .42 instead of .000042.
    time = plat::format("%02d:%02d:%02d.%06d", local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(micros));
    return true;
}

std::string RemoveBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

std::uint32_t WaveNumberOf(const std::string& flagsText)
{
    // Gathers every digit in the text, which works because the other parts of a Flags cell hold
    // none: "A - 17" gives 17. A digit added to those parts would end up in the number.
    std::uint32_t number = 0;
    for (char c : flagsText)
        if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
    return number;
}

std::vector<std::string> RowTexts(const TAG_EV_DATA_OUT& hit, std::uint64_t number, std::int32_t startTime,
                                  const std::vector<Column>& columns, const RowContext& context)
{
    const FilterChannels& channels = context.channels;
    const std::uint32_t ch = hit.channel;
    // Converted once per row, since the RMS amplitude and several energy columns build on it.
    const double energy = context.services.ConvertEnergy(hit);
    const double a = channels.AmplitudeMcv(hit);
    const double rms = channels.AmplitudeRms(hit, energy);
    const std::uint32_t threshold = context.services.ChannelThreshold(ch);
    // The logarithm of amplitude over threshold, per count: amplitude 200, threshold 100 and 10
    // counts give 0.69315 / 10, shown as 0.06931. Without counts or a threshold it is 0.
    const double lnPerCounts =
        hit.counts == 0 || threshold == 0 ? 0.0 : std::log(static_cast<double>(hit.amplitude) / threshold) / hit.counts;
    std::string date, time;
    if (!FormatEventTime(hit.sec, hit.usec, date, time))
        date = time = context.badDate;
    std::vector<std::string> texts;
    texts.reserve(columns.size());
    for (const Column& column : columns) {
        switch (column.code) {
        case kNumber: texts.push_back(std::to_string(number)); break;
        case kDate: texts.push_back(date); break;
        case kTime: texts.push_back(time); break;
        // The 64-bit difference lets a hit before the start go negative: 100 - 160 gives -60
        // rather than a huge unsigned number.
        case kSeconds: texts.push_back(std::to_string(static_cast<std::int64_t>(hit.sec) - startTime)); break;
        case kChannel:
            texts.push_back(context.services.FilterChanString(ch, context.maps) +
                            context.services.AddRadioNum(ch, context.radioNumbers));
            break;
        case kAmplitudeAdc: texts.push_back(std::to_string(hit.amplitude)); break;
        case kAmplitudeMcv: texts.push_back(plat::format("%.1f", a)); break;
        case kAmplitudeDb: texts.push_back(plat::format("%.1f", channels.AmplitudeDb(hit))); break;
        case kAmplitudeRms: texts.push_back(plat::format("%.1f", rms)); break;
        // A zero divisor is shown as 0.0, so that no "inf" or "nan" reaches the cell.
        case kAmaxArms: texts.push_back(plat::format("%.1f", rms == 0.0 ? 0.0 : a / rms)); break;
        case kAmplitudePerCounts: texts.push_back(plat::format("%.3f", hit.counts == 0 ? 0.0 : a / hit.counts)); break;
        case kEnergyAdc: texts.push_back(plat::format("%.2e", energy)); break;
        case kEnergyJoules:
            texts.push_back(FormatEnergyJoules(energy, channels.GainFactor(ch), channels.LoadOhm(ch)));
            break;
        case kEnergyDb: texts.push_back(plat::format("%.1f", channels.EnergyDb(hit, energy))); break;
        case kEnergyMarse: texts.push_back(plat::format("%.1f", channels.EnergyMarse(hit, energy))); break;
        case kDuration: texts.push_back(std::to_string(static_cast<std::int32_t>(hit.duration))); break;
        case kRiseTime: texts.push_back(std::to_string(hit.riseTime)); break;
        case kCounts: texts.push_back(std::to_string(hit.counts)); break;
        case kCountRate:
            // 5 counts over a duration of 200 give 25; a zero duration gives 0 instead of a
            // division by zero.
            texts.push_back(std::to_string(hit.duration == 0 ? 0 : RoundToInt(hit.counts * 1000.0 / hit.duration)));
            break;
        case kFlags: {
            std::string wave = " - ";
            // Find gives an index from 0, or a negative one for no wave. The cell shows it from 1,
            // which leaves 0 free to mean none in WaveNumberOf.
            const int index = context.waves != nullptr ? context.waves->Find(hit) : -1;
            if (index >= 0)
                wave = std::to_string(index + 1);
            texts.push_back(std::string((hit.flags & HIT_FLAG_A) ? "A" : " - ") +
                            ((hit.flags & HIT_FLAG_D) ? "D" : " - ") + wave);
            break;
        }
        case kLocX: texts.push_back(LocationText(hit.x, context)); break;
        case kLocY: texts.push_back(LocationText(hit.y, context)); break;
        case kLocZ: texts.push_back(LocationText(hit.z, context)); break;
        case kLocAmplitude: {
            // The state of x stands for the whole location here. The value is the part of the
            // flags above the low four bits: flags 0x51 give 5, and with reserved1 = 23 the cell
            // reads "5(2.3)".
            const std::int32_t x = HitCoordinate(hit.x);
            const int la = hit.flags >> 4;
            if (x == kNotLocatedBits)
                texts.push_back("***");
            else if (x == kNoValueBits || la == 0)
                texts.emplace_back();
            else if (hit.reserved1 != 0)
                texts.push_back(plat::format("%d(%.1f)", la, hit.reserved1 * 0.1));
            else
                texts.push_back(std::to_string(la));
            break;
        }
        case kTad: {
            const std::int32_t x = HitCoordinate(hit.x);
            texts.push_back(x == kNotLocatedBits ? "*****" : (x == kNoValueBits ? "" : std::to_string(hit.reserved2)));
            break;
        }
        case kLnAmplitudePerCounts: texts.push_back(plat::format("%.5f", lnPerCounts)); break;
        // An unknown code still adds a cell, or all later cells would slip one column to the left.
        default: texts.emplace_back(); break;
        }
    }
    return texts;
}

int Compare(std::int32_t code, const std::string& a, const std::string& b, std::uint64_t numberA,
            std::uint64_t numberB)
{
    switch (code) {
    // Compared as integers, since a double cannot hold every 64-bit number exactly.
    case kNumber: return numberA > numberB ? 1 : (numberA < numberB ? -1 : 0);
    case kDate:
    case kTime:
    case kChannel:
    case kFlags: return OrderText(a, b);
    // The blanks between the groups must go first, or "  1 234 567" would be read as 1.
    case kEnergyJoules: return Order(LeadingNumber(RemoveBlanks(a)), LeadingNumber(RemoveBlanks(b)));
    case kLocX:
    case kLocY:
    case kLocZ:
    case kLocAmplitude:
    case kTad:
        // Empty and starred cells hold no number, so the texts decide. Ascending, empty cells come
        // first, then starred ones, as '*' precedes '-' and the digits in ASCII.
        if (a.empty() || b.empty() || a.find('*') != std::string::npos || b.find('*') != std::string::npos)
            return OrderText(a, b);
        return Order(LeadingNumber(a), LeadingNumber(b));
    default: return Order(LeadingNumber(a), LeadingNumber(b));
    }
}

std::string CopyText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        // A shorter row is filled up with empty cells, so each line has 16 tabs; cells beyond the
        // sixteenth are left out.
        for (std::size_t i = 0; i < 16; ++i) {
            const std::string cell = i < row.size() ? row[i] : std::string();
            // The 6 is a position in the row, not a column code.
            text += (i == 6 ? RemoveBlanks(cell) : cell) + "\t";
        }
        text += "\r\n";
    }
    return text;
}

} // namespace event_list
