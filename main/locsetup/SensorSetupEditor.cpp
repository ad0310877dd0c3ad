/*
 * Loads a sensor selection into a dialog and copies the edited values back only when the dialog
 * ends with OK, so a cancelled edit leaves the caller's selection as it was.
 */
#include "main/locsetup/SensorSetupEditor.h"

#include "main/locsetup/CSensorSetupDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool SensorSetupEditor::Edit(SensorSetupSelection& s)
{
    CSensorSetupDlg dialog(env_, parent_);
    dialog.m_schemeType = s.schemeType;
    dialog.m_channelCount = s.channelCount;
    dialog.m_sensorCount = s.sensorCount;
    dialog.m_secondType = s.secondChoice;
    dialog.m_sensors = s.sensors;
    dialog.m_sensors3D = s.sensors3D;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    // Scheme type and channel count are inputs to the dialog only, so they are not copied back.
    s.sensorCount = dialog.m_sensorCount;
    s.secondChoice = dialog.m_secondType;
    s.sensors = dialog.m_sensors;
    s.sensors3D = dialog.m_sensors3D;
    return true;
}
