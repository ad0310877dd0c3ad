#pragma once

#include "wave/shell/datawnd/CMyWnd.h"

// The correlation of the two files' frames over all lags: one window for the whole frames,
// one for the chosen interval (which selects the buffer shown).
class CCorrelWnd : public CMyWnd {
    Q_OBJECT
public:
    using CMyWnd::CMyWnd;

    void Init();
    void UpdateAxes();
    void ShowCorrelation();
    void Clear();
};
