/*
 * Draws the sensors of a spatial group with fixed-function OpenGL and writes their names over the
 * picture with QPainter. The setters store the scene, sensors and angles and ask for a repaint.
 * paintGL sets the matrices through Project and Place, draws the bodies and then the texts.
 * SensorPlace turns stored coordinates into model space, and Projected turns a model point into a
 * widget pixel with the matrices the last paint saved, so texts can be placed only after that.
 */
#include "main/view3d/details/Details3DPreview.h"

#include "main/view3d/model/LabelLayout.h"

#include <QPainter>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEyeDistance = 20;
// The sphere fills the picture: its field of view just holds a radius of 1.1 at the eye distance.
const double kFieldOfView = 2 * std::atan(1.1 / kEyeDistance) * 180 / kPi;

void Colour(COLORREF c)
{
    glColor3ub(GLubyte(c & 0xFF), GLubyte((c >> 8) & 0xFF), GLubyte((c >> 16) & 0xFF));
}

// fmod keeps the sign of its argument, so a negative rest needs a full turn added: 725 gives 5,
// and -30 gives 330.
double Wrap(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

// A cylinder's model: the shell's length and radius scaled to the picture, and each head's
// spherical cap (height and sphere radius; 0 for a flat cover).
struct CylinderModel {
    double length = 0, radius = 0;
    double capHeight[2] = {0, 0};
    double capRadius[2] = {0, 0};
    double halfExtent = 1;
};

CylinderModel CylinderOf(const Details3DPreview::Scene& s)
{
    CylinderModel m;
    const double H = std::max(1, s.extents.H);
    const double N = std::max(1, s.shellLength);
    const double P = N / H / 2;
    m.length = std::abs(9.5 - std::pow(P, -3)) * 0.2;
    m.radius = m.length / P / 2;
    m.halfExtent = 2 * m.radius;
    for (int i = 0; i < 2; ++i) {
        if (s.capDepth[i] > 0) {
            m.capHeight[i] = s.capDepth[i] * m.radius / H;
            // This is the sphere through the cap's rim and pole. For a cap half as high as the
            // radius 0.46875, the doubled angle is about 126.9 degrees, its sine 0.8 and the
            // sphere radius about 0.586.
            m.capRadius[i] = m.radius / std::sin(2 * std::atan(m.radius / m.capHeight[i]));
        }
        m.halfExtent = std::max(m.halfExtent, m.length / 2 + m.capHeight[i] + 0.1);
    }
    return m;
}

} // namespace

Details3DPreview::Details3DPreview(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName("Details3DPreview");
    setMinimumSize(120, 120);
}

// The background is part of the scene, so a new scene replaces a colour set through SetBackground;
// the angles are kept.
void Details3DPreview::SetScene(const Scene& scene)
{
    m_scene = scene;
    update();
}

void Details3DPreview::SetBackground(COLORREF colour)
{
    m_scene.background = colour;
    update();
}

void Details3DPreview::SetSensors(const std::vector<TAG_LOC_SENSOR3D>& sensors, const std::vector<std::string>& names)
{
    m_sensors = sensors;
    m_names = names;
    update();
}

void Details3DPreview::Turn(int x, int y, int z)
{
    SetAngles(m_angles[0] + x, m_angles[1] + y, m_angles[2] + z);
}

void Details3DPreview::SetAngles(double x, double y, double z)
{
    m_angles = {Wrap(x), Wrap(y), Wrap(z)};
    update();
}

// The box's diagonal bounds it at every turn, and the added 1 keeps the size above zero for an
// empty box. The products are formed in double, so large extents do not overflow an integer.
// Extents 300, 400 and 1200 give 1301.
double Details3DPreview::ModelSize() const
{
    const details3d::Extents& e = m_scene.extents;
    return std::sqrt(double(e.L) * e.L + double(e.W) * e.W + double(e.H) * e.H) + 1;
}

