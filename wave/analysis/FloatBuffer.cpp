/*
 * Owns one block of FFTW memory, which has to be released with fftwf_free and not with delete. A
 * moved-from buffer is null with size 0, so its destructor frees nothing.
 */
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

#include <fftw3.h>

FloatBuffer::FloatBuffer(std::size_t size)
    : data_(size ? fftwf_alloc_real(size) : nullptr), size_(size)
{
    if (size && !data_)
        throw std::bad_alloc();
    // fftwf_alloc_real returns uninitialised memory, so the zeros have to be written here.
    zero();
}

FloatBuffer::~FloatBuffer()
{
    fftwf_free(data_);
}

FloatBuffer::FloatBuffer(FloatBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

FloatBuffer& FloatBuffer::operator=(FloatBuffer&& other) noexcept
{
    if (this != &other) {
        fftwf_free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void FloatBuffer::zero(std::size_t count)
{
    if (data_)
        std::fill_n(data_, std::min(count, size_), 0.0f);
}
