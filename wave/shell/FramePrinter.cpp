/*
 * Prints a list of windows, one, two or four to a page, on a printer or PDF device. PrintPages
 * sets up the device and asks LayoutPrintPage for the graph rectangles at the start of each page;
 * that call also draws the header, footer and title. The caller's Render function draws each
 * window into its rectangle, and DrawRules goes over the lines again before the page is left.
 */
#include "wave/shell/FramePrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// Right and bottom are exclusive, while QRect built from two points includes both, hence the 1
// taken off. Edges 0 and 10 give a width of 10, and neighbours can share an edge value without
// overlapping.
QRect FromEdges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// The border of the graph area and, with two or four graphs a page, the middle lines where
// the graphs meet, from the graph rectangles of the page. The lines are a third of a
// millimetre wide, so that they show on paper.
void DrawRules(QPainter& painter, const std::array<QRect, 4>& rects, int perPage, int unitsPerMm)
{
    const QRect area = perPage == 4 ? rects[0].united(rects[3]) : perPage == 2 ? rects[0].united(rects[1]) : rects[0];
    const int left = area.left(), top = area.top();
    // Turns the inclusive edges back into exclusive ones.
    const int right = area.right() + 1, bottom = area.bottom() + 1;
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(1, unitsPerMm / 3)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(left, top, right - left, bottom - top));
    if (perPage == 2 || perPage == 4) {
        const int midY = (perPage == 2 ? rects[1] : rects[2]).top();
        painter.drawLine(left, midY, right, midY);
    }
    if (perPage == 4) {
        const int midX = rects[1].left();
        painter.drawLine(midX, top, midX, bottom);
    }
    painter.restore();
}

} // namespace

// Here x and y are device units per millimetre. The wide margin of 15 mm is on the left with two
// graphs and at the top otherwise; the other sides have 5 mm. The graphs are then inset by one
// line height above and below and one average character width at the sides, which leaves room for
// the texts.
std::array<QRect, 4> FramePrinter::LayoutPrintPage(QPainter& painter, const QSize& page, int x, int y,
                                                   const CPrintSettings& settings, const QString& title)
{
    const bool two = settings.graphsPerPage == 2;
    const int left = two ? 15 * x : 5 * x;
    const int top = two ? 5 * y : 15 * y;
    const int right = page.width() - 5 * x;
    const int bottom = page.height() - 5 * y;
    const QRect outer = FromEdges(left, top, right, bottom);

    if (!settings.header.empty())
        painter.drawText(outer, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(settings.header));
    if (!settings.footer.empty())
        painter.drawText(outer, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         QString::fromStdString(settings.footer));
    painter.drawText(outer, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, title);

    // Measured for the painter's device, since the same font has other pixel sizes on screen.
    const QFontMetrics metrics(painter.font(), painter.device());
    const int ch = metrics.height();
    const int cw = metrics.averageCharWidth();
    const int gl = left + cw, gt = top + ch, gr = right - cw, gb = bottom - ch;
    const int midY = gt + (gb - gt) / 2;
    const int midX = gl + (gr - gl) / 2;
    std::array<QRect, 4> rects{};
    switch (settings.graphsPerPage) {
    case 2:
        rects[0] = FromEdges(gl, gt, gr, midY);
        rects[1] = FromEdges(gl, midY, gr, gb);
        break;
    case 4:
        rects[0] = FromEdges(gl, gt, midX, midY);
        rects[1] = FromEdges(midX, gt, gr, midY);
        rects[2] = FromEdges(gl, midY, midX, gb);
        rects[3] = FromEdges(midX, midY, gr, gb);
        break;
    default:
        rects[0] = FromEdges(gl, gt, gr, gb);
        break;
    }
    DrawRules(painter, rects, settings.graphsPerPage, x);
    return rects;
}

bool FramePrinter::PrintPages(QPagedPaintDevice& printer, const CPrintSettings& settings, const QString& title,
                              const Render& render)
{
    const int perPage = settings.graphsPerPage == 2 || settings.graphsPerPage == 4 ? settings.graphsPerPage : 1;
    // Must come before the painter begins and before the width and height are read, as both depend
    // on the orientation.
    printer.setPageOrientation(perPage == 2 ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (auto* p = dynamic_cast<QPrinter*>(&printer))
        p->setDocName(title);
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(&printer))
        pdf->setTitle(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font("Times New Roman Cyr");
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    // Whole units per millimetre: 2970 units over 297 mm give 10. The limits of 1 prevent a
    // division by zero and margins of no width.
    const int x = std::max(1, printer.width() / std::max(1, printer.widthMM()));
    const int y = std::max(1, printer.height() / std::max(1, printer.heightMM()));
    CPrintSettings layout = settings;
    layout.graphsPerPage = perPage;
    int placed = 0;
    std::array<QRect, 4> rects{};
    // The graphs are pictures with a white ground: the lines of their page are drawn again
    // over them once the page is full, or they would be covered where the graphs meet them.
    const auto closePage = [&] { DrawRules(painter, rects, perPage, x); };
    for (QWidget* window : settings.windows) {
        // A null window takes no place on the page, since placed counts only the graphs drawn.
        if (!window)
            continue;
        // With two a page, the third graph has placed at 2 and starts a new page. The first page
        // is already open once the painter has begun, so newPage is left out there.
        if (placed % perPage == 0) {
            if (placed != 0) {
                // Has to run before newPage and before rects is replaced.
                closePage();
                printer.newPage();
            }
            rects = LayoutPrintPage(painter, QSize(printer.width(), printer.height()), x, y, layout, title);
        }
        // Keeps changes Render makes to the painter, such as font or clipping, from reaching the
        // next graph or the page texts.
        painter.save();
        render(window, painter, rects[placed % perPage]);
        painter.restore();
        ++placed;
    }
    // The last page has no successor to close it, full or not.
    if (placed != 0)
        closePage();
    painter.end();
    return true;
}
