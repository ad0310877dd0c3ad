#pragma once

#include "common/TagEvDataOut.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What the location engine needs of the kernel, with the kernel's own names: its channels,
// each channel's newest hit records and their companion values, the conversions, the
// averaged parametric values the gate reads, the channel parser, alarms and the report of
// a failed allocation. The program hands the real kernel; tests hand a fake.
class ILocKernel {
public:
    virtual ~ILocKernel() = default;

    virtual std::uint32_t H_GetMaxChannel() const = 0;
    // The hits of the current block on one channel, oldest first, and one companion value
    // per hit; null with a count of 0 when the channel has none.
    virtual const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const = 0;
    virtual const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const = 0;
    // One channel index per hit of the current block, in the order the records came in; null
    // (and 0) from a kernel that keeps no such list: its hits are then taken in time order.
    virtual const std::uint16_t* D_GetEvOrder(std::uint32_t* count) const
    {
        *count = 0;
        return nullptr;
    }
    // The time markers of the current block, oldest first: three words each (seconds,
    // microseconds, the marker's number); null (and 0) from a kernel that keeps none.
    virtual const std::uint32_t* D_GetTimeMarkers(std::uint32_t* count) const
    {
        *count = 0;
        return nullptr;
    }
    virtual double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const = 0;
    // One value per channel for the averaging row, or null when the row holds none.
    virtual const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) = 0;
    // The averaging settings: cycles, interval mantissa, measurement time, power code.
    virtual void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                               std::uint32_t* exponent) = 0;
    virtual double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const = 0;
    // A channel number counting from 1 for a channel's text, 0 when the text names none.
    virtual std::uint32_t H_GetChanFromString(const std::string& text) const = 0;
    // Nonzero when the alarms want the rest of the event's hits left alone.
    virtual int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) = 0;
    // 0 while no acquisition runs.
    virtual std::uint32_t GetSystemState() const = 0;
    virtual int MemFailed(const std::string& label, std::size_t bytes) = 0;
    // Runs `read` while the thread that fills the storages above stays out of them, so that
    // it sees them whole: for a reading between the kernel's notifications (each hands them
    // over while that thread waits). `read` only copies; it sends to no window and waits for
    // nothing. A kernel whose storages no other thread fills just runs it.
    virtual void ReadWhole(const std::function<void()>& read) { read(); }
};
