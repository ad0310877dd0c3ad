#include "main/graphs/CanvasText.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstdlib>

GdiPoint MeasureText(const GdiCanvas& dc, const GdiFont& font, const std::string& utf8)
{
    QFont qfont(QString::fromStdString(font.faceName));
    const int pixels = dc.LengthToDevice(font.height, true);
    qfont.setPixelSize(std::max(pixels, font.height == 0 ? 12 : 1));
    qfont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    qfont.setItalic(font.italic);
    const QFontMetrics metrics(qfont);
    const int w = metrics.horizontalAdvance(QString::fromStdString(utf8));
    const int h = metrics.height();
    if (dc.GetMapMode() != MM_ANISOTROPIC)
        return {w, h};
    const GdiPoint we = dc.GetWindowExt();
    const GdiPoint ve = dc.GetViewportExt();
    return {static_cast<std::int32_t>(std::llabs(std::int64_t{w} * we.x / ve.x)),
            static_cast<std::int32_t>(std::llabs(std::int64_t{h} * we.y / ve.y))};
}

DeviceUnitsScope::DeviceUnitsScope(GdiCanvas& dc) : dc_(dc), mode_(dc.GetMapMode())
{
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
