#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sphere's details in its planar forms: the gore picture for a sphere in belts, the cube
// net for a sphere in longitude and latitude. The set-up's spherePlot and sphereLonLat slots.
class SphereDetailsEditor : public ISphereDetailsEditor {
public:
    explicit SphereDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(SphereDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
