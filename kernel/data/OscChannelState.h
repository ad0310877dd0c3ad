#pragma once

#include "common/TagSdoWave.h"

// What the data manager keeps per channel of the waveforms it captured: the hit decoder reads
// it to tie a hit to its waveform.
// Aligned so that the packed descriptor's fields lie at their natural alignment.
struct alignas(8) OscChannelState {
    TAG_SDO_WAVE last{};  // the channel's last waveform descriptor taken for writing
    bool pending = false; // that waveform was taken while the waveform-recording flag was off
    bool record = false;  // the channel's record flag (set for every channel at the start)
};