std::array<double, 3> Details3DPreview::SensorPlace(const TAG_LOC_SENSOR3D& s) const
{
    const details3d::Extents& e = m_scene.extents;
    if (m_scene.scheme == details3d::kVolume)
        return {double(s.x), double(s.y), double(s.z)};
    if (m_scene.scheme == details3d::kSphere) {
        const double R = std::max(1, e.W);
        // x and y are lengths along the surface, divided by R to give radians on a unit sphere:
        // with R 1000, a y of 500 is a latitude of 0.5.
        const double lat = s.y / R, lon = s.x / R;
        return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    }
    const CylinderModel m = CylinderOf(m_scene);
    const double N = std::max(1, m_scene.shellLength);
    // a runs along the shell from head 0 at 0 to head 1 at N; modeFlag counts x from the other
    // end.
    const double a = m_scene.modeFlag ? N - s.x : s.x;
    const double theta = s.y / double(std::max(1, e.H));
    // On a head: the distance from the axis shrinks towards the head's centre, and on a
    // spherical head it is carried along the cap's arc.
    const auto onHead = [&](int head, double r) -> std::array<double, 3> {
        double bulge = 0;
        if (m.capRadius[head] > 0) {
            const double Rc = m.capRadius[head];
            // r comes in as a share of the way from the head's centre to its rim and becomes the
            // same share of the cap's angle: on a hemisphere, half the way is 45 degrees, about
            // 0.71 of the radius. The limit of 1 keeps asin in range when rounding pushes the
            // quotient over it.
            r = Rc * std::sin(std::asin(std::min(1.0, m.radius / Rc)) * r / m.radius);
            bulge = m.capHeight[head] - (Rc - std::sqrt(std::max(0.0, Rc * Rc - r * r)));
        }
        const double z = m.length / 2 + bulge;
        return {r * std::cos(theta), -r * std::sin(theta), head == 0 ? -z : z};
    };
    // The distance from the axis falls from the full radius at the rim to 0 at a = -g: with g 600,
    // an a of -150 gives 0.75 of the radius. When g is 0, the place stays on the shell's line,
    // past its end.
    if (a < 0 && e.g != 0)
        return onHead(0, m.radius * (a + e.g) / e.g);
    if (a > N && e.h != 0)
        return onHead(1, m.radius * (N + e.h - a) / e.h);
    return {m.radius * std::cos(theta), -m.radius * std::sin(theta), (a / N - 0.5) * m.length};
}

QPoint Details3DPreview::Projected(const std::array<double, 3>& p) const
{
    if (!m_drawn)
        return {-1, -1};
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(p[0], p[1], p[2], m_modelView.data(), m_projection.data(), m_viewport.data(), &wx, &wy, &wz) !=
        GL_TRUE)
        return {-1, -1};
    // OpenGL counts device pixels from the bottom, the widget logical pixels from the top: on a
    // widget 200 high with a ratio of 2, a wy of 100 becomes 150.
    const double ratio = devicePixelRatioF();
    return {int(std::lround(wx / ratio)), int(std::lround(height() - wy / ratio))};
}

void Details3DPreview::initializeGL()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
}

// The projection is set at every paint from the widget's size: nothing to keep on a resize.
void Details3DPreview::resizeGL(int, int) {}

// Orthographic for the cylinder (keeping its aspect) and the volume (a centred square),
// perspective for the sphere.
void Details3DPreview::Project(int w, int h)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(w) / std::max(1, h);
    if (m_scene.scheme == details3d::kSphere) {
        glViewport(0, 0, w, h);
        gluPerspective(kFieldOfView, aspect, 1, 30);
    } else if (m_scene.scheme == details3d::kCylinder) {
        glViewport(0, 0, w, h);
        const double e = CylinderOf(m_scene).halfExtent;
        const double ex = aspect >= 1 ? e * aspect : e, ey = aspect >= 1 ? e : e / aspect;
        glOrtho(-ex, ex, -ey, ey, -e - kEyeDistance - 5, e + kEyeDistance + 5);
    } else {
        const int side = std::min(w, h);
        glViewport((w - side) / 2, (h - side) / 2, side, side);
        const details3d::Extents& e = m_scene.extents;
        const double m = ModelSize();
        // The window is m wide and centred on the middle of the box, where Place puts the turning
        // point: with L 300 and m 1301 it runs from -500.5 to 800.5.
        glOrtho(-(m - e.L) / 2, m - (m - e.L) / 2, -(m - e.W) / 2, m - (m - e.W) / 2, -1.5 * m - kEyeDistance,
                2.5 * m + kEyeDistance);
    }
}

// The model turns about its centre by the X, Y and Z angles, in this order.
void Details3DPreview::Place()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const details3d::Extents& e = m_scene.extents;
    if (m_scene.scheme == details3d::kSphere)
        glTranslated(0, 0, -kEyeDistance);
    else if (m_scene.scheme == details3d::kVolume)
        glTranslated(e.L / 2.0, e.W / 2.0, e.H / 2.0 - kEyeDistance);
    // OpenGL applies these calls to a vertex last to first: a volume is moved with its centre to
    // the origin, turned about Z, Y and X, then moved to its viewing place. Without the last
    // translation it would turn about its corner.
    glRotated(m_angles[0], 1, 0, 0);
    glRotated(m_angles[1], 0, 1, 0);
    glRotated(m_angles[2], 0, 0, 1);
    if (m_scene.scheme == details3d::kVolume)
        glTranslated(-e.L / 2.0, -e.W / 2.0, -e.H / 2.0);
}

