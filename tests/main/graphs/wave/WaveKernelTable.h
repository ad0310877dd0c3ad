/*
 * Answers the window's questions about waveforms from public fields that a test fills beforehand,
 * and notes the calls it makes back. The map holds the inputs of a group, samples is the waveform
 * handed out, and stops, shifts and readyNew are read afterwards. D_GetOSCData gives out a pointer
 * into samples, so that vector must not change while a window is reading it.
 */
#pragma once

#include "main/graphs/IWaveKernel.h"

#include <map>
#include <utility>
#include <vector>

// The kernel's oscillogram inputs and last waveform as a table.
class FakeWaveKernel : public IWaveKernel {
public:
    std::uint32_t H_GetNumOSC(std::uint32_t group) const override
    {
        return static_cast<std::uint32_t>(groups.count(group) ? groups.at(group).size() : 0);
    }
    // An unknown group leaves the buffer as it was, and a list longer than capacity is cut to fit.
    void H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const override
    {
        if (!groups.count(group))
            return;
        const auto& inputs = groups.at(group);
        for (std::size_t i = 0; i < inputs.size() && i < capacity; ++i)
            buffer[i] = inputs[i];
    }
    std::uint32_t H_GetSdoMaxBuf() const override { return maxBuffer; }
    std::uint32_t H_GetChannelThresh(std::int32_t channel) const override { return 100 + channel; }
    // A handedOut other than 0 replaces the sample count, so the count reported can differ from
    // the size of samples.
    std::uint32_t D_GetOSCData(const std::int16_t** out) override
    {
        *out = samples.empty() ? nullptr : samples.data();
        return handedOut ? handedOut : static_cast<std::uint32_t>(samples.size());
    }
    void H_StopSdo() override { ++stops; }
    bool H_IsOnLineSpect() const override { return onlineSpectrum; }
    std::uint32_t GetContrCPIIDVersion() const override { return boardCode; }
    std::uint32_t WatchChannel(int watch) const override { return watched[watch]; }
    void ShiftWatchTime(int watch, std::int32_t micros) override { shifts.emplace_back(watch, micros); }
    void N_ReadyNewOSC() override { ++readyNew; }

    // An enabled input of a channel with the rates and length given.
    static TAG_SDO_WAVE Input(std::int32_t channel, std::int32_t input, std::uint32_t rate, std::uint32_t maxRate,
                              std::uint32_t samples)
    {
        TAG_SDO_WAVE w{};
        w.channel = channel;
        w.input = input;
        w.enabled = 1;
        w.rateKHz = rate;
        w.maxRateKHz = maxRate;
        w.samples = samples;
        w.durationUs = rate ? samples * 1000 / rate : 0;
        w.thresholdAdc = 50;
        return w;
    }

    std::map<std::uint32_t, std::vector<TAG_SDO_WAVE>> groups;
    std::uint32_t maxBuffer = 8192;
    std::vector<std::int16_t> samples;
    std::uint32_t handedOut = 0;
    int stops = 0;
    bool onlineSpectrum = true;
    std::uint32_t boardCode = 0;
    std::uint32_t watched[2] = {0, 0};
    std::vector<std::pair<int, std::int32_t>> shifts;
    int readyNew = 0;
};
