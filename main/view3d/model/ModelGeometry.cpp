/*
 * Turns a scheme's dimensions into a scaled model and carries points between the flat scheme and
 * the model's surface. Prepare must run first: it stores the kind, flag and mode and derives the
 * sizes that the mappings read. Map undoes the flag's exchange of axes and hands axial and
 * circumferential values to the mapping of the kind; Unmap goes back and ends in FromAxial for the
 * vessel and cone. Both directions share the same head shapes and scale factors, so a change to
 * one mapping needs its counterpart changed too.
 */
#include "main/view3d/model/ModelGeometry.h"

#include "common/RoundToInt.h"
#include "main/view3d/model/ModelKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The normalised length of a model whose length is 2 P times its radius: long models get a
// little longer, short ones stay readable. A ratio of 0 (no length given) counts as 1.
double NormalisedSize(double p)
{
    // Written as a negated test so that NaN also falls back to 1. For p = 1 the result is 8.5 *
    // 0.2 = 1.7, for p = 2 it is 1.875, and it nears 1.9 as p grows.
    if (!(p > 0) || !std::isfinite(p))
        p = 1;
    return std::fabs(9.5 - 1.0 / (p * p * p)) * 0.2;
}

// The half-angle of a head's cap as seen from its sphere's centre (beyond 90 degrees for a
// cap deeper than half its sphere).
double CapAngle(double R, const ModelGeometry::Head& head)
{
    // The difference is the distance from the sphere's centre to the joint plane. It turns
    // negative for a deep cap, and atan2 then gives an angle beyond 90 degrees where a plain
    // arctangent would not.
    return std::atan2(R, head.radius - head.height);
}

} // namespace

