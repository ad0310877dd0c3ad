#pragma once

#include "main/locsetup/LocSetupServices.h"
#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;

// The sensors of linear, planar, RVS-wall and picture groups: the set-up's sensorSetup slot.
class SensorSetupEditor : public ISensorSetupEditor {
public:
    explicit SensorSetupEditor(const LocSetupServices& services, QWidget* parent = nullptr)
        : services_(services), parent_(parent)
    {
    }
    bool Edit(SensorSetupSelection& selection) override;

private:
    LocSetupServices services_;
    QWidget* parent_;
};
