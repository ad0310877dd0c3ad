#pragma once

#include "common/TagEvDataOut.h"

// The values of a hit that need the kernel's conversions of its channel and gain: amplitude
// in dB (key 5) and microvolts (4), energy in dB (11) and joules (10), the RMS amplitude (65)
// and the amplitude over the RMS amplitude (7). The program answers from the kernel, tests
// from the hit's own fields.
class IStatHitValues {
public:
    virtual ~IStatHitValues() = default;
    virtual double KernelValue(int key, const TAG_EV_DATA_OUT& hit) const = 0;
};
