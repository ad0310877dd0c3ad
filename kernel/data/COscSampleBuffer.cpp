/*
 * Swaps in a new zeroed buffer only once its memory is obtained.
 */
#include "kernel/data/COscSampleBuffer.h"

#include <algorithm>
#include <new>

bool COscSampleBuffer::Allocate(std::uint32_t samples)
{
    // Zero samples still allocate one element, so Data is not null.
    std::unique_ptr<std::int16_t[]> fresh(new (std::nothrow) std::int16_t[samples == 0 ? 1 : samples]());
    if (!fresh)
        return false;
    data_ = std::move(fresh);
    capacity_ = samples;
    ++generation_;
    return true;
}

void COscSampleBuffer::Clear()
{
    if (data_)
        std::fill_n(data_.get(), capacity_, std::int16_t{0});
}
