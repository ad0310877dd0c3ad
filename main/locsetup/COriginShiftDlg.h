#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/CLengthUnits.h"

#include <cstdint>

// Shifts along X, Y and Z in the system's length unit, kept in whole millimetres. The opener
// puts its values in, runs the dialog and takes them back after OK; what a shift moves is the
// opener's (a scheme's origin, an area's bounds or its display points), and the mode only
// names it.
class COriginShiftDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_X = 1311,
        IDC_Y = 1312,
        IDC_Z = 1313,
        IDC_X_LABEL = 1029,
        IDC_Y_LABEL = 1030,
        IDC_Z_LABEL = 1031,
    };
    enum Mode : std::int32_t { kOrigin = 0, kAreaBounds = 1, kAreaPoints = 2 };

    COriginShiftDlg(const plat::StringTable& strings, CLengthUnits::UnitSource unitKind,
                    plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    // Takes the area modes (1, 2); any other value leaves the mode as it is.
    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return m_nMode; }

    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nZ = 0;
    int m_bYEnabled = 1;
    int m_bZEnabled = 0;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    std::int32_t m_nMode = kOrigin;
    CLengthUnits m_Units;
};
