#pragma once

#include "kernel/data/ILoadHardware.h"

class COrvaneHard;
class IAcqHardware;

// The data-file loaders' view of the hardware model: gains, the channel settings that a
// file's channel-status records carry, and a hit's unit conversions. The energy conversions
// are the ones the alarms use, so that a replayed hit reads as a measured one.
class CLoadHardwareLink : public ILoadHardware {
public:
    CLoadHardwareLink(COrvaneHard& hard, IAcqHardware& acq) : hard_(hard), acq_(acq) {}

    std::int32_t GetChannelGain(std::uint32_t channel) const override;
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override;
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) override;
    void RefreshThreshold(std::uint32_t channel) override;

    int EnergyMode(std::uint32_t channel) const override;
    double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const override;
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override;
    double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const override;

private:
    COrvaneHard& hard_;
    IAcqHardware& acq_;
};
