#pragma once

#include <cstdint>

#include "common/TagSdoWave.h"

// Spectral measures of one frequency interval of a frame's spectrum.
struct TAG_SI_PARAMS {
    std::uint32_t nSiPeakFreq;   // Hz
    std::int32_t nSiPeak;
    float fSiMean;
    std::int32_t nSiEntropy;     // thousandths
    std::int32_t nSiBins;
    float fSiEnergyPercent;
    std::uint32_t reserved[10];
};

inline constexpr int kMaxSpectralIntervals = 7;

// The in-memory record of one frame of a waveform file: its descriptor as read, then the
// parameters computed from its samples (zero until computed).
struct TAG_OSC_FRAME_INFO {
    TAG_SDO_WAVE wave;
    std::int16_t nAmax;
    float fEnergy;
    float fMultiplier;
    TAG_SI_PARAMS intervals[kMaxSpectralIntervals];
    std::int16_t nDcOffset;
    float fAsl;
    std::uint32_t nZeroCross;
    std::uint32_t nZeroCrossToMax;
    float fTheta;
    float fThetaMean;
    float fFitError;
};
