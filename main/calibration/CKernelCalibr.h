#pragma once

#include "main/calibration/ICalibrControl.h"
#include "main/calibration/ICalibrKernel.h"

#include <functional>

class CKernel;

// The calibration run's view of the real kernel: its noise statistics and conversions, and
// the gains, thresholds, automatic threshold, calibrators, stage events and state word the
// run drives. Called on the user-interface thread only.
class CKernelCalibr : public ICalibrKernel, public ICalibrControl {
public:
    explicit CKernelCalibr(CKernel& kernel) : kernel_(kernel) {}

    // Where the end of the run's own data goes. Empty: the kernel tells the main frame that
    // location stops, as at the end of the data, and every location group ends its file. The
    // operator's program hands it to the calibration alone: a run that ends while the
    // measurement goes on ends nothing else.
    std::function<void()> endOfRunData;

    // --- ICalibrKernel ---
    bool GetNoiseStatistics(std::uint32_t channel, std::uint16_t seconds, float* asl, float* std) override;
    double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const override;
    double Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const override;
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const override;

    // --- ICalibrControl ---
    std::uint32_t SystemState() const override;
    std::uint16_t SystemType() const override;
    std::uint32_t MaxChannel() const override;
    std::uint32_t ChannelGain(std::uint32_t channel) const override;
    void SetChannelGain(std::uint32_t gain, std::uint32_t channel) override;
    void SetUpAllGain() override;
    float ChannelThreshold(std::uint32_t channel) const override;
    void SetChannelThreshold(float dB, std::uint32_t channel) override;
    std::uint32_t ChannelThresholdAdc(std::uint32_t channel) const override;
    void RestoreChannelThreshold(std::uint32_t adc, float dB, std::uint32_t channel) override;
    void SetAutoThreshold(int on) override;
    void GetAThParams(int params[5]) const override;
    void SetAThParams(const int params[5]) override;
    void SetCalibParams(std::uint32_t channel, std::uint32_t amplitude) override;
    void SwitchCalibr(std::uint32_t channel) override;
    bool CalibratorOn(std::uint32_t channel) const override;
    void StopCalibr(std::uint32_t channel) override;
    int CommandProcessing(std::uint32_t code) override;
    void StopLoc() override;
    void UpdateViewBar() override;
    std::int32_t CalibrFlags() const override;
    void SetCalibrFlags(std::int32_t flags) override;
    bool FileViewBusy() const override;
    std::uint64_t HitsNotWritten() const override;

private:
    CKernel& kernel_;
};
