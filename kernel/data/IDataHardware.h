#pragma once

#include "common/TagAeTime.h"
#include "common/TagChanStatusOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"
#include "kernel/hardware/HitValues.h"

#include <cstdint>

// The automatic threshold's settings of the hardware model.
struct AutoThresholdSettings {
    double marginDb = 0;       // threshold above the measured noise
    double stepDb = 0;         // change of the threshold when no noise was measured
    std::uint32_t packs = 0;   // noise history entries averaged
    std::uint32_t hysteresis = 0;
    std::uint32_t minimum = 0; // lowest threshold allowed
};

// Everything the data manager asks of the hardware model, in one interface: channels and
// thresholds for the live data; gains, channel-status records and the unit conversions of a
// hit for the data-file loaders; the oscillogram settings, the waveform's time and the
// re-arming of capture for the waveforms. Called with the data manager's lock held: an
// implementation must not send to windows.
class IDataHardware {
public:
    virtual ~IDataHardware() = default;

    // ---- Channels and thresholds ----
    // The number of channels (K).
    virtual std::uint32_t GetMaxChannel() const = 0;
    // Channel index of a device identifier (board address << 16 | module number); false when
    // the device maps to no channel.
    virtual bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const = 0;
    // The largest amplitude limit over the channels; 0 when there are no channels.
    virtual std::uint16_t GetMaxAmplitude() const = 0;
    // When the hardware started the current measurement.
    virtual TAG_AETIME GetStartTime() const = 0;

    virtual bool IsAutoThreshold(std::uint32_t channel) const = 0;
    virtual AutoThresholdSettings GetAutoThresholdSettings() const = 0;
    virtual void GetThresholdRange(std::uint32_t channel, std::uint32_t* low,
                                   std::uint32_t* high) const = 0;
    virtual std::uint32_t GetChannelThreshold(std::uint32_t channel) const = 0;
    // Microvolts of one ADC unit at the channel's current gain.
    virtual double GetMicroVoltsPerAdc(std::uint32_t channel) const = 0;
    // Sets and applies a new threshold (the data manager then tells the windows).
    virtual void ApplyThreshold(std::uint32_t channel, std::uint32_t threshold) = 0;

    // ---- Data-file loaders ----
    // The channel's gain (dB) in the current settings.
    virtual std::int32_t GetChannelGain(std::uint32_t channel) const = 0;
    // The gain that an averaged record of the file reports for the channel.
    virtual void SetCurrentGain(std::uint32_t channel, std::int32_t gain) = 0;
    // Applies a channel-status record to the channel's settings; 1 when it yields a value
    // (a threshold for types 3 and 18, a gain for type 14) in *output.
    virtual int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) = 0;
    // Recomputes the kernel's per-channel threshold values of one channel.
    virtual void RefreshThreshold(std::uint32_t channel) = 0;

    // The channel's energy mode (0, 1 or 2), which gives the energy factor.
    virtual int EnergyMode(std::uint32_t channel) const = 0;
    // Conversions of a hit with its channel and gain.
    virtual double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const = 0;
    virtual double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const = 0;
    // factoredEnergy: the hit's energy times the channel's energy factor.
    virtual double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    virtual double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    // The RMS amplitude in dB from the hit's energy and duration; *rms the RMS amplitude in
    // the unit of AmplitudeMicroVolts.
    virtual double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const = 0;
    // All five conversions of one hit at once, equal to the calls above: a replay converts
    // every hit of a file, and a model can answer them from one look-up of the channel.
    virtual void ConvertHit(const TAG_EV_DATA_OUT& hit, double factoredEnergy, HitValues* out) const
    {
        out->microVolts = AmplitudeMicroVolts(hit);
        out->amplitudeDb = AmplitudeDb(hit);
        out->energy = EnergyValue(hit, factoredEnergy);
        out->energySecond = EnergySecondValue(hit, factoredEnergy);
        out->rmsDb = AmpRmsDb(hit, &out->rms);
    }

    // True when ConvertHit's values for the channel have the shape that lets a replay convert
    // only the hits that decide a statistic: at one gain in unchanged settings,
    // microVolts and amplitudeDb depend on the amplitude alone, energy and energySecond on
    // the factored energy alone (energy never falling as it grows), rmsDb on the energy per
    // duration count alone (energy / duration, a duration of 0 counting as 1), each
    // monotonic over the positive values of its quantity; and for a hit with a positive
    // amplitude and energy, microVolts / rms goes monotonically with amplitude² × count /
    // energy. EnergyValue gives ConvertHit's energy.
    virtual bool ConvertsByQuantity(std::uint32_t /*channel*/) const { return false; }

    // ---- Waveforms ----
    // 1 while waveform capture runs.
    virtual int GetSdoState() const = 0;
    // The settings block of oscillogram input `input` (0 or 1) of a channel in the current
    // profile; false when the channel or the input does not exist.
    virtual bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const = 0;
    // Replaces that block (a waveform file being viewed brings its own settings).
    virtual void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) = 0;
    // The time of a waveform from the module's tick count and fraction word, with the
    // channel's time correction, as hits are timed.
    virtual TAG_AETIME ConvertOscTime(std::uint32_t channel, std::uint32_t ticks,
                                      std::uint16_t fraction) const = 0;
    virtual std::uint32_t GetChannelColor(std::uint32_t channel) const = 0;
    virtual float GetChannelThresholdDb(std::uint32_t channel) const = 0;
    // Re-arms capture on one input of a device (input counted from 1) while capture runs;
    // nothing once it has stopped.
    virtual void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) = 0;
};
