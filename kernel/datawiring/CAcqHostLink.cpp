/*
 * Answers what the record decoders ask and carries out what they decide, mostly by forwarding to
 * the data manager, the hardware model or the kernel. A hit is stored here, may raise the
 * channel's maxima and can then be checked for alarms; averaged records add to the current
 * accumulator of their channel's state. That state is fetched from the data manager again in each
 * call, and a channel without one is skipped. Calls that reach a window let go of the data
 * manager's lock for just that call, so nothing fetched before such a call may be used after it.
 */
#include "kernel/datawiring/CAcqHostLink.h"

#include "kernel/core/CKernel.h"
#include "kernel/strings/LumbraStrings.h"
#include "kernel/acquisition/ParamRecord.h"
#include "kernel/alarms/CAlarmStorage.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/datawiring/DataLinkStrings.h"
#include "kernel/datawiring/IAcqHardware.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Messenger.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <chrono>

// The data manager, both hardware interfaces and the kernel are dereferenced at once, so they must
// not be null and must outlive this object. The messenger and the state function may be empty:
// then no error box is posted and the system state reads 0.
CAcqHostLink::CAcqHostLink(const Parts& parts)
    : dm_(*parts.dataMan), dataHardware_(*parts.dataHardware), hardware_(*parts.hardware),
      kernel_(*parts.kernel), messenger_(parts.messenger), systemState_(parts.systemState)
{
}

void CAcqHostLink::SetTimeQuant(std::uint32_t quant)
{
    // A refused 0 leaves the quant set before, or the default if none was set.
    if (quant != 0)
        quant_ = quant;
}

// ---- IHitConversions ------------------------------------------------------------------------

int CAcqHostLink::EnergyMode(std::uint32_t channel) const { return hardware_.EnergyMode(channel); }

double CAcqHostLink::AmplitudeDb(const TAG_EV_DATA_OUT& hit) const
{
    // The gain stored in the hit is used, not the channel's present gain, so a hit converts the
    // same way after the gain has changed.
    return hardware_.AmplitudeDb(hit.amplitude, hit.channel, hit.gain);
}

double CAcqHostLink::EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    return hardware_.EnergyValue(factoredEnergy, hit.channel, hit.gain);
}

double CAcqHostLink::EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    return hardware_.EnergySecondValue(factoredEnergy, hit.channel, hit.gain);
}

std::uint32_t CAcqHostLink::FlagWord() const
{
    // The kernel keeps the flags as a signed number; the cast passes on the same bits.
    return static_cast<std::uint32_t>(kernel_.m_nCalibrFlags.load());
}

// ---- state ----------------------------------------------------------------------------------

int CAcqHostLink::GetSystemState() const { return systemState_ ? systemState_() : 0; }

std::uint32_t CAcqHostLink::ChannelCount() const { return dm_.ChannelCount(); }

bool CAcqHostLink::ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const
{
    return dataHardware_.ChannelFromDevice(deviceId, index);
}

std::uint16_t CAcqHostLink::MaxAmplitude() const { return dm_.MaxAmplitude(); }

HardwareTime::Basis CAcqHostLink::TimeBasis(std::uint32_t channel) const
{
    // Put together afresh for each call, because the start time, the quant and the correction can
    // change between records. Version and correction belong to the channel; start, quant and board
    // type are common to all channels.
    HardwareTime::Basis basis;
    basis.start = dm_.Settings().StartTime();
    basis.quant = quant_.load();
    basis.boardVersion = hardware_.BoardVersion(channel);
    basis.boardType = hardware_.BoardTypeCode();
    basis.correction = hardware_.TimeCorrection(channel);
    return basis;
}

TAG_AETIME CAcqHostLink::IntervalStart() const { return dm_.Settings().IntervalStart(); }

std::uint32_t CAcqHostLink::IntervalLengthUs() const { return dm_.Settings().IntervalUs(); }

TAG_AETIME CAcqHostLink::Now() const
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        kernel_.Clock().systemNow().time_since_epoch())
                        .count();
    // Splits the microseconds since the clock's epoch into whole seconds and the rest: 5250000
    // gives sec 5 and usec 250000.
    TAG_AETIME t{};
    t.sec = static_cast<std::uint32_t>(us / 1000000);
    t.usec = static_cast<std::int32_t>(us % 1000000);
    return t;
}

