/*
 * Formats one frame's parameters as fixed-width text, column by column, and reads numbers back out
 * of that text for statistics. GetNameParam walks the 29 fixed columns and then six statistics for
 * each spectral interval, asks Emits whether a column is written, and hands each value to
 * AddParamText, which spreads it over the names text, the values text and the list row. CellValues
 * runs the same walk into an in-memory row, so its numbers carry the rounding of the printed
 * table. No call changes the formatter's own state.
 */
#include "wave/shell/table/FrameParamFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace {

// Unit texts; column names are 20056 + descriptor index.
constexpr std::uint32_t kSec = 20091, kKHz = 20092, kMks = 20093, kDb = 20096, kAdc = 20097, kMm = 20098;
// Indexed by descriptor: 29 fixed columns, then the six interval statistics; 0 means no unit.
// Descriptor 4, for example, joins strings 20060 and 20092. A column added or moved needs its
// entry here at the same index.
constexpr std::uint32_t kUnits[FrameParamFormatter::kDescriptors] = {
    0, kSec, 0, 0, kKHz, 0, kMks, 0, 0, kDb, kAdc, kDb, kDb, 0, kDb, kDb, 0, kKHz,
    kKHz, 0, kMm, kMm, 0, 0, 0, 0, kMks, kMm, 0, 0, 0, 0, 0, kKHz, 0};

// Columns emitted only once the frame parameters are computed.
bool NeedsParams(int j)
{
    return (j >= 11 && j <= 19) || j == 28;
}

std::string Fixed(const char* fmt, double v)
{
    return plat::format(fmt, v);
}

// The value already ends with a blank. Both forms add four characters, so the column keeps its
// width whether or not the marks appear.
std::string ThresholdMarks(const std::string& v, bool follows)
{
    return follows ? "< " + v + "> " : "  " + v + "  ";
}

bool LocalTime(std::int64_t seconds, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// Seconds of a frame since the measurement's start, both taken as signed 32-bit numbers:
// 999999 marks a frame more than twice the measurement's length after its start, -11111 one
// before its start.
std::int64_t SecondsIntoMeasurement(std::uint32_t frameSeconds, const TAG_PARAM_CONTEXT& ctx)
{
    const auto seconds = static_cast<std::int32_t>(frameSeconds);
    // In 64 bits, so that no pair of stored values overflows the difference.
    const std::int64_t d = std::int64_t{seconds} - ctx.startTime;
    // With a duration of 100, 200 seconds still print as 200 and 201 become 999999.
    if (static_cast<double>(d) > 2.0 * ctx.duration)
        return 999999;
    if (seconds < ctx.startTime)
        return -11111;
    return d;
}

} // namespace

// Keeps a reference and two plain pointers, so all three objects must outlive the formatter. A
// null prompt suppresses the message box, and null columns count as all hidden.
FrameParamFormatter::FrameParamFormatter(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                         const TAG_VIEW_COLUMN* columns)
    : m_Strings(strings), m_pPrompt(prompt), m_pColumns(columns)
{
}

std::string FrameParamFormatter::Text(std::uint32_t id) const
{
    // Id 0 is the "no unit" entry of kUnits and must not reach the string table.
    return id == 0 ? std::string{} : m_Strings.get(id);
}

std::string FrameParamFormatter::ColumnName(int j) const
{
    return Text(20056 + static_cast<std::uint32_t>(j)) + Text(kUnits[j]);
}

std::string FrameParamFormatter::TimeSuffix(std::int32_t start) const
{
    std::tm tm{};
    // A start time that cannot be converted leaves the column name without a suffix.
    if (!LocalTime(start, tm))
        return {};
    return plat::format(" %s %02d:%02d:%02d %02d.%02d.%02d %s", Text(20099), tm.tm_hour, tm.tm_min, tm.tm_sec,
                        tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, Text(20100));
}

// Sends one value to up to three optional destinations. The written flag gates only the two texts:
// the list gets its cell even for a hidden column, so list cell numbers stay equal to table column
// numbers.
void FrameParamFormatter::AddParamText(const std::string& value, const std::string& name, bool written, int row,
                                       int cell, int number, std::string* names, std::string* values,
                                       IParamRowSink* list)
{
    if (values && written)
        *values += value + '\t';
    if (names && written)
        *names += plat::format("%2d: ", static_cast<int>(static_cast<std::int16_t>(number))) + name + '\n';
    // Rows -1 and -2 mean that there is no row to fill. Cell 0 creates the row, so it has to come
    // before the other cells of that row.
    if (list && row != -1 && row != -2) {
        if (cell == 0)
            list->insertRow(row, value);
        else
            list->setCell(row, cell, value);
    }
}

