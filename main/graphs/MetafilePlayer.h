#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/files/MetafilePicture.h"

class GdiCanvas;

// Draws a picture read from a metafile onto a canvas, stretched over a rectangle in the
// canvas's logical units, the way a metafile is played into a device context: drawing starts
// from the default objects (black pen, white brush, black text on an opaque white
// background) and the canvas's own objects and modes are back when the picture is done.
class MetafilePlayer {
public:
    static void Play(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target);

private:
    MetafilePlayer(GdiCanvas& canvas, const GdiRect& bounds, const GdiRect& target);

    void Run(const MetafileCommand& command);
    GdiPoint Map(GdiPoint p) const;
    std::int32_t Length(std::int32_t length, bool alongY) const;

    GdiCanvas& canvas_;
    GdiRect bounds_;
    GdiRect target_;
};
