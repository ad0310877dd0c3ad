#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>
#include <vector>

struct FileChannelTables;

// The conversion state of a recorded file's channels: per channel the ADC scale, the gain in
// force and the scale at that gain, and the energy divisor; the reference of dB values; the
// measurement's start. Hits are converted with the gain of their own record when the file
// records one per hit, else with the channel's gain in force, which gain-change records move.
class FilterChannels {
public:
    void Assign(const FileChannelTables& tables, bool eventGainInRecord, std::int32_t startTime);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(adcScale_.size()); }
    bool EventGainInRecord() const { return eventGainInRecord_; }
    std::int32_t StartTime() const { return startTime_; }
    double GainDb(std::uint32_t channel) const { return gainDb_[channel]; }
    std::uint32_t LoadOhm(std::uint32_t channel) const { return loadOhm_[channel]; }

    // A gain change of one channel; the scales follow at once.
    void SetGain(std::uint32_t channel, double gainDb);
    // Back to the gains of the file's start.
    void RestoreInitialGains();
    // The scale at each channel's gain in force; the channel count.
    std::uint32_t UpdateGainFactors();

    // Microvolts per ADC unit of a hit of the channel with the hit's own gain.
    double ScaleForGain(std::uint32_t channel, std::int32_t gainDb) const;
    double AmplitudeMcv(const TAG_EV_DATA_OUT& hit) const;
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const;
    std::int32_t AmplitudeDbRounded(const TAG_EV_DATA_OUT& hit) const;
    // The conversions of the energy E the kernel gives for the hit.
    double AmplitudeRms(const TAG_EV_DATA_OUT& hit, double energy) const;
    double EnergyJoules(const TAG_EV_DATA_OUT& hit, double energy) const;
    double EnergyDb(const TAG_EV_DATA_OUT& hit, double energy) const;
    double EnergyMarse(const TAG_EV_DATA_OUT& hit, double energy) const;
    // The scale at the gain in force (the "energy in joules" column's).
    double GainFactor(std::uint32_t channel) const { return gainFactor_[channel]; }

private:
    std::vector<double> adcScale_;
    std::vector<double> gainDb_;
    std::vector<double> initGainDb_;
    std::vector<double> gainFactor_;
    std::vector<std::uint32_t> loadOhm_;
    double dbBase_ = 1;
    bool eventGainInRecord_ = false;
    std::int32_t startTime_ = 0;
};
