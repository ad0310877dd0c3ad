/*
 * Replaces values by the weighted average of their neighbours within a radius, along a line or
 * over a grid, with weights that fall off as a Gaussian. Results go into a new vector, so later
 * averages still read the original values. The percentage passed to the progress callback grows
 * with the values finished.
 */
#include "main/graphs/model/GaussianSmoothing.h"

#include <algorithm>
#include <cmath>

namespace {

// Reports a percentage only when it grows: the dialog behind it serves messages each time.
class PercentSteps {
public:
    PercentSteps(const GaussianSmoothing::Progress& progress, std::size_t total)
        : progress_(progress), total_(std::max<std::size_t>(total, 1))
    {
    }
    void Done(std::size_t done)
    {
        const int percent = static_cast<int>(done * 100 / total_);
        // With 400 values the first call comes after the fourth, with 1. Since last_ starts at 0,
        // a 0 is not reported.
        if (percent > last_ && progress_) {
            last_ = percent;
            progress_(percent);
        }
    }

private:
    // Held by reference, so the callback must outlive this object.
    const GaussianSmoothing::Progress& progress_;
    std::size_t total_;
    int last_ = 0;
};

} // namespace

GaussianSmoothing::GaussianSmoothing(int radius)
    : radius_(std::max(radius, 1)), w_(4.5f / static_cast<float>(radius_ * radius_))
{
}

double GaussianSmoothing::Weight(int dx, int dy) const
{
    return std::exp(-static_cast<double>(dx * dx + dy * dy) * w_);
}

std::vector<std::int64_t> GaussianSmoothing::Smooth(const std::vector<std::int64_t>& values,
                                                    const Progress& progress) const
{
    const auto n = static_cast<std::int64_t>(values.size());
    std::vector<std::int64_t> out(values.size());
    PercentSteps steps(progress, values.size());
    for (std::int64_t i = 0; i < n; ++i) {
        double sum = 0, weights = 0;
        for (int d = -radius_; d <= radius_; ++d) {
            // Neighbours past the ends are left out of both sums, so the ends are not pulled
            // toward 0. The value itself has weight 1, which keeps the divisor above 0. For values
            // 100, 0 and radius 1 the first result is 100 / 1.011, cut to 98.
            if (i + d < 0 || i + d >= n)
                continue;
            const double w = Weight(d, 0);
            sum += w * static_cast<double>(values[i + d]);
            weights += w;
        }
        out[i] = static_cast<std::int64_t>(std::trunc(sum / weights));
        steps.Done(static_cast<std::size_t>(i + 1));
    }
    return out;
}

std::vector<std::int64_t> GaussianSmoothing::Smooth(const std::vector<std::int64_t>& values,
                                                    std::int32_t across, std::int32_t down,
                                                    const Progress& progress) const
{
    std::vector<std::int64_t> out(values.size());
    PercentSteps steps(progress, values.size());
    for (std::int32_t i = 0; i < across; ++i) {
        for (std::int32_t j = 0; j < down; ++j) {
            double sum = 0, weights = 0;
            for (int dx = -radius_; dx <= radius_; ++dx) {
                for (int dy = -radius_; dy <= radius_; ++dy) {
                    // Expects across x down values, column after column. The 64-bit indices let
                    // negative neighbours be tested and keep the product below from overflowing.
                    const std::int64_t ii = i + dx, jj = j + dy;
                    if (ii < 0 || ii >= across || jj < 0 || jj >= down)
                        continue;
                    const double w = Weight(dx, dy);
                    sum += w * static_cast<double>(values[ii * down + jj]);
                    weights += w;
                }
            }
            const std::size_t index = static_cast<std::size_t>(i) * down + j;
            out[index] = static_cast<std::int64_t>(std::trunc(sum / weights));
            steps.Done(index + 1);
        }
    }
    return out;
}
