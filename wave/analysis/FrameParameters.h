#pragma once

#include <cstdint>

#include "wave/analysis/GaussianSmoother.h"
#include "wave/analysis/WorkPair.h"

// Per-frame signal parameters: mean removal, energy, mean magnitude, zero crossings, the
// peak, the envelope (magnitude of the analytic signal) and the decay constant of the
// envelope of the part of the signal that stands out of the noise.
class FrameParameters {
public:
    static constexpr unsigned MaxSamples = 65536;

    FrameParameters(WorkPair& work, GaussianSmoother& smoother);

    // Analyses n samples in place (n = 0 counts as 65,536); writes the envelope when
    // envelope is set, smoothed when bit 0 of envelopeSmooth is set with half-width
    // envelopeParams[0]. Returns the largest sample magnitude, at least 1.
    std::uint32_t CalcFrameParams(std::int16_t* samples, std::int16_t* envelope, unsigned n, bool removeDC,
                                  int envelopeSmooth, const int* envelopeParams);

    // The envelope of n samples: ceil(|analytic signal|), smoothed as above.
    void CalcEnvelope(const std::int16_t* samples, std::int16_t* envelope, unsigned n, int envelopeSmooth,
                      const int* envelopeParams);

    // Results of the last analysis. m_nPreTrigger is set by the caller beforehand;
    // m_nPeakIndex keeps its value when no sample exceeds 1.
    std::int64_t m_nEnergy = 0;
    double m_dSumAbs = 0.0;
    float m_fTheta = 0.0f;
    float m_fThetaMean = 0.0f;
    float m_fFitError = 0.0f;
    std::uint32_t m_nPreTrigger = 0;
    std::int16_t m_nDcOffset = 0;
    std::uint32_t m_nZeroCross = 0;
    std::uint32_t m_nZeroCrossToPeak = 0;
    std::uint32_t m_nPeakIndex = 0;

    // Subtracts the rounded mean of the n samples (saturated), as the frame flow does before
    // its analysis; the averaging of frames does the same to each frame it adds.
    void RemoveMean(std::int16_t* samples, unsigned n);

private:
    std::uint32_t Scan(const std::int16_t* samples, unsigned n);
    // Transforms the real array (n samples loaded, the rest zero) into the analytic signal.
    void AnalyticSignal(unsigned n);
    void FitExcessDecay(const std::int16_t* samples, unsigned n);

    WorkPair& work_;
    GaussianSmoother& smoother_;
};
