/*
 * Reads each record out of the raw block, checks both inputs and writes the record back only if
 * something in it changed. RepairBlock edits the caller's bytes in place and returns what it
 * replaced, so the caller can report it.
 */
#include "kernel/hardware/OscInputRates.h"

#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <algorithm>
#include <cstring>

bool OscInputRates::Possible(std::uint32_t rateKHz)
{
    return rateKHz != 0 && rateKHz <= SDO_MAX_RATE_KHZ;
}

std::vector<OscInputRates::Repair> OscInputRates::RepairBlock(std::vector<std::uint8_t>& block,
                                                              std::uint32_t profileCount)
{
    std::vector<Repair> repairs;
    const std::size_t stride = std::size_t{profileCount} * CHANNEL_CFG_SIZE;
    // A profile count of 0, or a block that does not divide into whole channels, is left as it is
    // and gives no repairs.
    if (stride == 0 || block.size() % stride != 0)
        return repairs;
    const std::size_t records = block.size() / CHANNEL_CFG_SIZE;
    for (std::size_t i = 0; i < records; ++i) {
        TAG_CHANNEL_CFG record;
        std::memcpy(&record, block.data() + i * CHANNEL_CFG_SIZE, sizeof record);
        // All profiles of a channel lie together: with 3 profiles, record 7 belongs to channel 2.
        const auto channel = static_cast<std::uint32_t>(i / profileCount);
        bool changed = false;
        for (std::uint32_t input = 0; input < 2; ++input) {
            TAG_SDO_WAVE& w = record.osc[input];
            const std::uint32_t standard = CHardModule::DefaultOscRate(record.boardKind);
            const bool repaired = !Possible(w.rateKHz);
            if (repaired) {
                const bool told = std::any_of(repairs.begin(), repairs.end(), [&](const Repair& r) {
                    return r.channel == channel && r.input == input;
                });
                if (!told)
                    repairs.push_back({channel, input, w.rateKHz, standard});
                w.rateKHz = standard;
                // Samples divided by kHz are milliseconds, hence the 1000: 5000 samples at 2500
                // kHz last 2000 us. The product is taken in 64 bits because it passes 32 bits from
                // about 4.3 million samples.
                w.durationUs = static_cast<std::uint32_t>(std::uint64_t{w.samples} * 1000 / standard);
                changed = true;
            }
            // The maximum (0 stands for the standard one) divides by the rate for the module's
            // scale: one beyond any input's goes with the rate it must not fall below.
            if (w.maxRateKHz > SDO_MAX_RATE_KHZ || (repaired && w.maxRateKHz != 0 && w.maxRateKHz < w.rateKHz)) {
                w.maxRateKHz = std::max(w.rateKHz, standard);
                changed = true;
            }
        }
        if (changed)
            std::memcpy(block.data() + i * CHANNEL_CFG_SIZE, &record, sizeof record);
    }
    return repairs;
}
