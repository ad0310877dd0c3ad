/*
 * Builds the bars in a local vector and moves it in last, so a failed Create, or one for 0 bars,
 * keeps the previous bars.
 */
#include "main/graphs/model/BarStore.h"

#include <algorithm>
#include <new>

bool BarStore::Create(std::uint32_t count)
{
    if (count == 0)
        return false;
    try {
        std::vector<GraphBar> bars(count, GraphBar{});
        for (std::uint32_t i = 0; i < count; ++i) {
            bars[i].left = static_cast<std::int32_t>(i + 1);
            bars[i].right = bars[i].left;
            bars[i].rangeTop = 10;
        }
        bars_ = std::move(bars);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::int32_t BarStore::ShownTop() const
{
    std::int32_t top = 0;
    bool any = false;
    for (const GraphBar& bar : bars_) {
        if (bar.shown) {
            // The first shown bar sets the maximum, so tops of -5 and -3 give -3 and not 0.
            top = any ? std::max(top, bar.rangeTop) : bar.rangeTop;
            any = true;
        }
    }
    return any ? top : 10;
}
