#pragma once

// Test doubles of what the waveform part of the data manager reaches, and the oscillogram
// records a module sends.

#include "common/TagSdoWave.h"
#include "kernel/data/IOscHardware.h"
#include "kernel/data/IOscKernel.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace datatest {

class FakeOscKernel : public IOscKernel {
public:
    bool IsOscRecording() const override { return recording; }
    void SetOscRecording(bool on) override { recording = on; }
    bool IsDiskFull() const override { return diskFull; }
    bool IsOscFileView() const override { return oscFileView; }
    std::uint32_t GetWatchChannel(int watch) const override { return watchChannel[watch & 1]; }
    void SetWatchTime(int watch, TAG_AETIME time) override
    {
        std::lock_guard guard(mutex);
        watchTime[watch & 1] = time;
    }
    void H_SetOSCRecFlag(int on) override { add("H_SetOSCRecFlag", on); }
    void N_ReadyNewOSC() override { add("N_ReadyNewOSC", 0); }
    void N_UpdateSDONum(std::uint32_t count) override { add("N_UpdateSDONum", int(count)); }

    std::vector<std::pair<std::string, int>> Calls() const
    {
        std::lock_guard guard(mutex);
        return calls;
    }
    std::vector<int> Values(const std::string& name) const
    {
        std::vector<int> out;
        for (const auto& [n, v] : Calls())
            if (n == name)
                out.push_back(v);
        return out;
    }
    TAG_AETIME WatchTime(int watch) const
    {
        std::lock_guard guard(mutex);
        return watchTime[watch & 1];
    }

    std::atomic<bool> recording{true};
    std::atomic<bool> diskFull{false};
    bool oscFileView = false;
    std::uint32_t watchChannel[2] = {100, 100};

private:
    void add(const char* name, int value)
    {
        std::lock_guard guard(mutex);
        calls.emplace_back(name, value);
    }

    mutable std::mutex mutex;
    std::vector<std::pair<std::string, int>> calls;
    TAG_AETIME watchTime[2] = {{7, 7}, {7, 7}};
};

class FakeOscHardware : public IOscHardware {
public:
    int GetSdoState() const override { return sdoState; }
    bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const override
    {
        auto it = blocks.find({channel, input});
        if (it == blocks.end())
            return false;
        *block = it->second;
        return true;
    }
    void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) override
    {
        blocks[{channel, input}] = block;
        ++settingsChanges;
    }
    // A module's time: ticks are microseconds from second 5000; the fraction is kept aside.
    TAG_AETIME ConvertOscTime(std::uint32_t, std::uint32_t ticks, std::uint16_t fraction) const override
    {
        lastFraction = fraction;
        return TAG_AETIME{5000 + ticks / 1000000, std::int32_t(ticks % 1000000)};
    }
    std::uint32_t GetChannelColor(std::uint32_t channel) const override { return 0x010203 + channel; }
    float GetChannelThresholdDb(std::uint32_t channel) const override { return 40.0f + float(channel); }
    void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) override
    {
        restarts.emplace_back(deviceId, input);
    }

    // The settings of every input of `channels` channels: enabled, recorded, group 1 + input.
    void Configure(std::uint32_t channels, std::uint32_t samples)
    {
        for (std::uint32_t ch = 0; ch < channels; ++ch)
            for (std::uint32_t in = 0; in < 2; ++in) {
                TAG_SDO_WAVE w{};
                w.channel = std::int32_t(ch);
                w.input = std::int32_t(in);
                w.enabled = 1;
                w.recorded = 1;
                w.color = 0xAA0000 + ch;
                w.group = std::int32_t(1 + in);
                w.rateKHz = 1000;
                w.samples = samples;
                w.preTrigger = 250;
                w.thresholdDb = 30.0f;
                w.thresholdAdc = 55;
                w.mkvPerUnit = 0.5;
                w.marker1Us = 11; // fields this system does not interpret travel unchanged
                w.thicknessMm = 12.5f;
                blocks[{ch, in}] = w;
            }
    }

    int sdoState = 1;
    std::map<std::pair<std::uint32_t, std::uint32_t>, TAG_SDO_WAVE> blocks;
    std::vector<std::pair<std::uint32_t, std::int32_t>> restarts;
    int settingsChanges = 0;
    mutable std::uint16_t lastFraction = 0;
};

// The payload of an oscillogram record (gateway type 31), big-endian.
inline std::vector<std::uint8_t> OscPayload(std::uint16_t inputFrom1, const std::vector<std::int16_t>& samples,
                                            std::uint32_t ticks = 0, std::uint16_t flags = 0,
                                            std::uint16_t fraction = 0)
{
    std::vector<std::uint8_t> p;
    auto u16 = [&](std::uint16_t v) {
        p.push_back(std::uint8_t(v >> 8));
        p.push_back(std::uint8_t(v));
    };
    const auto n = static_cast<std::uint32_t>(samples.size());
    u16(std::uint16_t(n >> 16));
    u16(std::uint16_t(n));
    u16(flags);
    u16(inputFrom1);
    u16(fraction);
    u16(std::uint16_t(ticks));
    u16(std::uint16_t(ticks >> 16));
    u16(0);
    for (std::int16_t s : samples)
        u16(std::uint16_t(s));
    return p;
}

} // namespace datatest
