#pragma once

#include <cstddef>
#include <cstdint>

#include "wave/analysis/WorkPair.h"

// Normalised cross-correlation of two frames over all lags, through the FFT, and the
// correlation coefficient of two spectra.
//
// The function fills an array of CorrSize 32-bit elements: element j holds the coefficient
// at lag j - nA in thousandths (-1000 ... 1000), lag L meaning sum s1[t] * s2[t + L]; lags
// run from -nA to nB - 1 and elements no lag reaches are 0.
class SignalCorrelation {
public:
    static constexpr std::size_t CorrSize = 131072;
    static constexpr unsigned MaxSamples = 65536;

    // Whole frames, each with its own mean removed. Returns the largest |coefficient|.
    static double CorrelateSignals(const std::int16_t* s1, unsigned nA, const std::int16_t* s2, unsigned nB,
                                   std::int32_t* corr, WorkPair& work1, WorkPair& work2);

    // Only the samples begin .. end-1 of both frames take part (the rest counts as zero),
    // each stretch with its own mean removed. Returns the largest |coefficient|.
    static double CorrelateInterval(const std::int16_t* s1, unsigned nA, const std::int16_t* s2, unsigned nB,
                                    unsigned begin, unsigned end, std::int32_t* corr, WorkPair& work1,
                                    WorkPair& work2);

    // |Pearson correlation| of a and b over start .. start+count-1; 0 when count is not
    // positive or either side is constant.
    static double CorrCoef(const float* a, const float* b, unsigned start, int count);

private:
    // Copies samples [begin, end) into the real array (zero elsewhere), less their mean.
    static void LoadCentred(const std::int16_t* s, unsigned begin, unsigned end, WorkPair& work);
    static double Correlate(unsigned nA, unsigned nB, unsigned order, std::int32_t* corr, WorkPair& work1,
                            WorkPair& work2);
    static unsigned OrderFor(unsigned n);
};