// ---- hardware model -------------------------------------------------------------------------

std::int32_t CAcqHostLink::BaseGain(std::uint32_t channel) const { return hardware_.BaseGain(channel); }

std::uint32_t CAcqHostLink::ContrVersion() const { return hardware_.ContrVersion(); }

std::uint16_t CAcqHostLink::SystemType() const { return hardware_.SystemType(); }

std::uint32_t CAcqHostLink::BoardChannels(std::uint16_t board) const { return hardware_.BoardChannels(board); }

std::uint32_t CAcqHostLink::BoardName(std::uint16_t board) const { return hardware_.BoardName(board); }

std::uint32_t CAcqHostLink::ModuleOrder(std::uint16_t board) const { return hardware_.ModuleOrder(board); }

std::uint32_t CAcqHostLink::ServiceBoards() const
{
    // Two slots per board exist only as far as the slot table was made.
    const auto slots = static_cast<std::uint32_t>(dm_.Service().Slots().size() / 2);
    // The halving drops an odd last slot: with 5 boards and 7 slots the answer is 3, so both slots
    // of each board reported here exist.
    return std::min(dm_.Service().Boards(), slots);
}

bool CAcqHostLink::FindRadioModule(std::int32_t radio, std::uint32_t* channel) const
{
    return hardware_.FindRadioModule(radio, channel);
}

bool CAcqHostLink::IsChannelActive(std::uint32_t channel) const { return hardware_.IsChannelActive(channel); }

void CAcqHostLink::SetCurrentGain(std::uint32_t channel, std::int32_t gain)
{
    hardware_.SetCurrentGain(channel, gain);
}

void CAcqHostLink::SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                                   unsigned secondIndex, std::uint16_t secondValue)
{
    hardware_.SetModuleTables(channel, firstIndex, firstValue, secondIndex, secondValue);
}

void CAcqHostLink::OnModuleDead(std::uint32_t channel)
{
    // The channel goes off first, before the lock is released for the first time, so the view bar
    // is redrawn with the module already switched off.
    hardware_.SwitchChannelOff(channel);
    // Built once while the lock is still held; the same text serves the report and the box.
    const std::string text = plat::format(lumbraStrings().get(datalink_ids::MODULE_DEAD),
                                          hardware_.ModuleName(channel));
    {
        DataManLock::Release release(dm_.Lock());
        kernel_.N_UpdateViewBar();
    }
    // The windows ran meanwhile and may have rebuilt the storages.
    if (ChannelState* state = dm_.Channel(channel)) {
        // Current and previous sums both return to their initial values. The noise, the parametric
        // sums and the hits counted at a pause belong to the channel state itself and stay as they
        // are.
        state->current = ChannelAccumulator{};
        state->previous = ChannelAccumulator{};
    }
    {
        // The state pointer has gone out of scope by now, which matters because the storages may
        // be rebuilt again during this release.
        DataManLock::Release release(dm_.Lock());
        kernel_.WriteReportStr(text);
    }
    postErrorBox(text, lumbraStrings().get(datalink_ids::HARDWARE_IO_ERROR));
}

void CAcqHostLink::postErrorBox(const std::string& textUtf8, const std::string& captionUtf8)
{
    // A box on the data thread would stop the records while it is open: the driver's ring
    // would fill and refuse them. The user-interface thread shows it instead.
    if (messenger_ == nullptr)
        return;
    // The call runs later on another thread, so the message manager and both texts are captured by
    // value and nothing refers to this object or to the caller's strings.
    messenger_->postCall([msg = kernel_.m_MsgMan, textUtf8, captionUtf8] { msg.ErrMsg(textUtf8, captionUtf8); });
}

