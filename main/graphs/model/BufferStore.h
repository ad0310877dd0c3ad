#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <vector>

struct PointI {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The traces of the oscillogram and spectrum kinds; the owning window writes their points.
class BufferStore {
public:
    bool Create(std::uint32_t count);
    void Release();
    // False without buffers, for a bad index or 0 points.
    bool Fill(std::uint32_t index, std::uint32_t numPoints, std::int32_t channel, std::int32_t input,
              bool shown, std::int32_t threshold, std::int32_t marker, std::int32_t step);

    std::vector<GraphBuffer>& Buffers() { return buffers_; }
    const std::vector<GraphBuffer>& Buffers() const { return buffers_; }
    // The buffer's points, or null without buffers or for a bad index.
    std::vector<PointI>* Points(std::uint32_t index);
    bool Empty() const { return buffers_.empty(); }

private:
    std::vector<GraphBuffer> buffers_;
    std::vector<std::vector<PointI>> points_;
};
