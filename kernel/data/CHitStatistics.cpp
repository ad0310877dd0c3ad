#include "kernel/data/CHitStatistics.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"

#include <algorithm>
#include <bit>

namespace {

// A second marker of a missing coordinate that older location outputs wrote.
constexpr std::uint32_t kNoValueOldBits = 0xC46535FEu;

} // namespace

void CHitStatistics::Clear(std::uint32_t channels)
{
    *this = CHitStatistics{};
    lastHit_.assign(channels, LastHit{});
}

void CHitStatistics::addLocation(HitMinMax<std::int32_t>& stat, float coordinate)
{
    const auto bits = std::bit_cast<std::uint32_t>(coordinate);
    if (bits == NO_VALUE_BITS || bits == kNoValueOldBits)
        return;
    // The location output keeps whole millimetres in the coordinate's bits.
    stat.Add(std::bit_cast<std::int32_t>(bits));
}

void CHitStatistics::AddConvertedExtremes(const Converted& values)
{
    amplitudeMicroVolts.Add(values.microVolts);
    amplitudeDb.Add(RoundToInt(values.amplitudeDb));
    energy.Add(RoundToInt(values.energy));
    energySecond.Add(values.energySecond);
    rmsDb.Add(values.rmsDb);
}


