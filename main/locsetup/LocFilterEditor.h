#pragma once

#include "main/locsetup/LocSetupServices.h"
#include "main/location/ILocFilterEditor.h"

class QWidget;

// The location filter dialog as the location manager edits a running group's filter with it.
class LocFilterEditor : public ILocFilterEditor {
public:
    LocFilterEditor(const LocSetupServices& services, QWidget* parent = nullptr) : services_(services), parent_(parent) {}

    bool Edit(LocFilterOptions& options) override;

private:
    LocSetupServices services_;
    QWidget* parent_;
};