// Without a record most columns print their zero form, so a values text keeps its usual widths;
// the time column is the exception and comes back empty.
std::string FrameParamFormatter::FixedValue(int j, const TAG_OSC_FRAME_INFO* r, const TAG_PARAM_CONTEXT& ctx,
                                            bool forList) const
{
    const TAG_SDO_WAVE* w = r ? &r->wave : nullptr;
    const double n = w ? w->samples : 0.0;
    const double rate = w ? w->rateKHz : 0.0;
    // Decibel offset of the unit scale, added to the level columns: 10 per unit gives +20 dB. A
    // scale of 0 adds nothing, which keeps log10 away from zero.
    const double m = (w && w->mkvPerUnit != 0) ? 20.0 * std::log10(w->mkvPerUnit) : 0.0;
    // Read as an unsigned 16-bit number, so the bit pattern 0x8000 counts as 32768 and not as a
    // negative peak.
    const double peak = r ? static_cast<std::uint16_t>(r->nAmax) : 0.0;
    const double energy = r ? r->fEnergy : 0.0;
    switch (j) {
    case 0: return plat::format("%6d ", r ? ctx.frameIndex + 1 : 0);
    case 1: {
        if (!r)
            return {};
        const std::int64_t d = SecondsIntoMeasurement(w->time.sec, ctx);
        // The seconds print signed: a frame before the start shows its mark -11111, not that
        // mark's bit pattern read as an unsigned number.
        const int width = std::max<int>(7, static_cast<int>(std::to_string(d).size()));
        const std::string field = "%" + std::to_string(width) + "d";
        // With d = 12 and 345 microseconds this gives "12.000345", the seconds padded to seven
        // places.
        if (!forList)
            return plat::format(field + ".%06d ", d, w->time.usec);
        // The list form puts the clock time first, so its leading number is the hour. CellValues
        // therefore replaces this cell by the form without a list.
        std::tm tm{};
        if (!LocalTime(w->time.sec, tm))
            return "Bad date or time";
        return plat::format("%02d:%02d:%02d.%06d " + field + " ", tm.tm_hour, tm.tm_min, tm.tm_sec,
                            w->time.usec, d);
    }
    case 2: {
        const std::uint32_t ch = w ? static_cast<std::uint32_t>(w->channel) + 1 : 0;
        // The mark only picks the brackets around the channel number; LeadingNumber skips the
        // opening one when it reads the cell back.
        switch (w ? w->mark : 0) {
        case 1: return plat::format("<%4u> ", ch);
        case 2: return plat::format("[%4u] ", ch);
        case 3: return plat::format("{%4u} ", ch);
        default: return plat::format("%4u ", ch);
        }
    }
    case 3: return plat::format("%02d ", w ? static_cast<std::uint32_t>(w->group) : 0u);
    case 4: return plat::format("%5d ", w ? w->rateKHz : 0u);
    case 5: return plat::format("%8d ", w ? w->samples : 0u);
    case 6: return plat::format("%8d ", w ? w->durationUs : 0u);
    case 7: return plat::format("%8d ", w ? static_cast<std::uint32_t>(w->preTrigger) : 0u);
    case 8: {
        static const char* const kSync[] = {"async.", "master", " slave ", "m./sl. "};
        const auto s = w ? static_cast<std::uint32_t>(w->sync) : 0u;
        return s < 4 ? kSync[s] : "";
    }
    case 9: return ThresholdMarks(Fixed("%6.2f ", w ? w->thresholdDb : 0.0), w && w->thresholdFollows);
    case 10:
        return ThresholdMarks(plat::format("%d ", w ? static_cast<std::uint32_t>(w->thresholdAdc) : 0u),
                              w && w->thresholdFollows);
    // A peak of 1000 with 10 per unit gives 60 + 20 = 80.00. A zero peak prints 0.00 instead of
    // minus infinity.
    case 11: return Fixed("%6.2f ", peak != 0 ? 20.0 * std::log10(peak) + m : 0.0);
    // Ten times the logarithm of the mean square equals twenty times that of the root mean square:
    // energy 1000000 over 100 samples gives 40.00 plus the offset.
    case 12: return Fixed("%6.2f ", energy != 0 && n != 0 ? 10.0 * std::log10(energy / n) + m : 0.0);
    // Peak over root mean square; the unit scale cancels in the ratio, so no offset is added. Peak
    // 1000, energy 1000000 and 100 samples give 1000 / 100 = 10.00.
    case 13: return Fixed("%6.2f ", energy != 0 && n != 0 ? peak / std::sqrt(energy / n) : 0.0);
    case 14:
        // The + 1.0 inside the bracket adds 10 dB. Energy 1000000 at 1000 kHz gives 10 * (6 + 1) =
        // 70.00 plus the offset.
        return Fixed("%6.2f ", energy != 0 && rate != 0 ? 10.0 * (std::log10(energy * 1000.0 / rate) + 1.0) + m : 0.0);
    case 15: return Fixed("%6.2f ", r && r->fAsl != 0 ? 20.0 * std::log10(r->fAsl) + m : 0.0);
    case 16:
        return Fixed("%6.2f ", r && r->nZeroCrossToMax != 0
                                   ? static_cast<double>(r->nZeroCross) / r->nZeroCrossToMax : 0.0);
    case 17: return Fixed("%6.5f ", r ? r->fTheta : 0.0);
    case 18: return Fixed("%6.5f ", r && r->fTheta != 0 ? r->fThetaMean : 0.0);
    case 19: return Fixed("%6.5f ", r ? r->fFitError : 0.0);
    case 20: return Fixed("%2.2f ", w ? w->thicknessMm : 0.0);
    case 21: return Fixed("%6.f ", w ? w->recognizedDistance * 0.001 : 0.0);
    case 22: case 25: return Fixed("%2.4f ", 0.0);
    case 23: case 24: return Fixed("%2.2f ", 0.0);
    case 26: return Fixed("%6.0f ", w ? w->aeTimeUs : 0.0);
    case 27: return Fixed("%6.f ", w ? w->aeDistanceMm : 0.0);
    case 28: return Fixed("%7.2f ", w ? w->mkvPerUnit : 0.0);
    default: return {};
    }
}

