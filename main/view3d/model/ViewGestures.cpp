/*
 * Turns mouse input into changes of a SceneView, with ModelPicking telling which model point lies
 * under a pixel. ZoomToBand scales the zoom by a dragged rectangle and centres the view on the
 * point in its middle. A rotation starts with HitTest, which returns an anchor, and goes on with
 * DragTo calls that take this anchor back. What the anchor's numbers mean depends on the model
 * kind, so the kind must not change between the two. Each pick uses the view as it stands, so a
 * turn takes effect for the next pick.
 */
#include "main/view3d/model/ViewGestures.h"

#include "common/RoundToInt.h"
#include "main/view3d/model/ModelKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

ViewGestures::Band Normalised(ViewGestures::Band b)
{
    if (b.left > b.right)
        std::swap(b.left, b.right);
    if (b.top > b.bottom)
        std::swap(b.top, b.bottom);
    return b;
}

// The axial and circumferential scheme values of a hit on a vessel or cone.
std::pair<double, double> Axial(const ModelGeometry& m, double x, double y)
{
    // With the flag the axis runs along y with its sign reversed, so (3, 5) becomes axial -5 and
    // circumferential 3; without it the pair stays as it is.
    return m.Flag() != 0 ? std::pair{-y, x} : std::pair{x, y};
}

// The tilt of an axial model: the turn that moves its axis in and out of the screen.
double& TiltOf(SceneView::Angles& a, const SceneView& view)
{
    return view.Flag() != 0 ? a.x : a.y;
}

} // namespace

void ViewGestures::ResetZoom(SceneView& view)
{
    view.zoom = 1.0;
    view.centreX = view.centreY = 0;
    view.fieldOfView = SceneView::DefaultFieldOfView();
}

bool ViewGestures::ZoomToBand(SceneView& view, const ModelGeometry& geometry, Band band)
{
    if (view.Kind() == model_kind::BOX || view.Kind() == model_kind::NONE)
        return false;
    band = Normalised(band);
    // Each round shrinks the band towards its centre, so a handful of rounds always ends.
    for (int round = 0; round < 32; ++round) {
        // Corners are tried in this order, and the first one on the model is the one the band
        // shrinks towards if its middle misses.
        const int corners[4][2] = {{band.left, band.top}, {band.right, band.top}, {band.right, band.bottom},
                                   {band.left, band.bottom}};
        int firstOn = -1;
        for (int i = 0; i < 4 && firstOn < 0; ++i)
            if (ModelPicking::Pick(view, geometry, corners[i][0], corners[i][1]))
                firstOn = i;
        if (firstOn < 0)
            return false;
        const int cx = (band.left + band.right) / 2, cy = (band.top + band.bottom) / 2;
        if (const auto centre = ModelPicking::Pick(view, geometry, cx, cy)) {
            const bool byHeight = view.HeightReference();
            const double bandSize = byHeight ? band.bottom - band.top : band.right - band.left;
            const double controlSize = (byHeight ? view.ControlHeight() : view.ControlWidth()) - view.Bar();
            // The zoom is multiplied, so successive bands add up: 100 pixels of a 400 pixel area
            // quarter the part shown. It must be set before Centre, which derives the sphere's
            // field of view from it.
            if (controlSize > 0)
                view.zoom *= bandSize / controlSize;
            Centre(view, geometry, *centre);
            return true;
        }
        // The new band spans from the corner that hit to the old middle: 0 to 100 by 0 to 80 with
        // the top right corner hit becomes 50 to 100 by 0 to 40. That corner stays a corner, so
        // after the first round there is still one on the model.
        band = Normalised({corners[firstOn][0], corners[firstOn][1], cx, cy});
        // Integer halving has left a band without width or height; the call ends with true and the
        // view unchanged.
        if (band.left == band.right || band.top == band.bottom)
            return true;
    }
    return true;
}

// Brings a picked point to the middle of the view: the sphere and the vessel's or cone's shell
// turn so that the point faces the viewer; the orthographic models then move their view centre
// onto it.
void ViewGestures::Centre(SceneView& view, const ModelGeometry& geometry, const ModelPicking::Hit& hit)
{
    const SceneView::Angles defaults = view.Defaults();
    if (view.Kind() == model_kind::SPHERE) {
        // The sphere's hit comes in radians, while the view's angles are degrees.
        const double longitude = hit.x * kDegrees, latitude = hit.y * kDegrees;
        view.SetCurrent({defaults.x + latitude, defaults.y, defaults.z - longitude});
        // The perspective projection does not read the zoom, so it is carried over into the
        // opening angle: a zoom of 0.5 narrows about 6.3 degrees to about 3.15.
        view.fieldOfView = 2.0 * std::atan(1.1 * view.zoom / 20.0) * kDegrees;
        return;
    }
    if ((view.Kind() == model_kind::VESSEL || view.Kind() == model_kind::CONE) &&
        hit.part == ModelGeometry::Part::Shell) {
        // A point at x = 0, y = -1 has phi = 90 and needs no turn from the default; any other
        // point is turned by its difference from 90.
        const double phi = std::atan2(-hit.point.y, hit.point.x) * kDegrees;
        view.SetCurrent({defaults.x, defaults.y, defaults.z + phi - 90.0});
    }
    (void)geometry;
    // The transform is built after the turn above, because the eye coordinates of the point depend
    // on the new angles.
    const Vec3 eye = view.Screen().ToEye(hit.point);
    view.centreX = eye.x;
    view.centreY = eye.y;
}

