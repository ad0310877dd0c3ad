#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Renders a widget as it stands into a PNG file, for a person to look at after the test.
inline void SaveRendering(QWidget& widget, const QString& path)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    image.save(path);
}
