/*
 * Caches a played picture as a transparent image and lays it over image canvases, replaying only
 * when the picture's address, its placement or the layer itself no longer fits. Other canvases get
 * the picture played directly.
 */
#include "main/graphs/MetafileLayer.h"

#include "common/ui/ImageCanvas.h"
#include "main/graphs/MetafilePlayer.h"

void MetafileLayer::Forget()
{
    picture_ = nullptr;
    layer_ = QImage();
}

void MetafileLayer::Draw(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target)
{
    auto* image = dynamic_cast<ImageCanvas*>(&canvas);
    if (!image) {
        MetafilePlayer::Play(canvas, picture, target);
        return;
    }
    const Placement placement{canvas.LPtoDP({target.left, target.top}),
                              canvas.LPtoDP({target.right, target.bottom}),
                              image->image().size(),
                              canvas.GetMapMode(),
                              canvas.GetWindowExt(),
                              canvas.GetViewportExt()};
    // The picture is compared by address only, so new contents at the same address need Forget()
    // first. The origins are not in the placement themselves, but moving one shifts the corners in
    // device units.
    if (picture_ != &picture || placement_ != placement || layer_.isNull()) {
        ImageCanvas layer(placement.size, ImageCanvas::Transparent{});
        // The layer takes over the canvas's whole mapping so that target means the same pixels on
        // both.
        layer.SetMapMode(canvas.GetMapMode());
        layer.SetWindowOrg(canvas.GetWindowOrg().x, canvas.GetWindowOrg().y);
        layer.SetWindowExt(canvas.GetWindowExt().x, canvas.GetWindowExt().y);
        layer.SetViewportOrg(canvas.GetViewportOrg().x, canvas.GetViewportOrg().y);
        layer.SetViewportExt(canvas.GetViewportExt().x, canvas.GetViewportExt().y);
        MetafilePlayer::Play(layer, picture, target);
        layer_ = layer.image();
        picture_ = &picture;
        placement_ = placement;
    }
    image->drawImage(QPoint(0, 0), layer_);
}
