#pragma once

#include "common/PlaneGeometry.h"

#include <cstdint>
#include <vector>

// Which arrival-time differences a triangle cell can turn into a point it accepts.
//
// A point the cell accepts lies within 1.5 mm (both ways) of the triangle, so its time
// differences t_i = (|P − w_i| − |P|) / v lie in the image of the triangle grown by that
// much. The image is kept as a bitmap over (t1, t2), sampled and grown by what the
// sampling may miss and a further 2 µs, so a pair outside it can be refused before any
// division. A pair inside is solved as before: the filter only spares solutions that would
// be refused anyway. Near a degenerate quadratic (a²+b² ≈ v²) the solver's point may stray
// from its own equations, so there the pair is always solved.
class CellTimeFilter {
public:
    // w: the solver's vectors from the reference sensor to the two others (mm); corners:
    // the cell's corners relative to the reference sensor; velocitySq in (mm/µs)².
    bool Matches(const double wx[2], const double wy[2], const PlanePoint corners[3], double velocitySq) const;
    void Build(const double wx[2], const double wy[2], const PlanePoint corners[3], double velocitySq);

    // False only when no point the cell accepts can come from these differences (µs).
    bool MayLocate(double t1, double t2) const
    {
        if (!active_)
            return true;
        const double a = slope_[0] * t1 + slope_[1] * t2, b = slope_[2] * t1 + slope_[3] * t2;
        const double A = a * a + b * b - velocitySq_;
        if (A < degenerate_ && A > -degenerate_)
            return true;
        const double f1 = (t1 - low_[0]) * inverseStep_, f2 = (t2 - low_[1]) * inverseStep_;
        if (!(f1 >= 0 && f2 >= 0 && f1 < kSize && f2 < kSize))
            return false;
        return Marked(unsigned(f1), unsigned(f2));
    }

    // The smallest and largest t1 and t2 (µs) that MayLocate can accept: false when the
    // filter is off and accepts everything. Arrivals outside can be stepped over unsolved.
    bool Bounds(double low[2], double high[2]) const;

    static constexpr int kSize = 128; // buckets per axis

private:
    void Mark(double t1, double t2, double reach);
    bool Marked(unsigned i, unsigned j) const
    {
        const unsigned bit = i * kSize + j;
        return (bits_[bit >> 6] >> (bit & 63)) & 1u;
    }
    void FindBounds();

    bool built_ = false, active_ = false;
    double wx_[2] = {}, wy_[2] = {};
    PlanePoint corners_[3] = {};
    double velocitySq_ = 0.0;
    double slope_[4] = {};     // (a, b) of the solver's slope as linear forms of (t1, t2)
    double degenerate_ = 0.0;  // |a²+b²−v²| below this is always solved
    double low_[2] = {};
    double inverseStep_ = 0.0;
    std::vector<std::uint64_t> bits_;
    double boundLow_[2] = {}, boundHigh_[2] = {};
};
