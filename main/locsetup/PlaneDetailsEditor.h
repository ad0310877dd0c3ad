#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The planar scheme's details (plane and tank wall) and the flat picture's, edited in the
// planar scheme dialog: the set-up's plane and picture slots.
class PlaneDetailsEditor : public IPlaneDetailsEditor, public IPictureDetailsEditor {
public:
    explicit PlaneDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(PlaneDetails& details) override;
    bool Edit(PictureDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
