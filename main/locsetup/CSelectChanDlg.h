#pragma once

#include "main/locsetup/CChannelPickDlg.h"
#include "main/location/TagLocElements.h"

// The channels of a three-dimensional or zonal group (six-word sensor records); OK returns the
// selected records sorted by channel.
class CSelectChanDlg : public ChannelPickOf<TAG_LOC_SENSOR3D> {
    Q_OBJECT
public:
    explicit CSelectChanDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

protected:
    bool MixedLines() const override;
    void Finish() override;
};