void Details3DPreview::paintGL()
{
    QPainter painter(this);
    painter.beginNativePainting();
    // The painter finds its own state again after the drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // glPushAttrib does not save the matrices, so both stacks are pushed by hand and popped before
    // the painter takes over again.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const double ratio = devicePixelRatioF();
    const int w = int(width() * ratio), h = int(height() * ratio);
    const COLORREF b = m_scene.background;
    glClearColor(GLfloat(b & 0xFF) / 255, GLfloat((b >> 8) & 0xFF) / 255, GLfloat((b >> 16) & 0xFF) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Project(w, h);
    Place();
    glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, m_projection.data());
    glGetIntegerv(GL_VIEWPORT, m_viewport.data());
    m_drawn = true;
    DrawSensors();
    if (m_scene.scheme == details3d::kSphere)
        DrawSphere();
    else if (m_scene.scheme == details3d::kCylinder)
        DrawCylinder();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    painter.endNativePainting();
    std::vector<Text> texts;
    if (m_scene.scheme == details3d::kVolume)
        texts = DrawVolumeGrid(&painter);
    // The channel names beside their sensors (a sphere's just outside it).
    for (std::size_t i = 0; i < m_sensors.size() && i < m_names.size(); ++i) {
        std::array<double, 3> at = SensorPlace(m_sensors[i]);
        if (m_scene.scheme == details3d::kSphere) {
            // A sensor on the far side is hidden by the sphere, and so is its name.
            const double towardsEye = m_modelView[2] * at[0] + m_modelView[6] * at[1] + m_modelView[10] * at[2];
            if (towardsEye < 0)
                continue;
            for (double& v : at)
                v = v * 1.06 - 0.01;
        }
        texts.push_back({QString::fromStdString(m_names[i]), Projected(at) + QPoint(4, -4), -1});
    }
    WriteTexts(painter, texts);
}

// Writes the texts so that each reads whole: a name is kept inside the preview, and a scale
// value that would run into a name or another value is left out.
void Details3DPreview::WriteTexts(QPainter& painter, std::vector<Text>& texts)
{
    const QFontMetrics metrics(painter.font());
    std::vector<LabelLayout::Box> boxes;
    for (Text& t : texts) {
        const int w = metrics.horizontalAdvance(t.text);
        if (t.axis < 0) {
            // The inner max keeps clamp's upper bound from falling below its lower one when a name
            // is wider than the preview.
            t.at.setX(std::clamp(t.at.x(), 0, std::max(0, width() - w - 1)));
            t.at.setY(std::clamp(t.at.y(), metrics.ascent(), std::max(metrics.ascent(), height() - metrics.descent() - 1)));
        }
        boxes.push_back({double(t.at.x()), double(t.at.y() - metrics.ascent()), double(t.at.x() + w),
                         double(t.at.y() + metrics.descent()), t.axis});
    }
    const std::vector<bool> shown = LabelLayout::Shown(boxes);
    m_written.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!shown[i])
            continue;
        painter.setPen(texts[i].axis < 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xA0, 0xA0, 0xA0));
        painter.drawText(texts[i].at, texts[i].text);
        const LabelLayout::Box& b = boxes[i];
        m_written.push_back({texts[i].text, QRect(QPoint(int(b.left), int(b.top)), QPoint(int(b.right) - 1, int(b.bottom) - 1)),
                             texts[i].axis});
    }
}

void Details3DPreview::DrawSensors()
{
    GLUquadric* q = gluNewQuadric();
    // A volume is drawn in the sensors' own units, so the ball follows the box's size; the sphere
    // and the cylinder are scaled models, where an image size of 10 gives 0.04.
    const double radius = m_scene.scheme == details3d::kVolume ? ModelSize() * 0.01
                                                               : std::max(1, m_scene.sensorImageSize) * 0.004;
    for (const TAG_LOC_SENSOR3D& s : m_sensors) {
        const auto p = SensorPlace(s);
        glPushMatrix();
        glTranslated(p[0], p[1], p[2]);
        Colour(s.colour);
        gluSphere(q, radius, 10, 10);
        glPopMatrix();
    }
    gluDeleteQuadric(q);
}