void CAcqHostLink::UpdateRadioStatus(const std::uint16_t (&entries)[2][5])
{
    // The two entries are laid end to end, word w of entry e at 5 * e + w, so word 2 of entry 1
    // becomes item 7. The copy is finished before the lock is released.
    std::uint16_t items[10];
    for (int e = 0; e < 2; ++e)
        for (int w = 0; w < 5; ++w)
            items[5 * e + w] = entries[e][w];
    // The radio panel is a window.
    DataManLock::Release release(dm_.Lock());
    kernel_.UpdateRadioStatus(items);
}

// ---- switches -------------------------------------------------------------------------------

bool CAcqHostLink::DontWriteData() const { return dm_.IsDontWriteData(); }

bool CAcqHostLink::DontWritePar() const { return dm_.IsDontWritePar(); }

bool CAcqHostLink::ServiceSwitch() const { return hardware_.ServiceSwitch(); }

bool CAcqHostLink::MaxAmpOption() const { return kernel_.m_bMaxAmpOption.load() != 0; }

WaveformMark::Inputs CAcqHostLink::WaveMark(std::uint32_t channel) const
{
    WaveformMark::Inputs in;
    // The data manager's switch forbids writing, the mark's input allows it, hence the negation.
    in.writeWaveforms = !dm_.IsDontWriteSDO();
    in.recordsInput1 = hardware_.RecordsOscInput1(channel);
    in.recording = kernel_.m_bOscRecording.load() != 0;
    // Without waveform state for the channel, the fields below keep the defaults of Inputs.
    if (const OscChannelState* osc = dm_.OscChannel(channel)) {
        in.recordFlag = osc->record;
        in.pending = osc->pending;
        in.time = osc->last.time;
        in.samples = osc->last.samples;
        in.preTrigger = osc->last.preTrigger;
        in.preTriggerOff = osc->last.preTriggerOff != 0;
        in.rateKHz = osc->last.rateKHz;
    }
    return in;
}

// ---- storages and stream --------------------------------------------------------------------

bool CAcqHostLink::StoreHit(const TAG_EV_DATA_OUT& hit)
{
    // The result is returned unchanged whatever happens to the maxima below, and the maxima are
    // updated even when the hit was not stored.
    const bool stored = dm_.StoreLiveHit(hit);
    if (kernel_.m_bHitMaxOption.load() == 0)
        return stored;
    if (ChannelState* state = dm_.Channel(hit.channel)) {
        ChannelAccumulator& c = state->current;
        // Two separate pairs are kept: the largest amplitude with the counts of that hit, and the
        // largest counts with its amplitude. Equal values don't replace the earlier hit: if both
        // pairs come from a hit of amplitude 500 with 20 counts, another of 500 with 35 leaves the
        // first pair and makes the second 35 and 500.
        if (hit.amplitude > c.hitMaxAmplitude) {
            c.hitMaxAmplitude = hit.amplitude;
            c.hitMaxAmplitudeCounts = hit.counts;
        }
        if (hit.counts > c.hitMaxCounts) {
            c.hitMaxCounts = hit.counts;
            c.hitMaxCountsAmplitude = hit.amplitude;
        }
    }
    return stored;
}

void CAcqHostLink::CheckAlarms(const TAG_EV_DATA_OUT& hit)
{
    // The lock stays held here. A storage that belongs to CAlarmLink sends through it, and it
    // releases the lock around the send or gathers the notification for the whole block.
    if (alarms_ != nullptr)
        alarms_->H_AlarmProcessing(hit, 0);
}

void CAcqHostLink::WriteRecord(const void* body, std::uint16_t kind)
{
    // Marking the data unsaved goes with the write, so callers need no second call.
    dm_.WriteRecord(body, kind);
    dm_.MarkDataUnsaved();
}

void CAcqHostLink::OnHitWritten(std::uint16_t counts) { dm_.OnHitWritten(counts); }

bool CAcqHostLink::IsFirstAvgRecord() const { return dm_.IsFirstAvgRecord(); }

void CAcqHostLink::BeginFirstInterval(TAG_AETIME t) { dm_.BeginFirstInterval(t); }

void CAcqHostLink::MoveIntervalStart(TAG_AETIME t) { dm_.MoveIntervalStart(t); }

bool CAcqHostLink::IsIntervalOver(TAG_AETIME t) const { return dm_.IsIntervalOver(t); }

