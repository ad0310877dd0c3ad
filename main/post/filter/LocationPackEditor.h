#pragma once

#include "main/locsetup/IPulsePackEditor.h"

#include <functional>

class QWidget;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The pulse-pack dialog as the location options open it: in its location mode, where the pack
// is a length (the distinctive object size, or in calibration mode the largest distance
// between channels, with the start amplitude offered by the calibration variant), never below
// the length the opener's geometry asks for.
class LocationPackEditor final : public IPulsePackEditor {
public:
    LocationPackEditor(const plat::StringTable& strings, plat::IUserPrompt& prompt, QWidget* parent,
                       std::function<int()> lengthUnit);

    bool EditLocationPack(TAG_PULSE_PACK& pack, int calibrationMode, int calibrationVariant,
                          std::int32_t packDistance) override;

private:
    const plat::StringTable& strings_;
    plat::IUserPrompt& prompt_;
    QWidget* parent_;
    std::function<int()> lengthUnit_;
};
