#pragma once

#include "main/graphs/model/GraphSeries.h"

#include <cstdint>
#include <vector>

// The series of the scatter, dependence and histogram kinds, and how a new point is kept.
class SeriesStore {
public:
    // A series compares repeats once it holds this many points.
    static constexpr std::uint32_t REPEAT_WINDOW = 1000;

    enum class Added { Stored, Ignored, Repeat, NoMemory };

    // count series without point arrays (the owner attaches them), ranges from the axes'
    // value factors.
    bool CreateFull(std::uint32_t count, std::int32_t value, double xFactor, double yFactor);
    // count series holding `points` points each: growable arrays, or plain point and extra
    // arrays. Growable with 0 points reserves 5000.
    bool CreateDiff(std::uint32_t count, std::uint32_t points, std::int32_t value, bool growable,
                    double xFactor, double yFactor);
    void Release();

    // Stores a point: drops an exact repeat of one of the last points while running
    // (plain arrays), grows a full plain array by half. The range is the caller's.
    Added Add(std::uint32_t index, double x, double y, std::int32_t extra, bool running);

    // The owner's computed points for a series created without arrays.
    void Attach(std::uint32_t index, std::vector<PointXY> points);

    std::vector<GraphSeries>& Series() { return series_; }
    const std::vector<GraphSeries>& Series() const { return series_; }
    bool Empty() const { return series_.empty(); }
    std::uint32_t PointsPerLine() const { return pointsPerLine_; }

    static void ResetRange(GraphSeries& s, double xFactor, double yFactor);

private:
    static bool IsRepeat(const GraphSeries& s, const PointXY& p);
    static bool GrowPlain(GraphSeries& s);

    std::vector<GraphSeries> series_;
    std::uint32_t pointsPerLine_ = 0;
};
