/*
 * Declares the forwarding layer between the on-line and histogram windows, which know only
 * IOnlineKernel, and the real kernel. Nearly every method maps to the kernel method of the same
 * name; D_GetEvData is the exception and goes through the private DataMan lookup. The object's
 * only state is its reference to the kernel, so it adds no caching, and two adapters over one
 * kernel give the same view.
 */
#pragma once

#include "main/graphs/IOnlineKernel.h"

// Forward declarations are enough, as both classes appear here only by pointer or reference; users
// of the adapter need not include the kernel's headers.
class CDataMan;
class CKernel;

// The on-line windows' view of the real kernel; the hits come from its data manager (none
// under a kernel without acquisition).
class KernelOnlineAdapter final : public IOnlineKernel {
public:
    // Only binds the reference and calls nothing on the kernel; explicit keeps a CKernel from
    // turning into an adapter unasked.
    explicit KernelOnlineAdapter(CKernel& kernel) : kernel_(kernel) {}

    std::uint32_t H_GetMaxChannel() const override;
    std::uint16_t GetMaxServ() const override;
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override;
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row) override;
    const double* D_GetAvgAmp(std::uint32_t row) override;
    const double* D_GetAvgEnergy(std::uint32_t row) override;
    const double* D_GetAvgDuration(std::uint32_t row) override;
    const double* D_GetAvgRiseTime(std::uint32_t row) override;
    const double* D_GetAvgTig(std::uint32_t row) override;
    const double* D_GetNoiseEvents(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgThresh(std::uint32_t row) override;
    const std::int32_t* D_GetAvgGain(std::uint32_t row) override;
    const std::int16_t* D_GetMaxAmp(std::uint32_t row) override;
    const POINT* D_GetMaxMaxAmp(std::uint32_t row) override;
    const POINT* D_GetMaxCount(std::uint32_t row) override;
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) override;
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, int parameter) override;
    const std::int32_t* D_GetServData(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) override;
    double Calc_Amp_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const override;
    double Calc_Ener_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const override;
    double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const override;
    int Calc_Serv(int value, std::uint32_t type) const override;
    std::uint32_t tolmar_get_hard_version() const override;
    void H_GetParName(std::string* text, std::uint32_t input) const override;
    POINT H_GetParScale(std::uint32_t index, std::uint32_t input) const override;
    // Null with a count of 0 when the kernel has no data manager.
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override;
    double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const override;
    std::int32_t Calc_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const override;
    double Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const override;
    double Calc_Exact_Ener_MARSE(double value, std::uint32_t index, std::int32_t unused) const override;
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const override;
    std::uint32_t H_GetChannelThresh(std::int32_t index) const override;

private:
    // Null is an ordinary result, so each use must test it.
    CDataMan* DataMan() const;

    // Not owned; the kernel must outlive the adapter. Being a reference, it lets const methods
    // call non-const kernel methods.
    CKernel& kernel_;
};
