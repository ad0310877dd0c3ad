#pragma once

#include "main/locsetup/model/LocDetailsFields.h"

#include <cstdint>
#include <vector>

// The Details button of the location set-up dispatches the current group, by scheme type, to
// one details editor. Each editor receives the fields below filled from the group (every
// sensor's colour already replaced by its channel's colour), runs its dialog modally and
// answers true on OK with the fields edited; the set-up then copies the "out" fields back,
// marks the group changed and its details valid. false (Cancel) leaves the group untouched.
//
// Registration: a scheme dialog joins the set-up by an editor object that implements one of
// the interfaces below, given to the set-up in LocDetailsEditors (the program fills it once,
// tests fill it with recording fakes). A slot left empty makes Details do nothing for that
// scheme. The editor makes its dialog on every Edit call and owns nothing of the group.
//
//   slot          operation               scheme types                       minimum sensors
//   linear        linear details          0 Linear                           2
//   plane         planar details          1 Plane, 9 RVS Wall                3 (4 for quadrangles)
//   cylinder      volume details          2 Cylinder (cell kinds 0 and 1)    1
//   cone          volume details          8 Cone                             1
//   sphereLonLat  sphere details          3 Sphere, Orientation not 0        1
//   spherePlot    sphere details          3 Sphere, Orientation 0            1
//   bottom        bottom details          4 Bottom                           3 (4 for quadrangles)
//   volume3D      3-D details             5 3Dim, 2 and 3 with cell kind 2,  4 (kind 5), 3 (kinds
//                                         7 Picture with cell kind 0         2, 3), none (variant 7)
//   zone          zonal details           6 Zonary                           2
//   picture       flat picture details    7 Picture, cell kind 1             none

// Linear scheme. The histogram scale is shown by the scale mode: 0 the bar count itself,
// 1 100 divided by it, 2 the length divided by it; the mode is kept by the set-up between runs.
struct LinearDetails {
    std::uint32_t sensorCount = 0;
    std::int32_t velocityMs = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t lengthMm = 0;                    // in only
    float shownScale = 0;
    std::int32_t scaleMode = 0;
    std::int32_t firstSensorOriginMm = 0;         // in only: origin shift X plus the first sensor's x
    std::int32_t originShiftXMm = 0;
    std::int32_t originShiftYMm = 0;
    std::int32_t timeReference = 0;
    std::vector<TAG_LOC_SENSOR> sensors;          // the first sensorCount are taken back
    LocDetailsCommon common;
};

// Plane and RVS wall (scheme type 1 or 9), and the bottom, whose 3-D window flag comes with the
// window options.
// The extents are the plane's L and W; an RVS wall's L × (1 + 1/(n − 2)) and H; the bottom's
// H and W. They are not taken back.
struct PlaneDetails {
    std::int32_t schemeType = 1;                  // in only
    std::uint32_t sensorCount = 0;                // in only
    std::int32_t velocityMs = 0;
    std::int32_t typeScale = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t extent1Mm = 0, extent2Mm = 0;    // in only
    LocSurfaceOptions surface;
    std::int32_t cellKind = 1;
    std::int32_t timeReference = 0;
    std::vector<TAG_LOC_SENSOR> sensors;          // the first sensorCount are taken back
    LocCells cells;                               // those of the list the cell kind chooses
    LocDetailsCommon common;
};

// Cylinder (type 2) and cone (type 8) in their planar modes: every entry of the planar list,
// the channel sensors first, then the extra points (wrap points) the dialog keeps.
struct VolumeDetails {
    std::int32_t schemeType = 2;                  // in only
    std::uint32_t sensorCount = 0;                // in only
    std::uint32_t beltCount = 0;                  // in only
    std::int32_t velocityMs = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t endBelts = 0;                    // in only
    std::uint32_t endCap1HeightMm = 0;            // in only
    std::int32_t endCap1On = 0;                   // in only
    std::uint32_t endCap2HeightMm = 0;            // in only
    std::int32_t endCap2On = 0;                   // in only
    std::int32_t typeScale = 0;
    std::int32_t lengthMm = 0, widthMm = 0, heightMm = 0; // in only
    LocSurfaceOptions surface;
    std::int32_t orientation = 0;                 // in only
    std::int32_t cellKind = 1;
    std::int32_t timeReference = 0;
    std::vector<TAG_LOC_SENSOR> sensors;          // all entries, all taken back
    LocCells cells;
    LocDetailsCommon common;
};

