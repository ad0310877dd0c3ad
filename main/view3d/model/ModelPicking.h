#pragma once

#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/SceneView.h"

#include <optional>

// Which point of the model lies under a point of the view: the view ray through the point is
// cut with the model's surfaces (shell, heads, disc, sphere) and the nearest cut is turned back
// into scheme coordinates, the inverse of the model's mappings. Works for every rotation and
// zoom, since it uses the very matrices the view draws with.
class ModelPicking {
public:
    struct Hit {
        Vec3 point;                       // on the model
        ModelGeometry::Part part = ModelGeometry::Part::Shell;
        // Scheme coordinates less the origin shift (vessel, bottom, cone), or longitude and
        // latitude in radians (sphere).
        double x = 0;
        double y = 0;
    };

    // The point under client pixel (px, py) of the control (y counted downwards).
    static std::optional<Hit> Pick(const SceneView& view, const ModelGeometry& geometry, double px, double py);
    // The same along a ray in model coordinates.
    static std::optional<Hit> PickRay(const ModelGeometry& geometry, const ViewTransform::Ray& ray);
    // The window point (GL convention) of a client pixel's centre.
    static std::pair<double, double> ClientToWindow(const SceneView& view, double px, double py);
};
