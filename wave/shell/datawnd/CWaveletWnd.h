#pragma once

#include "common/GdiTypes.h"
#include "wave/shell/datawnd/CMyWnd.h"

// The time-frequency map of a file's current frame as a colour (or grey) picture, with its
// annotations and the dispersion overlay.
class CWaveletWnd : public CMyWnd {
    Q_OBJECT
public:
    using CMyWnd::CMyWnd;

    void Init();
    void UpdateAxes();
    void FillMap();
    void Redraw();
    void Clear();
    COLORREF MapBackground() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int Lines() const;
    void SyncThicknessWithFrame();
};
