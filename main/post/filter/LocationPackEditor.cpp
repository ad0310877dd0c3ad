/*
 * Runs the pulse-pack dialog in its location mode and copies the result into the caller's pack
 * after OK. The string table and prompt are held by reference and must outlive the editor.
 */
#include "main/post/filter/LocationPackEditor.h"

#include "common/ui/DialogRunner.h"
#include "main/post/filter/CPulsePackDlg.h"
#include "platform/UserPrompt.h"

#include <algorithm>

LocationPackEditor::LocationPackEditor(const plat::StringTable& strings, plat::IUserPrompt& prompt, QWidget* parent,
                                       std::function<int()> lengthUnit)
    : strings_(strings), prompt_(prompt), parent_(parent), lengthUnit_(std::move(lengthUnit))
{
}

bool LocationPackEditor::EditLocationPack(TAG_PULSE_PACK& pack, int calibrationMode, int calibrationVariant,
                                          std::int32_t packDistance)
{
    CPulsePackDlg dialog(pack, strings_, &prompt_, parent_);
    dialog.m_bFilterMode = false;
    dialog.m_bDistanceMode = calibrationMode != 0;
    dialog.m_bAmplitudeOffered = calibrationVariant != 0;
    // A negative distance is raised to 0 first, since the cast to unsigned would turn -1 into
    // 4294967295 as the minimum length.
    dialog.m_nMinLength = static_cast<std::uint32_t>(std::max<std::int32_t>(packDistance, 0));
    dialog.m_nAction = 1;
    dialog.lengthUnit = lengthUnit_;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.GetParams(pack);
    return true;
}
