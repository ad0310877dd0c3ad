#include "wave/analysis/PaddedFrame.h"

#include "common/Avx2Clones.h"

#include <algorithm>
#include <new>

namespace {

// The conversions are cheap enough that their speed is that of the vector width; a copy
// for the wide vectors of most processors of the last decade is chosen when the program
// starts. Identical results either way: one conversion and at most one product per entry.
AE_AVX2_CLONES void Convert(const std::int16_t* samples, float* x, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        x[i] = static_cast<float>(samples[i]);
}

AE_AVX2_CLONES void ConvertWeighted(const std::int16_t* samples,
                                                                       const float* weights, float* x,
                                                                       std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        x[i] = static_cast<float>(samples[i]) * weights[i];
}

} // namespace

float* PaddedFrame::Load(const std::int16_t* samples, std::size_t begin, std::size_t end, const float* weights)
{
    if (!buffer_.data()) {
        try {
            buffer_ = FloatBuffer(Capacity);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    float* x = buffer_.data();
    // Clear what the last stretch wrote outside this one.
    const std::size_t before = std::min(writtenEnd_, begin);
    if (writtenBegin_ < before)
        std::fill(x + writtenBegin_, x + before, 0.0f);
    const std::size_t after = std::max(writtenBegin_, end);
    if (after < writtenEnd_)
        std::fill(x + after, x + writtenEnd_, 0.0f);
    if (weights)
        ConvertWeighted(samples + begin, weights, x + begin, end - begin);
    else
        Convert(samples + begin, x + begin, end - begin);
    writtenBegin_ = begin;
    writtenEnd_ = end;
    return x;
}
