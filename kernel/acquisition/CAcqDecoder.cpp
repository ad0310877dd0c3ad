#include "kernel/acquisition/CAcqDecoder.h"

#include "common/NoValue.h"
#include "common/TagChanStatusOut.h"
#include "common/TagCountersOut.h"
#include "common/TagModuleStateOut.h"
#include "common/TagRadioPlanOut.h"
#include "kernel/acquisition/HardwareTime.h"
#include "kernel/acquisition/IAcqHost.h"
#include "kernel/acquisition/WaveformMark.h"
#include "kernel/data/AeTimeMath.h"

#include <algorithm>

namespace {

constexpr int kStopped = 0;
constexpr int kPaused = 3;
// How far ahead of the wall clock a module's time may run (its start is the wall clock's
// second, its ticks its own) and still be taken up after a pause.
constexpr std::int64_t kResyncClockSlackUs = 2000000;

// Offsets of the words in the parameter record.
namespace hit {
constexpr std::size_t FRACTION = 8, TICKS = 10, DURATION = 14, AMPLITUDE = 16, RISE = 18, COUNTS = 20,
                      ENERGY = 22, FLAGS = 28;
}
namespace status {
constexpr std::size_t FRACTION = 8, TICKS = 10, TYPE = 14, VALUES = 16;
}
namespace avg {
constexpr std::size_t TICKS = 8, NOISE_SAMPLES = 12, NOISE_LEVEL = 14, GAIN_OFFSET = 16, EVENTS = 18,
                      LOST = 20, ENERGY = 22, STATUS = 30;
}
namespace aux { // its time is at offset 8 as in the averaged record, read as avg::TICKS
constexpr std::size_t DURATION = 12, AMPLITUDE = 16, RISE = 20, TIG = 24, MAX_AMPLITUDE = 28,
                      STATUS = 30;
}
namespace counters {
constexpr std::size_t FRACTION = 8, TICKS = 10, SAMPLES = 20, SUMS = 22;
}
namespace board {
constexpr std::size_t VALUES = 8, DEAD_MASK = 22;
}
namespace radio {
constexpr std::size_t ENTRIES[2] = {8, 18};
}

// Status types that the decoder adjusts.
constexpr std::uint16_t STATUS_TYPE_BOARD_5 = 5;
constexpr std::uint16_t STATUS_TYPE_BOARD_6 = 6;
constexpr std::uint16_t STATUS_TYPE_TABLES = 9;
constexpr std::uint16_t STATUS_TYPE_GAIN_1 = 14;
constexpr std::uint16_t STATUS_TYPE_GAIN_3 = 18;

std::uint32_t AddToLowHalf(std::uint32_t value, std::int32_t add)
{
    const auto low = static_cast<std::uint16_t>((value & 0xFFFF) + static_cast<std::uint32_t>(add));
    return (value & 0xFFFF0000u) | low;
}

int CodeIndex(bool aux) { return aux ? 1 : 0; }

} // namespace

CAcqDecoder::CAcqDecoder(IAcqHost& host) : host_(host) {}

void CAcqDecoder::ResetStorages()
{
    avg_.clear();
    pairsArmed_ = false;
    resyncAfterPause_ = false;
}

void CAcqDecoder::ResyncAfterPause()
{
    resyncAfterPause_ = true;
    for (AvgChannel& channel : avg_)
        channel.resync[0] = channel.resync[1] = true;
}

bool CAcqDecoder::Dispatch(const ParamRecord& record)
{
    switch (record.Code()) {
    case TAG_HW_HIT:
        OnHit(record);
        return true;
    case TAG_HW_MODULE_STATE:
        return OnModuleState(record), true;
    case TAG_HW_CHAN_STATUS:
        return OnChanStatus(record), true;
    case TAG_HW_AVG_AE:
        return OnAvgData(record), true;
    case TAG_HW_COUNTERS:
        return OnCounters(record), true;
    case TAG_HW_AVG_AUX:
        return OnAvgAux(record), true;
    case TAG_HW_RADIO_PLAN:
        return OnRadioPlan(record), true;
    case TAG_HW_SERVICE:
        return OnServiceRecord(record), true;
    default:
        return false;
    }
}

bool CAcqDecoder::mapChannel(std::uint32_t deviceId, std::uint32_t* channel) const
{
    return host_.ChannelFromDevice(deviceId, channel) && *channel < host_.ChannelCount();
}

