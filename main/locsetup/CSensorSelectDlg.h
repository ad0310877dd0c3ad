#pragma once

#include "main/locsetup/CChannelPickDlg.h"
#include "main/location/TagLocElements.h"

// The sensors of a scheme dialog's list (five-word sensor records); OK returns the selected
// records in the order the moves left them. Lines are checked only on systems of type 0 and 1.
class CSensorSelectDlg : public ChannelPickOf<TAG_LOC_SENSOR> {
    Q_OBJECT
public:
    explicit CSensorSelectDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

protected:
    bool MixedLines() const override;
};
