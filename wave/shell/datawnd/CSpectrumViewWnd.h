#pragma once

#include "wave/shell/datawnd/CMyWnd.h"

// The spectrum of a file's current frame as bars, linear or in dB, with its entropy and,
// on a wavelet map, the time cross sections.
class CSpectrumViewWnd : public CMyWnd {
    Q_OBJECT
public:
    using CMyWnd::CMyWnd;

    void Init();
    void UpdateAxes();
    void ShowSpectrum();
    void Clear();

    // kHz per spectral line of a frame: rate / N, N = 2^max(14, floor(log2 n) + 1), with a
    // rate of 0 read as 5000 kHz.
    static double BinWidth(std::uint32_t rateKHz, std::uint32_t samples);

private:
    void FillSections();
};
