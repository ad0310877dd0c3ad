#pragma once

#include "common/GdiTypes.h"
#include "main/location/TagLocElements.h"
#include "main/view3d/model/Details3DRules.h"

#include <QOpenGLWidget>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <string>
#include <vector>

// The small turning picture of the 3-D details dialog: the sensors of the group in their
// channel colours, with their names, on the sphere, on the cylinder with its heads, or inside
// the volume's grid. It draws what the dialog hands it and turns by whole degrees.
class Details3DPreview : public QOpenGLWidget {
    Q_OBJECT
public:
    struct Scene {
        int scheme = details3d::kVolume;
        details3d::Extents extents;
        std::int32_t capDepth[2] = {0, 0}; // the cylinder's spherical heads (0: flat)
        bool modeFlag = false;             // the cylinder lies along X, counted from its other end
        std::int32_t shellLength = 0;
        std::int32_t sensorImageSize = 0;
        COLORREF background = 0;
    };

    explicit Details3DPreview(QWidget* parent = nullptr);

    void SetScene(const Scene& scene);
    const Scene& GetScene() const { return m_scene; }
    void SetBackground(COLORREF colour);
    // The sensors to draw with their names; copied.
    void SetSensors(const std::vector<TAG_LOC_SENSOR3D>& sensors, const std::vector<std::string>& names);
    // Turns by whole degrees about X, Y and Z (kept within 0 to 360) and draws again.
    void Turn(int x, int y, int z);
    const std::array<double, 3>& Angles() const { return m_angles; }
    void SetAngles(double x, double y, double z);
    // Where a sensor is drawn in the model's space (for the tests: it is projected with the
    // drawing's matrices).
    std::array<double, 3> SensorPlace(const TAG_LOC_SENSOR3D& s) const;
    // The pixel (widget coordinates) the last drawing put a model point at; (-1, -1) before any.
    QPoint Projected(const std::array<double, 3>& place) const;
    // The texts the last drawing wrote and the pixels each covers: the sensors' names (axis -1)
    // and the scale values of a volume's axes (0, 1, 2).
    struct WrittenText {
        QString text;
        QRect box;
        int axis = -1;
    };
    const std::vector<WrittenText>& Written() const { return m_written; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void Project(int w, int h);
    void Place();
    // A text to write at a pixel (its baseline's start): a scale value of an axis, or -1 a name.
    struct Text {
        QString text;
        QPoint at;
        int axis = -1;
    };
    std::vector<Text> DrawVolumeGrid(QPainter* labels);
    void WriteTexts(QPainter& painter, std::vector<Text>& texts);
    void DrawSphere();
    void DrawCylinder();
    void DrawSensors();
    double ModelSize() const;

    Scene m_scene;
    std::vector<TAG_LOC_SENSOR3D> m_sensors;
    std::vector<std::string> m_names;
    std::array<double, 3> m_angles{0, 0, 0};
    std::array<double, 16> m_modelView{};
    std::array<double, 16> m_projection{};
    std::array<int, 4> m_viewport{};
    bool m_drawn = false;
    std::vector<WrittenText> m_written;
};
