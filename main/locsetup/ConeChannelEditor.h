#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sensors and belts of cone groups: the set-up's cone slot.
class ConeChannelEditor : public IConeChannelEditor {
public:
    explicit ConeChannelEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(ConeChannelSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
