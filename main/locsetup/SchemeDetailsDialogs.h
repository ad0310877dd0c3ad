#pragma once

#include "main/locsetup/model/LocDetailsFields.h"
#include "main/locsetup/model/LocOptions.h"

#include <cstdint>
#include <optional>
#include <vector>

class CLengthUnits;
class QWidget;
struct LocSetupEnvironment;

// What the scheme details dialogs open alike: the coordinate import, the location filter, the
// origin shift and the advanced options, each run on the dialog's copy of the group's fields.
class SchemeDetailsDialogs {
public:
    // Asks for a text file and moves the sensors its lines name (x, or x and y); false when
    // the operator cancelled.
    static bool ImportCoordinates(LocSetupEnvironment& env, int coordinates, std::vector<TAG_LOC_SENSOR>& sensors);

    // The location filter; the settings and the edited flag change only after its OK.
    static void EditFilter(LocSetupEnvironment& env, QWidget* parent, LocDetailsCommon& common);

    // The origin shift dialog on (x, y); the new origin after OK.
    struct Origin {
        std::int32_t x = 0, y = 0;
    };
    static std::optional<Origin> ShiftOrigin(LocSetupEnvironment& env, QWidget* parent, Origin origin);

    // The advanced options as the opener offers them; after OK the window options, the arrival
    // time and (when given) the surface options come back, the picture list does not.
    struct Advanced {
        LocOptionsOpener opener = LocOptionsOpener::Linear;
        bool quadrangleCells = false;
        std::int32_t packDistance = 0;
        // An unset pack object size starts at the pack distance.
        bool presetObjectSize = false;
        LocSurfaceOptions* surface = nullptr;
    };
    static void EditAdvanced(LocSetupEnvironment& env, QWidget* parent, const Advanced& offer, LocDetailsCommon& common,
                             std::int32_t& timeReference);

    // OK's check of the bound region against the widest zone: below it the operator is asked
    // to raise it (Yes raises it, No keeps it); false when he cancels and the dialog stays open.
    static bool ConfirmBound(LocSetupEnvironment& env, const CLengthUnits& units, std::int32_t& bound,
                             std::uint32_t span);
};