void ModelGeometry::Prepare(int kind, int flag, int mode, const Dimensions& d)
{
    kind_ = kind;
    flag_ = flag;
    mode_ = mode;
    L = d.L, W = d.W, H = d.H, g = d.g, h = d.h;
    originX = d.originX, originY = d.originY;
    circumference = H * kPi;
    head1 = head2 = {};
    coneR1 = coneR2 = 0;
    const double imageSize = d.sensorImageSize;
    // With L = 100 and H = 10, C is 32: the range is 0..100 by -32..32, or with the flag -32..32
    // by -100..0, since FromAxial negates the axial value.
    const auto axialRange = [&] {
        const std::int32_t C = static_cast<std::int32_t>(std::ceil(circumference));
        std::int32_t lo = 0, hi = static_cast<std::int32_t>(L);
        // Mode 2 counts axial values from the start of the cylinder, 2 g further on, so the poles
        // at g and L - h become -g and L - 2 g - h.
        if (mode == 2 && kind == model_kind::VESSEL)
            lo = -static_cast<std::int32_t>(g), hi = static_cast<std::int32_t>(L - 2 * g - h);
        schemeRange = flag != 0 ? Range{-C, C, -hi, -lo} : Range{lo, hi, -C, C};
    };
    switch (kind) {
    case model_kind::VESSEL: {
        const double N = CylinderLength();
        // P is length over diameter. Dividing size by it gives the radius the same scale as the
        // length: L = 80, g = h = 10, H = 10 give N = 40, P = 2, size 1.875 and radius 0.46875,
        // and both 1.875 / 40 and 0.46875 / 10 are 0.046875.
        const double P = H > 0 ? N / H / 2 : 0;
        size = NormalisedSize(P);
        radius = P > 0 ? size / P / 2 : size / 2;
        const auto makeHead = [&](double developed, std::int32_t& depthSource) {
            Head head;
            // A developed radius no larger than the cylinder's leaves nothing to bulge, so the
            // head stays flat and depthSource is left as it was.
            if (H >= developed)
                return head;
            // Gives the cap the same area as its developed disc: H = 3 and a developed radius of 5
            // make it 4 deep, and 9 + 16 = 25.
            double depth = std::sqrt(developed * developed - H * H);
            if (mode == 2) {
                depth = depthSource;
                // Clears the member, not the caller's Dimensions, so that the depth is not later
                // subtracted from picked coordinates as an origin shift.
                depthSource = 0;
            }
            head.height = H > 0 ? depth * radius / H : 0;
            if (head.height > 0)
                head.radius = radius / std::sin(2 * std::atan2(radius, head.height));
            else
                head.height = 0;
            return head;
        };
        // Needs size and radius set above, as the cap is scaled by them.
        head1 = makeHead(g, originX);
        head2 = makeHead(h, originY);
        halfExtent = std::max({size / 2 + head1.height + 0.3, size / 2 + head2.height + 0.3, 2 * radius});
        axialRange();
        break;
    }
    case model_kind::SPHERE:
        // Stays in scheme units, unlike the other kinds: MapSphere divides by it to get angles and
        // returns points on the unit sphere.
        radius = H;
        quarterMeridian = H * kPi / 2;
        goreWidth = g != 0 ? 2 * kPi * H / g : 0;
        size = 4.0;
        halfExtent = 2.0;
        schemeRange = {d.schemeXMin, d.schemeXMin + static_cast<std::int32_t>(L), d.schemeYMin,
                       d.schemeYMin + RoundToInt(H * kPi)};
        break;
    case model_kind::BOX:
        size = std::sqrt(L * L + W * W + H * H);
        counter = {(L + size) / 2.1, (W + size) / 2.1, (H + size) / 2.1};
        boxX = L, boxY = W, boxZ = H;
        halfExtent = size / 2;
        break;
    case model_kind::BOTTOM: {
        const double P = H > 0 ? L / H / 2 : 0;
        size = NormalisedSize(P);
        radius = P > 0 ? size / P / 2 : size / 2;
        halfExtent = 1.8 * radius;
        cylinderFactor = H > 0 ? radius / H : 0;
        // The disc's radius plus L, so the square range also takes in points beyond the rim.
        const std::int32_t r = static_cast<std::int32_t>(L + H);
        schemeRange = {-r, r, -r, r};
        break;
    }
    case model_kind::CONE: {
        // L runs along the slanted side here, so the axial length is shorter. End radii 6 and 0
        // with L = 10 give a slope of 0.6, N = 0.8 and an axial length of 8. The max keeps the
        // root real when the radii differ by more than L.
        const double slope = L > 0 ? (g - h) / L : 0;
        const double N = std::sqrt(std::max(0.0, 1 - slope * slope));
        boxX = N * L;
        const double P = H > 0 ? N * L / H / 2 : 0;
        size = NormalisedSize(P);
        radius = P > 0 ? size / P / 2 : size / 2;
        coneR1 = H > 0 ? radius * g / H : 0;
        coneR2 = H > 0 ? radius * h / H : 0;
        halfExtent = std::max(2 * radius, size / 2 + 0.3);
        axialRange();
        break;
    }
    default:
        break;
    }
    if (kind == model_kind::BOX)
        sensorRadius = size * imageSize * 0.003;
    else if (kind == model_kind::BOTTOM)
        sensorRadius = imageSize * radius * 0.003;
    else
        sensorRadius = imageSize * 0.004;
}

std::pair<double, double> ModelGeometry::FromAxial(double a, double c) const
{
    // Inverse of the exchange in Map, where a = -y and c = x.
    return flag_ != 0 ? std::pair{c, -a} : std::pair{a, c};
}

Vec3 ModelGeometry::Map(double x, double y, bool noClamp, bool* outside) const
{
    if (outside)
        *outside = false;
    // The flag lays the model the other way: x and y exchange their roles.
    const double a = flag_ != 0 ? -y : x;
    const double c = flag_ != 0 ? x : y;
    switch (kind_) {
    case model_kind::VESSEL:
        // Mode 2 points start at the cylinder, while MapVessel counts from the outer edge of the
        // first head's disc; UnmapVessel takes the 2 g off again.
        return MapVessel(mode_ == 2 ? a + 2 * g : a, c);
    case model_kind::SPHERE:
        // Passes x and y unexchanged, because for the sphere the flag selects another projection.
        return MapSphere(x, y);
    case model_kind::BOTTOM:
        return flag_ != 0 ? MapBottom(y, x, noClamp, outside) : MapBottom(x, y, noClamp, outside);
    case model_kind::CONE:
        return MapCone(a, c);
    default:
        return {x, y, 0};
    }
}

