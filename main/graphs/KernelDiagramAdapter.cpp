/*
 * Answers the averaging and energy-statistics queries of the diagram windows by passing each one
 * to the kernel, with no data kept in between.
 */
#include "main/graphs/KernelDiagramAdapter.h"

#include "kernel/core/CKernel.h"

AvgParams KernelDiagramAdapter::D_GetAvgParam()
{
    AvgParams p;
    // All four outputs are of one type, so swapping two pointers would still compile; the order is
    // cycles, mantissa, measurement time, exponent.
    kernel_.D_GetAvgParam(&p.cycles, &p.mantissa, &p.measTime, &p.exponent);
    return p;
}

std::uint32_t KernelDiagramAdapter::H_GetMaxChannel() const
{
    return kernel_.H_GetMaxChannel();
}

const std::uint32_t* KernelDiagramAdapter::D_GetAvgEvents(std::uint32_t row)
{
    return kernel_.D_GetAvgEvents(row);
}

const double* KernelDiagramAdapter::D_GetAvgEnergy(std::uint32_t row)
{
    return kernel_.D_GetAvgEnergy(row);
}

const std::uint32_t* KernelDiagramAdapter::D_GetAvgIntervalNo(std::uint32_t row)
{
    return kernel_.D_GetAvgIntervalNo(row);
}

double KernelDiagramAdapter::Calc_Exact_Ener_J(double value, std::uint32_t channel) const
{
    // IDiagramKernel has no parameters for the last two arguments, so both are 0 for every caller.
    return kernel_.Calc_Exact_Ener_J(value, channel, 0, 0);
}

double KernelDiagramAdapter::H_GetSValue(std::uint32_t n)
{
    return kernel_.H_GetSValue(n);
}

double KernelDiagramAdapter::H_GetSkValue(std::uint32_t n)
{
    return kernel_.H_GetSkValue(n);
}
