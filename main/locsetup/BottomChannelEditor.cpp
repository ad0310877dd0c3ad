/*
 * Runs the sensor dialog on a copy of the selection and writes the result back only after OK, so
 * cancelling changes nothing. The channel count goes in but is not copied back.
 */
#include "main/locsetup/BottomChannelEditor.h"

#include "main/locsetup/CBottomChanDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool BottomChannelEditor::Edit(BottomChannelSelection& s)
{
    CBottomChanDlg dialog(env_, parent_);
    dialog.m_sensorCount = s.sensorCount;
    dialog.m_antenna = s.rectangular;
    dialog.m_channelCount = s.channelCount;
    dialog.m_sensors = s.sensors;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    s.sensorCount = dialog.m_sensorCount;
    s.rectangular = dialog.m_antenna;
    s.sensors = dialog.m_sensors;
    return true;
}
