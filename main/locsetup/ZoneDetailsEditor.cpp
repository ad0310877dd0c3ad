/*
 * Copies zone details into a dialog and takes the results back field by field after OK; after any
 * other ending the details stay untouched.
 */
#include "main/locsetup/ZoneDetailsEditor.h"

#include "main/locsetup/CZoneSchemeDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool ZoneDetailsEditor::Edit(ZoneDetails& d)
{
    CZoneSchemeDlg dialog(env_, parent_);
    dialog.m_velocity = std::uint32_t(d.velocityMs);
    dialog.m_boundRegion = d.typeScale;
    dialog.m_minEvents = d.minEvents;
    // Passed in for the dialog's use only; the count is not written back below.
    dialog.m_sensorCount = std::int32_t(d.sensorCount);
    dialog.m_arrivalTime = d.timeReference;
    dialog.m_runOn = d.runOnWindowOn;
    dialog.m_filter = d.filter;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    d.velocityMs = std::int32_t(dialog.m_velocity);
    d.typeScale = dialog.m_boundRegion;
    d.minEvents = dialog.m_minEvents;
    d.timeReference = dialog.m_arrivalTime;
    d.runOnWindowOn = dialog.m_runOn;
    // The filter has its own acceptance flag: OK without it keeps the old filter, and filterEdited
    // tells the caller which case occurred. The flag is overwritten on each OK, so an earlier true
    // does not linger.
    d.filterEdited = dialog.m_filterAccepted;
    if (d.filterEdited)
        d.filter = dialog.m_filter;
    return true;
}
