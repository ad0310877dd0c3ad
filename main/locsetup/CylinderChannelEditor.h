#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sensors, belts and covers of cylinder groups: the set-up's cylinder slot.
class CylinderChannelEditor : public ICylinderChannelEditor {
public:
    explicit CylinderChannelEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(CylinderChannelSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
