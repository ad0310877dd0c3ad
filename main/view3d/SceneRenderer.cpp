#include "main/view3d/SceneRenderer.h"

#include "common/CfgText.h"
#include "main/graphs/AreaNameFormat.h"
#include "main/view3d/model/AxisDivisions.h"
#include "main/view3d/model/LabelLayout.h"
#include "main/view3d/model/ModelKind.h"
#include "platform/Format.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace model_kind;

constexpr int kMarkNameBytes = 100;
// How much nearer than a sensor's front something must be drawn to hide it (depth buffer units).
constexpr double kHiddenDepth = 1e-4;

float Channel(COLORREF c, int shift)
{
    return float((c >> shift) & 0xFF) / 255.0f;
}

COLORREF Scaled(COLORREF c, double k)
{
    const auto part = [&](unsigned v) { return unsigned(std::min(255.0, std::round(v * k))); };
    return RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c)));
}

void Vertex(Vec3 p)
{
    glVertex3d(p.x, p.y, p.z);
}

// The matrices and viewport a drawing stands in now, to find where a model point lies in the
// window.
struct GlView {
    GLdouble model[16], projection[16];
    GLint viewport[4];

    GlView()
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    // The point's window position and depth; false when it has none.
    bool Project(Vec3 p, GLdouble& wx, GLdouble& wy, GLdouble& wz) const
    {
        return gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz) == GL_TRUE;
    }
};

// The unit direction towards the viewer in model coordinates: the third row of a column-major
// model-view matrix; none (zero) when the matrix flattens the view.
Vec3 TowardsViewer(const double* modelView)
{
    const Vec3 row{modelView[2], modelView[6], modelView[10]};
    const double length = Length(row);
    return length > 0 ? row * (1 / length) : Vec3{};
}

// The unit direction of the window's x in model coordinates: the first row of the matrix.
Vec3 TowardsRight(const double* modelView)
{
    const Vec3 row{modelView[0], modelView[4], modelView[8]};
    const double length = Length(row);
    return length > 0 ? row * (1 / length) : Vec3{};
}

} // namespace

// --- frame ---------------------------------------------------------------------------------

SceneRenderer::Record SceneRenderer::Render(const SceneContent& content, const ViewTransform& transform,
                                            int framebufferHeight, bool offscreen)
{
    c_ = &content;
    t_ = transform;
    height_ = framebufferHeight;
    record_ = {};
    const SceneView& view = *content.view;
    if (view.Kind() == NONE || !(content.geometryReady || (content.lines && content.lines->Exist())))
        return record_;

    SetUp();
    const COLORREF clear = offscreen ? RGB(255, 255, 255) : content.background;
    glClearColor(Channel(clear, 0), Channel(clear, 8), Channel(clear, 16), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Material(content.modelColour);
    // The counter is written before the model turns: it keeps its place on screen.
    Counter();
    quadric_ = gluNewQuadric();
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(t_.ModelView().Data());
    FaceTheViewer();
    if (view.Kind() == BOTTOM)
        BottomScales();
    if (view.Kind() == BOX)
        BoxScales();
    Mesh();
    Sensors();
    Material(content.modelColour);
    Data();
    Shell();
    Material(content.modelColour);
    gluDeleteQuadric(quadric_);
    quadric_ = nullptr;
    Marks();
    SensorNames();
    TearDown();
    return record_;
}

SceneRenderer::Record SceneRenderer::DrawNewPoints(const SceneContent& content, const ViewTransform& transform,
                                                   int framebufferHeight)
{
    c_ = &content;
    t_ = transform;
    height_ = framebufferHeight;
    record_ = {};
    if (content.view->Kind() != BOX || !content.lines || !content.lines->Exist() || content.lines->Bars())
        return record_;
    SetUp();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(t_.ModelView().Data());
    FaceTheViewer();
    LinePoints(true);
    TearDown();
    return record_;
}

// Every state this drawing relies on is set here and taken back afterwards, because the
// framebuffer's other user (the text painter) leaves its own.
void SceneRenderer::SetUp()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(t_.Projection().Data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const ViewTransform::Viewport& v = t_.GetViewport();
    glViewport(v.x, v.y, v.width, v.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHTING);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // The default light: white, from the viewer's direction. The data box has it too: under the
    // ambient light alone its sensors, points and texts kept a fifth of their colours.
    const GLfloat position[4] = {0, 0, 1, 0};
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POINT_SMOOTH);
    glDisable(GL_COLOR_MATERIAL);
    glNormal3d(0, 0, 1);
}

