/*
 * Lays out the test report and paints it through a QPainter. PrintJob asks FormatReportPage for
 * the first page, and a false result, meaning that the picture found no room below the text, leads
 * to a second call for the picture alone. Within a page a running top coordinate moves down by the
 * height of what was drawn, and DrawPicture gets what is left.
 */
#include "main/frame/pages/CReportPrinter.h"

#include "main/frame/pages/IPrintWindow.h"
#include "main/frame/pages/IReportSources.h"
#include "common/RoundToInt.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

CReportPrinter::CReportPrinter(IReportSources& sources, std::string systemName, QFont printFont)
    : sources_(sources), systemName_(std::move(systemName)), printFont_(std::move(printFont))
{
}

void CReportPrinter::SetSystem(std::string systemName, QFont printFont)
{
    systemName_ = std::move(systemName);
    printFont_ = std::move(printFont);
}

int CReportPrinter::PrintJob(const CTestReport::Fields& fields, std::time_t now, QPrinter& printer)
{
    // Set before painting begins and before the size is read, so that the first page and its
    // measurements are portrait.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString::fromStdString(systemName_ + "protocol"));
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QSize pixels(printer.width(), printer.height());
    const QSize millimetres(printer.widthMM(), printer.heightMM());
    QRect page;
    int pages = 1;
    // The text is already painted when this returns false, so the second call must leave it out.
    if (!FormatReportPage(painter, pixels, millimetres, fields, now, page, false)) {
        printer.newPage();
        FormatReportPage(painter, pixels, millimetres, fields, now, page, true);
        pages = 2;
    }
    painter.end();
    return pages;
}

int CReportPrinter::DrawText(QPainter& painter, const QRect& page, int top, const std::string& text)
{
    const QRect band(page.left(), top, page.width(), page.bottom() - top);
    // Without a word-wrap flag, lines break only where the text has line ends, and the bounding
    // height covers them all. An empty text paints nothing and leaves this null with height 0, so
    // an empty comment takes up just the line the caller adds.
    QRect drawn;
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text), &drawn);
    return drawn.height();
}

bool CReportPrinter::FormatReportPage(QPainter& painter, QSize pixels, QSize millimetres,
                                      const CTestReport::Fields& fields, std::time_t now, QRect& page,
                                      bool secondPage)
{
    // Whole pixels per millimetre, with 1 for a device that reports no size, which avoids dividing
    // by zero. For 4960 pixels on 210 mm this is 23, so the page runs from 345 to 4844 and is 4500
    // wide.
    const int px = millimetres.width() > 0 ? pixels.width() / millimetres.width() : 1;
    const int py = millimetres.height() > 0 ? pixels.height() / millimetres.height() : 1;
    page = QRect(QPoint(15 * px, 5 * py), QPoint(pixels.width() - 5 * px - 1, pixels.height() - 5 * py - 1));
    const QFont previous = painter.font();
    painter.setFont(printFont_);
    // Measured for the painter's device, so that the line height matches its resolution.
    const int h = QFontMetrics(printFont_, painter.device()).height();
    int top = page.top();
    if (!secondPage) {
        painter.drawText(QRect(page.left(), top, page.width(), h), Qt::AlignHCenter | Qt::TextSingleLine,
                         "TEST REPORT");
        top += 2 * h;
        top += DrawText(painter, page, top, "Object of control: " + fields.object);
        top += DrawText(painter, page, top, fields.comment) + h;
        top += DrawText(painter, page, top, "Name of operator: " + fields.operatorName) + h;
        top += DrawText(painter, page, top, "Control results: \n" + sources_.ReportDefects(false));
        DrawText(painter, page, top, "Date of control: " + CTestReport::ControlDate(fields.start));
        top += h;
        DrawText(painter, page, top,
                 "Date of report: " + CTestReport::ReportDate(now) + "                             Sign:");
        top += 2 * h;
    }
    const bool fitted = DrawPicture(painter, page, top);
    painter.setFont(previous);
    return fitted;
}

bool CReportPrinter::DrawPicture(QPainter& painter, const QRect& page, int top)
{
    QSize client;
    IPrintWindow* picture = sources_.PictureWindow(client);
    // Having no picture counts as fitted, otherwise PrintJob would add an empty page. The width
    // test also protects the division below.
    if (!picture || client.width() <= 0)
        return true;
    const int width = page.right() + 1 - page.left();
    // Keeps the window's proportions at full page width: 800 by 600 on a width of 4500 gives a
    // height of 3375.
    const int height = RoundToInt(static_cast<double>(width) * client.height() / client.width());
    // QRect::bottom() is the last row inside the page, hence the + 1: a picture ending exactly on
    // that row still fits.
    if (top + height > page.bottom() + 1)
        return false;
    // Draw may change the painter's state, which the caller goes on using.
    painter.save();
    picture->Draw(painter, QRect(page.left(), top, width, height), true);
    painter.restore();
    return true;
}
