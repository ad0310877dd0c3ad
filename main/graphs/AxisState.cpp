/*
 * Checks and adjusts axis settings before they are used, and converts the axis name between its
 * stored form and UTF-8. Both free functions may write to the state they are given.
 */
#include "main/graphs/AxisState.h"

#include "common/CfgText.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <cmath>

std::string AxisState::Name() const
{
    return plat::toUtf8(ReadCfgText(name, 30));
}

void AxisState::SetName(const std::string& utf8)
{
    const std::u16string text = plat::toUtf16(utf8);
    WriteCfgText(text.c_str(), name, 30);
}

int CheckAxisState(AxisState& state, plat::IUserPrompt& prompt, const plat::StringTable& strings)
{
    if (state.minimum >= state.maximum) {
        prompt.messageBox(strings.get(axis_text::kRangeRefused), {}, plat::MB_OK | plat::MB_ICONERROR);
        return 0;
    }
    // Taken in 64 bits, since the distance between two 32-bit ends can exceed 32 bits.
    const std::int64_t span = std::int64_t{state.maximum} - state.minimum;
    if (span < state.divisions)
        state.divisions = static_cast<std::int32_t>(span);
    // A negative scroll size would turn the visible window round: refused like a size of 1.
    if (state.scrolling != 0 && state.scrollSize <= 1) {
        prompt.messageBox(strings.get(axis_text::kScrollSizeRefused), {},
                          plat::MB_OK | plat::MB_ICONERROR);
        return 0;
    }
    if (state.divisions == 0)
        state.divisions = 1;
    return 1;
}

LogCoefficients ComputeLogCoefficients(AxisState& state)
{
    if (state.minimum < 1)
        state.minimum = 1;
    const double lo = state.minimum;
    const double hi = state.maximum;
    const double ratio = std::log10(hi / lo);
    // Written as a negation so that a NaN from a negative maximum also ends here, with the
    // identity-like pair 1 and 0.
    if (!(ratio > 0))
        return {1.0, 0.0};
    // For 1 to 1000, a is 999 / 3 = 333 and b is 3 / 3 = 1: 1 maps to 1 and 1000 to 1000.
    return {(hi - lo) / ratio, (lo * std::log10(hi) - hi * std::log10(lo)) / ratio};
}
