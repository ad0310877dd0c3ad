#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/model/GraphRecords.h"

#include <vector>

// The location map: a location scheme laid out flat (linear bars, plane, cylinder or cone
// unrolled, sphere, bottom, picture) on which located events are marked. The location engine
// sets the scheme's geometry, asks for a layout and adds the located points; the kernel does
// not feed it.
class CLocMapWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    enum SchemeType {
        kMeasurementHistogram = -1,
        kLinear = 0,
        kPlane = 1,
        kCylinder = 2,
        kSphere = 3,
        kBottom = 4,
        kPicture = 7,
        kCone = 8,
        kPlaneWithWalls = 9,
    };

    // What the location engine sets before it asks for a layout.
    struct Geometry {
        std::vector<SensorRecord> sensors;
        std::int32_t width = 0;   // W; for the linear scheme its length
        std::int32_t height = 0;  // H
        std::int32_t originX = 0;
        std::int32_t originY = 0;
        std::int32_t dimension1 = 0;
        std::int32_t dimension2 = 0;
        std::uint32_t barCount = 0;
        std::int32_t marginOrColour = 0;
        std::int32_t sensorImageSize = 0;
        std::int32_t schemeType = kLinear;
        bool thousandths = false;
        std::int32_t orientation = 0;
    };

    explicit CLocMapWnd(GraphEnvironment& env, QWidget* parent = nullptr);

    // Keeps the two axis values (before Create).
    void SetScaleDivisors(std::int32_t a, std::int32_t b) { m_axisValues[0] = a, m_axisValues[1] = b; }
    bool Create(const std::string& title);
    // The unit a title "Y name/X name, unit" gives its X values; empty when it names none.
    static std::string TitleUnit(const std::string& title);

    Geometry& Scheme() { return m_geometry; }
    const Geometry& Scheme() const { return m_geometry; }
    // Lays the scheme out in the graph; false (and the reason shown) when it cannot be.
    bool SetupLayout(bool resetAxes, std::int32_t mapMode, std::int32_t valueRule, bool equalScales,
                     std::int32_t index);
    std::int32_t Bottom() const { return m_bottom; }
    std::int32_t Left() const { return m_left; }
    double BarFactor() const { return m_barFactor; }
    std::int32_t AxisValue(int i) const { return m_axisValues[i & 1]; }

    void AddLocatedPoint(std::int32_t x, std::int32_t y, std::uint32_t value, std::uint32_t n,
                         const std::uint32_t* waves, const std::uint16_t* channels, const std::uint16_t* modules);
    // Marks (the location areas a picture scheme lights): the graph keeps, never owns them.
    // Removing one that is not there changes nothing; null removes every mark.
    void AddMark(IGraphArea* mark) { Graph()->Model().AddArea(mark); }
    void RemoveMark(IGraphArea* mark) { Graph()->Model().RemoveArea(mark); }
    // 1 graph background, 2 axis colours, 3 sensor colours, 4 show only new events, 5 bring
    // the cleared events back.
    void ApplySetting(int kind);

private:
    bool IsBarScheme() const;
    bool LayBars();
    void LayCylinder(std::int32_t index);
    void LayCone(std::int32_t index);
    void LaySphere();
    void LayBottom();
    void LayPicture();
    // Divisions of an axis whose automatic-divisions switch is on.
    void Divide(bool alongX, int divisions);

    Geometry m_geometry;
    std::int32_t m_bottom = 0;
    std::int32_t m_left = 0;
    double m_barFactor = 0;
    // The location engine's two values for the axis windows' scales.
    std::int32_t m_axisValues[2] = {1, 1};
};
