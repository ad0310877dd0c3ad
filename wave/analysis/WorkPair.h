#pragma once

#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

// The real and imaginary arrays one transform works in, large enough for the biggest
// transform any frame needs (a 65,536-sample frame padded to twice its length). The
// imaginary array also takes the N/2 + 1 complex bins of a real transform of that length.
struct WorkPair {
    FloatBuffer re{Fft::MaxSize};
    FloatBuffer im{Fft::MaxSize + 2};

    void zero()
    {
        re.zero();
        im.zero();
    }
};
