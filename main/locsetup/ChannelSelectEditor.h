#pragma once

#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;
struct LocSetupEnvironment;

// The channels of three-dimensional and zonal groups: the set-up's channels slot.
class ChannelSelectEditor : public IChannelSelectEditor {
public:
    explicit ChannelSelectEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}
    bool Edit(ChannelSelection& selection) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
