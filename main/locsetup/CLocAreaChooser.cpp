/*
 * Hands the areas and the picture groups to a list dialog, runs it to its end and returns the
 * selection it holds.
 */
#include "main/locsetup/CLocAreaChooser.h"

#include "common/ui/DialogRunner.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "platform/UserPrompt.h"

int CLocAreaChooser::ChooseArea(const std::vector<TAG_LOC_AREA>& areas, std::int32_t preselected,
                                const std::vector<std::string>& pictureGroupNames,
                                const std::vector<std::uint32_t>& pictureGroupIndices)
{
    CLocAreaListDlg dialog(env_, parent_);
    dialog.SetAreas(areas);
    dialog.m_GroupNames = pictureGroupNames;
    dialog.m_GroupIndices = pictureGroupIndices;
    dialog.m_bSelectionMode = true;
    dialog.m_nSelected = preselected;
    // Any ending but OK gives -1, so a cancelled choice is not taken for the preselected one.
    if (DialogRunner::run(dialog) != plat::IDOK)
        return -1;
    return dialog.m_nSelected;
}
