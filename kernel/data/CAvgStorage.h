#pragma once

#include "kernel/data/ChannelState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A pair of 32-bit values as the windows read it (amplitude and counts of a hit).
struct AvgPoint {
    std::int32_t x;
    std::int32_t y;
};
static_assert(sizeof(AvgPoint) == 8);

// The averaged values that the windows read: rows of one element per channel (of V elements
// for the service values). While acquiring there is one row, written at every interval end; a
// replay keeps 61. Every accessor gives the address of the row's first element, or null for a
// row that does not exist.
class CAvgStorage {
public:
    static constexpr std::uint32_t kReplayRows = 61;

    // Sizes every array for rows × channels (rows × serviceValues); false when memory ran
    // out (the storage is then empty).
    bool Create(std::uint32_t rows, std::uint32_t channels, std::uint32_t serviceValues);
    void Free();
    std::uint32_t Rows() const { return rows_; }
    std::uint32_t Channels() const { return channels_; }

    std::uint32_t FillRow() const { return fillRow_; }
    void SetFillRow(std::uint32_t row) { fillRow_ = row < rows_ ? row : 0; }
    std::uint32_t IntervalCount() const { return intervals_; }
    void SetIntervalCount(std::uint32_t count) { intervals_ = count; }
    // The fill row's place on the windows' time axis: the number of intervals from the
    // measurement's start to the period the row holds.
    void SetIntervalNo(std::uint32_t number);

    // One channel's interval into the fill row: averages when there were events, else 0;
    // the hit maxima and radio values always; the average noise level from the current
    // accumulator, else the previous one, else 1.0. restartCounts sets the count of
    // consecutive intervals with events to 0 instead of raising it.
    void StoreChannel(std::uint32_t channel, const ChannelAccumulator& current,
                      const ChannelAccumulator& previous, bool restartCounts);
    // Parametric averages of the channel into the fill row (inputs without samples keep their
    // value).
    void StoreParametric(std::uint32_t channel, const ParametricAccumulator& parametric);
    // The service row: the twelve 16-bit halves of the six values of every slot, in order.
    void StoreService(const std::vector<TAG_MODULE_STATE_OUT>& slots);
    // A channel's threshold and gain in the fill row (a replay keeps them per interval).
    void SetThreshold(std::uint32_t channel, std::uint32_t threshold);
    void SetGain(std::uint32_t channel, std::int32_t gain);

    const double* D_GetAvgAmp(std::uint32_t row) const { return at(avgAmp_, row); }
    const double* D_GetAvgEnergy(std::uint32_t row) const { return at(avgEnergy_, row); }
    const double* D_GetAvgRiseTime(std::uint32_t row) const { return at(avgRise_, row); }
    const double* D_GetAvgDuration(std::uint32_t row) const { return at(avgDuration_, row); }
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row) const { return at(events_, row); }
    const std::uint32_t* D_GetLostEvents(std::uint32_t row) const { return at(lost_, row); }
    const double* D_GetNoiseEvents(std::uint32_t row) const { return at(noise_, row); }
    const double* D_GetAvgTig(std::uint32_t row) const { return at(avgTig_, row); }
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) const;
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, std::uint32_t value) const;
    const std::uint32_t* D_GetAvgThresh(std::uint32_t row) const { return at(thresh_, row); }
    const std::int32_t* D_GetAvgGain(std::uint32_t row) const { return at(gain_, row); }
    const std::int16_t* D_GetMaxAmp(std::uint32_t row) const { return at(maxAmp_, row); }
    const AvgPoint* D_GetMaxMaxAmp(std::uint32_t row) const { return at(maxMaxAmp_, row); }
    const AvgPoint* D_GetMaxCount(std::uint32_t row) const { return at(maxCount_, row); }
    const std::int32_t* D_GetServData(std::uint32_t row) const;
    // One number per row: where the row's interval stands on the time axis (SetIntervalNo).
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) const
    {
        return row < rows_ && !intervalNo_.empty() ? intervalNo_.data() + row : nullptr;
    }

    // Inputs of the interval alarms, one per channel, written at every interval end.
    struct AlarmInputs {
        std::uint32_t consecutive = 0; // intervals in a row with events
        std::uint32_t tigSum = 0;
        std::uint32_t rate = 0;        // 1,000,000 / duration sum
        double energy = 0;
    };
    const AlarmInputs* Alarm(std::uint32_t channel) const;

private:
    template <class T>
    const T* at(const std::vector<T>& array, std::uint32_t row) const
    {
        return row < rows_ && !array.empty() ? array.data() + std::size_t(row) * channels_
                                             : nullptr;
    }
    std::size_t cell(std::uint32_t channel) const
    {
        return std::size_t(fillRow_) * channels_ + channel;
    }

    std::uint32_t rows_ = 0;
    std::uint32_t channels_ = 0;
    std::uint32_t serviceValues_ = 0;
    std::uint32_t fillRow_ = 0;
    std::uint32_t intervals_ = 0;

    std::vector<double> avgAmp_, avgEnergy_, avgRise_, avgDuration_, noise_, avgTig_;
    std::vector<double> paramet_[4];
    std::vector<std::uint32_t> events_, lost_, thresh_;
    std::vector<std::uint32_t> radio_[5];
    std::vector<std::int32_t> gain_;
    std::vector<std::int16_t> maxAmp_;
    std::vector<AvgPoint> maxMaxAmp_, maxCount_;
    std::vector<std::int32_t> serv_;
    std::vector<std::uint32_t> intervalNo_;
    std::vector<AlarmInputs> alarm_;
};
