#pragma once

#include <QFont>
#include <QRect>

#include <array>
#include <string>
#include <vector>

class IPrintLegend;
class IPrintWindow;
class QPainter;
class QPrinter;

// Prints graph windows one, two or four to a sheet: each sheet framed, with the header and
// footer lines, the system's name in the lower right corner and, when a graph is on the
// sheet, the legend of the channels shown. Two graphs a sheet print portrait, one and four
// landscape.
class CGraphPrinter {
public:
    struct Sheet {
        int graphsPerPage = 1;
        std::string header;
        std::string footer;
    };

    CGraphPrinter(IPrintLegend& legend, std::string systemName, QFont printFont);
    // The system's name and the print font follow the configuration and the font settings.
    void SetSystem(std::string systemName, QFont printFont);

    // One copy of the windows (in print order; null entries skipped) as one job. 1 when the
    // job was sent, 0 when it did not start.
    int PrintGraphs(const Sheet& sheet, const std::vector<IPrintWindow*>& windows, QPrinter& printer);
    // Draws the frame of one sheet with its texts and legend on a device of the given size
    // (pixels, and millimetres for the pixels-per-millimetre factors) and gives the
    // rectangles the windows are drawn in.
    void LayoutPrintPage(const Sheet& sheet, QPainter& painter, QSize pixels, QSize millimetres,
                         std::array<QRect, 4>& rects, bool legend);
    // Whether the sheet starting at window `first` holds a graph (a window without the table
    // flag) among its windows.
    static bool SheetHasGraph(const std::vector<IPrintWindow*>& windows, std::size_t first, int graphsPerPage);

private:
    void DrawLegend(QPainter& painter, QRect& page);

    IPrintLegend& legend_;
    std::string systemName_;
    QFont printFont_;
};