TAG_AETIME CAcqDecoder::convert(std::uint32_t channel, std::uint32_t ticks, std::uint16_t fraction,
                                bool withCorrection) const
{
    HardwareTime::Basis basis = host_.TimeBasis(channel);
    if (!withCorrection)
        basis.correction = 0;
    return HardwareTime::Convert(basis, ticks, fraction);
}

// ---- hits ----------------------------------------------------------------------------------

CAcqDecoder::HitOutcome CAcqDecoder::DecodeHit(const ParamRecord& record, TAG_EV_DATA_OUT* out) const
{
    const int state = host_.GetSystemState();
    if (state == kStopped)
        return HitOutcome::Stopped;
    std::uint32_t channel = 0;
    if (!mapChannel(record.DeviceId(), &channel))
        return HitOutcome::UnknownChannel;
    const std::uint16_t amplitude = record.Word(hit::AMPLITUDE);
    const std::uint16_t duration = record.Word(hit::DURATION);
    const std::uint16_t rise = record.Word(hit::RISE);
    if (amplitude > host_.MaxAmplitude())
        return HitOutcome::AmplitudeTooLarge;
    if (std::uint32_t{rise} > std::uint32_t{duration} + 2)
        return HitOutcome::RiseTooLong;

    const TAG_AETIME t = convert(channel, record.Dword(hit::TICKS), record.Word(hit::FRACTION), true);
    if (!HardwareTime::InIntervalWindow(t, host_.IntervalStart(), host_.IntervalLengthUs()))
        return HitOutcome::OutsideWindow;
    if (state == kPaused && amplitude == 0)
        return HitOutcome::ZeroWhilePaused;

    TAG_EV_DATA_OUT h{};
    const std::uint16_t hwFlags = record.Word(hit::FLAGS);
    if (hwFlags & HW_FLAG_A)
        h.flags |= HIT_FLAG_A;
    if (hwFlags & HW_FLAG_D)
        h.flags |= HIT_FLAG_D;

    const std::uint64_t energy = std::uint64_t{record.Word(hit::ENERGY)} |
                                 std::uint64_t{record.Word(hit::ENERGY + 2)} << 16 |
                                 std::uint64_t{record.Word(hit::ENERGY + 4)} << 32;
    if (energy > 0) {
        for (int i = 0; i < 3; ++i)
            h.energy[i] = record.Word(hit::ENERGY + 2 * i);
    } else {
        // A module that measured no energy: the square of the amplitude stands in (low word).
        h.energy[0] = static_cast<std::uint16_t>(std::uint32_t{amplitude} * amplitude);
    }

    h.gain = host_.BaseGain(channel) + static_cast<std::int8_t>(hwFlags & 0xFF);
    if (WaveformMark::IsMarked(host_.WaveMark(channel), hwFlags, t))
        h.flags |= HIT_FLAG_WAVEFORM;

    h.sec = t.sec;
    h.usec = static_cast<std::uint32_t>(t.usec);
    h.channel = static_cast<std::uint16_t>(channel);
    h.amplitude = amplitude;
    h.duration = duration == 0 ? 1 : duration;
    h.riseTime = rise;
    h.counts = record.Word(hit::COUNTS);
    h.x = NO_VALUE;
    h.y = NO_VALUE;
    h.z = NO_VALUE;
    if (out != nullptr)
        *out = h;
    return HitOutcome::Kept;
}

bool CAcqDecoder::reanchorAfterPause(const ParamRecord& record)
{
    if (!resyncAfterPause_)
        return false;
    std::uint32_t channel = 0;
    if (!mapChannel(record.DeviceId(), &channel))
        return false;
    const TAG_AETIME t = convert(channel, record.Dword(hit::TICKS), record.Word(hit::FRACTION), true);
    const std::int64_t at = HardwareTime::ToMicroseconds(t);
    const std::int64_t window = 2 * static_cast<std::int64_t>(host_.IntervalLengthUs());
    // A stamp from before the pause, or one no clock can have reached yet, is not the modules'
    // time taken up again: it stays refused.
    const std::int64_t wallNow = HardwareTime::ToMicroseconds(host_.Now());
    if (HardwareTime::IsZero(t) || at <= HardwareTime::ToMicroseconds(host_.IntervalStart()) + window ||
        at > wallNow + window + kResyncClockSlackUs)
        return false;
    resyncAfterPause_ = false;
    if (host_.IsFirstAvgRecord()) {
        // No interval has begun: the first averaged record begins one where it stands.
        host_.MoveIntervalStart(t);
        return true;
    }
    // The interval the pause froze holds what the modules sent before it: it ends now (unless
    // the pause has shown it already), in its own place on the time axis. Moving it to this hit instead would draw it after the pause,
    // where the modules' first averaged record, less than half an interval on, would add its
    // events to it. The next interval starts at the first boundary of the intervals' grid from
    // this hit on, where that record stands, so that the record falls into it and does not end
    // it as an interval without records.
    host_.EndInterval(nextBoundary(at));
    return true;
}