void SceneRenderer::TearDown()
{
    glFinish();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void SceneRenderer::Material(COLORREF colour)
{
    const GLfloat v[4] = {Channel(colour, 0), Channel(colour, 8), Channel(colour, 16), 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, v);
    material_ = colour;
}

void SceneRenderer::Begin(unsigned mode)
{
    ++record_.primitives;
    glBegin(mode);
}

// The colour a text takes from the material, as OpenGL lights a raster position facing the
// light: ambient and diffuse.
COLORREF SceneRenderer::Lit(COLORREF colour) const
{
    return Scaled(colour, 1.2);
}

// The data box's lines and faces without a normal of their own face the viewer, so that the
// light shows them in their colours however the box is turned.
void SceneRenderer::FaceTheViewer()
{
    if (c_->view->Kind() != BOX)
        return;
    const Vec3 toViewer = TowardsViewer(t_.ModelView().Data());
    if (Length(toViewer) > 0)
        glNormal3d(toViewer.x, toViewer.y, toViewer.z);
}

// A text at a model point, written where the point lies in the window, when it lies inside
// the view as a raster position would.
void SceneRenderer::AddLabel(const std::string& text, Vec3 at, int axis)
{
    const GlView gl;
    const GLint* viewport = gl.viewport;
    GLdouble wx = 0, wy = 0, wz = 0;
    if (!gl.Project(at, wx, wy, wz))
        return;
    if (wx < viewport[0] || wx > viewport[0] + viewport[2] || wy < viewport[1] || wy > viewport[1] + viewport[3] ||
        wz < 0 || wz > 1)
        return;
    record_.labels.push_back({text, wx, height_ - wy, Lit(material_), axis});
}

// A text at a point given before the model's turn (eye coordinates).
void SceneRenderer::AddLabelAtEye(const std::string& text, Vec3 at)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    AddLabel(text, at);
    glPopMatrix();
}

double SceneRenderer::PointSize() const
{
    return (c_->lineThickness * 0.125 + 1) * 3;
}

void SceneRenderer::AddPoint(double x, double y, double z, COLORREF litColour)
{
    batch_.xyz.insert(batch_.xyz.end(), {GLfloat(x), GLfloat(y), GLfloat(z)});
    batch_.rgb.insert(batch_.rgb.end(), {GLubyte(GetRValue(litColour)), GLubyte(GetGValue(litColour)),
                                         GLubyte(GetBValue(litColour))});
    ++record_.points;
}

// Points have no surface of their own: each takes its colour as a surface facing the viewer
// and the light would (the ambient fifth where the scene has no light). That colour is worked
// out once per line, so the many points are drawn from arrays without lighting them one by one.
// They are drawn unsmoothed: a 3-pixel point looks the same, and the software renderer draws
// smoothed points five times slower (10^5 points: 510 against 105 ms on one core).
void SceneRenderer::DrawPoints()
{
    const std::size_t n = batch_.xyz.size() / 3;
    if (n > 0) {
        // Arrays come from this program's memory, never from a buffer the text painter bound.
        if (QOpenGLContext* context = QOpenGLContext::currentContext())
            context->functions()->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_POINT_SMOOTH);
        glPointSize(static_cast<GLfloat>(PointSize()));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, batch_.xyz.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, batch_.rgb.data());
        ++record_.primitives;
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n));
        glPopClientAttrib();
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LIGHTING);
    }
    batch_.xyz.clear();
    batch_.rgb.clear();
}

// --- texts and scales ----------------------------------------------------------------------

void SceneRenderer::Counter()
{
    const LocatedEvents* events = c_->events;
    if (c_->view->Kind() != BOX || !events || events->Count() == 0 || !c_->geometryReady)
        return;
    const std::uint32_t total = events->Count(), since = total - events->FirstShown();
    std::string text;
    if (!events->Cleared())
        text = plat::format("%u", total);
    else if (since == 0)
        text = plat::format("(%u)", total);
    else
        text = plat::format("%u(%u)", since, total);
    AddLabelAtEye(text, c_->geometry->counter);
}

