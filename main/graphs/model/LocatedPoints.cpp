/*
 * Stores located points in a buffer that is reused after a reset, so count_, not the vector's
 * size, tells how many points are valid.
 */
#include "main/graphs/model/LocatedPoints.h"

void LocatedPoints::Add(std::int32_t x, std::int32_t y, const WaveList& waves)
{
    if (count_ < points_.size())
        points_[count_] = PointI{x, y};
    else
        points_.push_back(PointI{x, y});
    ++count_;
    if (waves.Size() != 0)
        waves_.push_back(waves);
}

void LocatedPoints::Reset()
{
    waves_.clear();
    count_ = 0;
    firstShown_ = 0;
    marked_ = 0;
    countAtMark_ = 0;
}

void LocatedPoints::Mark()
{
    marked_ = countAtMark_;
    countAtMark_ = count_;
}
