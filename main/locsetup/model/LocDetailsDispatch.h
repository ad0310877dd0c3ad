#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"
#include "main/location/TagLocGroup.h"

class IAttenTableHost;
class ILocSetupKernel;
class LocSetupModel;
class LocSetupPrompt;
struct LocSetupGroup;

// The Details button of the set-up: checks the current group, gives a default output file the
// group's new name, and hands the group to its scheme's details editor (LocDetailsEditors.h)
// with the fields of that operation; after the editor's OK the edited fields come back, the
// group is marked changed and its details valid.
class LocDetailsDispatch {
public:
    // Without the program's attenuation table the groups keep their own points.
    LocDetailsDispatch(const LocDetailsEditors& editors, ILocSetupKernel& kernel, IAttenTableHost* atten,
                       const LocSetupPrompt& prompt)
        : editors_(editors), kernel_(kernel), atten_(atten), prompt_(prompt)
    {
    }

    // On the current group, whose common fields the caller has stored; nothing without one.
    void Run(LocSetupModel& model);

    // The developed length of a cover of height h on a vessel of radius r: a quarter ellipse
    // with semi-axes r and h.
    static std::int32_t CoverLength(std::uint32_t heightMm, std::int32_t radiusMm);

private:
    void EditLinear(LocSetupModel& model, LocSetupGroup& entry);
    void EditPlane(const LocSetupModel& model, LocSetupGroup& entry, IPlaneDetailsEditor* editor);
    void EditVolume(const LocSetupModel& model, LocSetupGroup& entry, IVolumeDetailsEditor* editor);
    void EditSphere(const LocSetupModel& model, LocSetupGroup& entry);
    void Edit3D(const LocSetupModel& model, LocSetupGroup& entry, std::int32_t kind, std::int32_t variant);
    void EditZone(const LocSetupModel& model, LocSetupGroup& entry);
    void EditPicture(LocSetupGroup& entry);

    // "Too few sensors selected!" below the minimum.
    bool Enough(const TAG_LOC_GROUP& group, std::uint32_t minimum) const;
    LocDetailsCommon CommonIn(const LocSetupModel& model, const TAG_LOC_GROUP& group, bool zLimits) const;
    void CommonOut(const LocDetailsCommon& common, TAG_LOC_GROUP& group, bool zLimits) const;
    // Runs the editor with the group's attenuation table in the program's table, when asked.
    template <typename Editor, typename Details>
    bool Run(Editor* editor, Details& details, TAG_LOC_GROUP& group, bool attenuation);
    template <typename Sensor>
    std::vector<Sensor> Coloured(const std::vector<Sensor>& sensors, std::size_t count) const;

    const LocDetailsEditors& editors_;
    ILocSetupKernel& kernel_;
    IAttenTableHost* atten_;
    const LocSetupPrompt& prompt_;
};
