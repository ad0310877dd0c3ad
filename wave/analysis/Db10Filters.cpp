/*
 * Derives the four transform filters from one scaling table by reversing it and flipping alternate
 * signs, so a changed coefficient reaches all of them.
 */
#include "wave/analysis/Db10Filters.h"

const Db10Filters::Filter& Db10Filters::Scaling()
{
    static const Filter h = {
        0.026670058,    0.1881768,     0.52720119,    0.68845904,     0.28117234,
        -0.24984642,    -0.19594627,   0.12736934,    0.093057365,    -0.071394147,
        -0.029457537,   0.033212674,   0.0036065536,  -0.010733175,   0.0013953517,
        0.0019924053,   -0.0006858567, -0.00011646685, 0.00009358867, -0.000013264203,
    };
    return h;
}

Db10Filters::Filter Db10Filters::DecompositionDetail()
{
    Filter f{};
    for (std::size_t k = 0; k < Taps; ++k)
        f[k] = (k % 2 == 1 ? 1.0 : -1.0) * Scaling()[k];
    return f;
}

Db10Filters::Filter Db10Filters::DecompositionApprox()
{
    Filter f{};
    for (std::size_t k = 0; k < Taps; ++k)
        f[k] = Scaling()[Taps - 1 - k];
    return f;
}

Db10Filters::Filter Db10Filters::ReconstructionApprox()
{
    return Scaling();
}

Db10Filters::Filter Db10Filters::ReconstructionDetail()
{
    Filter f{};
    // Equals DecompositionDetail read backwards, which holds because Taps is even: f[0] is +h[19],
    // that filter's last tap, and f[19] is -h[0], its first.
    for (std::size_t k = 0; k < Taps; ++k)
        f[k] = (k % 2 == 0 ? 1.0 : -1.0) * Scaling()[Taps - 1 - k];
    return f;
}
