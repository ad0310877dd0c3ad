/*
 * Runs the cylinder channel dialog on copies of the selection's fields and writes them back only
 * after OK, so Cancel leaves the selection as it was. The channel count goes in but does not come
 * back.
 */
#include "main/locsetup/CylinderChannelEditor.h"

#include "main/locsetup/C3DSelectChanDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <algorithm>

bool CylinderChannelEditor::Edit(CylinderChannelSelection& s)
{
    C3DSelectChanDlg dialog(env_, parent_);
    dialog.m_sensors = s.sensors;
    // The dialog's count is signed; capping at 0x7fffffff keeps larger counts from turning
    // negative.
    dialog.m_belts = std::int32_t(std::min<std::uint32_t>(s.beltCount, 0x7fffffff));
    dialog.m_leftHeightMm = s.endCap1HeightMm;
    // The cover and end-belt flags become plain booleans here, so 2 goes in as true.
    dialog.m_leftIncluded = s.endCap1On != 0;
    dialog.m_rightHeightMm = s.endCap2HeightMm;
    dialog.m_rightIncluded = s.endCap2On != 0;
    dialog.m_onBoard = s.endBelts != 0;
    dialog.m_antenna = s.mode;
    dialog.m_position = s.orientation;
    dialog.m_channelCount = s.channelCount;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    s.sensors = dialog.m_sensors;
    s.beltCount = std::uint32_t(dialog.m_belts);
    s.endCap1HeightMm = dialog.m_leftHeightMm;
    s.endCap1On = dialog.m_leftIncluded;
    s.endCap2HeightMm = dialog.m_rightHeightMm;
    s.endCap2On = dialog.m_rightIncluded;
    s.endBelts = dialog.m_onBoard;
    s.mode = dialog.m_antenna;
    s.orientation = dialog.m_position;
    return true;
}
