#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/CLengthUnits.h"
#include "main/locsetup/model/LocOptions.h"

struct LocSetupEnvironment;

// "Advanced location options" (or "Advanced calibration options"): the options of a group
// that its details dialog leaves out. The opener fills Options() with its values and offers,
// runs the dialog and takes Options() back only after OK: the pack parameters and areas the
// sub-dialogs return land in the dialog's own copy, so Cancel leaves the opener's as they were.
class CLocOptionsDlg : public DialogBase {
    Q_OBJECT
public:
    explicit CLocOptionsDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    LocOptions& Options() { return m_Options; }
    const LocOptions& Options() const { return m_Options; }

    // The handlers of the check boxes, radios, spins (+1 raises) and buttons.
    void OnCriteria();
    void OnPackFiltering();
    void OnSilentLimit();
    void OnCoordinateCheck();
    void OnVelocitySearch();
    void OnModeChanged();
    void OnSpin(int editId, int step);
    void OnPackParameters();
    void OnAreas();
    void OnAttenuationTable();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void UpdateControls();
    std::int32_t* SpinMember(int editId, std::int32_t* floor);

    LocSetupEnvironment& m_Env;
    LocOptions m_Options;
    CLengthUnits m_Units;
};
