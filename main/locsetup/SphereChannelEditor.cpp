/*
 * Passes a sphere group's sensor selection through a dialog; the result reaches the caller only
 * after OK.
 */
#include "main/locsetup/SphereChannelEditor.h"

#include "main/locsetup/CSphereSchemeDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <algorithm>

bool SphereChannelEditor::Edit(SphereChannelSelection& s)
{
    CSphereSchemeDlg dialog(env_, parent_);
    // Capped at 100 before the cast to a signed number: a count of 250 opens as 100, and OK stores
    // the dialog's number, not the original 250.
    dialog.m_belts = std::int32_t(std::min<std::uint32_t>(s.beltCount, 100));
    dialog.m_sensorCount = s.sensorCount;
    dialog.m_antenna = s.mode;
    dialog.m_method = s.method;
    dialog.m_channelCount = s.channelCount;
    dialog.m_sensors = s.sensors;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    s.beltCount = std::uint32_t(dialog.m_belts);
    s.sensorCount = dialog.m_sensorCount;
    s.mode = dialog.m_antenna;
    s.method = dialog.m_method;
    s.sensors = dialog.m_sensors;
    return true;
}
