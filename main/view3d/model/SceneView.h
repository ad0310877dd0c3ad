#pragma once

#include "main/view3d/model/ViewTransform.h"

// How a 3-D view looks at its model: the model kind and its flag, the rotation angles and
// their defaults, the zoom, the view centre, the field of view, the model's size and extents,
// and the control's size with its scroll bars. It builds the same matrices for the window,
// for off-screen images and for picking.
class SceneView {
public:
    struct Angles {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    // Twice atan(1.1 / 20) in degrees: the unit sphere 20 units away fills the height / 1.1.
    static double DefaultFieldOfView();
    // An angle in [0, 360).
    static double Wrap(double degrees);

    // Stores kind and flag and sets the default and current angles for them.
    void SetModelKind(int kind, int flag);
    int Kind() const { return kind_; }
    int Flag() const { return flag_; }
    bool Axial() const;
    // Axial kinds with the flag: the view's height, not its width, is the model's reference.
    bool HeightReference() const;

    const Angles& Current() const { return angles_; }
    const Angles& Defaults() const { return defaults_; }
    void SetCurrent(Angles a);
    void AddSteps(double dx, double dy, double dz);

    // The control's client size and the scroll bars' width; the GL area is what the bars leave.
    void SetControlSize(int width, int height, int bar);
    int ControlWidth() const { return width_; }
    int ControlHeight() const { return height_; }
    int Bar() const { return bar_; }
    int GlWidth() const { return width_ - bar_; }
    int GlHeight() const { return height_ - bar_; }

    ViewTransform::Viewport ScreenViewport() const;
    // The projection for a drawing area of w x h pixels.
    Matrix4 ProjectionFor(int w, int h) const;
    Matrix4 ModelView() const;
    ViewTransform Screen() const;
    // An off-screen image of w x h pixels; the drawing starts `lowerEdge` pixels above its
    // lower edge.
    ViewTransform Offscreen(int w, int h, int lowerEdge) const;

    // Zoom factor (the part of the half-extent shown), view centre and field of view.
    double zoom = 1.0;
    double centreX = 0;
    double centreY = 0;
    double fieldOfView = DefaultFieldOfView();
    double nearPlane = 1.0;
    double farPlane = 30.0;
    // The normalised length of the model, or the box's diagonal.
    double modelSize = 1.0;
    double halfExtent = 1.0;
    double boxX = 319.0;
    double boxY = 319.0;
    double boxZ = 319.0;

private:
    int kind_ = 0;
    int flag_ = 0;
    Angles angles_;
    Angles defaults_;
    int width_ = 20;
    int height_ = 20;
    int bar_ = 0;
};