void CAcqHostLink::EndInterval(TAG_AETIME t) { dm_.EndInterval(t); }

std::uint32_t CAcqHostLink::LastAccumulatedTicks(std::uint32_t channel, std::uint16_t code) const
{
    ChannelState* state = dm_.Channel(channel);
    if (state == nullptr)
        return 0;
    // The two record kinds keep separate tick marks, since Accumulate sets just the one of its own
    // kind. Every code other than TAG_HW_AVG_AUX reads the average mark.
    return code == TAG_HW_AVG_AUX ? state->current.lastAuxTicks : state->current.lastAvgTicks;
}

void CAcqHostLink::Accumulate(std::uint32_t channel, const AvgContribution& add)
{
    // Auxiliary records bring the sums of hit parameters, other codes bring events and noise. The
    // four sums and the events pass through UncountedHits::Beyond with the amounts counted at a
    // pause; lost events, noise and energy are added whole.
    ChannelState* state = dm_.Channel(channel);
    if (state == nullptr)
        return;
    ChannelAccumulator& c = state->current;
    UncountedHits& paused = state->countedAtPause;
    if (add.code == TAG_HW_AVG_AUX) {
        state->uncounted.CountedSums();
        ++c.auxRecords;
        c.lastAuxTicks = add.ticks;
        c.durationSum += UncountedHits::Beyond(add.durationSum, paused.durationSum);
        c.amplitudeSum += UncountedHits::Beyond(add.amplitudeSum, paused.amplitudeSum);
        c.riseTimeSum += UncountedHits::Beyond(add.riseTimeSum, paused.riseTimeSum);
        c.tigSum += UncountedHits::Beyond(add.tigSum, paused.tigSum);
        // The maximum moves only when the record asks for it, and then only upwards.
        if (add.raiseMaxAmplitude && add.maxAmplitude > c.maxAmplitude)
            c.maxAmplitude = add.maxAmplitude;
    } else {
        state->uncounted.CountedEvents();
        ++c.avgRecords;
        c.lastAvgTicks = add.ticks;
        c.noiseSamples += add.noiseSamples;
        c.noiseSum += add.noiseLevel;
        c.events += UncountedHits::Beyond(add.events, paused.events);
        c.lostEvents += add.lostEvents;
    }
    // Outside the branches because a record of either kind may carry energy.
    c.energy += add.energy;
}

void CAcqHostLink::PushNoise(std::uint32_t channel, std::uint32_t level, std::int32_t gain, bool present)
{
    ChannelState* state = dm_.Channel(channel);
    if (state == nullptr)
        return;
    // Converted with the gain passed in for this level before it enters the noise history.
    state->noise.Push(static_cast<float>(hardware_.NoiseValue(level, channel, gain)));
    // Can only switch the mark on; a later level without noise does not clear it here.
    if (present)
        state->noise.SetNoisePresent(true);
}

void CAcqHostLink::AddParametric(std::uint32_t channel, std::uint16_t samples, const std::uint16_t (&sums)[4])
{
    ChannelState* state = dm_.Channel(channel);
    if (state == nullptr)
        return;
    for (int i = 0; i < 4; ++i) {
        // One sample count serves all four inputs: 8 samples with a first sum of 80 raise every
        // count by 8 and sum[0] by 80.
        state->parametric.count[i] += samples;
        state->parametric.sum[i] += sums[i];
    }
}

void CAcqHostLink::StoreServiceSlot(std::uint32_t slot, const TAG_MODULE_STATE_OUT& value)
{
    // A slot outside the table yields null and its value is dropped.
    if (TAG_MODULE_STATE_OUT* target = dm_.Service().Slot(slot))
        *target = value;
}

void CAcqHostLink::SetRadioValues(std::uint32_t channel, const std::uint16_t (&values)[5])
{
    // The values replace the earlier ones instead of adding to them. They live in the current
    // accumulator, so OnModuleDead resets them with it.
    if (ChannelState* state = dm_.Channel(channel))
        for (int i = 0; i < 5; ++i)
            state->current.radio[i] = values[i];
}
