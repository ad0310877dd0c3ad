/*
 * Walks the table from its start to the piece that holds x, and derives the mean slope from that
 * same reading.
 */
#include "common/InterpolateTable.h"

float InterpolateTable(const float* table, int count, float x)
{
    if (count <= 0 || table == nullptr)
        return 0.0f;
    if (x <= table[0])
        return table[1];
    for (int i = 1; i < count; ++i) {
        const float xi = table[2 * i], yi = table[2 * i + 1];
        // Between (0, 10) and (100, 6), x = 25 gives 10 + 25 * (-4) / 100 = 9.
        if (x <= xi) {
            // x lies strictly after the previous point, so the step in x is never 0.
            const float x0 = table[2 * i - 2], y0 = table[2 * i - 1];
            return y0 + (x - x0) * (yi - y0) / (xi - x0);
        }
    }
    return table[2 * count - 1];
}

float TableSlopeFromStart(const float* table, int count, float x)
{
    if (x == 0.0f || count <= 0 || table == nullptr)
        return 0.0f;
    return (table[1] - InterpolateTable(table, count, x)) / x;
}
