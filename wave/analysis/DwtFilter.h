#pragma once

#include <cstdint>

// Wavelet denoising of a frame: a four-level stationary (undecimated) wavelet transform
// with the Daubechies 20-tap wavelet, a soft threshold per level chosen by Stein's
// unbiased risk estimate on the noise level measured from the level's details, and the
// inverse transform. The filtered-frames saver runs it on every frame it writes.
class DwtFilter {
public:
    static constexpr unsigned Levels = 4;
    static constexpr std::uint32_t MaxSamples = 65536;

    // Replaces the first L = 16·floor(min(n, 65536)/16) samples by their filtered values;
    // samples from L on are left as they are. Without `shrink` the thresholds are skipped
    // and the transform pair alone runs (it gives the frame back to within rounding).
    static void FilterDWT(std::int16_t* samples, std::uint32_t n, bool shrink = true);

    // Circular convolution of input with filter (taps entries) into output (count
    // entries, cleared first). Analysis: output[m] = Σ f[k]·x[(m + taps/2 − k) mod count],
    // input of count values. Synthesis: input holds count/2 values u[2i], zeros between,
    // and output[m] = Σ f[k]·u[(m + taps/2 − 1 − k) mod count].
    static void PeriodicConvolve(const double* filter, const double* input, double* output,
                                 std::uint32_t count, std::uint32_t taps, bool analysis);

    static double SumSquares(const double* values, std::uint32_t count);

    // Soft-thresholds the count coefficients in place with λ = σ·SURE, σ being the median
    // of |decimated| / 0.6745. When σ is 0 no noise was measured and nothing is shrunk.
    static void ShrinkDetail(double* coefficients, std::uint32_t count, const double* decimated,
                             std::uint32_t decimatedCount);

    // Threshold minimising Stein's unbiased risk estimate for count non-negative values in
    // ascending order (they are squared in place). 0 for no values.
    static double SureThreshold(double* values, std::uint32_t count);
};
