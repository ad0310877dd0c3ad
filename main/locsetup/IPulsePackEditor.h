#pragma once

#include "main/location/TagPulsePack.h"

#include <cstdint>

// The pulse-pack dialog as the location options open it: in its location mode, on a copy of
// the group's pack parameters, with the calibration mode and its variant and the length the
// opener's geometry bounds the pack by. True on OK, with the edited parameters in `pack`.
class IPulsePackEditor {
public:
    virtual ~IPulsePackEditor() = default;
    virtual bool EditLocationPack(TAG_PULSE_PACK& pack, int calibrationMode, int calibrationVariant,
                                  std::int32_t packDistance) = 0;
};
