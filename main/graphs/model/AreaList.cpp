/*
 * Keeps borrowed area pointers in the order they were added, repeats included, and changes the
 * areas' state bytes through the reference that StateByte returns.
 */
#include "main/graphs/model/AreaList.h"

#include <algorithm>

void AreaList::Add(IGraphArea* area)
{
    if (area)
        areas_.push_back(area);
}

bool AreaList::Remove(IGraphArea* area)
{
    if (area == nullptr) {
        for (IGraphArea* a : areas_)
            a->StateByte() = 0;
        const bool any = !areas_.empty();
        areas_.clear();
        return any;
    }
    // Unlike the null case above, this leaves the area's state byte as it is.
    const auto removed = std::erase(areas_, area);
    return removed != 0;
}

bool AreaList::ClearMarks()
{
    bool changed = false;
    for (IGraphArea* a : areas_) {
        std::uint8_t& state = a->StateByte();
        if ((state & 0x0F) != 0) {
            state &= 0xF0;
            changed = true;
        }
    }
    return changed;
}