Vec3 ModelGeometry::MapVessel(double a, double c) const
{
    const double s = size, R = radius;
    // Along the axis lie the first head's disc (2 g wide, pole at g), the cylinder and the second
    // disc (pole at L - h). The second head measures its direction back towards the cylinder, so
    // angle 0 points at the joint on both.
    if (g > 0 && a < 2 * g)
        return MapHead(std::hypot(a - g, c), std::atan2(c, a - g), head1, g, true);
    if (h > 0 && a > L - 2 * h)
        return MapHead(std::hypot(L - h - a, c), std::atan2(c, L - h - a), head2, h, false);
    const double N = CylinderLength();
    const double phi = H > 0 ? c / H : 0;
    const double z = N > 0 ? ((a - 2 * g) / N - 0.5) * s : 0;
    return {R * std::cos(phi), -R * std::sin(phi), z};
}

// A head is the disc of radius `developed` round its pole in the scheme plane, laid onto a
// flat end or onto the cap of the head's sphere, keeping the distance from the pole in
// proportion to the cap's angle.
Vec3 ModelGeometry::MapHead(double t, double psi, const Head& head, double developed, bool first) const
{
    const double R = radius, s = size;
    // Points in a disc's band but outside the disc are pulled to its rim.
    t = std::min(t, developed);
    double rho = 0, depth = 0;
    if (head.height <= 0 || head.radius <= 0) {
        rho = developed > 0 ? t * R / developed : 0;
    } else {
        const double polar = CapAngle(R, head) * t / developed;
        rho = head.radius * std::sin(polar);
        // At t = 0 this is the full height, the pole; at t = developed it is 0 and rho equals R,
        // so the cap meets the cylinder without a gap.
        depth = head.height - head.radius * (1 - std::cos(polar));
    }
    const double z = first ? -s / 2 - depth : s / 2 + depth;
    return {rho * std::cos(psi), -rho * std::sin(psi), z};
}

Vec3 ModelGeometry::MapSphere(double x, double y) const
{
    const double R = radius > 0 ? radius : 1;
    double longitude = x / R;
    double sinLatitude = 0;
    if (flag_ != 0) {
        sinLatitude = std::sin(y / R);
    } else {
        const double e = quarterMeridian;
        // Height is proportional to the sine of the latitude here, with y = e at the pole; the
        // clamp keeps asin in its domain.
        sinLatitude = e > 0 ? std::clamp(y / e, -1.0, 1.0) : 0;
        if (g > 0 && goreWidth > 0) {
            const double gore = std::floor(x / goreWidth);
            const double middle = (gore + 0.5) * goreWidth;
            const double u = x - middle;
            double along = 0;
            if (u != 0) {
                // A meridian within a gore is taken as the circle through both poles (0, -e), (0,
                // e) and the point (u, y). k is its centre's distance from the gore's middle line,
                // and along is where it crosses the equator. With e = 3, u = 1 and y = 0, k is 4
                // and along is 5 - 4 = 1. A point with u = 0 is on the middle line and would
                // divide by zero.
                const double k = std::fabs((y * y + u * u - e * e) / (2 * u));
                along = (std::sqrt(e * e + k * k) - k) * (u > 0 ? 1 : -1);
            }
            longitude = (along + middle) / R;
        }
    }
    const double latitude = std::asin(sinLatitude);
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude), sinLatitude};
}

Vec3 ModelGeometry::MapBottom(double x, double y, bool noClamp, bool* outside) const
{
    const double R = radius, s = size;
    const double angle = std::atan2(y, -x);
    double d = std::hypot(x, y) * (H > 0 ? R / H : 0);
    double z = s / 2;
    if (d > R) {
        if (outside)
            *outside = true;
        if (!noClamp) {
            // Beyond the rim: down the rim wall by the excess.
            z = R - d + s / 2;
            // Set after z, which needs the true excess. With R = 0.5 and d = 0.6 the point drops
            // by 0.1 and sits at 0.5025, just outside the disc's edge.
            d = 1.005 * R;
        }
    }
    return {d * std::cos(angle), d * std::sin(angle), z};
}

