/*
 * Measures text with Qt font metrics built from the canvas font, so that layout agrees with
 * drawing. Sizes are found in device pixels first, and MeasureText converts them to logical units
 * through the canvas extents. DeviceUnitsScope switches the canvas to pixels for its lifetime.
 */
#include "main/graphs/CanvasText.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {

QFontMetrics Metrics(const GdiCanvas& dc, const GdiFont& font)
{
    QFont qfont(QString::fromStdString(font.faceName));
    const int pixels = dc.LengthToDevice(font.height, true);
    // Qt needs a positive pixel size: height 0 gives at least 12, and a tiny font at least 1.
    qfont.setPixelSize(std::max(pixels, font.height == 0 ? 12 : 1));
    qfont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    qfont.setItalic(font.italic);
    return QFontMetrics(qfont);
}

} // namespace

GdiPoint MeasureTextPixels(const GdiCanvas& dc, const GdiFont& font, const std::string& utf8)
{
    const QFontMetrics metrics = Metrics(dc, font);
    return {metrics.horizontalAdvance(QString::fromStdString(utf8)), metrics.height()};
}

GdiPoint MeasureText(const GdiCanvas& dc, const GdiFont& font, const std::string& utf8)
{
    const GdiPoint size = MeasureTextPixels(dc, font, utf8);
    if (dc.GetMapMode() != MM_ANISOTROPIC)
        return size;
    const GdiPoint we = dc.GetWindowExt();
    const GdiPoint ve = dc.GetViewportExt();
    // 50 pixels in a viewport of 500 over 2047 units give 204. A mirrored axis has a negative
    // extent, hence the absolute value.
    return {static_cast<std::int32_t>(std::llabs(std::int64_t{size.x} * we.x / ve.x)),
            static_cast<std::int32_t>(std::llabs(std::int64_t{size.y} * we.y / ve.y))};
}

GdiRect TextBox(const GdiCanvas& dc, const GdiFont& font, GdiPoint at, unsigned align, const std::string& utf8)
{
    const QFontMetrics metrics = Metrics(dc, font);
    const int width = metrics.horizontalAdvance(QString::fromStdString(utf8));
    const GdiPoint p = dc.LPtoDP(at);
    int left = p.x;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole mask is compared.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        left -= width;
    int top = p.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= metrics.ascent();
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        top -= metrics.height();
    return {left, top, left + width, top + metrics.height()};
}

DeviceUnitsScope::DeviceUnitsScope(GdiCanvas& dc) : dc_(dc), mode_(dc.GetMapMode())
{
    // Taken before the mode changes: with the window origin zeroed, this pixel alone restores the
    // offset.
    viewportOrg_ = dc.LPtoDP({0, 0});
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
}

DeviceUnitsScope::~DeviceUnitsScope()
{
    dc_.SetMapMode(mode_);
    dc_.SetViewportOrg(viewportOrg_.x, viewportOrg_.y);
}
