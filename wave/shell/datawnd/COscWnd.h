#pragma once

#include "wave/shell/datawnd/CMyWnd.h"

// The oscillogram of a file's current frame (raw or filtered) with its envelope, level,
// threshold and, on a wavelet map, the frequency cross sections.
class COscWnd : public CMyWnd {
    Q_OBJECT
public:
    using CMyWnd::CMyWnd;

    void Init();
    void UpdateAxes();
    void ShowFrame();
    void ShowInterval(bool whole, int begin, int end);
    void Clear();
    void ShowUnitsCaption(bool microvolts) override;

    // The time step of a frame in µs per sample (0.2 at rate 0) and its label decimals.
    static double TimeStep(std::uint32_t rateKHz);
    static int TimeDecimals(double dt);

private:
    void RefreshUnits();
    void FillSections(std::uint32_t peak, int n);
};
