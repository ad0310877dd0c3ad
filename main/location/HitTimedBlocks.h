#pragma once

#include "main/location/ILocKernel.h"

#include "kernel/data/LocationHitClock.h"

#include <cstdint>
#include <functional>
#include <vector>

// The kernel as the location groups see it while a measurement runs: its blocks end with the
// modules' averaged records, but the groups meet the hits in the intervals of the hits' own
// clock, as a reading of the recording hands them over. A kernel block is cut at those
// intervals' edges; the hits of the interval still open wait for the next block, and the
// measurement's last block hands them all. Outside such a run (a reading of a file, whose
// blocks are cut so already) the kernel's blocks pass through as they are.
class HitTimedBlocks : public ILocKernel {
public:
    explicit HitTimedBlocks(ILocKernel& kernel) : kernel_(kernel) {}

    // A location run begins: with timed true its blocks are cut by the hits' clock, whose
    // first hit begins the first interval.
    void Begin(bool timed);
    bool Timed() const { return timed_; }
    // The kernel's block is in its storages: `locate` runs once for every interval it closes
    // (with that interval's hits in view) and, when `last`, once more for the rest of the held
    // hits (the run's end); the hits of the interval still open are held for the next block.
    void Cut(bool last, const std::function<void(bool last)>& locate);

    std::uint32_t H_GetMaxChannel() const override { return kernel_.H_GetMaxChannel(); }
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override;
    const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const override;
    const std::uint16_t* D_GetEvOrder(std::uint32_t* count) const override;
    double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const override
    {
        return kernel_.Calc_Exact_Amp_dB(value, index, gain);
    }
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) override
    {
        return kernel_.D_GetAvgParamet(row, input);
    }
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override
    {
        kernel_.D_GetAvgParam(cycles, mantissa, measTime, exponent);
    }
    double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const override
    {
        return kernel_.Calc_Param(value, index, input);
    }
    std::uint32_t H_GetChanFromString(const std::string& text) const override
    {
        return kernel_.H_GetChanFromString(text);
    }
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) override
    {
        return kernel_.H_AlarmProcessing(hit, located);
    }
    std::uint32_t GetSystemState() const override { return kernel_.GetSystemState(); }
    int MemFailed(const std::string& label, std::size_t bytes) override { return kernel_.MemFailed(label, bytes); }
    void ReadWhole(const std::function<void()>& read) override { kernel_.ReadWhole(read); }

private:
    // One interval's hits per channel, in arrival order, with their companion values.
    struct Block {
        std::vector<std::vector<TAG_EV_DATA_OUT>> hits;
        std::vector<std::vector<std::uint32_t>> values;
        std::vector<std::uint16_t> order;
        void Clear();
        void Add(std::uint32_t channel, const TAG_EV_DATA_OUT& hit, std::uint32_t value);
    };
    struct Arrival {
        std::uint32_t channel;
        const TAG_EV_DATA_OUT* hit;
        std::uint32_t value;
    };
    // The kernel block's hits in the order the modules' records came in.
    std::vector<Arrival> arrivals() const;
    std::int64_t intervalUs();
    // The interval in view is handed to the groups; the open one starts empty.
    void hand(bool last, const std::function<void(bool last)>& locate);

    ILocKernel& kernel_;
    LocationHitClock clock_;
    bool timed_ = false;
    // While the groups locate a cut interval they read `shown_`; otherwise the kernel's block.
    bool showing_ = false;
    Block open_;
    Block shown_;
};