TAG_AETIME CAcqDecoder::nextBoundary(std::int64_t atUs) const
{
    const std::int64_t start = HardwareTime::ToMicroseconds(host_.IntervalStart());
    const std::int64_t length = std::max<std::int64_t>(host_.IntervalLengthUs(), 1);
    const std::int64_t steps = atUs <= start ? 0 : (atUs - start + length - 1) / length;
    const std::int64_t boundary = start + steps * length;
    return AeTimeFromMicros(boundary);
}

CAcqDecoder::HitOutcome CAcqDecoder::OnHit(const ParamRecord& record)
{
    TAG_EV_DATA_OUT h{};
    HitOutcome outcome = DecodeHit(record, &h);
    if (outcome == HitOutcome::OutsideWindow && reanchorAfterPause(record))
        outcome = DecodeHit(record, &h);
    else if (outcome == HitOutcome::Kept)
        resyncAfterPause_ = false;
    if (outcome != HitOutcome::Kept)
        return outcome;

    CPreFilter::Verdict verdict;
    if (host_.UsePrefilter())
        verdict = preFilter_.Check(h, host_);

    if (verdict.store) {
        host_.StoreHit(h);
        host_.CheckAlarms(h);
    }
    if (!host_.DontWriteData() && verdict.write) {
        host_.WriteRecord(&h, KIND_EV_DATA);
        host_.OnHitWritten(h.counts);
    }
    return outcome;
}

// ---- channel status and parametric sums ---------------------------------------------------

bool CAcqDecoder::OnChanStatus(const ParamRecord& record)
{
    if (host_.GetSystemState() == kStopped)
        return false;
    std::uint32_t deviceId = record.DeviceId();
    std::uint16_t type = record.Word(status::TYPE);
    // A board reports these for its first module under the board's own address.
    if ((deviceId & 0xFFFF) == 0 && (type == STATUS_TYPE_BOARD_5 || type == STATUS_TYPE_BOARD_6)) {
        type = static_cast<std::uint16_t>(type + 5);
        deviceId |= 1;
    }
    std::uint32_t channel = 0;
    if (!mapChannel(deviceId, &channel))
        return false;
    const TAG_AETIME t = convert(channel, record.Dword(status::TICKS), record.Word(status::FRACTION), true);

    TAG_CHAN_STATUS_OUT out{};
    out.sec = t.sec;
    out.usec = static_cast<std::uint32_t>(t.usec);
    out.channel = static_cast<std::uint16_t>(channel);
    out.statusType = type;
    for (int i = 0; i < 4; ++i)
        out.value[i] = record.Dword(status::VALUES + 4 * i);

    if (type == STATUS_TYPE_TABLES) {
        const std::uint32_t v1 = out.value[0];
        host_.SetModuleTables(channel, v1 & 3, static_cast<std::uint16_t>(v1 >> 16), (v1 >> 2) & 3,
                              static_cast<std::uint16_t>(out.value[1] & 0xFFFF));
    } else if (type == STATUS_TYPE_GAIN_1) {
        out.value[0] = AddToLowHalf(out.value[0], host_.BaseGain(channel));
    } else if (type == STATUS_TYPE_GAIN_3) {
        out.value[2] = AddToLowHalf(out.value[2], host_.BaseGain(channel));
    }
    if (!host_.DontWriteData())
        host_.WriteRecord(&out, KIND_CHAN_STATUS);
    return true;
}

