/*
 * Picks one of two dialogs by the sphere's belt mode and replaces the caller's details as a whole,
 * but only after OK.
 */
#include "main/locsetup/SphereDetailsEditor.h"

#include "main/locsetup/CLonLatVesselDlg.h"
#include "main/locsetup/CVesselPlotDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

namespace {

// A template, so the dialog classes need no common base here: it is enough that each can be run
// and offers Details().
template <typename Dialog>
bool Run(Dialog& dialog, SphereDetails& details)
{
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}

} // namespace

bool SphereDetailsEditor::Edit(SphereDetails& details)
{
    if (details.beltMode) {
        CVesselPlotDlg dialog(env_, details, parent_);
        return Run(dialog, details);
    }
    CLonLatVesselDlg dialog(env_, details, parent_);
    return Run(dialog, details);
}
