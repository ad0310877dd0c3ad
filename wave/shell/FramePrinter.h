#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <functional>

#include "common/ui/CPrintSettings.h"

class QPainter;
class QPagedPaintDevice;
class QWidget;

// The pages of one print job: one, two or four graphs per page (two per page in portrait,
// otherwise landscape), a frame around the page, the header at the top, the footer and the
// program's title at the bottom.
class FramePrinter {
public:
    using Render = std::function<void(QWidget* window, QPainter& painter, const QRect& target)>;

    // Draws the page's frame and texts and returns the graph rectangles (the first 1, 2 or
    // 4 are used). Sizes in device units; unitsPerMmX/Y as the printer reports them.
    static std::array<QRect, 4> LayoutPrintPage(QPainter& painter, const QSize& page, int unitsPerMmX,
                                                int unitsPerMmY, const CPrintSettings& settings,
                                                const QString& title);

    // One copy of every window set in settings.windows as one job. False when the job cannot
    // start.
    // The device is a printer, or a PDF writer.
    static bool PrintPages(QPagedPaintDevice& printer, const CPrintSettings& settings, const QString& title,
                           const Render& render);
};
