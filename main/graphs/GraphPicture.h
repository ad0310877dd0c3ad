#pragma once

#include "main/graphs/MetafileLayer.h"
#include "main/graphs/files/MetafilePicture.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The picture a graph shows under its curves, read from the file its settings name. The file
// is read again only when the name, its time or its size changed, so a repaint costs no disk
// read; a file that can't be read shows nothing. Drawn through a layer, a repaint costs no
// replay of the picture's steps either while its place on the canvas stays.
class GraphPicture {
public:
    // The picture to draw, or null when the settings show none or the file can't be read.
    const MetafilePicture* Get(const GraphSettings& settings);
    // Draws the picture Get gave last, stretched over the target (logical units).
    void Draw(GdiCanvas& canvas, const GdiRect& target);
    // Height over width of the picture's bounds; 1.0 when it has no width.
    static double AspectRatio(const MetafilePicture& picture);

private:
    std::string path_;
    std::filesystem::file_time_type time_{};
    std::uintmax_t size_ = 0;
    std::optional<MetafilePicture> picture_;
    MetafileLayer layer_;
};
