#pragma once

#include <cstddef>
#include <cstdint>

#include "wave/analysis/FloatBuffer.h"

// The input of a real transform: a stretch of a frame's samples, optionally weighted, at
// its place in a zero-padded array of the transform's length. The array belongs to the
// object and remembers which entries the last stretch wrote, so that loading the next one
// clears only those, not the whole padding: a spectrum's padding is as long as its frame.
// Its array is aligned for FFTW's vector code. One per thread.
class PaddedFrame {
public:
    // Entries [begin, end) of the array become samples[i] (times weights[i - begin] when
    // weights are given), every other entry zero. begin <= end <= Capacity. Returns the
    // array, or null when its memory is not there.
    float* Load(const std::int16_t* samples, std::size_t begin, std::size_t end, const float* weights);

    // The largest transform length the array takes.
    static constexpr std::size_t Capacity = std::size_t{1} << 17;

private:
    FloatBuffer buffer_;
    // Entries outside [writtenBegin_, writtenEnd_) are zero.
    std::size_t writtenBegin_ = 0;
    std::size_t writtenEnd_ = 0;
};