bool CAcqDecoder::OnCounters(const ParamRecord& record)
{
    if (host_.GetSystemState() == kStopped)
        return false;
    std::uint32_t deviceId = record.DeviceId();
    // Systems of more than one module per board send their sums for the board's first module.
    if (host_.SystemType() > 1)
        deviceId = (deviceId & 0xFFFF0000u) | 1;
    std::uint32_t channel = 0;
    if (!mapChannel(deviceId, &channel))
        return false;
    const TAG_AETIME t = convert(channel, record.Dword(counters::TICKS), record.Word(counters::FRACTION), true);

    TAG_COUNTERS_OUT out{};
    out.sec = t.sec;
    out.usec = static_cast<std::uint32_t>(t.usec);
    out.channel = static_cast<std::uint16_t>(channel);
    out.sampleCount = record.Word(counters::SAMPLES);
    std::uint16_t sums[4];
    for (int i = 0; i < 4; ++i)
        sums[i] = out.inputSum[i] = record.Word(counters::SUMS + 2 * i);
    host_.AddParametric(channel, out.sampleCount, sums);
    if (!host_.DontWritePar())
        host_.WriteRecord(&out, KIND_COUNTERS);
    return true;
}

// ---- averaged records ----------------------------------------------------------------------

bool CAcqDecoder::OnAvgData(const ParamRecord& record) { return onAveraged(record, false); }

bool CAcqDecoder::OnAvgAux(const ParamRecord& record) { return onAveraged(record, true); }

const TAG_EV_AVG_OUT* CAcqDecoder::Building(std::uint32_t channel) const
{
    return channel < avg_.size() ? &avg_[channel].building : nullptr;
}

CAcqDecoder::AvgChannel* CAcqDecoder::avgChannel(std::uint32_t channel)
{
    if (!pairsArmed_) {
        // Before the first averaged record after a reset every pair starts afresh.
        avg_.clear();
        pairsArmed_ = true;
    }
    if (channel >= avg_.size()) {
        AvgChannel fresh;
        const TAG_AETIME anchor = pairAnchor();
        for (int c = 0; c < 2; ++c) {
            fresh.current[c] = fresh.previous[c] = anchor;
            // After a pause the modules' time has moved on from the interval the pause froze.
            fresh.resync[c] = resyncAfterPause_;
        }
        avg_.resize(std::max<std::size_t>(channel + 1, host_.ChannelCount()), fresh);
    }
    return &avg_[channel];
}

TAG_AETIME CAcqDecoder::pairAnchor() const
{
    // The pairs start where the measurement's own time stands: the interval the records are
    // decoded into. The wall clock is no measure of that: a program that decodes more than two
    // intervals behind the modules (a burst it is still working through) would refuse every
    // averaged record until it caught up, the interval would stop moving, and every hit from
    // two intervals on would be refused with it. Only before any interval exists does the
    // wall clock stand in.
    const TAG_AETIME start = host_.IntervalStart();
    if (!HardwareTime::IsZero(start))
        return start;
    return TAG_AETIME{host_.Now().sec, 0};
}

bool CAcqDecoder::passContinuity(AvgChannel& state, int code, TAG_AETIME t)
{
    if (HardwareTime::IsZero(t))
        return false;
    const std::uint32_t length = host_.IntervalLengthUs();
    if (state.resync[code]) {
        if (!HardwareTime::WithinTwoIntervals(t, state.current[code], length) &&
            HardwareTime::ToMicroseconds(t) > HardwareTime::ToMicroseconds(state.current[code])) {
            // The first record after a pause from the modules' time taken up again starts
            // the pair again, however far the pause left it behind.
            state.resync[code] = false;
            resyncAfterPause_ = false;
            state.previous[code] = state.current[code] = t;
            return true;
        }
        // A record of the period the pause interrupted, which the modules close when they
        // start again, lies within the pair and passes as any other. Once the modules' time
        // has been taken up, the pair needs no restart any more: a stray stamp later must not
        // restart it.
        if (!resyncAfterPause_)
            state.resync[code] = false;
    }
    if (HardwareTime::WithinTwoIntervals(t, state.current[code], length)) {
        state.previous[code] = state.current[code];
        state.current[code] = t;
        return true;
    }
    if (HardwareTime::WithinTwoIntervals(t, state.previous[code], length)) {
        state.current[code] = t;
        return true;
    }
    return false;
}

