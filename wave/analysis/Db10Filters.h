#pragma once

#include <array>
#include <cstddef>

// The Daubechies orthogonal wavelet with 20 taps (10 vanishing moments) and the four
// filters of its transform. The scaling filter is kept at 8 significant digits, the
// precision the denoiser has always used, so filtered files stay as they were.
class Db10Filters {
public:
    static constexpr std::size_t Taps = 20;
    using Filter = std::array<double, Taps>;

    // Scaling filter h (sum √2, sum of squares 1 to the 8 digits kept).
    static const Filter& Scaling();
    // gD[k] = (−1)^(k+1)·h[k]
    static Filter DecompositionDetail();
    // hD[k] = h[19−k]
    static Filter DecompositionApprox();
    // hR[k] = h[k]
    static Filter ReconstructionApprox();
    // gR[k] = (−1)^k·h[19−k]
    static Filter ReconstructionDetail();
};
