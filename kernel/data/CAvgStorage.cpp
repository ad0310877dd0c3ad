/*
 * Keeps interval results in flat arrays of rows by channels, plus one block of service values per
 * row. Create must succeed before anything is stored, because the store methods return at once
 * while there are no rows. StoreChannel and StoreParametric turn an interval's sums into means,
 * and the other writers put their values beside them. Alarm inputs are held once per channel, not
 * per row, so each StoreChannel call replaces the previous interval's.
 */
#include "kernel/data/CAvgStorage.h"

#include <new>

bool CAvgStorage::Create(std::uint32_t rows, std::uint32_t channels, std::uint32_t serviceValues)
{
    Free();
    // Widened before multiplying, so that a large table does not wrap at 32 bits where size_t is
    // wider.
    const std::size_t cells = std::size_t(rows) * channels;
    try {
        for (auto* array : {&avgAmp_, &avgEnergy_, &avgRise_, &avgDuration_, &noise_, &avgTig_})
            array->assign(cells, 0.0);
        for (auto& array : paramet_)
            array.assign(cells, 0.0);
        for (auto* array : {&events_, &lost_, &thresh_})
            array->assign(cells, 0);
        for (auto& array : radio_)
            array.assign(cells, 0);
        gain_.assign(cells, 0);
        maxAmp_.assign(cells, 0);
        maxMaxAmp_.assign(cells, AvgPoint{0, 0});
        maxCount_.assign(cells, AvgPoint{0, 0});
        serv_.assign(std::size_t(rows) * serviceValues, 0);
        intervalNo_.assign(rows, 0);
        alarm_.assign(channels, AlarmInputs{});
    } catch (const std::bad_alloc&) {
        // Some arrays may already have their size here; Free empties them all and leaves the
        // dimensions at zero, so later store calls do nothing.
        Free();
        return false;
    }
    rows_ = rows;
    channels_ = channels;
    serviceValues_ = serviceValues;
    fillRow_ = 0;
    intervals_ = 0;
    return true;
}

void CAvgStorage::Free()
{
    for (auto* array : {&avgAmp_, &avgEnergy_, &avgRise_, &avgDuration_, &noise_, &avgTig_})
        *array = {};
    for (auto& array : paramet_)
        array = {};
    for (auto* array : {&events_, &lost_, &thresh_})
        *array = {};
    for (auto& array : radio_)
        array = {};
    gain_ = {};
    maxAmp_ = {};
    maxMaxAmp_ = {};
    maxCount_ = {};
    serv_ = {};
    intervalNo_ = {};
    alarm_ = {};
    rows_ = channels_ = serviceValues_ = fillRow_ = intervals_ = 0;
}

namespace {

// Falls back from this interval's mean to the previous one's, then to 1.0, so the result is not
// zero for want of samples. A sum of 600 over 4 samples gives 150.
double averageNoise(const ChannelAccumulator& current, const ChannelAccumulator& previous)
{
    if (current.noiseSum != 0 && current.noiseSamples != 0)
        return double(current.noiseSum) / current.noiseSamples;
    if (previous.noiseSum != 0 && previous.noiseSamples != 0)
        return double(previous.noiseSum) / previous.noiseSamples;
    return 1.0;
}

} // namespace

