#include "main/frame/services/HeapSortFloats.h"

#include <utility>

namespace {

// Positions are 1-based as in the textbook heap: the parent of k is k / 2.
float& At(float* values, int position)
{
    return values[position - 1];
}

void SiftUp(float* values, int position)
{
    while (position > 1 && At(values, position / 2) < At(values, position)) {
        std::swap(At(values, position / 2), At(values, position));
        position /= 2;
    }
}

// Sifts the root down within positions 1 to last.
void SiftDown(float* values, int last)
{
    int position = 1;
    while (2 * position <= last) {
        int child = 2 * position;
        if (child < last && At(values, child) < At(values, child + 1))
            ++child;
        if (!(At(values, position) < At(values, child)))
            return;
        std::swap(At(values, position), At(values, child));
        position = child;
    }
}

} // namespace

void HeapSortFloats(float* values, int count)
{
    if (values == nullptr || count < 2)
        return;
    for (int position = 2; position <= count; ++position)
        SiftUp(values, position);
    for (int end = count; end >= 2; --end) {
        std::swap(At(values, 1), At(values, end));
        SiftDown(values, end - 1);
    }
}
