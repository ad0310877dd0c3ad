#pragma once

#include "main/locsetup/model/LocSelectEditors.h"
#include "main/location/TagLocGroup.h"

class ILocSetupKernel;
class LocSetupModel;

// The Select button of the set-up: hands the current group's channels to the channel editor
// of its scheme type (LocSelectEditors.h) and, after the editor's OK, writes the choice back
// into the group. Selection decides only which channels (and kinds) form the group, so every
// confirmed selection marks the group changed and its details out of date.
class LocSelectDispatch {
public:
    LocSelectDispatch(const LocSelectEditors& editors, ILocSetupKernel& kernel) : editors_(editors), kernel_(kernel) {}

    // On the current group, whose common fields the caller has stored; true when a selection
    // was confirmed and written back.
    bool Run(LocSetupModel& model);

    // The write-backs by dialog.
    static void TakeSensorSetup(const SensorSetupSelection& selection, TAG_LOC_GROUP& group);
    static void TakeChannels(const ChannelSelection& selection, TAG_LOC_GROUP& group);
    static void TakeCylinder(const CylinderChannelSelection& selection, TAG_LOC_GROUP& group);
    static void TakeCone(const ConeChannelSelection& selection, TAG_LOC_GROUP& group);
    static void TakeBottom(const BottomChannelSelection& selection, TAG_LOC_GROUP& group);
    // The sphere also gets its layout's extra entries: placeholders of the gores (sectorial
    // method) or cube-net copies of chosen sensors (cube method).
    static void TakeSphere(const SphereChannelSelection& selection, TAG_LOC_GROUP& group);

    // The antenna-type mode of the vessel dialogs for a cell kind, and back.
    static std::int32_t ModeOfCellKind(std::int32_t cellKind, std::int32_t initialMode);
    static std::int32_t CellKindOfMode(std::int32_t mode);

private:
    bool SelectSensorSetup(const LocSetupModel& model, TAG_LOC_GROUP& group);
    bool SelectChannels(const LocSetupModel& model, TAG_LOC_GROUP& group);
    bool SelectCylinder(const LocSetupModel& model, TAG_LOC_GROUP& group);
    bool SelectSphere(const LocSetupModel& model, TAG_LOC_GROUP& group);
    bool SelectBottom(const LocSetupModel& model, TAG_LOC_GROUP& group);
    bool SelectCone(const LocSetupModel& model, TAG_LOC_GROUP& group);

    const LocSelectEditors& editors_;
    ILocSetupKernel& kernel_;
};
