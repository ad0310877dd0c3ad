/*
 * Holds one row per channel in four parallel vectors and draws the shown rows as a legend. Add()
 * extends all four together and RemoveAll() empties them together, so one index fits each of them.
 * Draw() collects the shown indexes, then writes coloured text for print or filled boxes for the
 * screen, taking each row's wording from RowText(). It puts back the canvas's font, background
 * mode, text colour and brush at the end.
 */
#include "main/graphs/CLineLegend.h"

#include "main/graphs/CanvasText.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/IGraphViewKernel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Blank text has no first character to keep, and substr() would throw on npos.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The printed legend's place and the right edge of the print mapping, logical units.
constexpr int kPrintLeft = 1490;
constexpr int kPrintRight = 2047;
// What a moved row keeps free before that edge: a letter's breadth.
constexpr int kPrintMargin = 20;

void CheckIndex(int index, std::size_t size)
{
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::out_of_range("legend line index");
}

} // namespace

bool CLineLegend::Add(std::int32_t channel, bool shown)
{
    channels_.push_back(channel);
    shown_.push_back(shown ? 1 : 0);
    // Zero in both amplitudes marks a row as not measured until SetValues() fills them.
    microvolts_.push_back(0);
    decibels_.push_back(0);
    return true;
}

int CLineLegend::SetShown(int index, bool shown)
{
    CheckIndex(index, shown_.size());
    shown_[index] = shown ? 1 : 0;
    return index;
}

int CLineLegend::SetValues(int index, double microvolts, double decibels)
{
    CheckIndex(index, microvolts_.size());
    microvolts_[index] = microvolts;
    decibels_[index] = decibels;
    return index;
}

void CLineLegend::RemoveAll()
{
    channels_.clear();
    shown_.clear();
    microvolts_.clear();
    decibels_.clear();
}

COLORREF CLineLegend::ContrastColor(int index, const IGraphDrawObjects& objects) const
{
    CheckIndex(index, channels_.size());
    const COLORREF c = objects.OscColor(static_cast<unsigned>(channels_[index]));
    // Each colour part goes to the far end of its range: up to 127 becomes 255, from 128 on it
    // becomes 0. RGB(200, 100, 0) thus gives RGB(0, 255, 255).
    const auto flip = [](unsigned v) { return v <= 127.5 ? 255u : 0u; };
    return RGB(flip(GetRValue(c)), flip(GetGValue(c)), flip(GetBValue(c)));
}

std::string CLineLegend::RowText(int index, bool print, const Context& context) const
{
    const std::string name = Trimmed(context.kernel.ChannelName(channels_[index]));
    // Without amplitudes the row is just the name, padded to four characters; one value other than
    // zero is enough for the full row.
    if (decibels_[index] == 0 && microvolts_[index] == 0)
        return plat::format(print ? "%-4s" : " %-4s", name);
    return plat::format(context.strings.get(kRowText), name, decibels_[index], microvolts_[index]);
}

void CLineLegend::Draw(const GdiRect& rect, GdiCanvas& dc, bool print, const Context& context)
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] != 0)
            rows.push_back(static_cast<int>(i));
    const GdiFont oldFont = dc.SelectFont(context.objects.Font(print ? 3 : 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    if (print) {
        int y = 0;
        for (int row : rows) {
            dc.SetTextColor(context.objects.OscColor(static_cast<unsigned>(channels_[row])));
            const std::string text = RowText(row, true, context);
            // A row with its amplitudes runs past the drawing's right edge from the legend's
            // place, and its unit was cut off: such a row moves left until it ends inside.
            const int width = std::abs(MeasureText(dc, context.objects.Font(3), text).x);
            // A text 400 wide stays at 1490, since 2047 - 20 - 400 = 1627 lies further right. One
            // 600 wide starts at 1427, and one wider than 2027 starts at 0.
            dc.TextOut(std::max(0, std::min(kPrintLeft, kPrintRight - kPrintMargin - width)), y, text);
            y -= 60;
        }
    } else if (!rows.empty()) {
        // One sample row with large amplitudes fixes the size for all boxes, so their width
        // doesn't change with the measured values.
        const std::string sample = plat::format(context.strings.get(kRowText),
                                                Trimmed(context.kernel.ChannelName(0)), 100.0,
                                                9999.900390625);
        const GdiPoint size = MeasureText(dc, context.objects.Font(0), sample);
        GdiRect box{rect.right - size.x - 2, rect.top + 2, rect.right - 2, rect.top + 2 + size.y + 4};
        const GdiBrush oldBrush = dc.brush();
        for (int row : rows) {
            dc.SelectBrush(context.objects.ChannelBrush(static_cast<unsigned>(channels_[row])));
            dc.SetTextColor(ContrastColor(row, context.objects));
            dc.Rectangle(box.left, box.top, box.right, box.bottom);
            dc.TextOut(box.left, box.top, RowText(row, false, context));
            // Ends up as the box of the lowest row drawn, not the whole legend; printing or an
            // empty legend leaves the former box.
            lastBox_ = box;
            // Boxes are four units taller than the step, so each covers the foot of the one above:
            // with a text height of 16 and rect.top 0 they span 2 to 22, then 18 to 38.
            box.top += size.y;
            box.bottom += size.y;
        }
        dc.SelectBrush(oldBrush);
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}
