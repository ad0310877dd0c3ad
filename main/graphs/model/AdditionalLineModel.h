#pragma once

#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <utility>
#include <vector>

// The additional line shown against a second Y axis: its settings, the line and its points.
class AdditionalLineModel {
public:
    AdditionalLineModel();

    // A new, empty line with room for `points` points (0 points: none made).
    bool Create(std::uint32_t points);
    void Release();

    // The second axis's (bottom, top) for values from b to t, in steps that read well, with
    // the settings' decimal exponent.
    static std::pair<std::int32_t, std::int32_t> SecondAxisRange(double b, double t,
                                                                 double exponent);
    std::pair<std::int32_t, std::int32_t> SecondAxisRange(double b, double t) const
    {
        return SecondAxisRange(b, t, settings_.exponent);
    }

    AdditionalLineSettings& Settings() { return settings_; }
    const AdditionalLineSettings& Settings() const { return settings_; }
    bool Exists() const { return exists_; }
    AdditionalLine& Line() { return line_; }
    const AdditionalLine& Line() const { return line_; }
    std::vector<PointI>& Points() { return points_; }
    const std::vector<PointI>& Points() const { return points_; }
    std::uint32_t Capacity() const { return capacity_; }

private:
    AdditionalLineSettings settings_{};
    AdditionalLine line_{};
    std::vector<PointI> points_;
    std::uint32_t capacity_ = 0;
    bool exists_ = false;
};
