#include "main/view3d/model/ModelKind.h"
#include "main/view3d/model/ModelPicking.h"
#include "main/view3d/model/ViewGestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

struct Model {
    const char* name;
    int kind;
    int flag;
    ModelGeometry::Dimensions dims;
    // A scheme point that the default view shows well inside the model.
    std::pair<double, double> inside;
};

// Every shape the picking knows, each flag of the axial ones.
const Model kModels[] = {
    {"vessel", model_kind::VESSEL, 0, {.L = 6000, .H = 1000, .g = 1300, .h = 1000}, {3300, 1571}},
    {"vessel laid", model_kind::VESSEL, 1, {.L = 6000, .H = 1000, .g = 1300, .h = 1300}, {1571, -3000}},
    {"cone", model_kind::CONE, 0, {.L = 4000, .H = 1000, .g = 1200, .h = 600}, {2000, 1400}},
    {"cone laid", model_kind::CONE, 1, {.L = 4000, .H = 1000, .g = 600, .h = 1200}, {1400, -2000}},
    {"bottom", model_kind::BOTTOM, 1, {.L = 3000, .H = 1500, .originX = 40, .originY = -30}, {0, 0}},
    {"sphere", model_kind::SPHERE, 1, {.L = 6283, .H = 1000, .schemeYMin = -1571}, {100, 100}},
};

SceneView ViewOf(const ModelGeometry& m, const Model& model)
{
    SceneView view;
    view.SetModelKind(model.kind, model.flag);
    view.SetControlSize(640, 480, 16);
    view.modelSize = m.size;
    view.halfExtent = m.halfExtent;
    return view;
}

// The surface normal at a scheme point, from the mapping of two neighbours, turned outwards.
Vec3 Normal(const ModelGeometry& m, double sx, double sy)
{
    const auto at = [&](double x, double y) { return m.Map(x + m.originX, y + m.originY); };
    const Vec3 p = at(sx, sy), u = at(sx + 1, sy) - p, w = at(sx, sy + 1) - p;
    Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    if (Dot(n, p) < 0)
        n = n * -1;
    return n;
}

// The scheme points of a model: a grid over its shell (and the vessel's heads).
std::vector<std::pair<double, double>> SchemePoints(const ModelGeometry& m)
{
    std::vector<std::pair<double, double>> points;
    if (m.Kind() == model_kind::SPHERE) {
        for (double lon = 0.1; lon < 2 * kPi; lon += 0.37)
            for (double lat = -1.2; lat <= 1.2; lat += 0.3)
                points.push_back({lon * m.radius, lat * m.radius});
        return points;
    }
    if (m.Kind() == model_kind::BOTTOM) {
        for (double x = -1400; x <= 1400; x += 230)
            for (double y = -1400; y <= 1400; y += 230)
                if (std::hypot(x, y) < 1450)
                    points.push_back({x, y});
        return points;
    }
    // The shell, and each head's disc round its pole (a vessel's head is the disc of radius g
    // or h round its pole; beyond that it holds no point).
    const bool vessel = m.Kind() == model_kind::VESSEL;
    const double first = vessel ? 2 * m.g : 0, last = vessel ? m.L - 2 * m.h : m.L;
    const auto add = [&](double a, double c) { points.push_back(m.Flag() != 0 ? std::pair{c, -a} : std::pair{a, c}); };
    for (double a = first + 40; a < last; a += 97)
        for (double c = -m.circumference + 1; c < m.circumference; c += 333)
            add(a, c);
    if (vessel)
        for (double t = 0.1; t < 0.9; t += 0.2)
            for (double psi = 0.2; psi < 6.2; psi += 0.7) {
                add(m.g + t * m.g * std::cos(psi), t * m.g * std::sin(psi));
                add(m.L - m.h - t * m.h * std::cos(psi), t * m.h * std::sin(psi));
            }
    return points;
}

// Picks the projection of every point that faces the viewer and checks that the pick lands
// within two pixels of it.
void CheckRoundTrip(const SceneView& view, const ModelGeometry& m, const std::string& label)
{
    const ViewTransform screen = view.Screen();
    int checked = 0;
    for (const auto& [sx, sy] : SchemePoints(m)) {
        const bool sphere = m.Kind() == model_kind::SPHERE;
        const Vec3 p = sphere ? m.Map(sx, sy) : m.Map(sx + m.originX, sy + m.originY);
        const Vec3 n = Normal(m, sx, sy);
        const Vec3 eyeNormal = screen.ToEye(n) - screen.ToEye({0, 0, 0});
        // A disc is picked from either side; a shell only where it faces the viewer.
        const double facing = m.Kind() == model_kind::BOTTOM ? std::fabs(eyeNormal.z) : eyeNormal.z;
        if (facing < 0.35 * Length(eyeNormal))
            continue; // near the silhouette or behind
        const auto w = screen.Project(p);
        ASSERT_TRUE(w);
        const double px = w->x - 0.5, py = view.ControlHeight() - w->y - 0.5;
        const auto hit = ModelPicking::Pick(view, m, px, py);
        ASSERT_TRUE(hit) << label << " at " << sx << ", " << sy;
        // The sphere answers in longitude and latitude, the others in scheme coordinates.
        const Vec3 picked =
            sphere ? Vec3{std::cos(hit->y) * std::cos(hit->x), std::cos(hit->y) * std::sin(hit->x), std::sin(hit->y)}
                   : m.Map(hit->x + m.originX, hit->y + m.originY);
        const auto pw = screen.Project(picked);
        ASSERT_TRUE(pw);
        EXPECT_LE(std::hypot(pw->x - w->x, pw->y - w->y), 2.0) << label << " at " << sx << ", " << sy;
        ++checked;
    }
    EXPECT_GT(checked, 8) << label;
}

