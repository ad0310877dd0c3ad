#pragma once

#include "main/graphs/model/IGraphArea.h"

#include <vector>

// The areas a picture graph shows; the graph keeps them, it does not own them.
class AreaList {
public:
    void Add(IGraphArea* area);
    // Removes every entry of the area; null removes all and clears their state bytes.
    // True when anything was removed.
    bool Remove(IGraphArea* area);
    // Clears the marks (low four bits) of every area; true when one changed.
    bool ClearMarks();
    void Reset() { areas_.clear(); }

    const std::vector<IGraphArea*>& Areas() const { return areas_; }
    std::size_t Count() const { return areas_.size(); }

private:
    std::vector<IGraphArea*> areas_;
};