void SceneRenderer::BottomScales()
{
    if (!c_->geometryReady)
        return;
    const ModelGeometry& m = *c_->geometry;
    const double R = m.radius, s = m.size;
    // The scale lines lie a hair above the disc (towards the viewer) so that the disc never
    // hides them.
    const double disc = s / 2 - 0.001 * R;
    const double mm = m.H; // the bottom's radius in millimetres
    {
        const AxisReading& z = c_->axes[2];
        Material(z.colour);
        const int n = std::max(z.divisions, 1);
        // The squares follow the bars: the largest count reaches 2R/3 above the disc.
        for (int i = 0; i <= n; ++i) {
            const double h = s / 2 - i * (2 * R / 3) / n;
            Begin(GL_LINE_LOOP);
            glVertex3d(-R, -R, h);
            glVertex3d(R, -R, h);
            glVertex3d(R, R, h);
            glVertex3d(-R, R, h);
            glEnd();
            if (i > 0)
                AddLabel(plat::format("%ld", std::lround(double(i) * z.maximum / n)), {1.125 * R, 1.125 * R, h}, 2);
        }
        if (z.scaleShown)
            AddLabel(c_->bottomTitles[0], {1.25 * R, 1.25 * R, s / 2 - 2 * R / 3});
    }
    for (int axis = 1; axis >= 0; --axis) {
        const AxisReading& a = c_->axes[axis];
        Material(a.colour);
        const int n = std::max(a.divisions, 1);
        for (int i = 0; i <= n; ++i) {
            const double p = R - i * 2 * R / n;
            const double half = std::sqrt(std::max(R * R - p * p, 0.0));
            Begin(GL_LINES);
            if (axis == 1) {
                glVertex3d(-half, p, disc);
                glVertex3d(half, p, disc);
            } else {
                glVertex3d(p, -half, disc);
                glVertex3d(p, half, disc);
            }
            glEnd();
            // The scheme coordinate of the line: Y runs with the model's y, X against its x.
            const double value = (axis == 1 ? 1 : -1) * p * mm / std::max(R, 1e-12);
            const std::string text = plat::format("%ld", std::lround(value));
            AddLabel(text, axis == 1 ? Vec3{-1.1 * R, p, disc} : Vec3{p, -1.1 * R, disc}, axis);
        }
        if (a.scaleShown)
            AddLabel(c_->bottomTitles[axis == 1 ? 1 : 2], axis == 1 ? Vec3{-4 * R / 3, 0, disc} : Vec3{0, -4 * R / 3, disc});
    }
}

void SceneRenderer::BoxScales()
{
    if (c_->view->Flag() == 0)
        for (int axis = 0; axis < 3; ++axis)
            AxisScale(axis);
    if (c_->cellGrid)
        CellGrid();
}

std::string SceneRenderer::ValueText(int axis, double value) const
{
    const AxisReading& a = c_->axes[axis];
    if (a.lengths && c_->lengthText)
        return c_->lengthText(value * a.labelFactor);
    return AxisDivisions::LabelText(value, a.labelFactor, a.decimals);
}

void SceneRenderer::AxisScale(int axis)
{
    const SceneView& v = *c_->view;
    const double ext[3] = {v.boxX, v.boxY, v.boxZ};
    const AxisReading& a = c_->axes[axis];
    Material(a.colour);
    double scale = 1, origin = 0;
    if (c_->lines && c_->lines->Exist()) {
        scale = c_->lines->Place(axis).scale;
        origin = c_->lines->Place(axis).origin;
    }
    const auto divisions = a.log ? AxisDivisions::Logarithmic(a, ext[axis], scale, origin)
                                 : AxisDivisions::Linear(a.divisions, ext[axis], scale, origin);
    for (const AxisDivisions::Division& d : divisions) {
        Vec3 corners[4];
        const double p = d.position;
        if (axis == 0)
            corners[0] = {p, 0, 0}, corners[1] = {p, ext[1], 0}, corners[2] = {p, ext[1], ext[2]},
            corners[3] = {p, 0, ext[2]};
        else if (axis == 1)
            corners[0] = {0, p, 0}, corners[1] = {ext[0], p, 0}, corners[2] = {ext[0], p, ext[2]},
            corners[3] = {0, p, ext[2]};
        else
            corners[0] = {0, 0, p}, corners[1] = {ext[0], 0, p}, corners[2] = {ext[0], ext[1], p},
            corners[3] = {0, ext[1], p};
        Division(corners, c_->gridStyles[axis], axis, d.value, d.labelled);
    }
    if (a.scaleShown) {
        const double s = v.modelSize;
        Vec3 at{-0.005 * s, -0.005 * s, -0.005 * s};
        (axis == 0 ? at.x : axis == 1 ? at.y : at.z) = ext[axis] + 0.02 * s;
        AddLabel(axis == 0 ? "X" : axis == 1 ? "Y" : "Z", at, LabelLayout::kLetter);
    }
}

