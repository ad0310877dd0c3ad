#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sensors, poles and involute method of sphere groups: the set-up's sphere slot.
class SphereChannelEditor : public ISphereChannelEditor {
public:
    explicit SphereChannelEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(SphereChannelSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
