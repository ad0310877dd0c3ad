#pragma once

#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/WaveList.h"

#include <cstdint>
#include <vector>

// The located points of a map view in arrival order, their waveform lists and the marks of
// the newest data.
class LocatedPoints {
public:
    void Add(std::int32_t x, std::int32_t y, const WaveList& waves);
    // Forgets the points and the marks; the storage is overwritten by later points.
    void Reset();

    std::uint32_t Count() const { return count_; }
    const std::vector<PointI>& Points() const { return points_; }
    const std::vector<WaveList>& Waves() const { return waves_; }
    std::uint32_t FirstShown() const { return firstShown_; }
    void SetFirstShown(std::uint32_t first) { firstShown_ = first; }
    std::uint32_t MarkedIndex() const { return marked_; }
    void SetMarkedIndex(std::uint32_t index) { marked_ = index; }
    std::uint32_t CountAtMark() const { return countAtMark_; }
    // The points added since the previous mark become the marked ones.
    void Mark();
    // Only remembers the count, as the linear location marks a bar instead.
    void RememberCount() { countAtMark_ = count_; }

private:
    std::vector<PointI> points_;
    std::vector<WaveList> waves_;
    std::uint32_t count_ = 0;
    std::uint32_t firstShown_ = 0;
    std::uint32_t marked_ = 0;
    std::uint32_t countAtMark_ = 0;
};
