#pragma once

#include <cstdint>

// Rounds half away from zero (2.5 → 3, −2.5 → −3), the rounding every stored graph unit and
// conversion uses. NaN gives 0 and values beyond the 32-bit range saturate, so a wild value
// read from a file or a device can never trigger undefined behaviour.
std::int32_t RoundToInt(double x);
