/*
 * Keeps two parallel vectors, the trace records and their point lists, joined by index. Create
 * makes the slots, Fill then sizes and describes one of them, and Points hands out its list for
 * writing. A pointer from Points goes stale at the next successful Create or at Release.
 */
#include "main/graphs/model/BufferStore.h"

#include <new>

bool BufferStore::Create(std::uint32_t count)
{
    if (count == 0)
        return false;
    try {
        std::vector<GraphBuffer> buffers(count, GraphBuffer{});
        std::vector<std::vector<PointI>> points(count);
        for (std::uint32_t i = 0; i < count; ++i)
            buffers[i].pointsSlot = i;
        // Both vectors are complete before either is moved in, so their lengths agree even when
        // memory runs out.
        buffers_ = std::move(buffers);
        points_ = std::move(points);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void BufferStore::Release()
{
    buffers_.clear();
    points_.clear();
}

bool BufferStore::Fill(std::uint32_t index, std::uint32_t numPoints, std::int32_t channel,
                       std::int32_t input, bool shown, std::int32_t threshold,
                       std::int32_t marker, std::int32_t step)
{
    if (buffers_.empty() || index >= buffers_.size() || numPoints == 0)
        return false;
    try {
        // The points come first: if this fails, the record keeps its old values.
        points_[index].assign(numPoints, PointI{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    GraphBuffer& b = buffers_[index];
    b.numPoints = static_cast<std::int32_t>(numPoints);
    b.channel = channel;
    b.input = input;
    b.shown = shown ? 1 : 0;
    b.threshold = threshold;
    // A step of 0 is stored as 1; negative steps pass unchanged.
    b.step = step != 0 ? step : 1;
    b.markerPos = marker;
    b.markerGiven = marker;
    b.workThreshold = 0;
    return true;
}

std::vector<PointI>* BufferStore::Points(std::uint32_t index)
{
    return index < points_.size() ? &points_[index] : nullptr;
}
