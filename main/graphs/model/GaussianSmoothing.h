#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One pass of Gaussian smoothing over bars or map cells: each value becomes the weighted
// mean of its neighbours within the radius that exist, weights exp(-d^2 x 4.5 / R^2),
// truncated. All new values come from the values before the pass.
class GaussianSmoothing {
public:
    // Told the share done (0..100) whenever it grows.
    using Progress = std::function<void(int percent)>;

    explicit GaussianSmoothing(int radius);

    double Weight(int dx, int dy) const;
    std::vector<std::int64_t> Smooth(const std::vector<std::int64_t>& values,
                                     const Progress& progress) const;
    // values[i x down + j] for i across, j down.
    std::vector<std::int64_t> Smooth(const std::vector<std::int64_t>& values, std::int32_t across,
                                     std::int32_t down, const Progress& progress) const;

private:
    int radius_;
    float w_;
};
