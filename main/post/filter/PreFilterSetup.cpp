/*
 * Translates between a pre-filter record and the fields of the filter settings dialog. Load writes
 * the record into the dialog for both editing and viewing, and Take writes the dialog back after
 * an edit is confirmed. The two must stay mirror images: a field added to one needs its
 * counterpart in the other. OfferView hooks the viewer into the file header dialog.
 */
#include "main/post/filter/PreFilterSetup.h"

#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "platform/UserPrompt.h"

#include <cstdio>

namespace {

// The pre-filter editor and viewer of the filter settings dialog.
constexpr int kEditorMode = 0;
constexpr int kViewerMode = 1;

} // namespace

std::string PreFilterSetup::BoundText(double value)
{
    char text[64];
    // Rounds to a whole number, so 39.7 becomes "40"; snprintf cuts off text too long for the
    // buffer.
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

void PreFilterSetup::Preset(CFilterSetupDlg& dialog, const TAGPreFilterData& record)
{
    Load(dialog, record, kEditorMode);
}

void PreFilterSetup::Load(CFilterSetupDlg& dialog, const TAGPreFilterData& record, int mode)
{
    dialog.SetData(mode, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The viewer keeps the editor's layout and locks what only the editor would change.
    dialog.m_bEditorLayout = true;
    dialog.m_bViewerLayout = mode == kViewerMode;
    dialog.m_bKeep = record.passMode != 0;
    // The join of conditions k and k + 1 is kept with condition k + 1.
    for (int row = 0; row < 3; ++row)
        dialog.m_join[row] = record.link[row + 1] != 0 ? 1 : 0;
    dialog.m_preAction[0] = record.dropFromFile != 0 ? 1 : 0;
    dialog.m_preAction[1] = record.skipStorage != 0 ? 1 : 0;
    for (int row = 0; row < 4; ++row) {
        const TAG_FILTER_COND& cond = record.cond[row];
        // Cleared before the enabled test, so a disabled condition shows no bounds left from
        // earlier.
        dialog.m_bounds[row] = {};
        if (cond.enabled == 0)
            continue;
        // The selection is the key shifted by one: key 0 is entry 1.
        dialog.m_preselect[row] = cond.key + 1;
        for (int j = 0; j < 3; ++j) {
            // Each pair of bounds takes two neighbouring fields, low then high: for j = 1 they are
            // fields 2 and 3. A bound whose flag is missing stays empty.
            if (cond.bounds[j] & COND_LOW_BOUND)
                dialog.m_bounds[row][2 * j] = BoundText(cond.low[j]);
            if (cond.bounds[j] & COND_HIGH_BOUND)
                dialog.m_bounds[row][2 * j + 1] = BoundText(cond.high[j]);
        }
    }
}

void PreFilterSetup::Take(const CFilterSetupDlg& dialog, TAGPreFilterData& record)
{
    // The conditions are handed over as a block with its size in bytes, so a change to either
    // layout must fail the build.
    static_assert(sizeof record.cond == CFilterSetupDlg::GetCriteriaSize());
    dialog.GetCriteria(record.cond, sizeof record.cond);
    record.dropFromFile = dialog.m_preAction[0] != 0 ? 1 : 0;
    record.edited = 1;
    record.skipStorage = dialog.m_preAction[1] != 0 ? 1 : 0;
    // The sense is inverted: action mode 0 is stored as passMode 1, any other mode as 0.
    record.passMode = dialog.GetActionMode() == 0 ? 1 : 0;
    // Joins 0 to 2 go to links 1 to 3; link[0] is not written.
    for (int row = 0; row < 3; ++row)
        record.link[row + 1] = dialog.m_join[row] == 1 ? 1 : 0;
}

bool PreFilterSetup::Edit(TAGPreFilterData& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                          QWidget* parent, std::function<std::uint32_t(const std::string&)> channelFromText)
{
    CFilterSetupDlg dialog(strings, prompt, parent);
    Preset(dialog, record);
    dialog.channelFromText = std::move(channelFromText);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    // Reached only after OK, so a cancelled dialog leaves the record as it was.
    Take(dialog, record);
    return true;
}

void PreFilterSetup::View(const TAGPreFilterData& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                          QWidget* parent)
{
    CFilterSetupDlg dialog(strings, prompt, parent);
    Load(dialog, record, kViewerMode);
    DialogRunner::run(dialog);
}

void PreFilterSetup::OfferView(CFileHeaderDlg& header, const plat::StringTable& strings, plat::IUserPrompt* prompt)
{
    // The stored callback keeps references to the header dialog and the string table, so strings
    // must live as long as the dialog can call it.
    header.showPreFilter = [&header, &strings, prompt](const TAGPreFilterData& record) {
        View(record, strings, prompt, &header);
    };
}