double CAcqDecoder::energyToAdd(std::uint32_t channel, bool aux, bool sameSeconds,
                                const TAG_EV_AVG_OUT& b) const
{
    switch (host_.EnergyMode(channel)) {
    case 0:
        return aux ? 0.0 : 2.0 * b.energy;
    case 2:
        return aux ? 0.0 : b.energy;
    case 1:
        // Needs both records of the period: added once, by whichever came second.
        if (!sameSeconds)
            return 0.0;
        if (b.tigSum == 0)
            return b.energy;
        if (!aux)
            return b.energy * b.durationSum / b.tigSum * 0.5;
        return b.energy * static_cast<double>((b.durationSum / b.tigSum) / 2);
    default:
        return 0.0;
    }
}

bool CAcqDecoder::onAveraged(const ParamRecord& record, bool aux)
{
    if (host_.GetSystemState() == kStopped)
        return false;
    std::uint32_t channel = 0;
    if (!mapChannel(record.DeviceId(), &channel))
        return false;
    const std::uint16_t code = aux ? TAG_HW_AVG_AUX : TAG_HW_AVG_AE;
    const std::uint32_t ticks = record.Dword(avg::TICKS);
    // These records carry no sub-tick fraction, so no correction applies either.
    const TAG_AETIME t = convert(channel, ticks, 0, false);
    AvgChannel* state = avgChannel(channel);
    if (!passContinuity(*state, CodeIndex(aux), t))
        return false;

    TAG_EV_AVG_OUT& b = state->building;
    b.channel = static_cast<std::uint16_t>(channel);
    std::int32_t gain = host_.BaseGain(channel);
    if (!aux) {
        b.noiseSamples = record.Word(avg::NOISE_SAMPLES);
        b.noiseLevel = record.Word(avg::NOISE_LEVEL);
        b.events = record.Word(avg::EVENTS);
        b.lostEvents = record.Word(avg::LOST);
        std::uint64_t energy = 0;
        for (int i = 3; i >= 0; --i)
            energy = energy << 16 | record.Word(avg::ENERGY + 2 * i);
        b.energy = static_cast<double>(energy);
        b.status = record.Word(avg::STATUS);
        if (host_.ContrVersion() >= kGainOffsetVersion) {
            gain += static_cast<std::int16_t>(record.Word(avg::GAIN_OFFSET));
            b.gain = static_cast<std::uint16_t>(gain);
            host_.SetCurrentGain(channel, gain);
        } else {
            b.gain = 0;
        }
    } else {
        b.durationSum = record.Dword(aux::DURATION);
        b.amplitudeSum = record.Dword(aux::AMPLITUDE);
        b.riseTimeSum = record.Dword(aux::RISE);
        b.tigSum = record.Dword(aux::TIG);
        b.maxAmplitude = record.Word(aux::MAX_AMPLITUDE);
        b.status = record.Word(aux::STATUS);
    }
    // The second record of a period finds the first one's seconds in the record.
    const bool sameSeconds = b.sec == t.sec;
    b.sec = t.sec;
    b.usec = static_cast<std::uint32_t>(t.usec);

    if (host_.IsFirstAvgRecord())
        host_.BeginFirstInterval(t);
    if (host_.IsIntervalOver(t)) {
        host_.EndInterval(t);
        // The windows ran meanwhile and may have rebuilt the storages.
        if (host_.GetSystemState() == kStopped || channel >= host_.ChannelCount())
            return true;
        state = avgChannel(channel);
    }
    TAG_EV_AVG_OUT& building = state->building;

    if (ticks == host_.LastAccumulatedTicks(channel, code))
        return true;
    AvgContribution add;
    add.code = code;
    add.ticks = ticks;
    if (!aux) {
        add.noiseSamples = record.Word(avg::NOISE_SAMPLES);
        add.noiseLevel = record.Word(avg::NOISE_LEVEL);
        add.events = record.Word(avg::EVENTS);
        add.lostEvents = record.Word(avg::LOST);
    } else {
        add.durationSum = record.Dword(aux::DURATION);
        add.amplitudeSum = record.Dword(aux::AMPLITUDE);
        add.riseTimeSum = record.Dword(aux::RISE);
        add.tigSum = record.Dword(aux::TIG);
        add.raiseMaxAmplitude = host_.MaxAmpOption();
        add.maxAmplitude = static_cast<std::int16_t>(record.Word(aux::MAX_AMPLITUDE));
    }
    add.energy = energyToAdd(channel, aux, sameSeconds, building);
    host_.Accumulate(channel, add);

    if (!aux) {
        const std::uint32_t samples = record.Word(avg::NOISE_SAMPLES);
        const std::uint32_t level = record.Word(avg::NOISE_LEVEL);
        host_.PushNoise(channel, samples == 0 ? 1 : level, gain, samples != 0 && level > 1);
    }

    if (!host_.DontWriteData() &&
        host_.LastAccumulatedTicks(channel, TAG_HW_AVG_AE) == host_.LastAccumulatedTicks(channel, TAG_HW_AVG_AUX)) {
        const TAG_EV_AVG_OUT done = building;
        building = TAG_EV_AVG_OUT{};
        host_.WriteRecord(&done, KIND_EV_AVG);
    }
    return true;
}