void Details3DPreview::DrawSphere()
{
    GLUquadric* q = gluNewQuadric();
    // The body stays just under the radius of 1 the sensors lie on, and the lines sit 0.002 above
    // the fill so that the depth test lets them show.
    glColor3d(0.4, 0.4, 0.4);
    gluQuadricDrawStyle(q, GLU_FILL);
    gluSphere(q, 0.996, 24, 16);
    glColor3d(0.1, 0.1, 0.1);
    gluQuadricDrawStyle(q, GLU_LINE);
    gluSphere(q, 0.998, 24, 16);
    gluDeleteQuadric(q);
}

void Details3DPreview::DrawCylinder()
{
    const CylinderModel m = CylinderOf(m_scene);
    GLUquadric* q = gluNewQuadric();
    for (const bool wire : {false, true}) {
        gluQuadricDrawStyle(q, wire ? GLU_LINE : GLU_FILL);
        wire ? glColor3d(0.1, 0.1, 0.1) : glColor3d(0.4, 0.4, 0.4);
        const double inset = wire ? 1.002 : 1.0;
        glPushMatrix();
        glTranslated(0, 0, -m.length / 2);
        gluCylinder(q, m.radius * inset, m.radius * inset, m.length, 24, 6);
        glPopMatrix();
        for (int head = 0; head < 2; ++head) {
            const double end = head == 0 ? -m.length / 2 : m.length / 2;
            const double sign = head == 0 ? -1 : 1;
            glPushMatrix();
            if (m.capRadius[head] > 0) {
                // The cap is the part of its sphere beyond the shell's end.
                const GLdouble plane[4] = {0, 0, sign, -sign * end};
                // The plane keeps the side where sign * z is at least sign * end. It is fixed by
                // the matrix in force at this call, so it must be given before the translation.
                glClipPlane(GL_CLIP_PLANE0, plane);
                glEnable(GL_CLIP_PLANE0);
                glTranslated(0, 0, end + sign * (m.capHeight[head] - m.capRadius[head]));
                gluSphere(q, m.capRadius[head] * inset, 24, 16);
                glDisable(GL_CLIP_PLANE0);
            } else if (!wire || (head == 0 ? m_scene.extents.g : m_scene.extents.h) != 0) {
                glTranslated(0, 0, end);
                gluDisk(q, 0, m.radius * inset, 24, 2);
            }
            glPopMatrix();
        }
    }
    gluDeleteQuadric(q);
}

// The outlines of the cross-sections at each quarter of L, W and H, and the texts of their
// positions.
std::vector<Details3DPreview::Text> Details3DPreview::DrawVolumeGrid(QPainter* labels)
{
    const details3d::Extents& e = m_scene.extents;
    const double L = e.L, W = e.W, H = e.H;
    labels->beginNativePainting();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(m_projection.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(m_modelView.data());
    glColor3d(0.3, 0.3, 0.3);
    glBegin(GL_LINES);
    const auto line = [](double x0, double y0, double z0, double x1, double y1, double z1) {
        glVertex3d(x0, y0, z0);
        glVertex3d(x1, y1, z1);
    };
    for (int i = 0; i <= 4; ++i) {
        // Steps 0 and 4 are the faces of the box; with L 400 the sections lie at 0, 100, 200, 300
        // and 400.
        const double x = L * i / 4, y = W * i / 4, z = H * i / 4;
        line(x, 0, 0, x, W, 0), line(x, W, 0, x, W, H), line(x, W, H, x, 0, H), line(x, 0, H, x, 0, 0);
        line(0, y, 0, L, y, 0), line(L, y, 0, L, y, H), line(L, y, H, 0, y, H), line(0, y, H, 0, y, 0);
        line(0, 0, z, L, 0, z), line(L, 0, z, L, W, z), line(L, W, z, 0, W, z), line(0, W, z, 0, 0, z);
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    labels->endNativePainting();
    std::vector<Text> values;
    const double ext[3] = {L, W, H};
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i <= 4; ++i) {
            std::array<double, 3> at{0, 0, 0};
            at[std::size_t(axis)] = ext[axis] * i / 4;
            // The text is rounded but its place is not: a quarter of 250 is written 63 and placed
            // at 62.5. The three axes each write a 0 at the same corner, which WriteTexts leaves
            // to LabelLayout::Shown to sort out.
            values.push_back({QString::number(std::lround(ext[axis] * i / 4)), Projected(at), axis});
        }
    return values;
}
