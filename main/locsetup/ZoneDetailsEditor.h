#pragma once

#include "main/locsetup/LocSetupServices.h"
#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;

// The zonal scheme's details, edited in its dialog: the set-up's zone slot.
class ZoneDetailsEditor : public IZoneDetailsEditor {
public:
    explicit ZoneDetailsEditor(const LocSetupServices& services, QWidget* parent = nullptr)
        : services_(services), parent_(parent)
    {
    }
    bool Edit(ZoneDetails& details) override;

private:
    LocSetupServices services_;
    QWidget* parent_;
};
