#pragma once

#include "common/GdiTypes.h"
#include "main/view3d/SceneContent.h"
#include "main/view3d/model/ViewTransform.h"

#include <string>
#include <vector>

struct GLUquadric;

// Draws a 3-D view's scene with OpenGL 1.1 and GLU into the framebuffer of the current
// context: background, scales, mesh, sensors, data, the model's shell and the area marks, in
// that order. Texts are not drawn in OpenGL: each is collected at its projected place, and the
// caller writes them over the image.
class SceneRenderer {
public:
    struct Label {
        std::string text;
        double x = 0; // framebuffer pixels from the left
        double y = 0; // from the top: the text's baseline
        COLORREF colour = 0;
        // A scale value of axis 0, 1 or 2, in the order of its divisions; an axis letter
        // (LabelLayout::kLetter); a sensor's name (LabelLayout::kName); -1 other texts.
        int axis = -1;
        // A sensor's name: its sensor's mark as it shows (centre from the left and the top,
        // radius; pixels), which the name stands beside.
        double markX = 0, markY = 0, markRadius = 0;
        bool written = false; // set by the caller that writes the texts (some may be left out)
    };
    // What one drawing did: how many primitives it started, how many data points it drew and
    // the labels to write.
    struct Record {
        int primitives = 0;
        int points = 0;
        std::vector<Label> labels;
    };

    // The whole scene; off-screen drawings have a white background.
    Record Render(const SceneContent& content, const ViewTransform& transform, int framebufferHeight,
                  bool offscreen);
    // Only the dependence points added since the last drawing, over what is in the framebuffer.
    Record DrawNewPoints(const SceneContent& content, const ViewTransform& transform, int framebufferHeight);

private:
    void SetUp();
    void FaceTheViewer();
    void TearDown();
    void Material(COLORREF colour);
    void Begin(unsigned mode);
    void AddLabel(const std::string& text, Vec3 at, int axis = -1);
    void AddLabelAtEye(const std::string& text, Vec3 at);
    COLORREF Lit(COLORREF colour) const;
    void Counter();
    void BottomScales();
    void BoxScales();
    void AxisScale(int axis);
    void Division(const Vec3 (&corners)[4], int gridStyle, int axis, double value, bool label);
    std::string ValueText(int axis, double value) const;
    void CellGrid();
    void Mesh();
    void Sensors();
    // The radius a sensor's sphere is drawn with at a model point.
    double SensorRadius(Vec3 at) const;
    // A sensor's sphere is at least this many event points wide.
    static constexpr double kSensorPoints = 3;
    void SensorNames();
    // Whether some of the sensor's mark shows: nothing drawn nearer than its front over some
    // of its disc (centre and radius in window pixels).
    bool SensorShows(const Vec3& front, double wx, double wy, double radius) const;
    void Data();
    void LinePoints(bool onlyNew);
    void LineBars();
    void EventPoints();
    void BottomBars();
    void Box(double x0, double y0, double z0, double x1, double y1, double z1);
    void Shell();
    void VesselShell(bool wire);
    void Head(const ModelGeometry::Head& head, bool first, double inset, bool wire);
    void ConeShell(bool wire);
    void Marks();
    Vec3 MarkPoint(const ModelMark& mark, double u, double v) const;
    void SurfaceMark(const ModelMark& mark);
    void AddPoint(double x, double y, double z, COLORREF litColour);
    void DrawPoints();
    double PointSize() const;

    const SceneContent* c_ = nullptr;
    ViewTransform t_;
    int height_ = 0;
    Record record_;
    GLUquadric* quadric_ = nullptr;
    COLORREF material_ = 0;
    // The points of one drawing, gathered to be drawn from arrays.
    struct PointBatch {
        std::vector<float> xyz;
        std::vector<unsigned char> rgb;
    } batch_;
};
