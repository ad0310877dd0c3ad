/*
 * Runs the linear scheme dialog on the given details and replaces them as a whole, only after OK.
 */
#include "main/locsetup/LinearDetailsEditor.h"

#include "main/locsetup/CLinearSchemeDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool LinearDetailsEditor::Edit(LinearDetails& details)
{
    CLinearSchemeDlg dialog(env_, details, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}
