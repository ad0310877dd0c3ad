#pragma once

#include <vector>

// The cells of tiled child windows over the client area, in the order of the windows. Tiled
// horizontally, up to three windows lie one above the other, each as wide as the area;
// vertically, side by side, each as high as the area. More windows fill a grid of as many
// columns as rows (one more column when needed), spread the same way; the last column or row
// takes what is left over, so the cells never overlap and cover the area.
class TileGrid {
public:
    struct Cell {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    static std::vector<Cell> Cells(int count, int width, int height, bool vertical);
};