void SceneRenderer::Division(const Vec3 (&corners)[4], int gridStyle, int axis, double value, bool label)
{
    if (gridStyle == 1) {
        Begin(GL_LINE_STRIP);
        Vertex(corners[3]);
        Vertex(corners[0]);
        Vertex(corners[1]);
        glEnd();
    } else if (gridStyle != 0) {
        Begin(GL_LINE_LOOP);
        for (const Vec3& p : corners)
            Vertex(p);
        glEnd();
    }
    if (label && c_->axes[axis].scaleShown) {
        const double k = -0.005 * c_->view->modelSize;
        AddLabel(ValueText(axis, value), corners[0] + Vec3{k, k, k}, axis);
    }
}

// The boundaries of the counting cells that lie inside the box.
void SceneRenderer::CellGrid()
{
    if (!c_->events || c_->events->Cells().empty())
        return;
    const SceneView& v = *c_->view;
    const LocatedEvents::CellRange& r = c_->events->Range();
    const double ext[3] = {v.boxX, v.boxY, v.boxZ};
    const double lo[3] = {double(r.xMin), double(r.yMin), double(r.zMin)};
    const double size[3] = {double(r.sizeX), double(r.sizeY), double(r.sizeZ)};
    const std::uint32_t n[3] = {r.nx, r.ny, r.nz};
    Material(c_->modelColour);
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] <= 0)
            continue;
        for (std::uint32_t i = 0; i <= n[axis]; ++i) {
            const double p = lo[axis] + i * size[axis];
            if (p < 0 || p > ext[axis])
                continue;
            Vec3 q[4];
            for (int k = 0; k < 4; ++k) {
                double xyz[3];
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                xyz[axis] = p;
                xyz[u] = (k == 1 || k == 2) ? ext[u] : 0;
                xyz[w] = (k >= 2) ? ext[w] : 0;
                q[k] = {xyz[0], xyz[1], xyz[2]};
            }
            Begin(GL_LINE_LOOP);
            for (const Vec3& p3 : q)
                Vertex(p3);
            glEnd();
        }
    }
}

// --- mesh, sensors -------------------------------------------------------------------------

