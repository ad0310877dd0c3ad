/*
 * Runs the 3-D details dialog on its own copy of the group's details and writes them back only on
 * OK.
 */
#include "main/view3d/details/Details3DEditor.h"

#include "main/view3d/details/C3DDetailsDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool Details3DEditor::Edit(Details3D& details)
{
    C3DDetailsDlg dialog(env_, details, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}
