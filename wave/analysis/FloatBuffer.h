#pragma once

#include <cstddef>

// A zeroed float array with the alignment FFTW's vector code wants, so that transforms on
// it take the fast plans. Move-only.
class FloatBuffer {
public:
    FloatBuffer() = default;
    explicit FloatBuffer(std::size_t size);
    ~FloatBuffer();
    FloatBuffer(FloatBuffer&& other) noexcept;
    FloatBuffer& operator=(FloatBuffer&& other) noexcept;
    FloatBuffer(const FloatBuffer&) = delete;
    FloatBuffer& operator=(const FloatBuffer&) = delete;

    float* data() { return data_; }
    const float* data() const { return data_; }
    std::size_t size() const { return size_; }
    float& operator[](std::size_t i) { return data_[i]; }
    float operator[](std::size_t i) const { return data_[i]; }

    // Sets the first count entries (all of them when count exceeds the size) to zero.
    void zero(std::size_t count);
    void zero() { zero(size_); }

private:
    float* data_ = nullptr;
    std::size_t size_ = 0;
};
