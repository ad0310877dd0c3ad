#pragma once

#include <cstdint>
#include <vector>

// Smooths a buffer in place with a truncated Gaussian: weights exp(-4.5 k^2 / m^2) for
// k = -m .. m (three standard deviations at the ends), each output divided by the sum of
// the weights it used, so that the ends are not pulled towards zero.
class GaussianSmoother {
public:
    static constexpr unsigned MaxLength = 65536;
    static constexpr int ModeGaussian = 0;

    GaussianSmoother();

    // Nothing happens unless buffer is set, 1 <= param, n <= 65,536 and, for mode 0,
    // 2 * param + 1 <= n. Other modes leave the buffer as it is.
    void FitBuf(std::int16_t* buffer, unsigned n, int mode, long long param);
    void FitBuf(float* buffer, unsigned n, int mode, long long param);

private:
    bool applies(const void* buffer, unsigned n, int mode, long long param) const;
    void smooth(const float* in, unsigned n, unsigned m);
    template <typename T>
    void smoothInto(const T* buffer, unsigned n, unsigned m);

    std::vector<float> kernel_;
    std::vector<float> input_;
    std::vector<float> output_;
};
