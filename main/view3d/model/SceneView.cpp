/*
 * Holds how the model is looked at and turns it into a viewport, a projection and a model-view
 * matrix. Screen and Offscreen combine the three into one ViewTransform, and they share ModelView
 * and ProjectionFor so that both show the same scene. Kind and flag choose the branch in nearly
 * every step, so SetModelKind has to come before the matrices are asked for; it also resets the
 * current angles.
 */
#include "main/view3d/model/SceneView.h"

#include "main/view3d/model/ModelKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double SceneView::DefaultFieldOfView()
{
    return 2.0 * std::atan(1.1 / 20.0) * 180.0 / std::numbers::pi;
}

double SceneView::Wrap(double degrees)
{
    // fmod keeps the sign of its argument, so -75 stays -75 here and becomes 285 below.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0 to stay in
    // range.
    return a >= 360.0 ? 0.0 : a;
}

void SceneView::SetModelKind(int kind, int flag)
{
    kind_ = kind;
    flag_ = flag;
    // Only the components named in a branch are written; the others keep what they held before the
    // call.
    if (kind == model_kind::SPHERE) {
        defaults_.x = -90, defaults_.z = -90;
    } else if (kind == model_kind::BOX) {
        if (flag == 0)
            defaults_.x = -75, defaults_.z = 225;
    } else if (model_kind::IsAxial(kind)) {
        if (flag != 0)
            defaults_.x = 90, defaults_.z = 180;
        else
            defaults_.y = 90, defaults_.z = -90;
    }
    // The defaults stay as written, while SetCurrent wraps the current angles: a default of -90
    // becomes a current 270.
    Angles current = defaults_;
    if (kind == model_kind::BOTTOM)
        current.x = -245, current.z = 135;
    SetCurrent(current);
}

bool SceneView::Axial() const
{
    return model_kind::IsAxial(kind_);
}

bool SceneView::HeightReference() const
{
    return kind_ == model_kind::SPHERE || kind_ == model_kind::BOTTOM || (Axial() && flag_ != 0);
}

void SceneView::SetCurrent(Angles a)
{
    angles_ = {Wrap(a.x), Wrap(a.y), Wrap(a.z)};
}

void SceneView::AddSteps(double dx, double dy, double dz)
{
    SetCurrent({angles_.x + dx, angles_.y + dy, angles_.z + dz});
}

void SceneView::SetControlSize(int width, int height, int bar)
{
    width_ = width;
    height_ = height;
    bar_ = bar;
}

ViewTransform::Viewport SceneView::ScreenViewport() const
{
    const int w = std::max(GlWidth(), 0), h = std::max(GlHeight(), 0);
    if (kind_ == model_kind::BOX) {
        const int m = std::min(w, h);
        // The box gets the largest centred square. A 400 x 300 control with a bar of 20 leaves 380
        // x 280, so the square has side 280 and starts at x = 50, y = 20.
        return {(w - m) / 2, (h - m) / 2 + bar_, m, m};
    }
    return {0, bar_, w, h};
}

Matrix4 SceneView::ProjectionFor(int w, int h) const
{
    const double aspect = h > 0 ? double(w) / h : 1.0;
    if (kind_ == model_kind::SPHERE)
        return Matrix4::Perspective(fieldOfView, aspect, nearPlane, farPlane);
    if (kind_ == model_kind::BOX) {
        const double s = modelSize;
        // The window is s wide and centred on the box: s = 500 and boxX = 300 give -100 to 400,
        // whose middle 150 is half of boxX.
        return Matrix4::Ortho(-(s - boxX) / 2, s - (s - boxX) / 2, -(s - boxY) / 2, s - (s - boxY) / 2,
                              -1.5 * s, 2.5 * s);
    }
    const double g = halfExtent * zoom;
    if (flag_ != 0)
        return Matrix4::Ortho(centreX - g * aspect, centreX + g * aspect, centreY - g, centreY + g,
                              -halfExtent, halfExtent);
    const double inverse = w > 0 ? double(h) / w : 1.0;
    return Matrix4::Ortho(centreX - g, centreX + g, centreY - g * inverse, centreY + g * inverse,
                          -halfExtent, halfExtent);
}

Matrix4 SceneView::ModelView() const
{
    Matrix4 m = Matrix4::Identity();
    if (kind_ == model_kind::SPHERE)
        m = Matrix4::Translation(0, 0, -20);
    else if (kind_ == model_kind::BOX)
        m = Matrix4::Translation(boxX / 2, boxY / 2, boxZ / 2) * Matrix4::Translation(0, 0, -20);
    // The product applies from right to left: the turn about Z comes first, then Y, then X. The
    // box is first moved so that its centre is the origin, and moved back afterwards, so it turns
    // about its centre.
    m = m * Matrix4::Rotation(angles_.x, 1, 0, 0) * Matrix4::Rotation(angles_.y, 0, 1, 0) *
        Matrix4::Rotation(angles_.z, 0, 0, 1);
    if (kind_ == model_kind::BOX)
        m = m * Matrix4::Translation(-boxX / 2, -boxY / 2, -boxZ / 2);
    return m;
}

ViewTransform SceneView::Screen() const
{
    const ViewTransform::Viewport v = ScreenViewport();
    const int w = kind_ == model_kind::BOX ? v.width : std::max(GlWidth(), 0);
    const int h = kind_ == model_kind::BOX ? v.height : std::max(GlHeight(), 0);
    return ViewTransform(ModelView(), ProjectionFor(w, h), v);
}

ViewTransform SceneView::Offscreen(int w, int h, int lowerEdge) const
{
    // The strip below the lower edge stays empty, as the window's scroll bar leaves it.
    h = std::max(h - lowerEdge, 0);
    ViewTransform::Viewport v{0, lowerEdge, w, h};
    if (kind_ == model_kind::BOX) {
        const int m = std::min(w, h);
        v = {(w - m) / 2, (h - m) / 2 + lowerEdge, m, m};
    } else if (Axial()) {
        // The reference side fills the image and the square may overhang the other one: with the
        // flag, 200 x 300 pixels give side 300 starting at x = -50.
        const int side = flag_ != 0 ? h : w;
        v = flag_ != 0 ? ViewTransform::Viewport{(w - side) / 2, lowerEdge, side, side}
                       : ViewTransform::Viewport{0, (h - side) / 2 + lowerEdge, side, side};
    }
    return ViewTransform(ModelView(), ProjectionFor(v.width, v.height), v);
}
