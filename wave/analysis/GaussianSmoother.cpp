/*
 * Smooths a buffer in place with a Gaussian window of half-width m. The input is first copied to a
 * scratch array, because each output needs neighbours that are not smoothed yet. The scratch
 * arrays and the kernel belong to the object, so calls on one object must not overlap.
 */
#include "wave/analysis/GaussianSmoother.h"

#include <algorithm>
#include <cmath>

GaussianSmoother::GaussianSmoother() : input_(MaxLength), output_(MaxLength)
{
}

bool GaussianSmoother::applies(const void* buffer, unsigned n, int mode, long long param) const
{
    // Arguments that fail here leave the buffer unchanged. The limit on param keeps its later cast
    // to unsigned lossless, and the window must fit into the buffer.
    return buffer && param >= 1 && param < (1ll << 31) && n <= MaxLength && mode == ModeGaussian &&
           2 * param + 1 <= static_cast<long long>(n);
}

void GaussianSmoother::smooth(const float* in, unsigned n, unsigned m)
{
    kernel_.resize(2 * std::size_t{m} + 1);
    const double m2 = static_cast<double>(m) * m;
    // The factor 4.5 puts the standard deviation at m / 3; the outermost weights are about 0.011.
    for (long long k = -static_cast<long long>(m); k <= static_cast<long long>(m); ++k)
        kernel_[static_cast<std::size_t>(k + m)] = static_cast<float>(std::exp(-4.5 * static_cast<double>(k * k) / m2));
    for (unsigned i = 0; i < n; ++i) {
        const unsigned lo = i >= m ? i - m : 0;
        const unsigned hi = std::min(n - 1, i + m);
        double sum = 0.0, weights = 0.0;
        for (unsigned j = lo; j <= hi; ++j) {
            const double w = kernel_[j + m - i];
            sum += w * in[j];
            weights += w;
        }
        // Near the ends the window is cut off, and dividing by the weights actually used keeps a
        // constant signal constant there.
        output_[i] = static_cast<float>(sum / weights);
    }
}

template <typename T>
void GaussianSmoother::smoothInto(const T* buffer, unsigned n, unsigned m)
{
    std::copy_n(buffer, n, input_.begin());
    smooth(input_.data(), n, m);
}

void GaussianSmoother::FitBuf(float* buffer, unsigned n, int mode, long long param)
{
    if (!applies(buffer, n, mode, param))
        return;
    smoothInto(buffer, n, static_cast<unsigned>(param));
    std::copy_n(output_.begin(), n, buffer);
}

void GaussianSmoother::FitBuf(std::int16_t* buffer, unsigned n, int mode, long long param)
{
    if (!applies(buffer, n, mode, param))
        return;
    smoothInto(buffer, n, static_cast<unsigned>(param));
    for (unsigned i = 0; i < n; ++i) {
        // Truncate, then step away from zero only when more than half a unit was cut off.
        const float v = output_[i];
        float t = std::trunc(v);
        // 2.5 stays 2, 2.6 becomes 3 and -2.6 becomes -3.
        if (std::abs(v - t) > 0.5f)
            t += v < 0 ? -1.0f : 1.0f;
        buffer[i] = static_cast<std::int16_t>(std::clamp(t, -32768.0f, 32767.0f));
    }
}
