#pragma once

#include "main/frame/bars/IChannelKernel.h"
#include "main/frame/bars/IProfileKernel.h"

#include <functional>

class CKernel;

// The kernel's channels and profiles as the channel panel, the view bar and the profile box
// read them.
class KernelChannelSource : public IChannelKernel, public IProfileKernel {
public:
    explicit KernelChannelSource(CKernel& kernel);

    // The waveform number the view bar shows; the frame keeps it while it reviews a file.
    std::function<std::uint32_t()> waveNumber;

    std::uint32_t GetMaxChannel() const override;
    std::uint32_t GetMaxBoard() const override;
    std::uint32_t GetChanBoard(std::uint32_t channel, ChannelBoardInfo& info) const override;
    bool IsSingleNumber() const override;
    std::uint32_t GetChannelColor(std::uint32_t channel) const override;
    bool IsShowedChannel(std::uint32_t channel) const override;
    bool IsChannelEnabled(std::uint32_t channel) const override;
    bool IsOscChannelEnabled(std::uint32_t channel) const override;
    void ShowChannel(std::uint32_t channel) override;
    void ActivateChannel(std::uint32_t channel) override;
    void ActivateOscChannel(std::uint32_t channel) override;
    void UpdateShowChannel() override;
    bool IsChannelCalibrated(std::uint32_t channel) const override;
    int SwitchCalibr(int channel) override;
    int GetSystemState() const override;
    int GetSystemType() const override;
    bool IsReviewing() const override;
    const std::int32_t* GetServData() override;
    int GetMaxServ() const override;
    int CalcServ(int value, std::uint32_t index) const override;
    std::uint32_t OscWaveNo() const override;

    int GetProfileNames(std::vector<std::string>& names) const override;
    void SetCurProfile(int profile) override;

private:
    CKernel& m_kernel;
};
