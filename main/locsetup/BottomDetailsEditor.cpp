/*
 * Runs the bottom details dialog and replaces the caller's details only when it ends with OK.
 */
#include "main/locsetup/BottomDetailsEditor.h"

#include "main/locsetup/CBottomDetailDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool BottomDetailsEditor::Edit(PlaneDetails& details)
{
    CBottomDetailDlg dialog(env_, details, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}