// ---- board records -------------------------------------------------------------------------

bool CAcqDecoder::onBoardRecord(const ParamRecord& record, std::uint8_t subKind)
{
    const std::uint16_t board = record.Board();
    const TAG_AETIME start = host_.IntervalStart();
    TAG_MODULE_STATE_OUT out{};
    out.sec = start.sec;
    out.usec = static_cast<std::uint32_t>(start.usec);
    out.board = board;
    out.subKind = subKind;
    out.boardName = static_cast<std::uint8_t>(host_.BoardName(board) & 0xFF);
    for (int i = 0; i < 6; ++i)
        out.value[i] = record.Dword(board::VALUES + 4 * i);

    // Two slots per board with service data: the service record, then the board state. A
    // board the service table was not sized for has no slot.
    const std::uint32_t order = host_.ModuleOrder(board);
    if (order < host_.ServiceBoards())
        host_.StoreServiceSlot(2 * order + (subKind == MODULE_STATE_BOARD ? 1 : 0), out);
    if (!host_.DontWriteData() && host_.ServiceSwitch())
        host_.WriteRecord(&out, KIND_MODULE_STATE);
    return true;
}

bool CAcqDecoder::OnServiceRecord(const ParamRecord& record)
{
    if (host_.GetSystemState() == kStopped)
        return false;
    return onBoardRecord(record, MODULE_STATE_SERVICE);
}

bool CAcqDecoder::OnModuleState(const ParamRecord& record)
{
    if (host_.GetSystemState() == kStopped)
        return false;
    onBoardRecord(record, MODULE_STATE_BOARD);

    const std::uint16_t board = record.Board();
    const std::uint32_t deadMask = record.Dword(board::DEAD_MASK);
    const std::uint32_t modules = host_.BoardChannels(board);
    for (std::uint32_t i = 0; i < modules && i < 32; ++i) {
        std::uint32_t channel = 0;
        const std::uint32_t deviceId = std::uint32_t{board} << 16 | (i + 1);
        if (!mapChannel(deviceId, &channel))
            break;
        if ((deadMask >> i & 1u) != 0 && host_.IsChannelActive(channel))
            host_.OnModuleDead(channel);
    }
    return true;
}

bool CAcqDecoder::OnRadioPlan(const ParamRecord& record)
{
    std::uint16_t entries[2][5];
    for (int e = 0; e < 2; ++e)
        for (int w = 0; w < 5; ++w)
            entries[e][w] = record.Word(radio::ENTRIES[e] + 2 * w);
    host_.UpdateRadioStatus(entries);
    if (host_.GetSystemState() == kStopped)
        return false;

    const TAG_AETIME start = host_.IntervalStart();
    for (const auto& entry : entries) {
        const std::uint16_t w = entry[0];
        if (w == 0)
            continue;
        const std::int32_t radioNumber = (w >> 12) * 2 + 1;
        std::uint32_t channel = 0;
        if (!host_.FindRadioModule(radioNumber, &channel) || channel >= host_.ChannelCount())
            continue;
        const std::uint16_t values[5] = {static_cast<std::uint16_t>(w & 0x0FFF), entry[1], entry[2], entry[3],
                                         entry[4]};
        host_.SetRadioValues(channel, values);
        if (!host_.DontWriteData() && host_.ServiceSwitch()) {
            TAG_RADIO_PLAN_OUT out{};
            out.sec = start.sec;
            out.usec = static_cast<std::uint32_t>(start.usec);
            out.channel = static_cast<std::uint16_t>(channel);
            out.word1 = values[0];
            out.value[0] = std::uint32_t{entry[1]} | std::uint32_t{entry[2]} << 16;
            out.value[1] = std::uint32_t{entry[3]} | std::uint32_t{entry[4]} << 16;
            host_.WriteRecord(&out, KIND_RADIO_PLAN);
        }
    }
    return true;
}
