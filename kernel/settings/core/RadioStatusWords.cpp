#include "kernel/settings/core/RadioStatusWords.h"

#include <algorithm>

void RadioStatusWords::SetSlot(int slot, const std::uint16_t words[kWords])
{
    if (slot < 0 || slot >= kStations || words == nullptr)
        return;
    for (int w = 0; w < kWords; ++w)
        words_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(w)].store(words[w], std::memory_order_relaxed);
}

std::array<std::uint16_t, RadioStatusWords::kWords> RadioStatusWords::Slot(int slot) const
{
    std::array<std::uint16_t, kWords> out{};
    if (slot < 0 || slot >= kStations)
        return out;
    for (int w = 0; w < kWords; ++w)
        out[static_cast<std::size_t>(w)] =
            words_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(w)].load(std::memory_order_relaxed);
    return out;
}

int RadioStatusWords::BarTop(int bar, const std::array<std::uint16_t, kWords>& words)
{
    // Signal levels run from empty at 1280 to full at 2304, received data is full at 200,
    // errors at 100, and the supply from empty at 2048 to full at 3840. Integer division
    // truncates toward zero, as the bars have always been drawn.
    int top = kBarHeight;
    switch (bar) {
    case 0: top = kBarHeight + (1280 - int{words[1]}) * kBarHeight / 1024; break;
    case 1: top = kBarHeight + (1280 - int{words[2]}) * kBarHeight / 1024; break;
    case 2: top = kBarHeight - (int{words[0]} & 0xFFF) * kBarHeight / 200; break;
    case 3: top = kBarHeight - int{words[4]} * kBarHeight / 100; break;
    case 4: top = kBarHeight + (2048 - int{words[3]}) * kBarHeight / 1792; break;
    default: break;
    }
    return std::min(top, kBarHeight);
}
