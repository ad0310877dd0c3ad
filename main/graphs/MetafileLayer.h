#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/files/MetafilePicture.h"

#include <QImage>
#include <QSize>

class GdiCanvas;

// A picture drawn once into a transparent layer the size of the canvas, and laid over the
// canvas at every later repaint while neither the picture nor its place on the canvas
// changed: a picture of millions of steps then costs one copy of the canvas's pixels per
// repaint instead of millions of primitives. The layer holds what playing the picture straight
// onto the canvas would draw. Canvases that are not images (a recording, a printer's) are
// played onto directly.
class MetafileLayer {
public:
    void Draw(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target);
    // The picture was read again: the layer no longer shows it.
    void Forget();

private:
    // What the layer's pixels depend on besides the picture: where the target's corners fall
    // on the canvas, the canvas's size and its mapping.
    struct Placement {
        GdiPoint topLeft, bottomRight;
        QSize size;
        int mapMode = 0;
        GdiPoint windowExt, viewportExt;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    const MetafilePicture* picture_ = nullptr;
    Placement placement_;
    QImage layer_;
};
