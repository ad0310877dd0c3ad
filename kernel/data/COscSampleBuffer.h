#pragma once

#include <cstdint>
#include <memory>

// The sample buffer of the most recent waveform: the oscilloscope and spectrum windows read
// it while they handle the new-waveform message. Its reported size is half its sample count,
// as the windows expect it.
class COscSampleBuffer {
public:
    // Replaces the buffer by one of `samples` zeroed samples; false (the old buffer kept) when
    // the memory is not there.
    bool Allocate(std::uint32_t samples);
    void Clear();

    std::int16_t* Data() { return data_.get(); }
    const std::int16_t* Data() const { return data_.get(); }
    // Samples the buffer holds (0 before the first allocation).
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t ReportedSize() const { return capacity_ / 2; }
    // Grows with every allocation: a waveform taken before a reallocation is gone after it.
    std::uint32_t Generation() const { return generation_; }

private:
    std::unique_ptr<std::int16_t[]> data_;
    std::uint32_t capacity_ = 0;
    std::uint32_t generation_ = 0;
};
