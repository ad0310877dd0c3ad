/*
 * Derives the wavelet row count and turns unusable settings into a text for the user, looking only
 * at the fields of the map type asked about.
 */
#include "wave/analysis/TfSettings.h"

#include "common/RoundToInt.h"

std::int32_t TfSettings::WaveletLines() const
{
    if (FreqResolution == 0)
        return 0;
    // The cast keeps the fraction for rounding: 500 / 8 is 62.5 and gives 63, not 62.
    return RoundToInt(static_cast<double>(MaxSpectrum) / FreqResolution);
}

std::string TfSettings::Refusal(int mapType) const
{
    switch (mapType) {
    case MapWavelet:
        if (FreqResolution == 0)
            return "The wavelet frequency resolution must be at least 1 kHz.";
        break;
    case MapChoiWilliams:
        if (FreqResolution_CW == 0)
            return "The Choi-Williams frequency resolution must be at least 1 kHz.";
        if (TimeResolution_CW == 0)
            return "The Choi-Williams time resolution must be at least 1 mks.";
        break;
    case MapWigner:
        // The field is unsigned, so the upper bound is enough.
        if (FreqResolution_W > 4)
            return "The Wigner frequency choice must be one of 0 (Bad) to 4 (Perfect).";
        break;
    default:
        break;
    }
    return {};
}
