#pragma once

// Sorts count floats ascending in place by heap sort; fewer than two are left as they are.
void HeapSortFloats(float* values, int count);
