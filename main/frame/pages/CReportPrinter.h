#pragma once

#include "main/frame/pages/CTestReport.h"

#include <QFont>
#include <QRect>

#include <ctime>
#include <string>

class IReportSources;
class QPainter;
class QPrinter;

// Prints the test report in portrait: the text on the first page and the picture of the test
// object under it, or alone on a second page when it does not fit there.
class CReportPrinter {
public:
    CReportPrinter(IReportSources& sources, std::string systemName, QFont printFont);
    // The system's name and the print font follow the configuration and the font settings.
    void SetSystem(std::string systemName, QFont printFont);

    // The number of pages printed; 0 when the document did not start.
    int PrintJob(const CTestReport::Fields& fields, std::time_t now, QPrinter& printer);
    // Draws one page on a device of the given size; true when everything meant for it fitted.
    bool FormatReportPage(QPainter& painter, QSize pixels, QSize millimetres, const CTestReport::Fields& fields,
                          std::time_t now, QRect& page, bool secondPage);

private:
    // Draws left-aligned text from the top; its height.
    static int DrawText(QPainter& painter, const QRect& page, int top, const std::string& text);
    bool DrawPicture(QPainter& painter, const QRect& page, int top);

    IReportSources& sources_;
    std::string systemName_;
    QFont printFont_;
};
