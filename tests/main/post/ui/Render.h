#pragma once

#include "SaveRendering.h"
#include "TempDir.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

// Renders a window as it stands into a PNG for a person to look at: into the folder that
// AE_RENDER_DIR names when set, else into the test's own folder.
inline void RenderForLooking(QWidget& widget, const TempDir& dir, const std::string& name)
{
    widget.show();
    QApplication::processEvents();
    const char* folder = std::getenv("AE_RENDER_DIR");
    const std::filesystem::path target = (folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : dir.path()) / (name + ".png");
    SaveRendering(widget, QString::fromStdString(target.string()));
}
