#pragma once

#include <cstdint>

// The kernel's averaging: N intervals a line keeps, the interval m x 10^-k seconds and the
// measurement time X that a new graph takes as its X maximum.
struct AvgParams {
    std::uint32_t cycles = 0;
    std::uint32_t mantissa = 1;
    std::uint32_t measTime = 0;
    std::uint32_t exponent = 0;
};

// What the location plot and the two criterion windows read of the kernel at the end of an
// averaging cycle. The program answers from the kernel (KernelDiagramAdapter); tests from a
// table.
class IDiagramKernel {
public:
    virtual ~IDiagramKernel() = default;

    virtual AvgParams D_GetAvgParam() = 0;
    virtual std::uint32_t H_GetMaxChannel() const = 0;
    // Rows of the averages storage from `row` on, one value per channel; null when none.
    virtual const std::uint32_t* D_GetAvgEvents(std::uint32_t row) = 0;
    virtual const double* D_GetAvgEnergy(std::uint32_t row) = 0;
    // The rows' places on the time axis, in intervals from the start; null when none.
    virtual const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) = 0;
    // A channel's energy in joules.
    virtual double Calc_Exact_Ener_J(double value, std::uint32_t channel) const = 0;
    // The energy statistics: the ten largest over n, and the newest n averaged.
    virtual double H_GetSValue(std::uint32_t n) = 0;
    virtual double H_GetSkValue(std::uint32_t n) = 0;
};
