#pragma once

#include "main/view3d/model/Matrix4.h"

#include <optional>

// The model-view and projection matrices and the viewport of one drawing, with the two ways
// between model and window coordinates: a model point's place in the window (as gluProject
// gives it, y counted upwards from the framebuffer's lower edge) and the view ray through a
// window point, in model coordinates.
class ViewTransform {
public:
    struct Viewport {
        int x = 0;
        int y = 0;
        int width = 1;
        int height = 1;
    };
    struct Ray {
        Vec3 origin;    // on the near plane
        Vec3 direction; // towards the far plane, unit length
    };

    ViewTransform() = default;
    ViewTransform(const Matrix4& modelView, const Matrix4& projection, Viewport viewport)
        : modelView_(modelView), projection_(projection), viewport_(viewport)
    {
    }

    const Matrix4& ModelView() const { return modelView_; }
    const Matrix4& Projection() const { return projection_; }
    const Viewport& GetViewport() const { return viewport_; }

    // Window x and y and the depth (0 near .. 1 far); none behind the eye.
    std::optional<Vec3> Project(Vec3 model) const;
    // The model point at a window point and depth; none when the matrices cannot be inverted.
    std::optional<Vec3> UnProject(double windowX, double windowY, double depth) const;
    std::optional<Ray> RayAt(double windowX, double windowY) const;
    // The point in eye coordinates (after the model-view matrix).
    Vec3 ToEye(Vec3 model) const;

private:
    Matrix4 modelView_ = Matrix4::Identity();
    Matrix4 projection_ = Matrix4::Identity();
    Viewport viewport_;
};
