#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The details of the unrolled vessels, edited in the cylinder or the cone dialog by the
// group's scheme type: the set-up's cylinder and cone slots.
class VolumeDetailsEditor : public IVolumeDetailsEditor {
public:
    explicit VolumeDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(VolumeDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
