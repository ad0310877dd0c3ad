/*
 * Declares a thin forwarding layer through which code written against IDiagramKernel reads a live
 * CKernel.
 */
#pragma once

#include "main/graphs/IDiagramKernel.h"

class CKernel;

// The location plot's and criterion windows' view of the kernel.
class KernelDiagramAdapter final : public IDiagramKernel {
public:
    explicit KernelDiagramAdapter(CKernel& kernel) : kernel_(kernel) {}

    AvgParams D_GetAvgParam() override;
    std::uint32_t H_GetMaxChannel() const override;
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row) override;
    const double* D_GetAvgEnergy(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) override;
    double Calc_Exact_Ener_J(double value, std::uint32_t channel) const override;
    double H_GetSValue(std::uint32_t n) override;
    double H_GetSkValue(std::uint32_t n) override;

private:
    // Held by reference and not owned, so the kernel must outlive the adapter.
    CKernel& kernel_;
};
