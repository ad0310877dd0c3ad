#pragma once

#include "main/location/ILocFilterEditor.h"

class QWidget;
struct LocSetupEnvironment;

// The location filter dialog as the location manager edits a running group's filter with it.
class LocFilterEditor : public ILocFilterEditor {
public:
    explicit LocFilterEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}

    bool Edit(LocFilterOptions& options) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
