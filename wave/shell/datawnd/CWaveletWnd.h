#pragma once

#include <cstddef>
#include <cstdint>

#include "common/GdiTypes.h"
#include "wave/shell/datawnd/CMyWnd.h"
#include "wave/shell/datawnd/MapPalette.h"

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
    // The share and colour of a cell of the map last drawn, as the plot asks for them.
    void MapCell(std::size_t row, std::size_t column, std::int32_t& percent, std::int32_t& colour) const;

    // What the last drawing showed of the file's map: its palette, the cells in use and
    // which map they were (TfMap::Generation).
    struct DrawnMap {
        MapPalette::Options palette;
        std::size_t rows = 0;
        std::size_t columns = 0;
        std::uint64_t generation = 0;
    };
    DrawnMap m_Drawn;
};
