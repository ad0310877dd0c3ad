/*
 * Carries the on-line windows' requests to the kernel and returns its answers as they come: rows
 * of averages, conversions, names and scales. The hits of the current interval take another path,
 * because they come from the data manager, which is looked up through the kernel's data link on
 * each request. Nothing returned is copied into storage of the adapter's own, so a row or hit
 * pointer is good only for as long as the interface promises.
 */
#include "main/graphs/KernelOnlineAdapter.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/CKernelDataLink.h"

// Gives the data manager behind the kernel's data link, or null when there is none. The lookup is
// repeated on every call instead of being cached, so the answer follows whatever link the kernel
// holds at that moment.
CDataMan* KernelOnlineAdapter::DataMan() const
{
    // A dynamic_cast of a pointer yields null both for a null pointer and for an object of another
    // type, so the single test below covers both cases.
    auto* link = dynamic_cast<CKernelDataLink*>(kernel_.GetDataManPtr());
    return link != nullptr ? &link->DataMan() : nullptr;
}

std::uint32_t KernelOnlineAdapter::H_GetMaxChannel() const { return kernel_.H_GetMaxChannel(); }
std::uint16_t KernelOnlineAdapter::GetMaxServ() const { return kernel_.GetMaxServ(); }

void KernelOnlineAdapter::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                                        std::uint32_t* exponent)
{
    // The caller's pointers go straight on to the kernel without a check here. The order matters,
    // as all four have the same type.
    kernel_.D_GetAvgParam(cycles, mantissa, measTime, exponent);
}

const std::uint32_t* KernelOnlineAdapter::D_GetAvgEvents(std::uint32_t row) { return kernel_.D_GetAvgEvents(row); }
const double* KernelOnlineAdapter::D_GetAvgAmp(std::uint32_t row) { return kernel_.D_GetAvgAmp(row); }
const double* KernelOnlineAdapter::D_GetAvgEnergy(std::uint32_t row) { return kernel_.D_GetAvgEnergy(row); }
const double* KernelOnlineAdapter::D_GetAvgDuration(std::uint32_t row) { return kernel_.D_GetAvgDuration(row); }
const double* KernelOnlineAdapter::D_GetAvgRiseTime(std::uint32_t row) { return kernel_.D_GetAvgRiseTime(row); }
const double* KernelOnlineAdapter::D_GetAvgTig(std::uint32_t row) { return kernel_.D_GetAvgTig(row); }
const double* KernelOnlineAdapter::D_GetNoiseEvents(std::uint32_t row) { return kernel_.D_GetNoiseEvents(row); }
const std::uint32_t* KernelOnlineAdapter::D_GetAvgThresh(std::uint32_t row) { return kernel_.D_GetAvgThresh(row); }
const std::int32_t* KernelOnlineAdapter::D_GetAvgGain(std::uint32_t row) { return kernel_.D_GetAvgGain(row); }
const std::int16_t* KernelOnlineAdapter::D_GetMaxAmp(std::uint32_t row) { return kernel_.D_GetMaxAmp(row); }
const POINT* KernelOnlineAdapter::D_GetMaxMaxAmp(std::uint32_t row) { return kernel_.D_GetMaxMaxAmp(row); }
const POINT* KernelOnlineAdapter::D_GetMaxCount(std::uint32_t row) { return kernel_.D_GetMaxCount(row); }

const double* KernelOnlineAdapter::D_GetAvgParamet(std::uint32_t row, std::uint32_t input)
{
    return kernel_.D_GetAvgParamet(row, input);
}

const std::uint32_t* KernelOnlineAdapter::D_GetAvgRadioPar(std::uint32_t row, int parameter)
{
    return kernel_.D_GetAvgRadioPar(row, parameter);
}

const std::int32_t* KernelOnlineAdapter::D_GetServData(std::uint32_t row) { return kernel_.D_GetServData(row); }

const std::uint32_t* KernelOnlineAdapter::D_GetAvgIntervalNo(std::uint32_t row)
{
    return kernel_.D_GetAvgIntervalNo(row);
}

double KernelOnlineAdapter::Calc_Amp_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    return kernel_.Calc_Amp_dB(value, index, interval, useHistory);
}

double KernelOnlineAdapter::Calc_Ener_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    return kernel_.Calc_Ener_dB(value, index, interval, useHistory);
}

double KernelOnlineAdapter::Calc_Param(double value, std::uint32_t index, std::uint32_t input) const
{
    return kernel_.Calc_Param(value, index, input);
}

int KernelOnlineAdapter::Calc_Serv(int value, std::uint32_t type) const { return kernel_.Calc_Serv(value, type); }
std::uint32_t KernelOnlineAdapter::tolmar_get_hard_version() const { return kernel_.tolmar_get_hard_version(); }

void KernelOnlineAdapter::H_GetParName(std::string* text, std::uint32_t input) const
{
    kernel_.H_GetParName(text, input);
}

POINT KernelOnlineAdapter::H_GetParScale(std::uint32_t index, std::uint32_t input) const
{
    return kernel_.H_GetParScale(index, input);
}

// Gets the channel's hits and their number. The count pointer must not be null, because it is
// written before anything else. With no data manager the caller is left with null and 0, so a loop
// over the count runs zero times instead of using a stale number.
const TAG_EV_DATA_OUT* KernelOnlineAdapter::D_GetEvData(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvData(channel, count) : nullptr;
}

// The third argument here is a gain, whereas in Calc_Amp_dB it is an interval; both are
// std::int32_t, so the compiler does not catch a mix-up.
double KernelOnlineAdapter::Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Exact_Amp_dB(value, index, gain);
}

std::int32_t KernelOnlineAdapter::Calc_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Amp_mkV(value, index, gain);
}

double KernelOnlineAdapter::Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Exact_Ener_dB(value, index, gain);
}

double KernelOnlineAdapter::Calc_Exact_Ener_MARSE(double value, std::uint32_t index, std::int32_t unused) const
{
    return kernel_.Calc_Exact_Ener_MARSE(value, index, unused);
}

// The pointer is handed on unchecked, so a hit should be taken only from within the count that
// D_GetEvData reported.
double KernelOnlineAdapter::ConvertEnergy(const TAG_EV_DATA_OUT* hit) const { return kernel_.ConvertEnergy(hit); }

std::uint32_t KernelOnlineAdapter::H_GetChannelThresh(std::int32_t index) const
{
    return kernel_.H_GetChannelThresh(index);
}