void SceneRenderer::Mesh()
{
    if (!c_->meshLoaded || !c_->mesh)
        return;
    const auto& vertices = c_->mesh->Vertices();
    Material(c_->modelColour);
    Begin(GL_TRIANGLES);
    for (const AseMesh::Face& f : c_->mesh->Faces()) {
        const auto valid = [&](std::int32_t i) { return i >= 0 && std::size_t(i) < vertices.size(); };
        if (!valid(f[0]) || !valid(f[1]) || !valid(f[2]))
            continue; // a face naming a vertex the file does not have is kept but not drawn
        const AseMesh::Vertex& a = vertices[f[0]];
        const AseMesh::Vertex& b = vertices[f[1]];
        const AseMesh::Vertex& c = vertices[f[2]];
        const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        glNormal3d(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
    glNormal3d(0, 0, 1);
}

// A sensor's sphere is at least twice as wide as a located event's point, so that a sensor
// stands out among the events whatever the model's scale and the window's size: the image size
// sets it where it is larger.
double SceneRenderer::SensorRadius(Vec3 at) const
{
    const double radius = c_->geometry->sensorRadius * c_->view->zoom;
    const GlView gl;
    const Vec3 right = TowardsRight(gl.model);
    const double probe = radius > 0 ? radius : 1e-3 * std::max(c_->view->modelSize, 1e-9);
    GLdouble x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    if (Length(right) == 0 || !gl.Project(at, x0, y0, z0) || !gl.Project(at + right * probe, x1, y1, z1))
        return radius;
    const double pixels = std::hypot(x1 - x0, y1 - y0) / probe;
    return pixels > 0 ? std::max(radius, kSensorPoints * PointSize() / 2 / pixels) : radius;
}

void SceneRenderer::Sensors()
{
    if (!c_->sensors || !c_->geometryReady)
        return;
    glEnable(GL_NORMALIZE);
    for (const ModelSensor& sensor : *c_->sensors) {
        const double radius = SensorRadius(sensor.position);
        glPushMatrix();
        glTranslated(sensor.position.x, sensor.position.y, sensor.position.z);
        Material(sensor.colour);
        ++record_.primitives;
        gluSphere(quadric_, radius, 10, 10);
        glPopMatrix();
        Material(c_->modelColour);
    }
    glDisable(GL_NORMALIZE);
}

// A sensor's name is written beside it whenever some of the sensor shows, however the model
// is turned: one hidden whole by the vessel's body, on its far side, has its name left out,
// which would otherwise stand over the near side. A name whose place lies beyond the view
// (at the rim of the view, or between the viewer and the model) is still written: the caller
// moves it inside, beside its mark.
void SceneRenderer::SensorNames()
{
    if (!c_->sensors || !c_->geometryReady || !c_->channelName)
        return;
    // After the marks the material is the last mark's: the names take the model's colour.
    Material(c_->modelColour);
    const GlView gl;
    const Vec3 toViewer = TowardsViewer(gl.model);
    const Vec3 right = TowardsRight(gl.model);
    for (const ModelSensor& sensor : *c_->sensors) {
        const double radius = SensorRadius(sensor.position);
        GLdouble cx = 0, cy = 0, cz = 0, ex = 0, ey = 0, ez = 0, fx = 0, fy = 0, fz = 0;
        if (!gl.Project(sensor.position, cx, cy, cz) || !gl.Project(sensor.position + right * radius, ex, ey, ez) ||
            !gl.Project(sensor.position + toViewer * radius, fx, fy, fz))
            continue;
        const double pixels = std::max(std::hypot(ex - cx, ey - cy), 1.0);
        if (!SensorShows({fx, fy, fz}, cx, cy, pixels))
            continue;
        GLdouble wx = 0, wy = 0, wz = 0;
        if (!gl.Project(sensor.position * 1.06, wx, wy, wz) || wz < 0 || wz > 1)
            wx = cx, wy = cy; // behind the viewer: the name starts from its mark
        Label label{c_->channelName(sensor.channel - 1), wx, height_ - wy, Lit(material_), LabelLayout::kName};
        label.markX = cx;
        label.markY = height_ - cy;
        label.markRadius = pixels;
        record_.labels.push_back(std::move(label));
    }
}

bool SceneRenderer::SensorShows(const Vec3& front, double wx, double wy, double radius) const
{
    const GlView gl;
    const GLint* viewport = gl.viewport;
    // The inner part of the disc: its rim may show the background between the sphere's facets.
    const double reach = std::max(radius * 0.8, 0.5);
    const GLint left = std::max(GLint(std::floor(wx - reach)), viewport[0]);
    const GLint bottom = std::max(GLint(std::floor(wy - reach)), viewport[1]);
    const GLint right = std::min(GLint(std::ceil(wx + reach)), viewport[0] + viewport[2] - 1);
    const GLint top = std::min(GLint(std::ceil(wy + reach)), viewport[1] + viewport[3] - 1);
    if (left > right || bottom > top)
        return false; // wholly beyond the view
    const GLsizei w = right - left + 1, h = top - bottom + 1;
    std::vector<GLfloat> depth(std::size_t(w) * std::size_t(h), 1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    for (GLint y = bottom; y <= top; ++y)
        for (GLint x = left; x <= right; ++x) {
            if (std::hypot(x + 0.5 - wx, y + 0.5 - wy) > reach)
                continue;
            if (double(depth[std::size_t(y - bottom) * std::size_t(w) + std::size_t(x - left)]) >= front.z - kHiddenDepth)
                return true;
        }
    return false;
}

// --- data ----------------------------------------------------------------------------------

void SceneRenderer::Data()
{
    if (c_->lines && c_->lines->Exist()) {
        if (c_->occupancy)
            c_->occupancy->Clear();
        if (c_->pointMode == 0)
            LinePoints(false);
        else
            LineBars();
        return;
    }
    EventPoints();
    if (c_->view->Kind() == BOTTOM)
        BottomBars();
}

void SceneRenderer::LinePoints(bool onlyNew)
{
    DataLines& lines = *c_->lines;
    if (onlyNew && c_->occupancy)
        c_->occupancy->Clear();
    for (std::size_t i = 0; i < lines.Lines().size(); ++i) {
        DataLines::Line& line = lines.Lines()[i];
        if (!(line.shown || line.allChannels) || line.points.empty())
            continue;
        const COLORREF colour = Lit(c_->lineColour ? c_->lineColour(int(i), line.allChannels) : 0xFFFFFF);
        const std::size_t from = onlyNew ? std::max<std::size_t>(line.drawnUpTo, line.firstShown) : line.firstShown;
        for (std::size_t k = from; k < line.points.size(); ++k) {
            const auto placed = lines.Place(line, line.points[k], c_->axes);
            if (!placed)
                continue;
            const int x = int(std::lround(placed->x)), y = int(std::lround(placed->y)), z = int(std::lround(placed->z));
            // A voxel already drawn in this pass is not drawn again.
            if (c_->occupancy && !c_->occupancy->Take(x, y, z))
                continue;
            AddPoint(x, y, z, colour);
        }
        line.drawnUpTo = static_cast<std::uint32_t>(line.points.size());
    }
    DrawPoints();
}

void SceneRenderer::LineBars()
{
    const DataLines& lines = *c_->lines;
    for (std::size_t i = 0; i < lines.Lines().size(); ++i) {
        const DataLines::Line& line = lines.Lines()[i];
        if (!(line.shown || line.allChannels) || line.points.empty())
            continue;
        Material(c_->lineColour ? c_->lineColour(int(i), line.allChannels) : 0xFFFFFF);
        for (const DataLines::Point& bin : line.points) {
            if (bin.z <= 0)
                continue;
            const DataLines::Bar b = lines.BarOf(line, bin, c_->axes);
            Box(b.x, b.y, 0, b.x + b.width, b.y + b.depth, b.height);
            ++record_.points;
        }
    }
}

void SceneRenderer::EventPoints()
{
    const LocatedEvents* events = c_->events;
    if (!events || events->Count() == 0 || !c_->geometryReady)
        return;
    const int kind = c_->view->Kind();
    const double halfSize = c_->geometry->size / 2;
    COLORREF levels[5];
    for (int level = 0; level < 5; ++level)
        levels[level] = Lit(events->LevelColour(level));
    for (std::uint32_t i = events->FirstShown(); i < events->Count(); ++i) {
        const LocatedEvents::Position& p = events->Positions()[i];
        // The bottom shows the events on its disc as bars; only those on its wall as points.
        if (kind == BOTTOM && !(p.z < halfSize))
            continue;
        AddPoint(p.x, p.y, p.z, levels[std::clamp(events->EventLevel(i), 0, 4)]);
    }
    DrawPoints();
}

// The bottom's counting cells stand on its disc as bars, the highest count 2R/3 tall.
void SceneRenderer::BottomBars()
{
    const LocatedEvents& events = *c_->events;
    const ModelGeometry& m = *c_->geometry;
    if (events.Largest() == 0 || events.PointMode() == 2 || m.H <= 0)
        return;
    const LocatedEvents::CellRange& r = events.Range();
    const double k = m.radius / m.H;
    const double base = m.size / 2 - 0.002 * m.radius;
    const bool swapped = m.Flag() != 0;
    for (std::uint32_t ix = 0; ix < r.nx; ++ix)
        for (std::uint32_t iz = 0; iz < r.nz; ++iz)
            for (std::uint32_t iy = 0; iy < r.ny; ++iy) {
                const std::size_t index = (std::size_t(ix) * r.nz + iz) * r.ny + iy;
                if (index >= events.Cells().size())
                    continue;
                const LocatedEvents::Cell& cell = events.Cells()[index];
                if (cell.shown == 0 || cell.visible == 0)
                    continue;
                const double x0 = r.xMin + double(ix) * r.sizeX + m.originX, x1 = x0 + std::max(r.sizeX, 0);
                const double y0 = r.yMin + double(iy) * r.sizeY + m.originY, y1 = y0 + std::max(r.sizeY, 0);
                // The bottom's mapping: model x against scheme x, model y with scheme y.
                double mx0 = -x1 * k, mx1 = -x0 * k, my0 = y0 * k, my1 = y1 * k;
                if (swapped) {
                    mx0 = -y1 * k, mx1 = -y0 * k, my0 = x0 * k, my1 = x1 * k;
                }
                const double height = double(cell.shown) * (-2 * m.radius / 3) / events.Largest();
                Material(events.LevelColour(events.Level(cell.shown)));
                Box(mx0, my0, base + height, mx1, my1, base);
                ++record_.points;
            }
}

// A closed box: a quad strip round its sides, then its two ends, each face turned outwards.
void SceneRenderer::Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    if (z0 > z1)
        std::swap(z0, z1);
    Begin(GL_QUAD_STRIP);
    const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    const double normals[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            glNormal3d(normals[i - 1][0], normals[i - 1][1], 0);
        glVertex3d(corners[i][0], corners[i][1], z0);
        glVertex3d(corners[i][0], corners[i][1], z1);
    }
    glEnd();
    Begin(GL_QUADS);
    glNormal3d(0, 0, -1);
    glVertex3d(x0, y0, z0);
    glVertex3d(x0, y1, z0);
    glVertex3d(x1, y1, z0);
    glVertex3d(x1, y0, z0);
    glNormal3d(0, 0, 1);
    glVertex3d(x0, y0, z1);
    glVertex3d(x1, y0, z1);
    glVertex3d(x1, y1, z1);
    glVertex3d(x0, y1, z1);
    glEnd();
    glNormal3d(0, 0, 1);
}

// --- shell ---------------------------------------------------------------------------------

void SceneRenderer::Shell()
{
    if (!c_->geometryReady)
        return;
    const int kind = c_->view->Kind();
    const ModelGeometry& m = *c_->geometry;
    const double zoom = c_->view->zoom;
    glEnable(GL_NORMALIZE);
    Material(c_->modelColour);
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    switch (kind) {
    case VESSEL:
        VesselShell(false);
        break;
    case SPHERE:
        ++record_.primitives;
        gluSphere(quadric_, 0.996, 100, 100);
        break;
    case BOTTOM: {
        const double R = m.radius, s = m.size;
        glPushMatrix();
        glTranslated(0, 0, -s / 2);
        // Only the wall's inner side is drawn: the far half stands behind the bottom, the near
        // half, turned away, leaves the view of the bottom and its bars open.
        gluQuadricOrientation(quadric_, GLU_INSIDE);
        ++record_.primitives;
        gluCylinder(quadric_, R, R, s, 100, 100);
        // The disc lies a hair beyond the bars' foot so that nothing on it is hidden.
        glTranslated(0, 0, s + 0.004 * zoom * R);
        for (GLenum side : {GLU_OUTSIDE, GLU_INSIDE}) {
            gluQuadricOrientation(quadric_, side);
            ++record_.primitives;
            gluDisk(quadric_, 0, R, 50, 12);
        }
        gluQuadricOrientation(quadric_, GLU_OUTSIDE);
        glPopMatrix();
        break;
    }
    case CONE:
        ConeShell(false);
        break;
    default:
        break;
    }
    // The wire shell over the solid body.
    const GLfloat dark[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, dark);
    gluQuadricDrawStyle(quadric_, GLU_LINE);
    if (kind == VESSEL) {
        VesselShell(true);
    } else if (kind == SPHERE) {
        ++record_.primitives;
        gluSphere(quadric_, 1.0, 50, 50);
    } else if (kind == CONE) {
        ConeShell(true);
    }
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    glDisable(GL_NORMALIZE);
}

void SceneRenderer::VesselShell(bool wire)
{
    const ModelGeometry& m = *c_->geometry;
    const double zoom = c_->view->zoom;
    const double inset = (wire ? 0.002 : 0.006) * zoom;
    const double R = std::max(m.radius - inset, 0.0), s = m.size;
    glPushMatrix();
    glTranslated(0, 0, -s / 2);
    ++record_.primitives;
    gluCylinder(quadric_, R, R, s, 50, wire ? 50 : 1);
    glPopMatrix();
    Head(m.head1, true, inset, wire);
    Head(m.head2, false, inset, wire);
}

// A head: the cap of its sphere beyond the cylinder's end, cut off by a clip plane at the
// joint, or a flat end.
void SceneRenderer::Head(const ModelGeometry::Head& head, bool first, double inset, bool wire)
{
    const ModelGeometry& m = *c_->geometry;
    const double s = m.size, joint = first ? -s / 2 : s / 2;
    if (head.height > 0 && head.radius > 0) {
        const double pole = first ? joint - head.height : joint + head.height;
        const double centre = first ? pole + head.radius : pole - head.radius;
        const GLdouble plane[4] = {0, 0, first ? -1.0 : 1.0, first ? joint : -joint};
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
        glPushMatrix();
        glTranslated(0, 0, centre);
        const int stacks = std::clamp(int(12 * head.radius / head.height), 2, 200);
        ++record_.primitives;
        gluSphere(quadric_, std::max(head.radius - inset, 0.0), 50, wire ? stacks : std::max(stacks, 24));
        glPopMatrix();
        glDisable(GL_CLIP_PLANE0);
        return;
    }
    glPushMatrix();
    glTranslated(0, 0, joint);
    for (GLenum side : {GLU_OUTSIDE, GLU_INSIDE}) {
        gluQuadricOrientation(quadric_, side);
        ++record_.primitives;
        gluDisk(quadric_, 0, std::max(m.radius - inset, 0.0), 50, 12);
    }
    gluQuadricOrientation(quadric_, GLU_OUTSIDE);
    glPopMatrix();
}

void SceneRenderer::ConeShell(bool wire)
{
    const ModelGeometry& m = *c_->geometry;
    const double inset = (wire ? 0.002 : 0.006) * c_->view->zoom;
    const double r1 = std::max(m.coneR1 - inset, 0.0), r2 = std::max(m.coneR2 - inset, 0.0), s = m.size;
    glPushMatrix();
    glTranslated(0, 0, -s / 2);
    ++record_.primitives;
    gluCylinder(quadric_, r1, r2, s, 50, wire ? 50 : 1);
    for (const auto& [radius, z] : {std::pair{r1, 0.0}, std::pair{r2, s}}) {
        glPushMatrix();
        glTranslated(0, 0, z);
        for (GLenum side : {GLU_OUTSIDE, GLU_INSIDE}) {
            gluQuadricOrientation(quadric_, side);
            ++record_.primitives;
            gluDisk(quadric_, 0, radius, 50, 12);
        }
        gluQuadricOrientation(quadric_, GLU_OUTSIDE);
        glPopMatrix();
    }
    glPopMatrix();
}

// --- marks ---------------------------------------------------------------------------------

// A point of a surface mark: its four corners are scheme points (origin shift not added),
// (u, v) in [0, 1] interpolates between them, and the result is laid on the model like the
// events, a hair outside the shell so that the shell never hides it.
Vec3 SceneRenderer::MarkPoint(const ModelMark& mark, double u, double v) const
{
    const ModelGeometry& m = *c_->geometry;
    const auto corner = [&](int i, int k) { return double(mark.outline[i][k]); };
    double xy[2];
    for (int k = 0; k < 2; ++k) {
        const double bottom = corner(0, k) + (corner(1, k) - corner(0, k)) * u;
        const double top = corner(3, k) + (corner(2, k) - corner(3, k)) * u;
        xy[k] = bottom + (top - bottom) * v;
    }
    Vec3 p = m.Map(xy[0] + m.originX, xy[1] + m.originY);
    if (c_->view->Kind() == BOTTOM)
        p.z -= 0.003 * m.radius;
    else
        p = {p.x * 1.004, p.y * 1.004, p.z};
    return p;
}

// A surface mark follows the model's curve: a grid of small quadrilaterals between its corners.
void SceneRenderer::SurfaceMark(const ModelMark& mark)
{
    constexpr int kSteps = 12;
    for (int j = 0; j < kSteps; ++j) {
        Begin(GL_QUAD_STRIP);
        for (int i = 0; i <= kSteps; ++i) {
            const double u = double(i) / kSteps;
            const Vec3 a = MarkPoint(mark, u, double(j) / kSteps), b = MarkPoint(mark, u, double(j + 1) / kSteps);
            // Lit as facing outwards from the model's axis (the bottom: towards the viewer's side).
            if (c_->view->Kind() == BOTTOM)
                glNormal3d(0, 0, -1);
            else
                glNormal3d(a.x, a.y, 0);
            Vertex(a);
            Vertex(b);
        }
        glEnd();
    }
    glNormal3d(0, 0, 1);
}

void SceneRenderer::Marks()
{
    if (!c_->marks || !c_->geometryReady)
        return;
    const int kind = c_->view->Kind();
    glDisable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    for (const ModelMark* mark : *c_->marks) {
        if (!mark || kind == SPHERE)
            continue;
        const COLORREF colour = mark->Colour(c_->modelColour);
        Material(colour);
        // The name is the operator's text: only its value fields are filled in.
        const std::string label = FormatAreaName(ReadCfgUtf8(mark->name, kMarkNameBytes), mark->value);
        if (kind == BOX) {
            Vec3 p[8];
            Vec3 top{-1e300, -1e300, -1e300};
            for (int i = 0; i < 8; ++i) {
                p[i] = {double(mark->box[i][0]), double(mark->box[i][1]), double(mark->box[i][2])};
                top = {std::max(top.x, p[i].x), std::max(top.y, p[i].y), std::max(top.z, p[i].z)};
            }
            Begin(GL_QUAD_STRIP);
            for (int i = 0; i <= 4; ++i) {
                Vertex(p[i % 4]);
                Vertex(p[4 + i % 4]);
            }
            glEnd();
            Begin(GL_QUADS);
            for (int i = 0; i < 4; ++i)
                Vertex(p[i]);
            for (int i = 4; i < 8; ++i)
                Vertex(p[i]);
            glEnd();
            AddLabel(label, top + Vec3{40, 40, 40});
        } else {
            SurfaceMark(*mark);
            AddLabel(label, MarkPoint(*mark, 1, 1));
        }
    }
    glDisable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}
