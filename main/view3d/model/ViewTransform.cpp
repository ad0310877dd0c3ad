/*
 * Carries points between model coordinates and window pixels by applying the model-view and
 * projection matrices, or the inverse of their product, together with the viewport. A view ray is
 * built from two such inverse steps, one on the near plane and one on the far plane.
 */
#include "main/view3d/model/ViewTransform.h"

std::optional<Vec3> ViewTransform::Project(Vec3 p) const
{
    const auto eye = modelView_.Apply(p.x, p.y, p.z);
    const auto clip = projection_.Apply(eye[0], eye[1], eye[2], eye[3]);
    if (clip[3] == 0)
        return std::nullopt;
    const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
    // The division by w leaves -1..1 across the view: with a viewport at 0 and 800 wide, x = 0.5
    // lands at (0.5 + 1) * 800 / 2 = 600.
    return Vec3{viewport_.x + (x + 1) * viewport_.width / 2.0, viewport_.y + (y + 1) * viewport_.height / 2.0,
                (z + 1) / 2.0};
}

std::optional<Vec3> ViewTransform::UnProject(double wx, double wy, double depth) const
{
    const auto inverse = (projection_ * modelView_).Inverse();
    if (!inverse || viewport_.width == 0 || viewport_.height == 0)
        return std::nullopt;
    const double x = (wx - viewport_.x) * 2.0 / viewport_.width - 1;
    const double y = (wy - viewport_.y) * 2.0 / viewport_.height - 1;
    // Undoes the scaling of Project, so depth 0 goes back to -1 and depth 1 to 1.
    const auto p = inverse->Apply(x, y, depth * 2 - 1, 1);
    if (p[3] == 0)
        return std::nullopt;
    return Vec3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

std::optional<ViewTransform::Ray> ViewTransform::RayAt(double wx, double wy) const
{
    const auto nearPoint = UnProject(wx, wy, 0);
    const auto farPoint = UnProject(wx, wy, 1);
    if (!nearPoint || !farPoint)
        return std::nullopt;
    const Vec3 d = *farPoint - *nearPoint;
    const double length = Length(d);
    if (length == 0)
        return std::nullopt;
    return Ray{*nearPoint, d * (1 / length)};
}

Vec3 ViewTransform::ToEye(Vec3 p) const
{
    const auto eye = modelView_.Apply(p.x, p.y, p.z);
    return {eye[0], eye[1], eye[2]};
}
