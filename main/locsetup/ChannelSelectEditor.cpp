/*
 * Runs the channel dialog on copies of both lists and writes them back only after OK; otherwise it
 * returns false with the caller's selection untouched.
 */
#include "main/locsetup/ChannelSelectEditor.h"

#include "main/locsetup/CSelectChanDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool ChannelSelectEditor::Edit(ChannelSelection& s)
{
    CSelectChanDlg dialog(env_, parent_);
    dialog.m_lists.selected = s.selected;
    dialog.m_lists.available = s.available;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    s.selected = dialog.m_lists.selected;
    s.available = dialog.m_lists.available;
    return true;
}
