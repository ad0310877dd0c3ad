/*
 * Filters a frame by thresholding its wavelet coefficients. The frame is transformed once, and
 * each scale's coefficients come from weighting that spectrum with a Gaussian and transforming
 * back. One pass over the scales finds the largest magnitude; a second rebuilds the coefficients,
 * zeroes the weak ones and accumulates the rest as a spectrum, which becomes samples after a final
 * inverse transform.
 */
#include "wave/analysis/CwtFilter.h"

#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double TwoPi = 6.2831855;
constexpr double GaussFactor = 0.31662872;
// 0.4π: the width of the wavelet's Gaussian in the frequency domain.
const double WaveletSigma = std::sqrt(1.579136610031128);

// Frequency weight of scale s at bin k: a Gaussian centred on bin N/s − 1.
void ScaleWeights(float s, std::size_t size, std::vector<double>& g)
{
    for (std::size_t k = 0; k < size; ++k) {
        // u is zero where (k + 1)·s equals size: with size 1024, scale 4 peaks at bin 255. In the
        // upper half of the spectrum the weights are tiny, so the coefficients are complex.
        const double u = TwoPi - TwoPi * static_cast<double>(k + 1) * s / static_cast<double>(size);
        g[k] = std::exp(-GaussFactor * u * u);
    }
}

// Coefficients of one scale: X weighted by g·q, back in the time domain.
void ScaleCoefficients(const FloatBuffer& xRe, const FloatBuffer& xIm, const std::vector<double>& g,
                       double q, unsigned order, FloatBuffer& aRe, FloatBuffer& aIm)
{
    const std::size_t size = g.size();
    for (std::size_t k = 0; k < size; ++k) {
        aRe[k] = static_cast<float>(g[k] * xRe[k] * q);
        aIm[k] = static_cast<float>(g[k] * xIm[k] * q);
    }
    Fft::Transform(aRe.data(), aIm.data(), order, Fft::Inverse, Fft::ScaleOrtho);
}

std::int16_t TruncateToSample(double v)
{
    v = std::trunc(v);
    // Only NaN differs from itself; it has to go before the clamp, which would pass it on to the
    // integer cast.
    if (!(v == v))
        return 0;
    v = std::clamp(v, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int16_t>::max()));
    return static_cast<std::int16_t>(v);
}

} // namespace

std::size_t CwtFilter::TransformLength(std::uint32_t n)
{
    // The power of two strictly above n: 1000 gives 1024, but 1024 gives 2048. Callers size the
    // output by this, since CalcFilter writes the padded tail too.
    return std::size_t{1} << std::bit_width(std::min(n, MaxSamples));
}

std::string CwtFilter::CalcFilter(const std::int16_t* samples, std::uint32_t n,
                                  std::int32_t percent, std::int16_t* out,
                                  std::size_t outCapacity)
{
    if (!samples || n < 3)
        return "The frame is too short to filter.";
    n = std::min(n, MaxSamples);
    const unsigned order = static_cast<unsigned>(std::bit_width(n));
    const std::size_t size = std::size_t{1} << order;
    if (!out || outCapacity < size)
        return "The filtered-signal buffer is too small for this frame.";

    // Entries of xRe past n, all of xIm, and the sums in pRe and pIm are used without being set
    // here, so the buffers must start at zero.
    FloatBuffer xRe(size), xIm(size), aRe(size), aIm(size), pRe(size), pIm(size);
    for (std::uint32_t i = 0; i < n; ++i)
        xRe[i] = samples[i];
    Fft::Transform(xRe.data(), xIm.data(), order, Fft::Forward, Fft::ScaleOrtho);

    std::vector<double> g(size);
    const auto limit = static_cast<float>(size);

    // First pass: the largest magnitude of the scalogram.
    float largest = 0.0f;
    for (float s = 2.0f; s < limit; s *= 1.2f) {
        ScaleWeights(s, size, g);
        const double q = std::sqrt(TwoPi * s) / WaveletSigma;
        ScaleCoefficients(xRe, xIm, g, q, order, aRe, aIm);
        for (std::size_t k = 0; k < size; ++k)
            largest = std::max(largest, std::sqrt(aRe[k] * aRe[k] + aIm[k] * aIm[k]));
    }
    // With a largest magnitude of 800 and 5 percent, magnitudes up to and including 40 are cut.
    const double threshold = percent * static_cast<double>(largest) * 0.01;

    // Second pass: the same coefficients, cut at the threshold, transformed back and
    // summed over the scales with the reconstruction weights.
    double z = 0.0;
    // Must step through the same scales as the first pass, or the threshold would refer to other
    // coefficients.
    for (float s = 2.0f; s < limit; s *= 1.2f) {
        ScaleWeights(s, size, g);
        const double q = std::sqrt(TwoPi * s) / WaveletSigma;
        ScaleCoefficients(xRe, xIm, g, q, order, aRe, aIm);
        for (std::size_t k = 0; k < size; ++k) {
            if (std::sqrt(aRe[k] * aRe[k] + aIm[k] * aIm[k]) <= threshold) {
                aRe[k] = 0.0f;
                aIm[k] = 0.0f;
            }
        }
        Fft::Transform(aRe.data(), aIm.data(), order, Fft::Forward, Fft::ScaleOrtho);
        for (std::size_t k = 0; k < size; ++k) {
            pRe[k] += static_cast<float>(g[k] * aRe[k] * q / s);
            pIm[k] += static_cast<float>(g[k] * aIm[k] * q / s);
        }
        // z takes the weighting's gain at k + 1 = sqrt(size / 2). The 2 in its divisor offsets the
        // halving from keeping only the real part of a nearly one-sided spectrum.
        const double u0 = TwoPi - TwoPi * s / std::sqrt(2.0 * static_cast<double>(size));
        const double g0 = std::exp(-GaussFactor * u0 * u0);
        z += g0 * g0 * q * q / (2.0 * s);
    }
    Fft::Transform(pRe.data(), pIm.data(), order, Fft::Inverse, Fft::ScaleOrtho);
    for (std::size_t k = 0; k < size; ++k)
        out[k] = z > 0.0 ? TruncateToSample(pRe[k] / z) : 0;
    return {};
}