// Sphere in its planar modes. In belt mode (Orientation 0) the list holds the sensors and the
// gore points, n + ((n − 2) / belts)·(belts + 2) − 2 entries; in the longitude/latitude form
// the sensors and extraSensors cube-net copies.
struct SphereDetails {
    bool beltMode = false;                        // in only
    std::uint32_t sensorCount = 0;                // in only
    std::uint32_t beltCount = 0;                  // in only
    std::int32_t extraSensors = 0;                // in only, longitude/latitude form
    std::int32_t velocityMs = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t endBelts = 0;                    // in only
    std::int32_t typeScale = 0;
    std::int32_t widthMm = 0;                     // in only
    LocSurfaceOptions surface;
    std::int32_t cellKind = 1;                    // in only: the cells come back of this kind
    std::int32_t timeReference = 0;
    std::vector<TAG_LOC_SENSOR> sensors;          // as many entries come back as went in
    LocCells cells;
    LocDetailsCommon common;
};

// The spatial schemes: kind 5 with variant 0 (3Dim) or 7 (a picture's 3-D model), kind 3
// (a sphere in free layout), kind 2 (a cylinder in free layout, variant its Orientation).
// Extents: kind 5 L, W, H; kind 3 the radius three times; kind 2 the developed length
// L + 2·(c1 + c2) with the covers' developed lengths c1, c2, and the radius twice. Extents and
// cylinder values are not taken back; the 3-D window is always on after OK.
struct Details3D {
    std::int32_t kind = 5;                        // in only
    std::int32_t variant = 0;                     // in only
    std::uint32_t sensorCount = 0;                // in only
    std::int32_t velocityMs = 0;
    std::int32_t sensorImageSize = 0;
    std::int32_t typeScale = 0;                   // the picture's area colour for variant 7
    std::int32_t lengthMm = 0, widthMm = 0, heightMm = 0;
    std::int32_t cover1LengthMm = 0, cover2LengthMm = 0;
    std::uint32_t endCap1HeightMm = 0, endCap2HeightMm = 0;
    std::uint32_t beltCount = 0;
    std::int32_t endBelts = 0;
    std::int32_t orientation = 0;
    LocSearchOptions search;
    std::int32_t timeReference = 0;
    std::vector<TAG_LOC_SENSOR3D> sensors;        // the first sensorCount are taken back
    LocDetailsCommon common;                      // the filter with its Z limits
};

// Zonal scheme: no window options and no picture list; of the filter settings only the
// action, the output, the amplitude check, the arrival-time difference and the dead time go
// in (the others start at 0), and the same but the action come back when edited.
struct ZoneDetails {
    std::int32_t velocityMs = 0;
    std::int32_t typeScale = 0;                   // the bound region, mm
    std::int32_t minEvents = 2;                   // the fewest hits of a pack
    std::uint32_t sensorCount = 0;                // in only
    std::int32_t timeReference = 0;
    std::int32_t runOnWindowOn = 0;
    LocFilterOptions filter;
    bool filterEdited = false;
};

// A flat picture (type 7, cell kind 1): its sensors on L × W.
struct PictureDetails {
    std::uint32_t sensorCount = 0;                // in only
    std::int32_t lengthMm = 0, widthMm = 0;       // in only
    std::int32_t typeScale = 0;                   // the picture's area colour
    std::int32_t sensorImageSize = 0;
    std::int32_t originShiftXMm = 0, originShiftYMm = 0; // in only
    std::vector<TAG_LOC_SENSOR> sensors;          // the first sensorCount are taken back
};

class ILinearDetailsEditor {
public:
    virtual ~ILinearDetailsEditor() = default;
    virtual bool Edit(LinearDetails& details) = 0;
};

class IPlaneDetailsEditor {
public:
    virtual ~IPlaneDetailsEditor() = default;
    virtual bool Edit(PlaneDetails& details) = 0;
};

class IVolumeDetailsEditor {
public:
    virtual ~IVolumeDetailsEditor() = default;
    virtual bool Edit(VolumeDetails& details) = 0;
};

class ISphereDetailsEditor {
public:
    virtual ~ISphereDetailsEditor() = default;
    virtual bool Edit(SphereDetails& details) = 0;
};

class IDetails3DEditor {
public:
    virtual ~IDetails3DEditor() = default;
    virtual bool Edit(Details3D& details) = 0;
};

class IZoneDetailsEditor {
public:
    virtual ~IZoneDetailsEditor() = default;
    virtual bool Edit(ZoneDetails& details) = 0;
};

class IPictureDetailsEditor {
public:
    virtual ~IPictureDetailsEditor() = default;
    virtual bool Edit(PictureDetails& details) = 0;
};

// The details editors of the set-up, by slot (table above). Not owned.
struct LocDetailsEditors {
    ILinearDetailsEditor* linear = nullptr;
    IPlaneDetailsEditor* plane = nullptr;
    IVolumeDetailsEditor* cylinder = nullptr;
    IVolumeDetailsEditor* cone = nullptr;
    ISphereDetailsEditor* sphereLonLat = nullptr;
    ISphereDetailsEditor* spherePlot = nullptr;
    IPlaneDetailsEditor* bottom = nullptr;
    IDetails3DEditor* volume3D = nullptr;
    IZoneDetailsEditor* zone = nullptr;
    IPictureDetailsEditor* picture = nullptr;
};
