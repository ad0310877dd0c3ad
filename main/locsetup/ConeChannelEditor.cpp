/*
 * Runs the cone channel dialog on copies of the selection's fields and writes them back only after
 * OK. The channel count goes in but does not come back.
 */
#include "main/locsetup/ConeChannelEditor.h"

#include "main/locsetup/CConeChanDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <algorithm>

bool ConeChannelEditor::Edit(ConeChannelSelection& s)
{
    CConeChanDlg dialog(env_, parent_);
    dialog.m_sensors = s.sensors;
    // The dialog's count is signed, so 0x80000000 belts enter as 0x7fffffff, not as a negative
    // number.
    dialog.m_belts = std::int32_t(std::min<std::uint32_t>(s.beltCount, 0x7fffffff));
    dialog.m_antenna = s.mode;
    dialog.m_position = s.orientation;
    dialog.m_channelCount = s.channelCount;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    s.sensors = dialog.m_sensors;
    s.beltCount = std::uint32_t(dialog.m_belts);
    s.mode = dialog.m_antenna;
    s.orientation = dialog.m_position;
    return true;
}
