#pragma once

#include "main/locsetup/model/ZoneLists.h"

#include "common/ui/DialogBase.h"

struct LocSetupEnvironment;
class QListWidget;

// Adding or deleting location zones: the scheme's zones ("presented") and the other possible
// zones ("available"), moved between the two lists one at a time (buttons or a double click)
// or all at once. The opener fills m_zones and takes its presented zones back after OK.
class CZoneListDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_PRESENTED = 1105,
        IDC_AVAILABLE = 1106,
        IDC_ADD_ONE = 1132,
        IDC_ADD_ALL = 1133,
        IDC_REMOVE_ONE = 1134,
        IDC_REMOVE_ALL = 1135,
    };

    explicit CZoneListDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    ZoneLists m_zones;

    void OnAddOne();
    void OnRemoveOne();
    void OnAddAll();
    void OnRemoveAll();

protected:
    bool onInitDialog() override;

private:
    void Build();
    void TakeSelections();
    void Fill(bool presented);
    QListWidget* List(bool presented) const;

    LocSetupEnvironment& env_;
};
