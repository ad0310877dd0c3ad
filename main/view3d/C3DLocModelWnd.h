#pragma once

#include "main/location/TagLocElements.h"
#include "main/view3d/C3DFrameWnd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct LocModelLayout;
struct ModelMark;

// A location group shown as a 3-D model: the vessel, sphere, bottom, cone, volume box or
// picture of its scheme with the sensors, the located events on or in it, and the marks of
// the location areas. The group's scheme writes the layout and lays the window out; then it
// passes every located event. It joins no kernel list: its data come from its scheme only.
class C3DLocModelWnd final : public C3DFrameWnd {
    Q_OBJECT
public:
    // What the scheme writes before SetupLayout; SetupLayout adjusts some of it.
    struct Layout {
        std::vector<TAG_LOC_SENSOR> sensors;
        std::vector<TAG_LOC_SENSOR3D> sensors3D;
        std::uint32_t sensorCount = 0;
        std::int32_t L = 0; // length or development
        std::int32_t H = 0; // height of the volume; radius of the vessel, bottom and sphere
        std::int32_t W = 0; // width
        std::int32_t schemeYMin = 0;
        std::int32_t schemeXMin = 0;
        std::int32_t originShift[2] = {};
        // The vessel's heads, the cone's end radii, the sphere's gores.
        std::int32_t g = 0;
        std::int32_t h = 0;
        COLORREF pictureBackground = 0;
        std::int32_t sensorImageSize = 0;
        std::int32_t schemeType = 0;
        int pointMode = 1;
    };

    explicit C3DLocModelWnd(GraphEnvironment& env, QWidget* parent = nullptr);

    // The window's model kind and argument for a scheme type; none for a scheme without a model.
    static std::optional<std::pair<int, int>> ModelKindOf(std::int32_t schemeType, std::int32_t orientation);
    // The layout from what the location engine hands its group's windows.
    static Layout LayoutOf(const LocModelLayout& layout);

    // Made for the scheme and set to clear and restore its events.
    bool Create(const std::string& title, std::int32_t schemeType, std::int32_t orientation);

    Layout& Params() { return m_layout; }
    const Layout& Params() const { return m_layout; }
    // Axes and model from the layout; false (memory refused, reported) leaves the model empty.
    bool SetupLayout();
    // A located event: on the volume (a, b, c) in the box; on a surface scheme the 2-D point
    // (a, b) with d the new-event flag.
    void AddPoint(double a, double b, double c, int d);
    void AddMark(const ModelMark* mark);
    void RemoveMark(const ModelMark* mark);
    void RedrawIfChanged();
    // A display action of the group's windows: 1 background, 3 sensor colours, 4 clear the
    // shown events, 5 bring them back; others do nothing.
    void ApplySetting(int action);
    // The imported model's file, when there is one.
    bool GetModelFile(std::filesystem::path* out) const;

private:
    Layout m_layout;
};
