#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// A tank bottom's details, edited in the bottom details dialog: the set-up's bottom slot.
class BottomDetailsEditor : public IPlaneDetailsEditor {
public:
    explicit BottomDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(PlaneDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
