#pragma once

#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"

#include <cstdint>
#include <string>

// Stand-ins for the kernel and the hardware model around a data manager under measurement:
// they answer at once and keep nothing, so that the benchmarks time the data manager alone.

class BenchKernel : public IDataKernel {
public:
    BenchKernel(int systemState, bool dataFileView, bool replayHistory)
        : state_(systemState), fileView_(dataFileView), history_(replayHistory)
    {
    }
    int GetSystemState() const override { return state_; }
    bool IsDataFileView() const override { return fileView_; }
    bool IsReplayHistory() const override { return history_; }
    std::uint32_t GetFlagWord() const override { return 0xFFFFFFFF; }
    void SetFlagWord(std::uint32_t) override {}
    void SetDiskFull() override {}
    void ClearHitStatistics() override {}
    void N_StopSystem(int) override {}
    void N_RepeatSystem(int) override {}
    void N_ReadyNew(unsigned) override {}
    void N_ReadyLoc() override {}
    void N_StopLoc(unsigned) override {}
    void L_DirectMsg(const std::string&, const std::string&, int) override {}
    int MemFailed(const std::string&, std::size_t) override { return 0; }
    void ShowFileError(const std::string&, int) override {}

private:
    int state_;
    bool fileView_;
    bool history_;
};

// Channels 0 … n−1 answer for modules 1 … n of any board.
class BenchHardware : public IDataHardware {
public:
    BenchHardware(std::uint32_t channels, std::uint32_t threshold)
        : channels_(channels), threshold_(threshold)
    {
    }
    std::uint32_t GetMaxChannel() const override { return channels_; }
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override
    {
        const std::uint32_t module = deviceId & 0xFFFF;
        if (module == 0 || module > channels_)
            return false;
        *index = module - 1;
        return true;
    }
    std::uint16_t GetMaxAmplitude() const override { return 32767; }
    TAG_AETIME GetStartTime() const override { return {}; }
    bool IsAutoThreshold(std::uint32_t) const override { return false; }
    AutoThresholdSettings GetAutoThresholdSettings() const override { return {}; }
    void GetThresholdRange(std::uint32_t, std::uint32_t* low, std::uint32_t* high) const override
    {
        *low = 0;
        *high = 0;
    }
    std::uint32_t GetChannelThreshold(std::uint32_t) const override { return threshold_; }
    double GetMicroVoltsPerAdc(std::uint32_t) const override { return 1.0; }
    void ApplyThreshold(std::uint32_t, std::uint32_t) override {}

private:
    std::uint32_t channels_;
    std::uint32_t threshold_;
};