// Here k picks the statistic and q the interval. Neither is checked: the caller keeps q below the
// interval count, and a k of 5 or more falls to the last case.
std::string FrameParamFormatter::IntervalValue(int k, int q, const TAG_OSC_FRAME_INFO* r)
{
    const TAG_SI_PARAMS* p = r ? &r->intervals[q] : nullptr;
    switch (k) {
    case 0: return Fixed("%6.0f ", p ? p->nSiPeak : 0.0);
    case 1: return Fixed("%6.2f ", p ? p->fSiMean : 0.0);
    case 2:
        return Fixed("%6.2f ", p && p->fSiMean != 0 ? std::abs(static_cast<double>(p->nSiPeak)) / std::abs(p->fSiMean)
                                                    : 0.0);
    case 3: return Fixed("%6.2f ", p ? p->fSiEnergyPercent : 0.0);
    case 4: return Fixed("%9.3f ", p ? p->nSiPeakFreq * 0.001 : 0.0);
    default: return Fixed("%5.3f ", p ? p->nSiEntropy * 0.001 : 0.0);
    }
}

// Walks the columns in table order and returns 1 even when no column was written. For a single
// column, a given names text receives just the name and the call ends there, with no value
// formatted.
int FrameParamFormatter::GetNameParam(std::uint32_t column, std::string* names, std::string* values,
                                      const TAG_OSC_FRAME_INFO* record, IParamRowSink* list,
                                      const TAG_PARAM_CONTEXT* context) const
{
    // The two group requests are the top values of the unsigned range, so they must be told apart
    // before the range check, which would otherwise refuse them.
    const bool single = column != kAllColumns && column != kShownColumns;
    if (single && column >= static_cast<std::uint32_t>(kDescriptors))
        return 0;
    if (!names && !values && !record && !list && !context) {
        if (m_pPrompt)
            m_pPrompt->messageBox(Text(20055), std::string(), plat::MB_OK);
        return 0;
    }
    // Both texts are replaced, not appended to. A call refused above leaves them untouched.
    if (names)
        names->clear();
    if (values)
        values->clear();
    const TAG_PARAM_CONTEXT ctx = context ? *context : TAG_PARAM_CONTEXT{};
    const bool all = column == kAllColumns;
    int number = 1;
    // A single column of 29 or more skips this loop and is handled by the interval loop.
    const int first = single ? static_cast<int>(column) : 0;
    for (int j = first; j < kFixedColumns; ++j) {
        if (single && names) {
            *names = ColumnName(j);
            return 1;
        }
        // A single column is judged like a shown one: if it is hidden, its value stays out of the
        // values text, though a list still gets the cell.
        const bool written = Emits(all ? kAllColumns : kShownColumns, j, ctx);
        std::string name = ColumnName(j);
        if (j == 1)
            name += TimeSuffix(ctx.startTime);
        AddParamText(FixedValue(j, record, ctx, list != nullptr), name, written, ctx.listRow, j, j == 0 ? 1 : number,
                     names, values, list);
        // The row exists only after cell 0 was inserted by the call above, so its frame index is
        // attached here and not earlier.
        if (j == 0 && list && ctx.listRow != -1 && ctx.listRow != -2)
            list->setRowData(ctx.listRow, ctx.frameIndex);
        if (single)
            return 1;
        if (written)
            ++number;
    }
    // The table has cells for seven intervals, so a larger count is cut; a null pointer means
    // none.
    const int count = ctx.intervals ? std::min<int>(ctx.intervals->count, 7) : 0;
    int announced = -1;
    for (int j = kFixedColumns;; ++j) {
        // Cell 36 is 7 past the fixed columns: interval 1, statistic 1, both from 0. A single
        // statistic is taken from the first interval.
        const int q = single ? 0 : (j - kFixedColumns) / kIntervalStats;
        const int k = single ? static_cast<int>(column) - kFixedColumns : (j - kFixedColumns) % kIntervalStats;
        if (single && names) {
            *names = ColumnName(kFixedColumns + k);
            return 1;
        }
        if (j >= kTableColumns || q >= count)
            return 1;
        const bool written = Emits(all ? kAllColumns : kShownColumns, kFixedColumns + q * kIntervalStats + k, ctx);
        // The heading with the interval's edges goes out once, before its first written statistic,
        // so an interval with nothing written gets no heading. Edges are scaled by 0.001: 31500
        // prints as 31.500.
        if (names && written && announced != q) {
            announced = q;
            *names += "       " + Text(20094) + plat::format("%1i: ", q + 1) +
                      plat::format("%8.3f ... %8.3f ", ctx.intervals->begin[q] * 0.001, ctx.intervals->end[q] * 0.001) +
                      Text(20095) + '\n';
        }
        // The name comes from the descriptor shared by all intervals and carries no unit, while
        // the list cell is the interval's own.
        AddParamText(IntervalValue(k, q, record), Text(20056 + kFixedColumns + k), written, ctx.listRow,
                     single ? static_cast<int>(column) : j, number, names, values, list);
        if (single)
            return 1;
        if (written)
            ++number;
    }
}

