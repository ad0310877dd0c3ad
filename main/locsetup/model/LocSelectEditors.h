#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// The Select button of the location set-up chooses the current group's channels through one
// channel dialog per scheme type. Each editor receives the fields below filled from the group,
// runs its dialog modally and answers true on OK with the fields edited; the set-up then writes
// the choice back into the group (LocSelectDispatch) and forces the user through Details.
// false (Cancel) changes nothing.
//
// Registration: as for Details (LocDetailsEditors.h), an editor object per slot of
// LocSelectEditors; a slot left empty makes Select do nothing for its schemes.
//
//   slot          dialog                                   scheme types
//   sensorSetup   sensors counted per channel, antenna     0 Linear, 1 Plane, 7 Picture, 9 RVS Wall
//   channels      selected and available channels          5 3Dim, 6 Zonary
//   cylinder      belts, covers and their channels         2 Cylinder
//   sphere        belts, involute method and channels      3 Sphere
//   bottom        channels and the rectangular flag        4 Bottom
//   cone          belts and channels                       8 Cone
//
// The antenna-type mode of the vessel dialogs: 0 triangles, 1 quadrangles, 2 free layout.
// Sensors handed to them carry the group's channels and kinds with zero coordinates.

struct SensorSetupSelection {
    std::int32_t schemeType = 0;
    std::uint32_t channelCount = 0;
    std::uint32_t sensorCount = 0;
    // The second radio choice: quadrangles, or for a picture the 3-D model.
    std::int32_t secondChoice = 0;
    // The list of the kind the choice selects: Sensors3D for a 3-D picture, else Sensors.
    std::vector<TAG_LOC_SENSOR> sensors;
    std::vector<TAG_LOC_SENSOR3D> sensors3D;
};

struct ChannelSelection {
    std::uint32_t channelCount = 0;
    std::vector<TAG_LOC_SENSOR3D> selected;
    std::vector<TAG_LOC_SENSOR3D> available;
};

struct CylinderChannelSelection {
    std::uint32_t channelCount = 0;
    std::uint32_t beltCount = 0;
    std::uint32_t endCap1HeightMm = 0;
    std::int32_t endCap1On = 0;
    std::uint32_t endCap2HeightMm = 0;
    std::int32_t endCap2On = 0;
    std::int32_t endBelts = 0;
    std::int32_t mode = 0;
    std::int32_t orientation = 0;
    std::vector<TAG_LOC_SENSOR> sensors;
};

struct SphereChannelSelection {
    std::uint32_t channelCount = 0;
    std::uint32_t beltCount = 0;
    std::uint32_t sensorCount = 0;
    std::int32_t mode = 0;
    std::int32_t method = 0; // involute: 0 sectorial, 1 cube, 2 free
    std::vector<TAG_LOC_SENSOR> sensors;
};

struct BottomChannelSelection {
    std::uint32_t channelCount = 0;
    std::uint32_t sensorCount = 0;
    std::int32_t rectangular = 0;
    std::vector<TAG_LOC_SENSOR> sensors;
};

struct ConeChannelSelection {
    std::uint32_t channelCount = 0;
    std::uint32_t beltCount = 0;
    std::int32_t mode = 0;
    std::int32_t orientation = 0;
    std::vector<TAG_LOC_SENSOR> sensors;
};

class ISensorSetupEditor {
public:
    virtual ~ISensorSetupEditor() = default;
    virtual bool Edit(SensorSetupSelection& selection) = 0;
};

class IChannelSelectEditor {
public:
    virtual ~IChannelSelectEditor() = default;
    virtual bool Edit(ChannelSelection& selection) = 0;
};

class ICylinderChannelEditor {
public:
    virtual ~ICylinderChannelEditor() = default;
    virtual bool Edit(CylinderChannelSelection& selection) = 0;
};

class ISphereChannelEditor {
public:
    virtual ~ISphereChannelEditor() = default;
    virtual bool Edit(SphereChannelSelection& selection) = 0;
};

class IBottomChannelEditor {
public:
    virtual ~IBottomChannelEditor() = default;
    virtual bool Edit(BottomChannelSelection& selection) = 0;
};

class IConeChannelEditor {
public:
    virtual ~IConeChannelEditor() = default;
    virtual bool Edit(ConeChannelSelection& selection) = 0;
};

// The channel editors of the set-up, by slot (table above). Not owned.
struct LocSelectEditors {
    ISensorSetupEditor* sensorSetup = nullptr;
    IChannelSelectEditor* channels = nullptr;
    ICylinderChannelEditor* cylinder = nullptr;
    ISphereChannelEditor* sphere = nullptr;
    IBottomChannelEditor* bottom = nullptr;
    IConeChannelEditor* cone = nullptr;
};
