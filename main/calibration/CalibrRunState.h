#pragma once

#include "main/calibration/TagClbSettings.h"

#include <cstdint>
#include <vector>

// One channel of the run. State bits: 0 excluded from the noise statistics, 1 failed on
// ASL, 2 failed on STD, 6 suspended as an emitter or by the calibration judgement, 8 to 13
// the noise-test failure cause (0x100 below minimum, 0x200 above maximum, 0x400 spread,
// 0x1000 outside 3 sigma, 0x2000 rejected by Chauvenet's criterion), 11 poor noise quality.
struct CalibrMember {
    std::uint32_t channel = 0;
    bool emits = false;
    std::uint32_t state = 0;
    float asl = -1.0f; // -1: no noise statistics for this channel
    float std = -1.0f;
};

// What the judgements and the step share with the run: its settings, its members, the
// seconds of the current stage and the flag that keeps timer ticks out while a box is open.
struct CalibrRunState {
    TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    std::vector<CalibrMember> members;
    std::int32_t seconds = 0;
    int active = 1;
    // A judgement's box is open: the ticks stay out of the stage but still see the
    // measurement end.
    bool asking = false;
    // The measurement ended while the box was open, which ended the run: its answer decides
    // nothing and the run stays inactive.
    bool endedWhileAsking = false;
};