void CAvgStorage::StoreChannel(std::uint32_t channel, const ChannelAccumulator& current,
                               const ChannelAccumulator& previous, bool restartCounts)
{
    if (channel >= channels_ || rows_ == 0)
        return;
    const std::size_t i = cell(channel);
    AlarmInputs& alarm = alarm_[channel];
    const std::uint32_t events = current.events;
    if (events > 0) {
        avgAmp_[i] = double(current.amplitudeSum) / events;
        avgEnergy_[i] = current.energy / events;
        avgRise_[i] = double(current.riseTimeSum) / events;
        avgDuration_[i] = double(current.durationSum) / events;
        avgTig_[i] = double(current.tigSum) / events;
        events_[i] = events;
        maxAmp_[i] = current.maxAmplitude;
        lost_[i] = current.lostEvents;
        alarm.tigSum = current.tigSum;
        // Integer division: a duration sum of 300 gives 3333, and a sum above 1000000 gives 0. The
        // test keeps a zero sum from dividing.
        alarm.rate = current.durationSum != 0 ? 1000000u / current.durationSum : 0;
        alarm.energy = current.energy;
        // Counts intervals with events in a row: the first after a quiet one gives 1, while a
        // restart gives 0 even though this interval had events.
        alarm.consecutive = restartCounts ? 0 : alarm.consecutive + 1;
    } else {
        avgAmp_[i] = avgEnergy_[i] = avgRise_[i] = avgDuration_[i] = avgTig_[i] = 0.0;
        events_[i] = 0;
        maxAmp_[i] = 0;
        lost_[i] = 0;
        // A quiet interval breaks the run, so the consecutive count starts again from zero.
        alarm = AlarmInputs{};
    }
    // From here on the values are stored whether or not the interval had events, noise included.
    maxMaxAmp_[i] = AvgPoint{current.hitMaxAmplitude, current.hitMaxAmplitudeCounts};
    maxCount_[i] = AvgPoint{current.hitMaxCountsAmplitude, current.hitMaxCounts};
    for (int k = 0; k < 5; ++k)
        radio_[k][i] = current.radio[k];
    noise_[i] = averageNoise(current, previous);
}

void CAvgStorage::StoreParametric(std::uint32_t channel, const ParametricAccumulator& parametric)
{
    if (channel >= channels_ || rows_ == 0)
        return;
    const std::size_t i = cell(channel);
    for (int k = 0; k < 4; ++k) {
        // An input without samples keeps what its cell already holds, which also avoids a division
        // by zero.
        if (parametric.count[k] != 0)
            paramet_[k][i] = double(parametric.sum[k]) / parametric.count[k];
    }
}

void CAvgStorage::StoreService(const std::vector<TAG_MODULE_STATE_OUT>& slots)
{
    if (rows_ == 0 || serviceValues_ == 0)
        return;
    std::int32_t* row = serv_.data() + std::size_t(fillRow_) * serviceValues_;
    std::uint32_t n = 0;
    for (const TAG_MODULE_STATE_OUT& slot : slots) {
        for (std::uint32_t value : slot.value) {
            // Each 32-bit word fills two places, low half first: 0x00020001 gives 1, then 2.
            // Copying stops when a whole pair no longer fits, so with 5 places two words are
            // stored and the last place stays as it was.
            if (n + 2 > serviceValues_)
                return;
            row[n++] = std::int32_t(value & 0xFFFF);
            row[n++] = std::int32_t(value >> 16);
        }
    }
}

void CAvgStorage::SetIntervalNo(std::uint32_t number)
{
    if (rows_ != 0)
        intervalNo_[fillRow_] = number;
}

void CAvgStorage::SetThreshold(std::uint32_t channel, std::uint32_t threshold)
{
    // An unknown channel or an empty table is ignored without a report to the caller.
    if (channel < channels_ && rows_ != 0)
        thresh_[cell(channel)] = threshold;
}

void CAvgStorage::SetGain(std::uint32_t channel, std::int32_t gain)
{
    if (channel < channels_ && rows_ != 0)
        gain_[cell(channel)] = gain;
}

const double* CAvgStorage::D_GetAvgParamet(std::uint32_t row, std::uint32_t input) const
{
    return input < 4 ? at(paramet_[input], row) : nullptr;
}

const std::uint32_t* CAvgStorage::D_GetAvgRadioPar(std::uint32_t row, std::uint32_t value) const
{
    return value < 5 ? at(radio_[value], row) : nullptr;
}

const std::int32_t* CAvgStorage::D_GetServData(std::uint32_t row) const
{
    // The pointer leads to serviceValues_ consecutive values of that row; with 8 per row, row 2
    // starts at index 16.
    return row < rows_ && serviceValues_ != 0 ? serv_.data() + std::size_t(row) * serviceValues_
                                              : nullptr;
}

const CAvgStorage::AlarmInputs* CAvgStorage::Alarm(std::uint32_t channel) const
{
    // The bound is the array's own size, so the result is null after Free. The pointer refers to
    // the live entry, which the next StoreChannel for this channel changes.
    return channel < alarm_.size() ? &alarm_[channel] : nullptr;
}
