#include "main/locsetup/SphereDetailsEditor.h"

#include "main/locsetup/CVesselPlotDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool SphereDetailsEditor::Edit(SphereDetails& details)
{
    CVesselPlotDlg dialog(env_, details, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}
