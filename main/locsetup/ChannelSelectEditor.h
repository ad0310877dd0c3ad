#pragma once

#include "main/locsetup/LocSetupServices.h"
#include "main/locsetup/model/LocSelectEditors.h"

class QWidget;

// The channels of three-dimensional and zonal groups: the set-up's channels slot.
class ChannelSelectEditor : public IChannelSelectEditor {
public:
    explicit ChannelSelectEditor(const LocSetupServices& services, QWidget* parent = nullptr)
        : services_(services), parent_(parent)
    {
    }
    bool Edit(ChannelSelection& selection) override;

private:
    LocSetupServices services_;
    QWidget* parent_;
};
