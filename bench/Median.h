#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's timings (the upper of the two middle ones for an even count; 0
// for none): a run the machine's other work slowed does not move it.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
