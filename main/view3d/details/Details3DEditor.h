#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The set-up's editor of the spatial schemes (volume, the picture's 3-D model, the free
// sphere and cylinder): the 3-D details dialog.
class Details3DEditor : public IDetails3DEditor {
public:
    explicit Details3DEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(Details3D& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
