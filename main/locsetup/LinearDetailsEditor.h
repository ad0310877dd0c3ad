#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The linear scheme's details, edited in its dialog: the set-up's linear slot.
class LinearDetailsEditor : public ILinearDetailsEditor {
public:
    explicit LinearDetailsEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(LinearDetails& details) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
