#include "main/frame/menu/TileGrid.h"

#include <cmath>

namespace {

// Splits `length` into `parts` pieces; the last takes the remainder.
int Piece(int length, int parts, int index, int* start)
{
    const int size = length / parts;
    *start = size * index;
    return index == parts - 1 ? length - *start : size;
}

} // namespace

std::vector<TileGrid::Cell> TileGrid::Cells(int count, int width, int height, bool vertical)
{
    std::vector<Cell> cells;
    if (count <= 0 || width <= 0 || height <= 0)
        return cells;
    // Lines of windows: one line of up to three, else a square-ish grid.
    int lines = 1;
    int perLine = count;
    if (count > 3) {
        lines = static_cast<int>(std::sqrt(static_cast<double>(count)));
        perLine = (count + lines - 1) / lines;
    }
    cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int line = i / perLine;
        const int inLine = i % perLine;
        // The last line holds what is left.
        const int itemsInLine = line == lines - 1 ? count - perLine * (lines - 1) : perLine;
        Cell cell;
        if (vertical) {
            // Side by side: the lines are rows, their windows columns.
            cell.height = Piece(height, lines, line, &cell.y);
            cell.width = Piece(width, itemsInLine, inLine, &cell.x);
        } else {
            // One above the other: the lines are columns, their windows rows.
            cell.width = Piece(width, lines, line, &cell.x);
            cell.height = Piece(height, itemsInLine, inLine, &cell.y);
        }
        cells.push_back(cell);
    }
    return cells;
}
