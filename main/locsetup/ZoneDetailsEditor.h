#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The zonal scheme's details, edited in its dialog: the set-up's zone slot.
class ZoneDetailsEditor : public IZoneDetailsEditor {
public:
    explicit ZoneDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(ZoneDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
