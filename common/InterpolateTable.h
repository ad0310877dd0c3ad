#pragma once

// Piecewise-linear reading of a table of (x, y) float pairs sorted by x, such as the
// attenuation table (distance, amplitude). Nothing here allocates.

// y at x: the first point's y at or before the first x, the last point's y beyond the last
// x, a straight line between neighbours otherwise; 0 for an empty table.
float InterpolateTable(const float* table, int count, float x);

// The mean drop of y per unit of x from the table's start: (y0 − y(x)) / x; 0 at x = 0, where
// no drop has happened yet.
float TableSlopeFromStart(const float* table, int count, float x);