// The single rule for which cells are written, used by both the text walk and CellValues so that
// the two agree. Any request other than kAllColumns is treated as shown columns only.
bool FrameParamFormatter::Emits(std::uint32_t request, int cell, const TAG_PARAM_CONTEXT& ctx) const
{
    const bool all = request == kAllColumns;
    const auto shown = [this](int d) { return m_pColumns && m_pColumns[d].shown != 0; };
    if (cell < kFixedColumns)
        return (all || shown(cell)) && (!NeedsParams(cell) || ctx.paramsReady);
    const int q = (cell - kFixedColumns) / kIntervalStats, k = (cell - kFixedColumns) % kIntervalStats;
    if (cell >= kTableColumns || !ctx.intervals || q >= std::min<int>(ctx.intervals->count, 7))
        return false;
    // Interval cells need computed parameters and the interval switch even for kAllColumns; only
    // the per-column and per-interval choices are bypassed.
    return ctx.paramsReady && ctx.intervalShown && (all || (shown(kFixedColumns + k) && ctx.intervals->view[q] != 0));
}

namespace {

// Cells shaped by a row sink, so that the number of every cell can be read back.
struct CellTexts : IParamRowSink {
    // Cells that are not filled stay empty, and LeadingNumber turns those into NaN.
    std::array<std::string, FrameParamFormatter::kTableColumns> cells;
    void insertRow(int, const std::string& text) override { cells[0] = text; }
    void setCell(int, int cell, const std::string& text) override
    {
        if (cell >= 0 && cell < FrameParamFormatter::kTableColumns)
            cells[static_cast<std::size_t>(cell)] = text;
    }
    // Only the cells' texts are read back here.
    void setRowData(int, int) override {}
};

// Skips padding and an opening bracket, then reads as far as a number goes: "<  12> " gives 12.
// Text without a number, such as "master", gives NaN instead of 0, so it cannot pass for a
// measured zero.
double LeadingNumber(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" <[{");
    if (start == std::string::npos)
        return std::nan("");
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin ? std::nan("") : v;
}

} // namespace

// Formats every column first and filters afterwards by the request. The caller's array must hold
// kTableColumns doubles, as each one is written.
void FrameParamFormatter::CellValues(std::uint32_t request, const TAG_OSC_FRAME_INFO& record,
                                     const TAG_PARAM_CONTEXT& ctx, double* values) const
{
    CellTexts texts;
    TAG_PARAM_CONTEXT row = ctx;
    // The caller's row may be -1 or -2, which would keep AddParamText from filling the sink; any
    // other number would do as well.
    row.listRow = 0;
    GetNameParam(kAllColumns, nullptr, nullptr, &record, &texts, &row);
    // The Time column counts seconds from the start in its text form without a list.
    texts.cells[1] = FixedValue(1, &record, row, false);
    for (int c = 0; c < kTableColumns; ++c)
        values[c] = Emits(request, c, ctx) ? LeadingNumber(texts.cells[static_cast<std::size_t>(c)]) : std::nan("");
}
