/*
 * Answers the location engine by forwarding to the kernel or to the CDataMan behind its data link.
 * The data manager is looked up again on each call, so no pointer to it is kept between calls.
 * Record pointers are passed on without copying the records, and ReadWhole runs a caller's read
 * under the data manager's lock so that several lists can be read in one consistent state.
 */
#include "main/location/CKernelLocView.h"

#include "kernel/core/CKernel.h"
#include "kernel/datawiring/CKernelDataLink.h"

#include <mutex>

CKernelLocView::CKernelLocView(CKernel& kernel) : kernel_(kernel) {}

CDataMan* CKernelLocView::DataMan() const
{
    // The cast gives null for a missing data manager and for one of another type alike; callers
    // treat both as no records.
    auto* link = dynamic_cast<CKernelDataLink*>(kernel_.GetDataManPtr());
    return link != nullptr ? &link->DataMan() : nullptr;
}

std::uint32_t CKernelLocView::H_GetMaxChannel() const { return kernel_.H_GetMaxChannel(); }

const TAG_EV_DATA_OUT* CKernelLocView::D_GetEvData(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvData(channel, count) : nullptr;
}

const std::uint32_t* CKernelLocView::D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvPos(channel, count) : nullptr;
}

const std::uint16_t* CKernelLocView::D_GetEvOrder(std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvOrder(count) : nullptr;
}

const std::uint32_t* CKernelLocView::D_GetTimeMarkers(std::uint32_t* count) const
{
    // The markers are handed out as plain words, marker i starting at word 3 * i. A further member
    // in the struct would break that stride, so it stops the build here.
    static_assert(sizeof(TAG_TIME_MARKER_OUT) == 3 * sizeof(std::uint32_t));
    *count = 0;
    CDataMan* dm = DataMan();
    const TAG_TIME_MARKER_OUT* markers = dm != nullptr ? dm->D_GetTimeMarkers(count) : nullptr;
    // A null list must not go out with a count the data manager may have written.
    if (markers == nullptr)
        *count = 0;
    return reinterpret_cast<const std::uint32_t*>(markers);
}

double CKernelLocView::Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Exact_Amp_dB(value, index, gain);
}

const double* CKernelLocView::D_GetAvgParamet(std::uint32_t row, std::uint32_t input)
{
    return kernel_.D_GetAvgParamet(row, input);
}

void CKernelLocView::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                                   std::uint32_t* exponent)
{
    kernel_.D_GetAvgParam(cycles, mantissa, measTime, exponent);
}

double CKernelLocView::Calc_Param(double value, std::uint32_t index, std::uint32_t input) const
{
    return kernel_.Calc_Param(value, index, input);
}

std::uint32_t CKernelLocView::H_GetChanFromString(const std::string& text) const
{
    return kernel_.H_GetChanFromString(text, nullptr, nullptr, nullptr);
}

int CKernelLocView::H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located)
{
    return kernel_.H_AlarmProcessing(hit, located);
}

std::uint32_t CKernelLocView::GetSystemState() const { return kernel_.GetSystemState(); }

void CKernelLocView::ReadWhole(const std::function<void()>& read)
{
    CDataMan* dm = DataMan();
    // The thread that holds the lock already (a stop's last cycle end on this thread) reads
    // as it is.
    if (dm == nullptr || dm->Lock().heldByThisThread()) {
        // With no data manager there is no lock to take, yet the read still runs once.
        read();
        return;
    }
    // Released when read returns, and also when it throws.
    std::lock_guard guard(dm->Lock());
    read();
}

int CKernelLocView::MemFailed(const std::string& label, std::size_t bytes) { return kernel_.MemFailed(label, bytes); }

// Takes no lock itself; a caller that needs the five lists to belong together runs it inside
// ReadWhole.
LocIntervalLists CKernelLocView::IntervalLists() const
{
    LocIntervalLists lists;
    CDataMan* dm = DataMan();
    if (dm == nullptr)
        return lists;
    // n is reused from call to call, so a null list gets a count of 0 here instead of a number
    // left from the list before it.
    auto put = [&](int list, const void* records, std::uint32_t count) {
        lists.records[list] = static_cast<const std::uint8_t*>(records);
        lists.counts[list] = records != nullptr ? count : 0;
    };
    std::uint32_t n = 0;
    const void* r = dm->D_GetParRecords(&n);
    put(LocIntervalLists::kCounters, r, n);
    r = dm->D_GetStatusRecords(&n);
    put(LocIntervalLists::kChannelStates, r, n);
    r = dm->D_GetAvgRecords(&n);
    put(LocIntervalLists::kAverages, r, n);
    r = dm->D_GetTimeMarkers(&n);
    put(LocIntervalLists::kTimeMarkers, r, n);
    r = dm->D_GetExtRecords(&n);
    put(LocIntervalLists::kService, r, n);
    return lists;
}