Vec3 ModelGeometry::MapCone(double a, double c) const
{
    const double lengthForFraction = mode_ == 2 && L - 2 * h - 2 * g > 0 ? L - 2 * h - 2 * g : L;
    const double f = lengthForFraction > 0 ? a / lengthForFraction : 0;
    const double z = (f - 0.5) * size;
    const double r = coneR1 + (L > 0 ? a / L : 0) * (coneR2 - coneR1);
    // Keeps the arc length r * angle equal to c at model scale, so the angle grows as the cone
    // narrows. At a tip of radius 0 any angle gives the same point, and 0 avoids the division.
    const double angle = r == 0 || H == 0 ? 0 : (radius / H) / r * c;
    return {r * std::cos(angle), -r * std::sin(angle), z};
}

std::optional<std::pair<double, double>> ModelGeometry::Unmap(Vec3 p, Part part) const
{
    switch (kind_) {
    case model_kind::VESSEL:
        return UnmapVessel(p, part);
    case model_kind::SPHERE: {
        const double latitude = std::asin(std::clamp(p.z / std::max(Length(p), 1e-12), -1.0, 1.0));
        double longitude = std::atan2(p.y, p.x);
        // atan2 gives -pi to pi; this moves longitude to 0 to 2 pi.
        if (longitude < 0)
            longitude += 2 * kPi;
        return std::pair{longitude, latitude};
    }
    case model_kind::BOTTOM: {
        if (radius <= 0)
            return std::nullopt;
        // Undoes the R / H scale of MapBottom, whose x axis is mirrored; hence the minus signs.
        const double k = H / radius;
        return flag_ != 0 ? std::pair{p.y * k, -p.x * k} : std::pair{-p.x * k, p.y * k};
    }
    case model_kind::CONE: {
        if (part != Part::Shell || size <= 0)
            return std::nullopt;
        const double a = (p.z / size + 0.5) * L;
        const double r = std::hypot(p.x, p.y);
        const double angle = std::atan2(-p.y, p.x);
        const double c = radius > 0 ? angle * H * r / radius : 0;
        return FromAxial(a, c);
    }
    default:
        return std::pair{p.x, p.y};
    }
}

std::optional<std::pair<double, double>> ModelGeometry::UnmapVessel(Vec3 p, Part part) const
{
    const double shift = mode_ == 2 ? 2 * g : 0;
    if (part == Part::Shell) {
        const double N = CylinderLength();
        // The fraction along the cylinder becomes a length, with the first head's 2 g put back in
        // front.
        const double a = (p.z / size + 0.5) * N + 2 * g;
        const double c = std::atan2(-p.y, p.x) * H;
        return FromAxial(a - shift, c);
    }
    const bool first = part == Part::FirstHead;
    const auto polar = UnmapHead(p, first ? head1 : head2, first ? g : h, first);
    if (!polar)
        return std::nullopt;
    const auto [t, psi] = *polar;
    const double pole = first ? g : L - h;
    const double da = t * std::cos(psi), dc = t * std::sin(psi);
    // The second head runs the other way: with L = 80 and h = 10 its pole is at 70, and t = 10 at
    // angle 0 gives 60, the joint.
    return FromAxial((first ? pole + da : pole - da) - shift, dc);
}

std::optional<std::pair<double, double>> ModelGeometry::UnmapHead(Vec3 p, const Head& head, double developed,
                                                                  bool first) const
{
    if (developed <= 0)
        return std::nullopt;
    const double psi = std::atan2(-p.y, p.x);
    const double rho = std::hypot(p.x, p.y);
    double t = 0;
    if (head.height <= 0 || head.radius <= 0) {
        t = radius > 0 ? rho * developed / radius : 0;
    } else {
        // The polar angle from the head sphere's centre, which lies on the axis inside.
        const double pole = first ? -size / 2 - head.height : size / 2 + head.height;
        const double centre = first ? pole + head.radius : pole - head.radius;
        const double along = first ? centre - p.z : p.z - centre;
        const double polar = std::atan2(rho, along);
        t = developed * polar / CapAngle(radius, head);
    }
    // The small allowance keeps points on the joint that rounding has pushed just past the edge.
    if (t > developed * (1 + 1e-9))
        return std::nullopt;
    return std::pair{t, psi};
}
