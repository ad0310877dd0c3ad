/*
 * Copies parallel arrays of waveform, channel and module numbers into one list of pairs and joins
 * such lists in order, keeping repeats.
 */
#include "main/graphs/model/WaveList.h"

WaveList WaveList::From(std::uint32_t n, const std::uint32_t* waves,
                        const std::uint16_t* channels, const std::uint16_t* modules)
{
    WaveList list;
    if (n == 0 || waves == nullptr)
        return list;
    list.pairs_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        list.pairs_[i].wave = waves[i];
        if (channels != nullptr) {
            // Widened to 32 bits before the shift; module 2 with channel 5 gives 0x00020005.
            const std::uint32_t module = modules != nullptr ? modules[i] : 0;
            list.pairs_[i].channelId = (module << 16) | channels[i];
        }
    }
    return list;
}

void WaveList::Append(const WaveList& other)
{
    pairs_.insert(pairs_.end(), other.pairs_.begin(), other.pairs_.end());
}