TEST(ModelPickingTest, PickingAPointsProjectionReturnsThePoint)
{
    for (const Model& model : kModels) {
        ModelGeometry m;
        m.Prepare(model.kind, model.flag, 1, model.dims);
        SceneView view = ViewOf(m, model);
        CheckRoundTrip(view, m, std::string(model.name) + " default");
        view.AddSteps(25, 15, 40);
        CheckRoundTrip(view, m, std::string(model.name) + " tilted");
        view.zoom = 0.5;
        view.centreX = 0.1;
        CheckRoundTrip(view, m, std::string(model.name) + " zoomed");
    }
}

TEST(ModelPickingTest, PointsOffTheModelAreNotPicked)
{
    for (const Model& model : kModels) {
        ModelGeometry m;
        m.Prepare(model.kind, model.flag, 1, model.dims);
        const SceneView view = ViewOf(m, model);
        EXPECT_FALSE(ModelPicking::Pick(view, m, 2, 2)) << model.name;
    }
}

TEST(ViewGesturesTest, BoxDragByHalfTheWidthTurnsHalfRoundAboutX)
{
    ModelGeometry m;
    m.Prepare(model_kind::BOX, 0, 1, {.L = 1000, .W = 800, .H = 600});
    SceneView view;
    view.SetModelKind(model_kind::BOX, 0);
    view.SetControlSize(416, 300, 16);
    const double x0 = view.Current().x, z0 = view.Current().z;
    auto anchor = ViewGestures::HitTest(view, m, 100, 50);
    ASSERT_TRUE(anchor);
    EXPECT_TRUE(ViewGestures::DragTo(view, m, *anchor, 100, 50 + 200));
    EXPECT_DOUBLE_EQ(view.Current().x, SceneView::Wrap(x0 + 180));
    EXPECT_DOUBLE_EQ(view.Current().z, z0);
    // Sideways the control's height sets the scale: a quarter of (300 - 16) turns 90 degrees.
    EXPECT_TRUE(ViewGestures::DragTo(view, m, *anchor, 100 + 71, 250));
    EXPECT_DOUBLE_EQ(view.Current().z, SceneView::Wrap(z0 + 90));
}

TEST(ViewGesturesTest, ZoomBringsTheBandsCentreToTheMiddle)
{
    for (const Model& model : kModels) {
        ModelGeometry m;
        m.Prepare(model.kind, model.flag, 1, model.dims);
        SceneView view = ViewOf(m, model);
        const bool sphere = m.Kind() == model_kind::SPHERE;
        const auto [sx, sy] = model.inside;
        const auto w0 = view.Screen().Project(sphere ? m.Map(sx, sy) : m.Map(sx + m.originX, sy + m.originY));
        ASSERT_TRUE(w0);
        const int cx = int(w0->x), cy = int(view.ControlHeight() - w0->y);
        const auto before = ModelPicking::Pick(view, m, cx, cy);
        ASSERT_TRUE(before) << model.name;
        ASSERT_TRUE(ViewGestures::ZoomToBand(view, m, {cx - 20, cy - 15, cx + 20, cy + 15})) << model.name;
        EXPECT_LT(view.zoom, 1.0) << model.name;
        // The point that was under the band's centre now lies in the middle of the GL area.
        const auto w = view.Screen().Project(before->point);
        ASSERT_TRUE(w);
        EXPECT_NEAR(w->x, view.GlWidth() / 2.0, 2.0) << model.name;
        EXPECT_NEAR(w->y, view.Bar() + view.GlHeight() / 2.0, 2.0) << model.name;
        ViewGestures::ResetZoom(view);
        EXPECT_EQ(view.zoom, 1.0);
        EXPECT_DOUBLE_EQ(view.fieldOfView, SceneView::DefaultFieldOfView());
    }
}

TEST(ViewGesturesTest, BandOffTheModelDoesNotZoom)
{
    const Model& model = kModels[0];
    ModelGeometry m;
    m.Prepare(model.kind, model.flag, 1, model.dims);
    SceneView view = ViewOf(m, model);
    EXPECT_FALSE(ViewGestures::ZoomToBand(view, m, {0, 0, 20, 20}));
    EXPECT_EQ(view.zoom, 1.0);
}

TEST(ViewGesturesTest, DraggingAVesselBringsTheGrabbedPointUnderTheCursor)
{
    const Model& model = kModels[0];
    ModelGeometry m;
    m.Prepare(model.kind, model.flag, 1, model.dims);
    SceneView view = ViewOf(m, model);
    auto anchor = ViewGestures::HitTest(view, m, 300, 230);
    ASSERT_TRUE(anchor);
    ASSERT_TRUE(ViewGestures::DragTo(view, m, *anchor, 300, 200));
    const auto now = ModelPicking::Pick(view, m, 300, 200);
    ASSERT_TRUE(now);
    // Within a few degrees round and a few steps along.
    EXPECT_NEAR(now->y, anchor->y, m.circumference / 180 * 3);
    EXPECT_NEAR(now->x, anchor->x, 60);
}

} // namespace
