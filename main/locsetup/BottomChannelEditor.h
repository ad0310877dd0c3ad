#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The sensors and centre sensor of tank-bottom groups: the set-up's bottom slot.
class BottomChannelEditor : public IBottomChannelEditor {
public:
    explicit BottomChannelEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(BottomChannelSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
