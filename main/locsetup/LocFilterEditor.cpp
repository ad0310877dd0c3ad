/*
 * Runs the filter dialog on a copy of the options; the caller's own change only when it ends with
 * OK.
 */
#include "main/locsetup/LocFilterEditor.h"

#include "main/locsetup/CLocFilterDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool LocFilterEditor::Edit(LocFilterOptions& options)
{
    CLocFilterDlg dialog(env_, parent_);
    dialog.m_options = options;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    options = dialog.m_options;
    return true;
}
