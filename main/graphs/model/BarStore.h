#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <vector>

// The bars of the bars and noise-bars kinds, one per channel, numbered from 1.
class BarStore {
public:
    bool Create(std::uint32_t count);
    void Release() { bars_.clear(); }

    std::vector<GraphBar>& Bars() { return bars_; }
    const std::vector<GraphBar>& Bars() const { return bars_; }
    bool Empty() const { return bars_.empty(); }
    // The largest range top of the shown bars, 10 when none is shown.
    std::int32_t ShownTop() const;

private:
    std::vector<GraphBar> bars_;
};
