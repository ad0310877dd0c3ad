#include "main/frame/pages/CGraphPrinter.h"

#include "main/frame/pages/IPrintLegend.h"
#include "main/frame/pages/IPrintWindow.h"
#include "common/RoundToInt.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// Device pixels a window keeps clear at its slot's left and top for the lines drawn there.
constexpr int kLineRoom = 1;

QColor FromColorRef(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

void DrawLine(QPainter& painter, const QRect& band, const std::string& text, Qt::Alignment align)
{
    painter.drawText(band, static_cast<int>(align | Qt::AlignTop | Qt::TextSingleLine), QString::fromStdString(text));
}

} // namespace

CGraphPrinter::CGraphPrinter(IPrintLegend& legend, std::string systemName, QFont printFont)
    : legend_(legend), systemName_(std::move(systemName)), printFont_(std::move(printFont))
{
}

void CGraphPrinter::SetSystem(std::string systemName, QFont printFont)
{
    systemName_ = std::move(systemName);
    printFont_ = std::move(printFont);
}

bool CGraphPrinter::SheetHasGraph(const std::vector<IPrintWindow*>& windows, std::size_t first, int graphsPerPage)
{
    int seen = 0;
    for (std::size_t i = first; i < windows.size() && seen < graphsPerPage; ++i) {
        if (!windows[i])
            continue;
        ++seen;
        if (!windows[i]->IsTableWindow())
            return true;
    }
    return false;
}

int CGraphPrinter::PrintGraphs(const Sheet& sheet, const std::vector<IPrintWindow*>& windows, QPrinter& printer)
{
    const int perPage = sheet.graphsPerPage == 2 || sheet.graphsPerPage == 4 ? sheet.graphsPerPage : 1;
    printer.setPageOrientation(perPage == 2 ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(QString::fromStdString(systemName_ + "output"));
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QSize pixels(printer.width(), printer.height());
    const QSize millimetres(printer.widthMM(), printer.heightMM());
    std::array<QRect, 4> rects;
    int k = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i])
            continue;
        if (k % perPage == 0) {
            if (k > 0)
                printer.newPage();
            LayoutPrintPage({perPage, sheet.header, sheet.footer}, painter, pixels, millimetres, rects,
                            SheetHasGraph(windows, i, perPage));
        }
        painter.save();
        // Inside its slot, clear of the sheet's frame and dividing lines: a window drawn over
        // them hid them, and only the empty slots of a last sheet showed theirs. The lines run
        // along a slot's left and top pixels (the frame's right and bottom edges lie just
        // outside the slots).
        const QRect slot = rects[static_cast<std::size_t>(k % perPage)];
        windows[i]->Draw(painter, slot.adjusted(kLineRoom, kLineRoom, 0, 0), true);
        painter.restore();
        ++k;
    }
    painter.end();
    return 1;
}

void CGraphPrinter::LayoutPrintPage(const Sheet& sheet, QPainter& painter, QSize pixels, QSize millimetres,
                                    std::array<QRect, 4>& rects, bool legend)
{
    const int h = millimetres.width() > 0 ? pixels.width() / millimetres.width() : 1;
    const int v = millimetres.height() > 0 ? pixels.height() / millimetres.height() : 1;
    const int perPage = sheet.graphsPerPage;
    // Left, top, right, bottom as the sheet's layout computes them (right and bottom
    // exclusive, as device rectangles are).
    int left = perPage == 2 ? 15 * h : 5 * h;
    int top = perPage == 2 ? 5 * v : 15 * v;
    int right = pixels.width() - 5 * h;
    int bottom = pixels.height() - 5 * v;
    const QFontMetrics deviceMetrics(painter.font(), painter.device());
    const int tmHeight = deviceMetrics.height();
    const int tmAveCharWidth = deviceMetrics.averageCharWidth();
    QRect page(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (legend && !legend_.IsRMSOff())
        DrawLegend(painter, page);
    left = page.left();

    const QFont previous = painter.font();
    painter.setFont(printFont_);
    // Measured as drawn: a print font that leaves its size to the system takes the painter's.
    const int printHeight = painter.fontMetrics().height();
    const QRect topLine(left, top, right - left, printHeight);
    const QRect bottomLine(left, bottom - printHeight, right - left, printHeight);
    if (!sheet.header.empty())
        DrawLine(painter, topLine, sheet.header, Qt::AlignHCenter);
    if (!sheet.footer.empty())
        DrawLine(painter, bottomLine, sheet.footer, Qt::AlignHCenter);
    DrawLine(painter, bottomLine, systemName_, Qt::AlignRight);
    painter.setFont(previous);

    // The frame stays clear of the header and footer lines, whichever of the two fonts is
    // taller: a window drawn over a line in a taller print font would cut its letters.
    const int lineBand = std::max(tmHeight, printHeight);
    top += lineBand;
    bottom -= lineBand;
    left += tmAveCharWidth;
    right -= tmAveCharWidth;
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    const int midY = top + (bottom - top) / 2;
    const int midX = left + (right - left) / 2;
    if (perPage >= 2)
        painter.drawLine(left, midY, right - 1, midY);
    if (perPage == 4)
        painter.drawLine(midX, top, midX, bottom - 1);
    const QRect whole(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (perPage == 1) {
        rects[0] = whole;
    } else if (perPage == 2) {
        rects[0] = QRect(QPoint(left, top), QPoint(right - 1, midY - 1));
        rects[1] = QRect(QPoint(left, midY), QPoint(right - 1, bottom - 1));
    } else {
        rects[0] = QRect(QPoint(left, top), QPoint(midX - 1, midY - 1));
        rects[1] = QRect(QPoint(midX, top), QPoint(right - 1, midY - 1));
        rects[2] = QRect(QPoint(left, midY), QPoint(midX - 1, bottom - 1));
        rects[3] = QRect(QPoint(midX, midY), QPoint(right - 1, bottom - 1));
    }
}

void CGraphPrinter::DrawLegend(QPainter& painter, QRect& page)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const int tmHeight = metrics.height();
    const int columnRight = page.left() + 4 * tmHeight;
    const int step = RoundToInt(tmHeight * 1.3);
    int lineTop = page.top() + tmHeight;
    for (int channel = 0; channel < legend_.MaxChannel(); ++channel) {
        if (!legend_.IsShowedChannel(channel))
            continue;
        painter.drawText(QRect(page.left(), lineTop, 4 * tmHeight, tmHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(legend_.ChannelName(channel)));
        painter.setBrush(FromColorRef(legend_.ChannelColor(channel)));
        painter.drawRect(QRect(QPoint(columnRight - tmHeight, lineTop), QPoint(columnRight, lineTop + tmHeight)));
        painter.setBrush(Qt::NoBrush);
        lineTop += step;
    }
    page.setLeft(page.left() + 4 * tmHeight);
}