std::optional<ViewGestures::Anchor> ViewGestures::HitTest(const SceneView& view, const ModelGeometry& geometry, int px,
                                                          int py)
{
    switch (view.Kind()) {
    case model_kind::BOX:
        // The box can be grabbed anywhere, even beside the model; the other kinds need a hit.
        return Anchor{double(px), double(py)};
    case model_kind::BOTTOM:
        if (!ModelPicking::Pick(view, geometry, px, py))
            return std::nullopt;
        return Anchor{double(px), double(py)};
    case model_kind::SPHERE: {
        const auto hit = ModelPicking::Pick(view, geometry, px, py);
        if (!hit)
            return std::nullopt;
        // The sphere's anchor holds the latitude in x and the longitude in y, both in whole
        // degrees.
        return Anchor{std::round(hit->y * kDegrees), std::round(hit->x * kDegrees)};
    }
    case model_kind::VESSEL:
    case model_kind::CONE: {
        const auto hit = ModelPicking::Pick(view, geometry, px, py);
        if (!hit)
            return std::nullopt;
        return Anchor{std::round(hit->x), std::round(hit->y), hit->part};
    }
    default:
        return std::nullopt;
    }
}

bool ViewGestures::DragTo(SceneView& view, const ModelGeometry& geometry, Anchor& anchor, int px, int py)
{
    switch (view.Kind()) {
    case model_kind::BOX:
    case model_kind::BOTTOM: {
        const int across = view.ControlWidth() - view.Bar(), down = view.ControlHeight() - view.Bar();
        const double dx = px - anchor.x, dy = py - anchor.y;
        const int turnX = across > 0 ? RoundToInt(dy * 360.0 / across) : 0;
        const int turnZ = down > 0 ? RoundToInt(dx * 360.0 / down) : 0;
        view.AddSteps(turnX, 0, turnZ);
        // The anchor moves on to the cursor, so the next call turns only by the movement since
        // this one. The sphere, vessel and cone keep theirs, because they bring the grabbed point
        // back under the cursor.
        anchor = {double(px), double(py)};
        return turnX != 0 || turnZ != 0;
    }
    case model_kind::SPHERE: {
        const auto hit = ModelPicking::Pick(view, geometry, px, py);
        if (!hit)
            return false;
        const double latitude = std::round(hit->y * kDegrees), longitude = std::round(hit->x * kDegrees);
        double turnZ = longitude - anchor.y;
        // Takes the short way across the seam at 180 degrees: from anchor -170 to longitude 170
        // the difference 340 becomes -20.
        if (turnZ > 180)
            turnZ -= 360;
        else if (turnZ < -180)
            turnZ += 360;
        view.AddSteps(anchor.x - latitude, 0, turnZ);
        return true;
    }
    case model_kind::VESSEL:
    case model_kind::CONE:
        return DragAxial(view, geometry, anchor, px, py);
    default:
        return false;
    }
}

// The grabbed point of a vessel or cone follows the cursor: the model turns about its axis by
// the change of the circumferential coordinate, then tilts in one-degree steps until the point
// under the cursor is as far along the axis as the grabbed one.
bool ViewGestures::DragAxial(SceneView& view, const ModelGeometry& geometry, Anchor& anchor, int px, int py)
{
    const auto hit = ModelPicking::Pick(view, geometry, px, py);
    // Coordinates are compared only between two points of the shell; a hit or an anchor on another
    // part leaves the view as it is.
    if (!hit || hit->part != ModelGeometry::Part::Shell || anchor.part != ModelGeometry::Part::Shell)
        return false;
    const auto [anchorAxial, anchorRound] = Axial(geometry, anchor.x, anchor.y);
    const auto [axial, round] = Axial(geometry, hit->x, hit->y);
    // The fallback to 1 keeps the division below defined when the circumference is zero or
    // negative.
    const double scale = geometry.circumference > 0 ? geometry.circumference : 1;
    view.AddSteps(0, 0, RoundToInt((anchorRound - round) / scale * 180.0));
    const auto axialAt = [&]() -> std::optional<double> {
        const auto h = ModelPicking::Pick(view, geometry, px, py);
        if (!h || h->part != ModelGeometry::Part::Shell)
            return std::nullopt;
        return Axial(geometry, h->x, h->y).first;
    };
    const auto tilt = [&](double step) {
        // The change goes through a copy and SetCurrent, so that the tilted angle is wrapped like
        // any other.
        SceneView::Angles a = view.Current();
        TiltOf(a, view) += step;
        view.SetCurrent(a);
    };
    auto now = axialAt();
    // The turn about the axis has already been made, so the view counts as changed even if the
    // cursor has now left the shell.
    if (!now)
        return true;
    // A trial step of one degree finds the direction: if it loses the shell or moves away from the
    // anchor, it is taken back and the search goes the other way.
    double step = 1;
    tilt(step);
    auto next = axialAt();
    if (!next || std::fabs(*next - anchorAxial) > std::fabs(*now - anchorAxial)) {
        tilt(-step);
        step = -1;
        next = now;
    } else {
        now = next;
    }
    for (int i = 0; i < 180 && now; ++i) {
        // The distance keeps its sign, so a product of zero or less below means that the step
        // reached or passed the anchor.
        const double before = *now - anchorAxial;
        tilt(step);
        next = axialAt();
        if (!next || (*next - anchorAxial) * before <= 0 || std::fabs(*next - anchorAxial) >= std::fabs(before)) {
            // The last step is kept only if it ends no farther away: from 2 to -1 it stays, from 2
            // to -3 or off the shell it is undone.
            if (!next || std::fabs(*next - anchorAxial) > std::fabs(before))
                tilt(-step);
            break;
        }
        now = next;
    }
    return true;
}
