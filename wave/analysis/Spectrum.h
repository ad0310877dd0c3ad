#pragma once

#include <cmath>
#include <cstdint>

#include "wave/analysis/TagSpectralIntervals.h"
#include "wave/analysis/WorkPair.h"

// Spectral measures of the intervals of one spectrum, filled when asked for.
struct SpectralStats {
    double specEnergy = 0.0;           // sum of A^2 over all bins
    std::uint32_t intPeakFreq[7] = {}; // frequency of the largest amplitude of interval q
    double intPeak[7] = {};            // largest amplitude of interval q
    double intMean[7] = {};            // mean amplitude of interval q
    double intEnergy[7] = {};          // sum of A^2 over interval q
    float intEntropy[7] = {};          // normalised spectral entropy of interval q, 0 to 1
};

// The amplitude spectrum of a frame: zero-padded to a power of two, optionally Hann
// windowed over a stretch of the frame, scaled to the physical unit of the spectrum axis.
// The frame is real, so it goes through a real transform of the padded length, planned once
// per length; the padded input is the calling thread's own and only its written part is
// cleared between frames, so a spectrum allocates nothing and clears no more than it wrote.
class Spectrum {
public:
    static constexpr int WindowRectangular = 0;
    static constexpr int WindowHann = 1;
    // Amplitude scale of the spectrum axis, (J*1e-26/kHz)^1/2 per ADC unit and kHz.
    static constexpr double PhysicalScale = 226500.0;
    // Rate assumed for frames recorded without one, kHz.
    static constexpr unsigned DefaultRateKHz = 5000;

    // Transform order: the power of two above n (twice n for a power of two), at least 2^14.
    static unsigned Order(unsigned n);
    // Frequency step between two bins in Hz for n samples at rate kHz.
    static double GetFreqStep(unsigned n, unsigned rate);

    struct Input {
        const std::int16_t* samples = nullptr;
        unsigned n = 0;              // frame length, at most 65,536
        long long start = 0;         // first sample of the analysed stretch
        long long length = 0;        // its length; empty or negative analyses nothing
        int window = WindowRectangular;
        bool logScale = false;       // 10 * ln(A) instead of A
        double mkvPerUnit = 1.0;     // U, the physical value of one ADC unit
        unsigned rateKHz = 0;        // R
    };

    // Writes bins 0 .. N/2-1 of out (rounded amplitudes) and returns the largest stored
    // value, at least 0. With stats, fills them for the intervals (bounds in the unit of
    // binToFreq per bin). The transform's N/2 + 1 bins are left in work.im as (re, im)
    // pairs; work.re is not touched.
    static double Calc(const Input& in, std::int32_t* out, WorkPair& work, SpectralStats* stats = nullptr,
                       const TAG_SPECTRAL_INTERVALS* intervals = nullptr, float binToFreq = 1.0f);

private:
    // Amplitude A of bin j of a real transform's (re, im) pairs, in double precision.
    struct Amplitudes {
        const float* bins;
        double factor;
        double operator()(unsigned j) const
        {
            const double re = bins[2 * j], im = bins[2 * j + 1];
            return std::sqrt(re * re + im * im) * factor;
        }
    };

    // sin^2(pi k / length), the Hann window over a stretch of that length: one value, or
    // the first count of them (null when count is beyond any frame).
    static float HannSquare(long long k, long long length);
    static const float* HannSquares(long long length, long long count);
    // The transform input of `size` entries holding the stretch (windowed), or null when
    // its memory is not there.
    static const float* LoadStretch(const Input& in, unsigned size);
    // Bins 0 .. bins-1 rounded into out, as amplitudes or as 10 ln A; returns the largest
    // stored value, at least 0.
    static double StoreAmplitudes(const Amplitudes& amplitude, unsigned bins, std::int32_t* out);
    static double StoreLogAmplitudes(const Amplitudes& amplitude, unsigned bins, std::int32_t* out);
    static void CollectStats(const Amplitudes& amplitude, unsigned bins, SpectralStats& stats,
                             const TAG_SPECTRAL_INTERVALS* intervals, float binToFreq);
};
