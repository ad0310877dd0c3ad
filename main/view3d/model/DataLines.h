#pragma once

#include "main/view3d/model/AxisReading.h"
#include "main/view3d/model/Vec3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The data of a dependence or histogram window in the data box: one line per channel, or one
// line for all channels. A dependence line is a list of (x, y, z) points; a histogram line a
// list of (x, y) bins kept sorted, whose z counts the values in the bin. Each line's value
// limits grow through the scale table as values arrive, and the axes with an automatic range
// follow the lines that are shown.
class DataLines {
public:
    struct Point {
        float x = 0, y = 0, z = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct Line {
        std::uint32_t capacity = 0;
        std::uint32_t drawnUpTo = 0;
        std::vector<Point> points;
        bool shown = true;
        bool allChannels = false;
        bool cumulative = false;
        std::int32_t largestZ = 0;
        double normalisation = 1.0; // 1000 / the largest z
        std::array<std::int32_t, 3> upper{};
        std::array<std::int32_t, 3> lower{};
        std::array<int, 3> upperIndex{};
        std::array<int, 3> lowerIndex{};
        std::uint32_t firstShown = 0;
        std::vector<float> stash; // histogram counts hidden by the last clear
    };
    // Where an axis's values go in the box: v is drawn at (v - origin) x scale.
    struct AxisPlace {
        std::int32_t origin = 0;
        double scale = 1.0;
    };
    // A histogram bar in box coordinates.
    struct Bar {
        double x = 0, y = 0, width = 0, depth = 0, height = 0;
    };
    using ShownFn = std::function<bool(int line)>;
    using FailFn = std::function<void(const std::string& label, std::size_t bytes)>;

    static constexpr std::uint32_t kRepeatWindow = 1000;

    // Dependence lines of `capacity` points each; false for 0 lines or when memory fails.
    bool CreateDiff(std::uint32_t lines, std::uint32_t capacity, const ILineAxes& axes, const ShownFn& shown,
                    const FailFn& failed);
    // Histogram lines with bins of binX by binY axis units.
    bool CreateFull(std::uint32_t lines, std::int32_t binX, std::int32_t binY, bool cumulative, bool allChannels,
                    const ILineAxes& axes, const ShownFn& shown, const FailFn& failed);
    bool Exist() const { return !lines_.empty(); }
    bool Bars() const { return bars_; }
    void Free();

    // Counts a value in its bin; negative values are ignored. False when nothing was counted.
    bool AddHistogramValue(std::uint32_t line, double x, double y, ILineAxes& axes);
    // Stores a point unless a line of more than 1000 points holds it among its last 1000;
    // true when a limit of the line changed.
    bool AddDependencePoint(std::uint32_t line, double x, double y, double z, ILineAxes& axes);

    void UpdateAutoRange(ILineAxes& axes);
    void UpdateShown(const ShownFn& shown, ILineAxes& axes);
    // An axis's range as its state gives it.
    void SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum, ILineAxes& axes);
    // Hides the data so far (histograms keep the counts aside) or brings it back.
    void ClearOrRestore(bool clear, ILineAxes& axes);

    // A point's place in the box, or none when an axis cannot show it; the Z of a normalised
    // axis is scaled by the line's normalisation first.
    std::optional<Vec3> Place(const Line& line, const Point& p, const std::array<AxisReading, 3>& axes) const;
    // A bin's bar, clamped into the box.
    Bar BarOf(const Line& line, const Point& bin, const std::array<AxisReading, 3>& axes) const;

    std::vector<Line>& Lines() { return lines_; }
    const std::vector<Line>& Lines() const { return lines_; }
    const AxisPlace& Place(int axis) const { return places_[axis]; }
    std::int32_t BinX() const { return binX_; }
    std::int32_t BinY() const { return binY_; }
    void SetExtents(double x, double y, double z) { extent_ = {x, y, z}; }
    double Extent(int axis) const { return extent_[axis]; }

private:
    // Lines with their shown flags and starting limits; false for none or when memory fails.
    bool Allocate(std::uint32_t lines, const char* label, const ILineAxes& axes, const ShownFn& shown,
                  const FailFn& failed);
    void StartLimits(Line& line, const ILineAxes& axes) const;
    void GrowLineRange(Line& line, double x, double y, double z) const;
    bool UpdateLineRange(Line& line, double x, double y, double z) const;

    std::vector<Line> lines_;
    bool bars_ = false;
    std::int32_t binX_ = 1;
    std::int32_t binY_ = 1;
    std::array<AxisPlace, 3> places_{};
    std::array<double, 3> extent_{319.0, 319.0, 319.0};
};
