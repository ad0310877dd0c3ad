#pragma once

#include "main/location/TagLocGroup.h"

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// The layout a location map needs from its scheme.
struct LocMapLayout {
    std::int32_t schemeType = 0;
    std::uint32_t sensorCount = 0;
    std::int32_t typeScale = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t extent1 = 0;
    std::int32_t extent2 = 0;
    // The bottom's radius, the cylinder's left cover radius or the cone's first half
    // circumference; the cylinder's right cover radius or the cone's second half
    // circumference.
    std::int32_t ring = 0;
    std::int32_t ring2 = 0;
    std::int32_t originShiftX = 0;
    std::int32_t originShiftY = 0;
    std::int32_t mapOption = 0;
    std::vector<TAG_LOC_SENSOR> sensors;
};

// The layout the 3-D model window needs from its scheme.
struct LocModelLayout {
    std::int32_t schemeType = 0;
    std::int32_t cellKind = 0;
    std::uint32_t sensorCount = 0;
    std::int32_t originShiftX = 0;
    std::int32_t originShiftY = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t height = 0;
    std::int32_t scale = 0;
    std::int32_t radius = 0;
    std::vector<TAG_LOC_SENSOR> sensors;
    // The box and spatial sensors of a three-dimensional group.
    std::int32_t length = 0;
    std::int32_t width = 0;
    std::vector<TAG_LOC_SENSOR3D> sensors3D;
    // The cylinder's developed cover radii (0 without the cover) and the sphere's gore count.
    std::int32_t cover1 = 0;
    std::int32_t cover2 = 0;
    std::int32_t sectors = 0;
};

// What the amplitude and map windows get with a located point while no acquisition runs.
struct LocPointDetail {
    int count = 0;
    std::uint32_t values[4] = {};
    int sourceAmps[4] = {};
    int attenuations[4] = {};
};

// The windows of one location group as the engine sees them. The program connects the
// group's real windows; tests record the calls.
class ILocGroupSink {
public:
    enum Window { kMapWindow = 0, kAmplitudeWindow = 1 };

    virtual ~ILocGroupSink() = default;

    // Lays a map window out; false when it cannot be.
    virtual bool SetupMap(Window window, const LocMapLayout& layout, int reset, int value) = 0;
    virtual bool SetupModel(const LocModelLayout& layout) = 0;
    // The run-on window starts a new measurement.
    virtual bool RestartRunOn() = 0;
    // The run-on window takes one interval: the located hits counted per channel since the
    // group started.
    virtual void RunOnValues(const std::vector<std::uint32_t>&) {}
    // A located point with the event's largest source amplitude; detail is null during
    // acquisition.
    virtual void AddLocatedPoint(Window window, std::int32_t x, std::int32_t y, int amplitude,
                                 const LocPointDetail* detail) = 0;
    virtual void AddModelPoint(double x, double y, double z, int flag) = 0;
    // The maps mark their largest bar and the model repaints after a block with results.
    virtual void RedrawMaps() = 0;
    // An area's counter passed its first integral level: light it in its picture group.
    virtual void LightPictureArea(std::int32_t visualGroup, std::uint32_t area) = 0;
    // A picture group's windows draw another group's area, whose record stays that group's
    // (and goes on counting), or no longer draw it (null: none of them). A sink without
    // windows has nothing to draw.
    virtual void AddAreaMark(TAG_LOC_AREA*) {}
    virtual void RemoveAreaMark(const TAG_LOC_AREA*) {}
    // Every window of the group drawn anew: the maps mark their largest bar, the model
    // repaints whether or not its events changed.
    virtual void RedrawAll() {}
    // The block's hits went to the group's output file and run-on counts.
    virtual void WriteLocatedEvents(int flush) = 0;
    // The maps drop the marks of the impulses the operator selected.
    virtual void HideImpulses() {}
    // The windows' state (placement, ranges, graph settings) into the group's saved blocks,
    // so that the configuration written next brings the windows back as they are.
    virtual void SaveWindows(TAG_LOC_GROUP&) {}
};
