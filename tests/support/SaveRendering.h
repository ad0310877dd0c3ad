#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

// Where a test's renderings go for a person to look at: the folder that AE_RENDER_DIR names
// (made when missing), else a folder of this test run's own, removed when the run ends. Never
// a fixed name under /tmp, so that two runs side by side cannot overwrite each other's files.
inline QString RenderPath(const QString& name)
{
    static const QString folder = [] {
        const QString chosen = qEnvironmentVariable("AE_RENDER_DIR");
        if (!chosen.isEmpty()) {
            QDir().mkpath(chosen);
            return chosen;
        }
        static QTemporaryDir own;
        return own.path();
    }();
    return folder + QLatin1Char('/') + name;
}

// Renders a widget as it stands into a PNG file, for a person to look at after the test.
inline void SaveRendering(QWidget& widget, const QString& path)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    image.save(path);
}
