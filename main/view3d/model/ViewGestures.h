#pragma once

#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelPicking.h"
#include "main/view3d/model/SceneView.h"

#include <optional>

// The arithmetic of the mouse gestures of a 3-D view: zooming onto a rubber band, grabbing the
// model and turning it so that the grabbed point follows the cursor. Points are client pixels
// of the control (y counted downwards).
class ViewGestures {
public:
    struct Band {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // What a grab holds on to: scheme coordinates (vessel, cone), latitude and longitude in
    // whole degrees (sphere) or the client point (box, bottom).
    struct Anchor {
        double x = 0;
        double y = 0;
        ModelGeometry::Part part = ModelGeometry::Part::Shell;
    };

    // Zooms onto the part of the model under the band and brings it to the middle of the view;
    // false when the band shows no part of the model (the box never zooms).
    static bool ZoomToBand(SceneView& view, const ModelGeometry& geometry, Band band);
    // Back to the whole model.
    static void ResetZoom(SceneView& view);
    // Where a grab at (px, py) holds the model; none when the point is not on it.
    static std::optional<Anchor> HitTest(const SceneView& view, const ModelGeometry& geometry, int px, int py);
    // Turns the model for a cursor at (px, py); false when nothing moved.
    static bool DragTo(SceneView& view, const ModelGeometry& geometry, Anchor& anchor, int px, int py);

private:
    static void Centre(SceneView& view, const ModelGeometry& geometry, const ModelPicking::Hit& hit);
    static bool DragAxial(SceneView& view, const ModelGeometry& geometry, Anchor& anchor, int px, int py);
};
