#include "kernel/data/CHitStatistics.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"

#include <algorithm>
#include <bit>

void CHitStatistics::Clear(std::uint32_t channels)
{
    *this = CHitStatistics{};
    lastHit_.assign(channels, LastHit{});
}

void CHitStatistics::AddConvertedExtremes(const Converted& values)
{
    amplitudeMicroVolts.Add(values.microVolts);
    amplitudeDb.Add(RoundToInt(values.amplitudeDb));
    energy.Add(RoundToInt(values.energy));
    energySecond.Add(values.energySecond);
    rmsDb.Add(values.rmsDb);
}


