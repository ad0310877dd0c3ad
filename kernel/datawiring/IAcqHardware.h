#pragma once

#include "common/TagSdoWave.h"

#include <cstdint>
#include <string>

class IDeviceApi;

// What the decoders, the alarm check and the pre-filter ask of the hardware model beyond what
// the data manager itself asks (IDataHardware). Called on the data thread with the data
// manager's lock held, and on the user-interface thread: an implementation must not send to
// windows.
class IAcqHardware {
public:
    virtual ~IAcqHardware() = default;

    // ---- time conversion ----
    // The channel's time correction in sub-tick units.
    virtual std::int16_t TimeCorrection(std::uint32_t channel) const = 0;
    // The version number of the channel's board (firmware).
    virtual std::uint32_t BoardVersion(std::uint32_t channel) const = 0;
    // The last board type code the hardware reported.
    virtual std::uint32_t BoardTypeCode() const = 0;

    // ---- boards and channels ----
    virtual std::int32_t BaseGain(std::uint32_t channel) const = 0;
    virtual std::uint32_t ContrVersion() const = 0;
    virtual std::uint16_t SystemType() const = 0;
    // Channels of a board position (from 1); 0 for a position that does not exist.
    virtual std::uint32_t BoardChannels(std::uint16_t board) const = 0;
    // The name (identifier) of a board position.
    virtual std::uint32_t BoardName(std::uint16_t board) const = 0;
    // Order of a board position among the boards by name.
    virtual std::uint32_t ModuleOrder(std::uint16_t board) const = 0;
    virtual bool FindRadioModule(std::int32_t radio, std::uint32_t* channel) const = 0;
    virtual bool IsChannelActive(std::uint32_t channel) const = 0;
    // Switches an active channel off (the module stops acquiring).
    virtual void SwitchChannelOff(std::uint32_t channel) = 0;
    // The channel's name as reports show it.
    virtual std::string ModuleName(std::uint32_t channel) const = 0;
    // The gain the averaged records report for the channel.
    virtual void SetCurrentGain(std::uint32_t channel, std::int32_t gain) = 0;
    // Status type 9: an entry of each of the module's two four-entry filter tables.
    virtual void SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                                 unsigned secondIndex, std::uint16_t secondValue) = 0;
    // Board states, service records and radio plans go to the data file.
    virtual bool ServiceSwitch() const = 0;
    // The channel records the waveforms of its oscillogram input 1.
    virtual bool RecordsOscInput1(std::uint32_t channel) const = 0;

    // ---- conversions ----
    virtual int EnergyMode(std::uint32_t channel) const = 0;
    virtual double AmplitudeDb(double amplitude, std::uint32_t channel, std::int32_t gain) const = 0;
    // Energy (already times the channel's energy factor) in the energy unit.
    virtual double EnergyValue(double energy, std::uint32_t channel, std::int32_t gain) const = 0;
    // The same in the second energy unit.
    virtual double EnergySecondValue(double energy, std::uint32_t channel, std::int32_t gain) const = 0;
    // A module's noise level (ADC units) as the noise history keeps it (microvolts).
    virtual double NoiseValue(std::uint32_t level, std::uint32_t channel, std::int32_t gain) const = 0;
    // Parametric input 0 … 3 of a channel in its physical unit.
    virtual double Parametric(double value, std::uint32_t channel, std::uint32_t input) const = 0;

    // ---- oscillograms ----
    // 1 while waveform capture runs.
    virtual int SdoState() const = 0;
    // Settings block of oscillogram input 0 or 1 of a channel; false when there is none.
    virtual bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const = 0;
    virtual void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) = 0;
    virtual std::uint32_t ChannelColor(std::uint32_t channel) const = 0;
    virtual float ChannelThresholdDb(std::uint32_t channel) const = 0;
    // Re-arms capture of one input (from 1) of a device while capture runs; nothing once it
    // has stopped.
    virtual void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) = 0;
    // Waveform capture of every channel's enabled inputs on or off.
    virtual void SetOscCapture(bool on) = 0;

    // ---- device commands ----
    // The device identifier and module number of a channel; false beyond the channels.
    virtual bool DeviceOfChannel(std::uint32_t channel, std::uint32_t* deviceId,
                                 std::uint16_t* module) const = 0;
    virtual std::uint32_t ChannelCount() const = 0;
    virtual IDeviceApi& Device() = 0;
};
