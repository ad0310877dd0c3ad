/*
 * Rebuilds the layout of a stored map by putting the resolutions of its header back into settings
 * and applying the grid rule of its map type again. For does both steps, and Rows narrows its
 * result to a row count. A type or resolution that gives no grid comes back as an empty optional.
 */
#include "wave/analysis/StoredMapGrid.h"

#include <algorithm>

#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/WignerMap.h"

TfSettings StoredMapGrid::SettingsOf(const TAG_FFT_HDR& h, const TfSettings& current)
{
    TfSettings s = current;
    s.MaxSpectrum = h.maxSpectrumKHz;
    switch (h.mapType) {
    case TfSettings::MapWavelet:
        s.FreqResolution = h.freqResolution;
        break;
    case TfSettings::MapChoiWilliams:
        s.FreqResolution_CW = h.freqResolution;
        s.TimeResolution_CW = h.timeResolutionCW;
        break;
    case TfSettings::MapWigner:
        s.FreqResolution_W = h.freqResolution;
        break;
    default:
        break;
    }
    return s;
}

std::optional<StoredMapGrid> StoredMapGrid::For(const TAG_FFT_HDR& h, std::uint32_t samples, std::uint32_t rateKHz)
{
    const TfSettings s = SettingsOf(h);
    StoredMapGrid g;
    switch (h.mapType) {
    case TfSettings::MapWavelet:
        // WaveletLines would answer 0 rows here rather than refuse, so the zero is caught first.
        if (s.FreqResolution == 0)
            return std::nullopt;
        // With 500 kHz and a 5 kHz step this gives 100 rows; rowOffset stays 1, so row 0 lies at 5
        // kHz.
        g.rows = s.WaveletLines();
        g.freqStep = s.FreqResolution;
        g.columns = static_cast<std::int32_t>(std::min<std::uint32_t>(samples, 65536));
        return g;
    case TfSettings::MapChoiWilliams: {
        ChoiWilliamsGrid cw;
        if (!ChoiWilliamsMap::SetChoiWilliamsSteps(samples, rateKHz, s, cw).empty())
            return std::nullopt;
        g.rows = cw.lines;
        g.freqStep = cw.freqStep;
        g.columns = cw.timeSteps;
        return g;
    }
    case TfSettings::MapWigner: {
        WignerGrid w;
        if (!WignerMap::SetWignerSteps(samples, rateKHz, s, w).empty())
            return std::nullopt;
        g.rows = w.lines;
        g.freqStep = w.freqStep;
        g.columns = static_cast<std::int32_t>(std::min<std::uint32_t>(samples, 65536));
        // Wigner row 0 lies at frequency zero, unlike the other types.
        g.rowOffset = 0;
        return g;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::uint32_t> StoredMapGrid::Rows(const TAG_FFT_HDR& h, std::uint32_t samples, std::uint32_t rateKHz)
{
    const std::optional<StoredMapGrid> g = For(h, samples, rateKHz);
    // A negative count would turn into a huge one in the unsigned cast below.
    if (!g || g->rows < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(g->rows);
}
