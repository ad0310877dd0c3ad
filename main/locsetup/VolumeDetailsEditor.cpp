/*
 * Edits volume details in a dialog chosen by scheme type and hands them back only after OK.
 */
#include "main/locsetup/VolumeDetailsEditor.h"

#include "main/locsetup/CConeVolumeDlg.h"
#include "main/locsetup/CCylinderVolumeDlg.h"

#include "main/location/TagLocGroup.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <memory>

bool VolumeDetailsEditor::Edit(VolumeDetails& details)
{
    std::unique_ptr<CVolumeDetailsDlg> dialog;
    // Only LOC_CONE leads to the cone dialog; any other type opens the cylinder one. The base
    // pointer lets both share the code below.
    if (details.schemeType == LOC_CONE)
        dialog = std::make_unique<CConeVolumeDlg>(env_, details, parent_);
    else
        dialog = std::make_unique<CCylinderVolumeDlg>(env_, details, parent_);
    if (DialogRunner::run(*dialog) != plat::IDOK)
        return false;
    details = dialog->Details();
    return true;
}
