/*
 * Runs the steps that the scheme details dialogs share, each working on the fields its caller
 * passes in. The filter, origin and advanced dialogs edit copies, and their results reach the
 * caller only after OK. The import and the bound check go through the host's file prompt and the
 * message box instead.
 */
#include "main/locsetup/SchemeDetailsDialogs.h"

#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/COriginShiftDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/SchemeAdvancedOptions.h"
#include "main/locsetup/model/SensorCoordImport.h"

#include "main/graphs/CLengthUnits.h"

#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <algorithm>

namespace {
// String-table ids: the file prompt's filter and default extension, then the two texts of
// ConfirmBound's message box.
constexpr std::uint32_t kFileFilter = 10651, kFileExtension = 10650, kInputError = 151, kBoundTooSmall = 32935;
} // namespace

bool SchemeDetailsDialogs::ImportCoordinates(LocSetupEnvironment& env, int coordinates,
                                             std::vector<TAG_LOC_SENSOR>& sensors)
{
    // Asks for a file to open, with no overwrite question and no proposed name.
    const auto path = env.host.PromptFileName(true, env.strings.get(kFileFilter), env.strings.get(kFileExtension),
                                              false, {});
    if (!path)
        return false;
    // Full names are compared in the module form, suffix included.
    const ILocSetupKernel& kernel = env.kernel;
    SensorCoordImport::Apply(*path, coordinates, sensors, sensors.size(), [&kernel](const TAG_LOC_SENSOR& s) {
        return kernel.H_GetChanString(std::uint32_t(s.channel), std::uint32_t(s.kind), 1, 0);
    });
    // True means that a file was chosen; it does not tell whether any sensor moved.
    return true;
}

void SchemeDetailsDialogs::EditFilter(LocSetupEnvironment& env, QWidget* parent, LocDetailsCommon& common)
{
    CLocFilterDlg filter(env, parent);
    filter.m_options = common.filter;
    if (DialogRunner::run(filter) != plat::IDOK)
        return;
    common.filter = filter.m_options;
    // Set on every OK, even when the operator changed nothing.
    common.filterEdited = true;
}

std::optional<SchemeDetailsDialogs::Origin> SchemeDetailsDialogs::ShiftOrigin(LocSetupEnvironment& env,
                                                                              QWidget* parent, Origin origin)
{
    // The unit is passed as a callback, so the dialog can ask the kernel for it when it needs it.
    COriginShiftDlg shift(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); }, &env.prompt, parent);
    shift.m_nX = origin.x;
    shift.m_nY = origin.y;
    if (DialogRunner::run(shift) != plat::IDOK)
        return std::nullopt;
    return Origin{shift.m_nX, shift.m_nY};
}

void SchemeDetailsDialogs::EditAdvanced(LocSetupEnvironment& env, QWidget* parent, const Advanced& offer,
                                        LocDetailsCommon& common, std::int32_t& timeReference)
{
    CLocOptionsDlg options(env, parent);
    LocOptions& o = options.Options();
    // This assigns the whole structure, so it has to come before the surface, the offer and the
    // pack values, which it would otherwise overwrite.
    o = SchemeAdvancedOptions::Of(common, timeReference);
    if (offer.surface != nullptr)
        SchemeAdvancedOptions::LoadSurface(*offer.surface, o);
    o.Offer(offer.opener, offer.quadrangleCells);
    o.packDistance = offer.packDistance;
    if (offer.presetObjectSize && o.pack.objectSizeMm == 0)
        o.pack.objectSizeMm = std::uint32_t(std::max(offer.packDistance, 0));
    if (DialogRunner::run(options) != plat::IDOK)
        return;
    const std::vector<LocPictureGroup> pictures = common.pictures; // the list goes in only
    SchemeAdvancedOptions::Take(options.Options(), common, timeReference);
    if (offer.surface != nullptr)
        SchemeAdvancedOptions::StoreSurface(options.Options(), *offer.surface);
    // Puts back the list saved before Take, so the group's pictures stay the same whatever the
    // options held.
    common.pictures = pictures;
}

bool SchemeDetailsDialogs::ConfirmBound(LocSetupEnvironment& env, const CLengthUnits& units, std::int32_t& bound,
                                        std::uint32_t span)
{
    // The sign is tested first, because -1 cast to unsigned would be 4294967295 and pass as large
    // enough. With a span of 500, a bound of 500 passes silently and 300 raises the question: Yes
    // makes it 500, No keeps 300, and both return true.
    if (bound >= 0 && std::uint32_t(bound) >= span)
        return true;
    const std::string unit = units.GetUnitText();
    const std::string question = plat::format(env.strings.get(kBoundTooSmall), units.FormatConverted(bound, false),
                                              unit, units.FormatConverted(span, false), unit);
    const int answer = env.prompt.messageBox(question, env.strings.get(kInputError),
                                             plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
    if (answer == plat::IDCANCEL)
        return false;
    if (answer == plat::IDYES)
        bound = std::int32_t(span);
    return true;
}
