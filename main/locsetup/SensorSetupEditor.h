#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sensors of linear, planar, RVS-wall and picture groups: the set-up's sensorSetup slot.
class SensorSetupEditor : public ISensorSetupEditor {
public:
    explicit SensorSetupEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(SensorSetupSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
