/*
 * Finds the scheme point under a pixel by casting a ray into the model. Pick turns the pixel into
 * a window point and then a ray; PickRay offers the ray's cuts with each surface of the kind to
 * one Cut, in which Take keeps the nearest. The winner's point and part go to ModelGeometry's
 * Unmap, so the surfaces cut here must have the shapes that its mappings use.
 */
#include "main/view3d/model/ModelPicking.h"

#include "main/view3d/model/ModelKind.h"

#include <cmath>
#include <limits>

namespace {

using Part = ModelGeometry::Part;

struct Cut {
    // Infinity means nothing has been hit yet, so the first cut in front of the origin wins and
    // PickRay can tell a miss.
    double t = std::numeric_limits<double>::infinity();
    Vec3 point;
    Part part = Part::Shell;
    bool scheme = true; // false: a surface that carries no scheme point (the cone's ends)
};

// Keeps the nearer of the cuts in front of the ray's origin.
void Take(Cut& best, double t, const ViewTransform::Ray& ray, Part part, bool scheme = true)
{
    if (t >= 0 && t < best.t)
        best = {t, ray.origin + ray.direction * t, part, scheme};
}

// The roots of a t^2 + b t + c = 0, smaller first; none when there are none.
std::optional<std::pair<double, double>> Roots(double a, double b, double c)
{
    if (std::fabs(a) < 1e-15) {
        if (std::fabs(b) < 1e-15)
            return std::nullopt;
        // The equation is linear; the single root is returned twice so that callers can loop over
        // two either way.
        return std::pair{-c / b, -c / b};
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return std::nullopt;
    const double r = std::sqrt(d);
    const double t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
    // A negative a reverses the order: a = -1, b = 0, c = 4 gives t1 = 2 and t2 = -2.
    return t1 < t2 ? std::pair{t1, t2} : std::pair{t2, t1};
}

// A cylinder or cone about the z axis with radius r0 + k z, between z0 and z1.
void CutShell(Cut& best, const ViewTransform::Ray& ray, double r0, double k, double z0, double z1, Part part,
              bool scheme = true)
{
    const Vec3 o = ray.origin, d = ray.direction;
    // The ray is put into x * x + y * y = (r0 + k z) * (r0 + k z) and sorted by powers of t.
    const double a = d.x * d.x + d.y * d.y - k * k * d.z * d.z;
    const double b = 2 * (o.x * d.x + o.y * d.y - (r0 + k * o.z) * k * d.z);
    const double c = o.x * o.x + o.y * o.y - (r0 + k * o.z) * (r0 + k * o.z);
    const auto roots = Roots(a, b, c);
    if (!roots)
        return;
    for (const double t : {roots->first, roots->second}) {
        const double z = o.z + d.z * t;
        // Both roots are tested, since the nearer may miss the z range while the farther hits. The
        // last condition drops the mirrored cone beyond the tip, which squaring the radius lets
        // in.
        if (z >= z0 && z <= z1 && r0 + k * z >= 0)
            Take(best, t, ray, part, scheme);
    }
}

// The disc of radius r in the plane z = z0.
void CutDisc(Cut& best, const ViewTransform::Ray& ray, double z0, double r, Part part, bool scheme = true)
{
    // A ray parallel to the disc has no single crossing and would divide by zero.
    if (ray.direction.z == 0)
        return;
    const double t = (z0 - ray.origin.z) / ray.direction.z;
    const Vec3 p = ray.origin + ray.direction * t;
    if (std::hypot(p.x, p.y) <= r)
        Take(best, t, ray, part, scheme);
}

// The part of a sphere (centre on the axis) on the far side of the plane z = joint.
void CutCap(Cut& best, const ViewTransform::Ray& ray, double centre, double r, double joint, bool below, Part part)
{
    // Only the sphere's equation uses the shifted origin; z below comes from the original ray, as
    // joint is in model coordinates.
    const Vec3 o = ray.origin - Vec3{0, 0, centre};
    const auto roots = Roots(Dot(ray.direction, ray.direction), 2 * Dot(o, ray.direction), Dot(o, o) - r * r);
    if (!roots)
        return;
    for (const double t : {roots->first, roots->second}) {
        const double z = ray.origin.z + ray.direction.z * t;
        if (below ? z <= joint : z >= joint)
            Take(best, t, ray, part);
    }
}

void CutHead(Cut& best, const ViewTransform::Ray& ray, const ModelGeometry& m, const ModelGeometry::Head& head,
             bool first)
{
    const double joint = first ? -m.size / 2 : m.size / 2;
    const Part part = first ? Part::FirstHead : Part::SecondHead;
    if (head.height > 0 && head.radius > 0) {
        const double pole = first ? joint - head.height : joint + head.height;
        // The centre lies one sphere radius inwards from the pole, as UnmapHead assumes.
        CutCap(best, ray, first ? pole + head.radius : pole - head.radius, head.radius, joint, first, part);
    } else {
        CutDisc(best, ray, joint, m.radius, part);
    }
}

} // namespace

std::pair<double, double> ModelPicking::ClientToWindow(const SceneView& view, double px, double py)
{
    // In a control 100 pixels high, the top row py = 0 becomes 99.5.
    return {px + 0.5, view.ControlHeight() - py - 0.5};
}

std::optional<ModelPicking::Hit> ModelPicking::Pick(const SceneView& view, const ModelGeometry& geometry, double px,
                                                    double py)
{
    const auto [wx, wy] = ClientToWindow(view, px, py);
    const auto ray = view.Screen().RayAt(wx, wy);
    if (!ray)
        return std::nullopt;
    return PickRay(geometry, *ray);
}

std::optional<ModelPicking::Hit> ModelPicking::PickRay(const ModelGeometry& m, const ViewTransform::Ray& ray)
{
    Cut best;
    const double s = m.size;
    switch (m.Kind()) {
    case model_kind::VESSEL:
        CutShell(best, ray, m.radius, 0, -s / 2, s / 2, Part::Shell);
        CutHead(best, ray, m, m.head1, true);
        CutHead(best, ray, m, m.head2, false);
        break;
    case model_kind::SPHERE:
        // A joint at -2 lies below the whole unit sphere, so nothing is cut away.
        CutCap(best, ray, 0, 1, -2, false, Part::Shell);
        break;
    case model_kind::BOTTOM:
        CutDisc(best, ray, s / 2, m.radius, Part::Shell);
        break;
    case model_kind::CONE: {
        const double k = s > 0 ? (m.coneR2 - m.coneR1) / s : 0;
        // The radius is given at z = 0, halfway along. End radii 2 and 1 with s = 2 give k = -0.5
        // and 1.5 in the middle, so 2 at z = -1.
        CutShell(best, ray, (m.coneR1 + m.coneR2) / 2, k, -s / 2, s / 2, Part::Shell);
        // The ends take part so that they hide the shell behind them; a nearest hit on one yields
        // no point.
        CutDisc(best, ray, -s / 2, m.coneR1, Part::FirstHead, false);
        CutDisc(best, ray, s / 2, m.coneR2, Part::SecondHead, false);
        break;
    }
    default:
        return std::nullopt;
    }
    if (!std::isfinite(best.t) || !best.scheme)
        return std::nullopt;
    const auto scheme = m.Unmap(best.point, best.part);
    if (!scheme)
        return std::nullopt;
    Hit hit{best.point, best.part, scheme->first, scheme->second};
    // The sphere's values are angles, from which a shift in scheme units cannot be subtracted.
    if (m.Kind() != model_kind::SPHERE) {
        hit.x -= m.originX;
        hit.y -= m.originY;
    }
    return hit;
}
