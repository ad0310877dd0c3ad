#pragma once

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"
#include "common/TagModuleStateOut.h"
#include "kernel/acquisition/AvgContribution.h"
#include "kernel/acquisition/HardwareTime.h"
#include "kernel/acquisition/IHitConversions.h"
#include "kernel/acquisition/WaveformMark.h"

#include <cstdint>

// What the decoders need of the data manager, the hardware model and the kernel. Called on
// the data thread with the data manager's lock held. Methods that notify windows or the main
// frame (EndInterval, OnHitWritten, CheckAlarms, OnModuleDead) release that lock around the
// send; the decoder re-reads the channel count after each of them.
class IAcqHost : public IHitConversions {
public:
    // ---- state ----
    // 0 stopped, 1 running, 3 paused.
    virtual int GetSystemState() const = 0;
    // Channels of the storages (K).
    virtual std::uint32_t ChannelCount() const = 0;
    // The channel index of a device identifier (board position << 16 | module number).
    virtual bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const = 0;
    // The largest valid amplitude (taken from the hardware at the start query).
    virtual std::uint16_t MaxAmplitude() const = 0;
    // Start time, tick length, board version and type and time correction of a channel.
    virtual HardwareTime::Basis TimeBasis(std::uint32_t channel) const = 0;
    virtual TAG_AETIME IntervalStart() const = 0;
    virtual std::uint32_t IntervalLengthUs() const = 0;
    // The wall clock, for the continuity pairs after a reset.
    virtual TAG_AETIME Now() const = 0;

    // ---- hardware model ----
    virtual std::int32_t BaseGain(std::uint32_t channel) const = 0;
    virtual std::uint32_t ContrVersion() const = 0;
    virtual std::uint16_t SystemType() const = 0;
    // Modules (channels) of a board position.
    virtual std::uint32_t BoardChannels(std::uint16_t board) const = 0;
    // The board's name (its identifier), of which the records keep the low byte.
    virtual std::uint32_t BoardName(std::uint16_t board) const = 0;
    // The order of a board position among the boards with service data, and their count B.
    virtual std::uint32_t ModuleOrder(std::uint16_t board) const = 0;
    virtual std::uint32_t ServiceBoards() const = 0;
    virtual bool FindRadioModule(std::int32_t radio, std::uint32_t* channel) const = 0;
    virtual bool IsChannelActive(std::uint32_t channel) const = 0;
    // The channel's current gain as the averaged records report it.
    virtual void SetCurrentGain(std::uint32_t channel, std::int32_t gain) = 0;
    // Status type 9: entry firstIndex of the module's first four-entry table becomes
    // firstValue, entry secondIndex of its second table secondValue.
    virtual void SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                                 unsigned secondIndex, std::uint16_t secondValue) = 0;
    // A dead module's channel: switch it off, N_UpdateViewBar, clear its current and previous
    // accumulators, write "Module %s dead and turned off!" to the report and show it to the
    // operator without blocking the data thread.
    virtual void OnModuleDead(std::uint32_t channel) = 0;
    // The two entries of a radio plan (five words each), in every system state.
    virtual void UpdateRadioStatus(const std::uint16_t (&entries)[2][5]) = 0;

    // ---- switches ----
    virtual bool DontWriteData() const = 0;
    virtual bool DontWritePar() const = 0;
    // The general settings' switch that records board and service records.
    virtual bool ServiceSwitch() const = 0;
    virtual bool UsePrefilter() const = 0;
    virtual bool MaxAmpOption() const = 0;
    virtual WaveformMark::Inputs WaveMark(std::uint32_t channel) const = 0;

    // ---- storages and stream ----
    // Appends a hit to its channel's storage and, with the hit-maximum option, updates the
    // interval's hit maxima; false when the storage could not grow.
    virtual bool StoreHit(const TAG_EV_DATA_OUT& hit) = 0;
    // The alarm check of a hit (location switch 0).
    virtual void CheckAlarms(const TAG_EV_DATA_OUT& hit) = 0;
    // Appends a record to the data stream and clears the data-saved flag.
    virtual void WriteRecord(const void* body, std::uint16_t kind) = 0;
    // A hit was written: count it and test the hit and counts limits.
    virtual void OnHitWritten(std::uint16_t counts) = 0;
    // The first averaged record since the storages were reset starts the interval.
    virtual bool IsFirstAvgRecord() const = 0;
    virtual void BeginFirstInterval(TAG_AETIME t) = 0;
    // The interval to come starts at t: the modules' time moved on by a pause before any
    // averaged record began one.
    virtual void MoveIntervalStart(TAG_AETIME t) = 0;
    // An averaged record of time t ends the interval (t ≥ start + half the interval).
    virtual bool IsIntervalOver(TAG_AETIME t) const = 0;
    // Channels lacking one of the two averaged records take the previous interval's, the
    // cycle ends, the next interval starts at t, then the autosave check.
    virtual void EndInterval(TAG_AETIME t) = 0;
    virtual std::uint32_t LastAccumulatedTicks(std::uint32_t channel, std::uint16_t code) const = 0;
    virtual void Accumulate(std::uint32_t channel, const AvgContribution& contribution) = 0;
    // Shifts the channel's noise history and puts the hardware's noise value for `level` and
    // `gain` at its head; `present` sets the noise-present mark.
    virtual void PushNoise(std::uint32_t channel, std::uint32_t level, std::int32_t gain, bool present) = 0;
    // The parametric accumulator: the sample count into all four counts, the four sums.
    virtual void AddParametric(std::uint32_t channel, std::uint16_t samples, const std::uint16_t (&sums)[4]) = 0;
    // A board's service slot (slot < 2 × ServiceBoards()).
    virtual void StoreServiceSlot(std::uint32_t slot, const TAG_MODULE_STATE_OUT& state) = 0;
    // The five radio values of a channel's current accumulator.
    virtual void SetRadioValues(std::uint32_t channel, const std::uint16_t (&values)[5]) = 0;
};
