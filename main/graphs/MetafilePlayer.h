#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/files/MetafilePicture.h"

#include <vector>

class GdiCanvas;

// Draws a picture read from a metafile onto a canvas, stretched over a rectangle in the
// canvas's logical units, the way a metafile is played into a device context: drawing starts
// from the default objects (black pen, white brush, black text on an opaque white
// background) and the canvas's own objects and modes are back when the picture is done.
// Mapped co-ordinates and lengths are held within ±2^28, so a shape far off the picture
// stays far off the canvas instead of wrapping round onto it.
class MetafilePlayer {
public:
    static void Play(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target);

private:
    MetafilePlayer(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target);

    void Run(const MetafileStep& step);
    GdiPoint Map(GdiPoint p) const;
    std::int32_t Length(std::int32_t length, bool alongY) const;

    GdiCanvas& canvas_;
    const MetafilePicture& picture_;
    // One axis from the picture's bounds onto the target.
    struct Axis {
        double from, fromSpan, to, toSpan;
        double Map(std::int32_t v) const;
    };

    Axis x_{}, y_{};
    std::vector<GdiPoint> mapped_;
};
