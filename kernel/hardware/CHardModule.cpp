/*
 * Holds the settings records of one channel and turns them into device commands. Settings come in
 * through SetDefaults, LoadRecords, SetRecords or the single setters; SetChangeFlags marks what
 * differs from an older record, and ApplySettings sends either everything or just the marked
 * groups. The commands use the current record, which Cur() yields, and go through the device of
 * the owning hardware object. Setters such as SetGain change the record only, so a send must
 * follow. The filter tables are the one part reached through atomic access, because another thread
 * may rewrite them.
 */
#include "kernel/hardware/CHardModule.h"

#include "common/RoundToInt.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// DefaultColour picks from these by channel index and starts again at the top after 80 channels.
constexpr std::uint32_t kColours[80] = {
    0x96C8FF, 0x00A0FF, 0x0000FF, 0x0000C0, 0xFFFF00, 0xC0D000, 0x809000, 0x506000, 0xFFB0FF, 0xD000D0,
    0xA000A0, 0x700080, 0xA0FFFF, 0x00D0D0, 0x009090, 0x006060, 0xFFC080, 0xFF8000, 0xB06000, 0x804800,
    0xC080FF, 0x8000FF, 0x6000D0, 0x400080, 0x00FF00, 0x00D000, 0x00A000, 0x007000, 0xFFA0D0, 0xFF60B0,
    0xC02090, 0x900060, 0x70FF00, 0x90D000, 0xB0A000, 0xC07000, 0x70FFC0, 0x90D0B0, 0xB0A090, 0xC07070,
    0x82B4FF, 0x0082FF, 0x1E1EFF, 0x1E1EC0, 0xEBEB00, 0xA2B200, 0x627200, 0x324200, 0xE192FF, 0xB21ED0,
    0x821EA0, 0x521E80, 0x82E1FF, 0x1EB2D0, 0x1E7290, 0x1E4260, 0xE1A280, 0xE16200, 0x924200, 0x622A00,
    0xA262FF, 0x621EFF, 0x421ED0, 0x221E80, 0x1EE100, 0x1EB200, 0x1E8200, 0x1E5200, 0xE182D0, 0xE142B0,
    0xA20090, 0x721E60, 0x52E100, 0x72B200, 0x928200, 0xA25200, 0x52E1C0, 0x72B2B0, 0x928290, 0xA25270,
};

// The threshold every channel starts with: 46.06 dB, stored as this exact single value.
constexpr float kDefaultThresholdDb = 46.06f;

// Values that depend on the board kind in a channel's default record.
struct RecordDefaults {
    std::uint16_t gain;
    float adcStep;
    std::uint32_t rate;
    std::uint32_t lengthUs;
    std::uint32_t adcRange;
    std::uint32_t bufferSize;
};

// In each row rate times length gives the 1000 samples that defaultRecord sets: 5000 kHz for 200
// us, 2000 kHz for 500 us and 1000 kHz for 1000 us. A change to one number needs the other changed
// with it.
RecordDefaults recordDefaultsFor(std::uint16_t kind)
{
    if (kind == 2)
        return {34, 61.03515625f, 5000, 200, 65536, 5000};
    if (kind >= 3 && kind <= 5)
        return {26, 61.03515625f, 2000, 500, 65536, 4000};
    return {34, 305.17578125f, 1000, 1000, 16384, 2000};
}

CHardModule::Limits limitsFor(std::uint16_t kind)
{
    // Column 0 is kind 2, column 1 is kind 3, and column 2 takes the rest, including kinds 0 and
    // 1.
    const int column = kind == 2 ? 0 : kind == 3 ? 1 : 2;
    auto pick = [column](std::int32_t a, std::int32_t b, std::int32_t c) {
        return column == 0 ? a : column == 1 ? b : c;
    };
    CHardModule::Limits l{};
    l.adcRange = static_cast<std::uint32_t>(pick(65536, 65536, 16384));
    l.adcClock = static_cast<std::uint32_t>(pick(4000000, 4000000, 5000000));
    l.thresholdMin = 1;
    l.thresholdMax = pick(32767, 32767, 8191);
    l.capability1 = 1;
    l.gainMin = pick(-14, 20, 20);
    l.gainMax = pick(26, 60, 60);
    l.capability2[0] = l.capability2[1] = 1;
    l.highPassCount = 4;
    l.lowPassCount = 4;
    const std::int32_t hp[4] = {30, 50, 100, 150};
    const std::int32_t lp[4] = {500, 350, 250, 100};
    std::copy(hp, hp + 4, l.highPass);
    std::copy(lp, lp + 4, l.lowPass);
    for (int i = 0; i < 4; ++i) {
        // The array holds four pairs, each a minimum followed by a maximum.
        l.timeLimits[2 * i] = 1;
        l.timeLimits[2 * i + 1] = 65535;
    }
    const std::int32_t osc[8] = {1000, pick(5000, 4000, 2000), pick(5000, 2000, 25), pick(5000, 2000, 1000),
                                 0, 5, 0, pick(5000, 4000, 2000)};
    std::copy(osc, osc + 8, l.oscLimits);
    l.calibrator = {1, 5, 63, 875, 1024, 4096, 40};
    const std::int32_t caps[8] = {1, 50, 0, 0, 1, 1, 4096, 5000};
    std::copy(caps, caps + 8, l.capability3);
    return l;
}

// A filter table entry, which the data thread may rewrite while another thread reads it.
std::int32_t loadEntry(const std::int32_t& entry)
{
    // Relaxed order is enough because each entry stands alone: a reader gets a whole old or new
    // value, but two entries read in a row may come from different updates. The const_cast is
    // there because the atomic reference is made on a non-const integer.
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(entry)).load(std::memory_order_relaxed);
}

void storeEntry(std::int32_t& entry, std::int32_t value)
{
    std::atomic_ref<std::int32_t>(entry).store(value, std::memory_order_relaxed);
}

// Position of a frequency in a filter table, or -1.
int positionIn(const std::int32_t* table, std::uint32_t count, std::int32_t value)
{
    // The count is capped at 10 whatever the caller passes, which bounds the search even if a
    // table's count were larger.
    for (std::uint32_t i = 0; i < count && i < 10; ++i)
        if (loadEntry(table[i]) == value)
            return static_cast<int>(i);
    return -1;
}

bool bytesDiffer(const TAG_CHANNEL_CFG& a, const TAG_CHANNEL_CFG& b, std::size_t from, std::size_t to)
{
    const auto* pa = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(&b);
    // Both ends are included, hence the + 1: from 4 to 75 compares 72 bytes. Padding bytes are
    // compared too, which is one reason for records to start out zeroed.
    return std::memcmp(pa + from, pb + from, to - from + 1) != 0;
}

// A copy with every change flag cleared, so that comparisons see only settings.
TAG_CHANNEL_CFG withoutFlags(const TAG_CHANNEL_CFG& record)
{
    TAG_CHANNEL_CFG r = record;
    r.changedHead = r.changedMain = r.changedEnabled = r.changedTime = 0;
    r.osc[0].changed = r.osc[1].changed = 0;
    r.calibr.changed = r.calibr.onChanged = 0;
    for (auto& p : r.param)
        p.changed = 0;
    return r;
}

} // namespace

// There is at least one record even for a count of 0, and a current position out of range becomes
// 0, so Cur() and First() have a record to refer to. The limits depend on the kind given here and
// are not worked out again when records are loaded later.
CHardModule::CHardModule(COrvaneHard* hard, std::int32_t index, std::uint32_t recordCount, std::uint32_t current,
                         std::optional<std::uint32_t> deviceId, std::uint32_t boardName, std::uint16_t kind,
                         std::uint16_t flags)
    : m_hard(hard), m_index(index), m_deviceIdGiven(deviceId.has_value()),
      m_current(current < std::max<std::uint32_t>(recordCount, 1) ? current : 0),
      m_records(std::max<std::uint32_t>(recordCount, 1)), m_limits(limitsFor(kind))
{
    std::memset(m_records.data(), 0, m_records.size() * sizeof(TAG_CHANNEL_CFG));
    for (TAG_CHANNEL_CFG& r : m_records) {
        if (deviceId) {
            // The identifier carries the module number in its lower half and the board address in
            // its upper half: 0x00020003 is module 3 on board 2.
            r.moduleNumber = static_cast<std::uint16_t>(*deviceId & 0xFFFF);
            r.boardAddress = static_cast<std::uint16_t>(*deviceId >> 16);
        }
        r.boardName = boardName;
        r.boardKind = kind;
        r.boardFlags = flags;
        r.radioNumber = 0;
    }
    // Bit 0 of the flags marks a board whose filters come as banks; other boards are set by
    // position in the filter tables.
    if ((flags & 1) && m_hard)
        m_filterBank = m_hard->GetDefaultFilterBank(kind);
}

std::shared_ptr<CHardModule> CHardModule::Clone() const
{
    // The records and limits are copied, while the hardware pointer is shared, so commands from
    // the clone reach the same device.
    return std::make_shared<CHardModule>(*this);
}

TAG_CHANNEL_CFG* CHardModule::Record(std::uint32_t n)
{
    return n < m_records.size() ? &m_records[n] : nullptr;
}

const TAG_CHANNEL_CFG* CHardModule::Record(std::uint32_t n) const
{
    return n < m_records.size() ? &m_records[n] : nullptr;
}

IDeviceApi& CHardModule::dev() const
{
    // Needs a hardware object: the pointer is not checked here, although several methods accept a
    // null one for work that sends nothing.
    return m_hard->Device();
}

std::uint32_t CHardModule::DefaultOscRate(std::uint16_t kind)
{
    return recordDefaultsFor(kind).rate;
}

std::uint32_t CHardModule::DefaultColour(std::int32_t index)
{
    const std::int32_t i = index < 0 ? 0 : index;
    // The index is clamped first, since a negative operand would give a negative remainder.
    // Channel 82 gets entry 2.
    return kColours[i % 80];
}

void CHardModule::SetIndex(std::int32_t index)
{
    m_index = index;
    // The index is repeated in each record and in both of its oscillogram blocks, so all three
    // places have to change together.
    for (TAG_CHANNEL_CFG& r : m_records) {
        r.channel = index;
        r.osc[0].channel = index;
        r.osc[1].channel = index;
    }
}

// Only the identity of the module (numbers, board name, kind, flags and firmware) survives from
// the old record; the other settings are replaced.
void CHardModule::defaultRecord(TAG_CHANNEL_CFG& r) const
{
    // Start from zero: every byte of a default record is then defined, also those the
    // field list does not name.
    TAG_CHANNEL_CFG fresh{};
    fresh.moduleNumber = r.moduleNumber;
    fresh.boardAddress = r.boardAddress;
    fresh.boardName = r.boardName;
    fresh.radioNumber = r.radioNumber;
    fresh.boardKind = r.boardKind;
    fresh.boardFlags = r.boardFlags;
    fresh.firmware = r.firmware;

    const RecordDefaults k = recordDefaultsFor(r.boardKind);
    // Without a hardware object eight groups are assumed.
    const int groups = m_hard ? m_hard->OscGroupCount() : 8;

    fresh.channel = m_index;
    fresh.colour = DefaultColour(m_index);
    fresh.thresholdDb = kDefaultThresholdDb;
    fresh.zeroShift = 0;
    fresh.enabled = 1;
    fresh.shown = 1;
    fresh.threshold = 33;
    fresh.highPass = 30;
    fresh.lowPass = 500;
    fresh.preGain = k.gain;
    fresh.gain = k.gain;
    fresh.adcStep = k.adcStep;
    fresh.sceto = 500;
    fresh.rtto = 500;
    fresh.deadTime = 32;
    fresh.maxDuration = 32000;

    for (int n = 0; n < 2; ++n) {
        TAG_SDO_WAVE& w = fresh.osc[n];
        w.channel = m_index;
        w.input = n;
        w.enabled = 0;
        w.color = fresh.colour;
        w.useChannelColor = 1;
        w.recorded = 0;
        // Groups count from 1 and are dealt out in turn: with 8 groups, channel 10 gets 10 % 8 + 1
        // = 3. Both inputs of a channel start in the same group.
        w.group = (m_index < 0 ? 0 : m_index) % groups + 1;
        w.rateKHz = k.rate;
        w.maxRateKHz = k.rate;
        w.samples = 1000;
        w.durationUs = k.lengthUs;
        w.preTrigger = 100;
        w.sync = 0;
        w.thresholdFollows = 1;
        w.thresholdDb = kDefaultThresholdDb;
        w.thresholdAdc = 33;
        w.adcRange = k.adcRange;
        w.bufferSize = k.bufferSize;
    }

    fresh.calibr.on = 0;
    fresh.calibr.stepNumerator = 40;
    fresh.calibr.stepFactor = 0.004f;
    fresh.calibr.amplitude = 10;
    fresh.calibr.code = 63;
    fresh.calibr.periodDivisor = 1;

    for (int p = 0; p < 4; ++p) {
        TAG_PARAM_CFG& in = fresh.param[p];
        in.enabled = 0;
        in.gain = 1.0f;
        in.voltsPerAdc = 0.001220703125f;
        in.rateCode = 5;
        in.rateWord2 = 0;
        in.k1 = p < 3 ? 1.563 : 0.02;
        in.k2 = p < 3 ? -3200.0 : 0.0;
        in.scaleMin = -20000;
        in.scaleMax = 20000;
    }
    r = fresh;
}

void CHardModule::SetDefaults()
{
    for (TAG_CHANNEL_CFG& r : m_records) {
        defaultRecord(r);
        // The microvolt scale is derived, not a setting; a fresh record carries the right one.
        const double p = std::pow(10.0, r.gain * 0.05);
        // Worked out per record, because ScaleAtGain would take the step from the current record
        // only. A gain of 34 dB is a factor of about 50.1, so a step of 305.18 gives about 6.09
        // per unit.
        const double scale = p == 0.0 ? 1.0 : r.adcStep / p;
        r.osc[0].mkvPerUnit = scale;
        r.osc[1].mkvPerUnit = scale;
    }
    const TAG_CHANNEL_CFG& cur = Cur();
    if ((cur.boardFlags & 1) && m_hard) {
        m_filterBank = m_hard->GetDefaultFilterBank(cur.boardKind);
        // Bank 0 means that there is none, and nothing is sent.
        if (m_filterBank != 0)
            dev().Pelkor_SetFilterBank(DeviceIdOf(cur), static_cast<std::int32_t>(m_filterBank));
    }
}

void CHardModule::LoadRecords(const std::uint8_t* records, std::uint32_t boardName, std::uint16_t kind,
                              std::uint16_t flags, bool lookUpBank)
{
    // The copy below overwrites the whole record, so the module's own numbers are saved first.
    // They are put back only if the constructor was given a device identifier; otherwise the
    // numbers in the loaded data hold.
    const std::uint16_t ownModule = m_records.front().moduleNumber;
    const std::uint16_t ownAddress = m_records.front().boardAddress;
    // The source must hold as many records as this module has, since no length comes with the
    // pointer.
    std::memcpy(m_records.data(), records, m_records.size() * sizeof(TAG_CHANNEL_CFG));
    for (TAG_CHANNEL_CFG& r : m_records) {
        if (m_deviceIdGiven) {
            r.moduleNumber = ownModule;
            r.boardAddress = ownAddress;
        }
        r.osc[1].channel = m_index;
        r.osc[0].channel = m_index;
        r.channel = m_index;
        // The address stands in for a missing name, but a name given by the caller overrides both,
        // so the order of these two checks matters.
        if (r.boardName == 0)
            r.boardName = r.boardAddress;
        if (boardName != 0)
            r.boardName = boardName;
        if (kind != 0)
            r.boardKind = kind;
        // Only the lower 16 bits are kept. With several records the last non-zero value wins, and
        // if they are all zero the earlier firmware number stays.
        if (r.firmware != 0)
            m_firmware = static_cast<std::uint32_t>(static_cast<std::uint16_t>(r.firmware));
        r.boardFlags = flags;
    }
    if ((flags & 1) && lookUpBank && m_hard) {
        // The search uses the current record, so it has to come after the loop has corrected that
        // record. The device is told only when a bank is found.
        if (m_hard->FindFilterBank(&m_filterBank, Cur(), false))
            dev().Pelkor_SetFilterBank(DeviceId(), static_cast<std::int32_t>(m_filterBank));
    }
    m_recordsLoaded = true;
}

int CHardModule::SetRecords(std::uint32_t current, std::uint32_t count, const TAG_CHANNEL_CFG* records)
{
    // Without records the call only selects the current one and returns 0; a real replacement
    // returns 1. A position out of range selects record 0 in both cases.
    if (count == 0 || !records) {
        m_current = current < m_records.size() ? current : 0;
        return 0;
    }
    m_records.assign(records, records + count);
    m_current = current < count ? current : 0;
    return 1;
}

bool CHardModule::SameModule(const CHardModule& other) const
{
    return Cur().boardName == other.Cur().boardName && Cur().boardKind == other.Cur().boardKind &&
           First().moduleNumber == other.First().moduleNumber;
}

std::int32_t CHardModule::oscThreshold(const TAG_CHANNEL_CFG& r, int input) const
{
    return r.osc[input].thresholdFollows ? r.threshold : r.osc[input].thresholdAdc;
}

void CHardModule::sendOscSettings(std::uint32_t d, int n)
{
    const TAG_CHANNEL_CFG& r = Cur();
    const TAG_SDO_WAVE& w = r.osc[n];
    // Inputs count from 0 in the record and from 1 on the device.
    const std::int32_t number = w.input + 1;
    const std::uint32_t maxRate = w.maxRateKHz == 0 ? 1000 : w.maxRateKHz;
    // A rate of 0 from a damaged record must not divide by zero.
    const std::uint32_t rate = w.rateKHz == 0 ? maxRate : w.rateKHz;
    dev().Pelkor_SetOThresh(d, number, oscThreshold(r, n));
    dev().Pelkor_SetOSize(d, number, static_cast<std::int32_t>(w.samples));
    // The device takes a divisor of the top rate, not a rate: 5000 over 1250 sends 4. The division
    // is whole, so 5000 over 2000 sends 2. SetOscInput raises the top rate to at least the chosen
    // one, which keeps this from falling to 0.
    dev().Pelkor_SetOScale(d, number, static_cast<std::int32_t>(maxRate / rate));
    dev().Pelkor_SetOPre(d, number, w.preTriggerOff ? 0 : w.preTrigger);
    dev().Pelkor_SetOSync(d, number, 2 * w.sync);
}

void CHardModule::sendParamSettings(std::uint32_t key, int n)
{
    const TAG_PARAM_CFG& p = Cur().param[n];
    const std::uint32_t code = p.rateCode == 0 ? 5u : p.rateCode;
    // The code fills the lower 16 bits and the second word the upper ones: code 5 with word 2
    // gives 0x00020005.
    const std::uint32_t speed = code | (static_cast<std::uint32_t>(p.rateWord2) << 16);
    dev().Pelkor_SetPGain(key, n + 1, RoundToInt(p.gain));
    dev().Pelkor_SetPSpeed(key, n + 1, static_cast<std::int32_t>(speed));
}

// Works in a fixed order: stop what changed, send the settings, then start again. With full set,
// the change flags no longer limit what is sent. The flags are read here but not cleared, so the
// same record applied twice sends the same groups twice.
void CHardModule::ApplySettings(bool full, bool thresholdOnly, bool oscRecording, bool paused)
{
    const TAG_CHANNEL_CFG& r = Cur();
    const std::uint32_t d = DeviceIdOf(r);
    const std::uint32_t board = d & 0xFFFF0000u;
    // Kinds 0 and 1 have a calibrator and four parametric inputs of their own; on the other kinds
    // the parametric inputs belong to the board.
    const bool module = r.boardKind < 2;

    if (thresholdOnly) {
        dev().Pelkor_SetThresh(d, r.threshold);
        // Running capture is halted while the thresholds change and resumed afterwards; without a
        // recording it is left alone.
        if (oscRecording)
            StopOsc();
        for (int n = 0; n < 2; ++n)
            dev().Pelkor_SetOThresh(d, r.osc[n].input + 1, oscThreshold(r, n));
        if (oscRecording)
            StartOsc();
        return;
    }

    bool skipTime = false;
    if (!full) {
        if (r.calibr.onChanged && !r.calibr.on)
            StopCalibrator();
        if (r.changedEnabled && !r.enabled && !paused)
            dev().Pelkor_Stop(d);
        if (r.param[0].changed)
            StopParam();
        // The four time settings are skipped only in a partial send whose time group is unchanged.
        skipTime = !r.changedTime;
    }
    if (!skipTime) {
        dev().Pelkor_SetMaxDur(d, r.maxDuration, 0);
        dev().Pelkor_SetSCETO(d, r.sceto, 0);
        dev().Pelkor_SetRTTO(d, r.rtto, 0);
        dev().Pelkor_SetDead(d, r.deadTime, 0);
    }
    // The zero shift has its own flag in the object, not in the record, and it is cleared as soon
    // as the value is sent.
    if (!module && (full || m_zeroShiftChanged)) {
        dev().Pelkor_SetZero(d, r.zeroShift);
        m_zeroShiftChanged = false;
    }
    for (int n = 0; n < 2; ++n) {
        if (full || r.osc[n].changed)
            sendOscSettings(d, n);
        else if (r.changedMain && r.osc[n].thresholdFollows)
            dev().Pelkor_SetOThresh(d, r.osc[n].input + 1, r.threshold);
    }
    if (module && (full || r.calibr.changed)) {
        dev().Pelkor_SetCAmp(d, r.calibr.code);
        // A divisor of 0 from a damaged record is taken as 1.
        dev().Pelkor_SetCSpeed(d, 5 / (r.calibr.periodDivisor == 0 ? 1 : r.calibr.periodDivisor));
    }
    if (module) {
        for (int n = 0; n < 4; ++n)
            if (full || r.param[n].changed)
                sendParamSettings(d, n);
    } else if (r.moduleNumber == 1) {
        for (int n = 0; n < 2; ++n)
            if (full || r.param[n].changed)
                sendParamSettings(board, n);
    }
    if (full || r.changedMain) {
        if (!(r.boardFlags & 1)) {
            // The device takes a position in the filter table, not a frequency: with the starting
            // table, 50 sends 1. A cut-off that is not in the table sends nothing and leaves the
            // device's filter as it was.
            const int hp = positionIn(m_limits.highPass, m_limits.highPassCount, r.highPass);
            if (hp >= 0)
                dev().Pelkor_SetHPF(d, hp);
            const int lp = positionIn(m_limits.lowPass, m_limits.lowPassCount, r.lowPass);
            if (lp >= 0)
                dev().Pelkor_SetLPF(d, lp);
        }
        SendGain();
        dev().Pelkor_SetThresh(d, r.threshold);
    }
    if (full || r.param[0].changed)
        StartParam();
    // Acquisition starts only after the settings above are sent. On a full send a pause holds the
    // start back.
    if ((r.changedEnabled || (full && !paused)) && r.enabled)
        dev().Pelkor_Start(d);
    if (module && (r.calibr.changed || full) && r.calibr.on)
        dev().Pelkor_CStart(d);
}

void CHardModule::ApplyOscThresholds(bool thresholdOnly, bool oscRecording)
{
    const TAG_CHANNEL_CFG& r = Cur();
    const std::uint32_t d = DeviceIdOf(r);
    if (oscRecording)
        StopOsc();
    for (int n = 0; n < 2; ++n) {
        if (!thresholdOnly) {
            sendOscSettings(d, n);
            continue;
        }
        // The channel threshold is sent only along with an input that follows it. If both inputs
        // have thresholds of their own, the threshold-only path leaves the channel's threshold
        // alone, unlike the one in ApplySettings.
        if (r.osc[n].thresholdFollows) {
            dev().Pelkor_SetThresh(d, r.threshold);
            dev().Pelkor_SetOThresh(d, r.osc[n].input + 1, r.threshold);
        } else {
            dev().Pelkor_SetOThresh(d, r.osc[n].input + 1, r.osc[n].thresholdAdc);
        }
    }
    if (oscRecording)
        StartOsc();
}

void CHardModule::ApplyFilterBank()
{
    TAG_CHANNEL_CFG& r = Cur();
    if (!(r.boardFlags & 1) || !m_hard)
        return;
    if (m_hard->FindFilterBank(&m_filterBank, r, false)) {
        dev().Pelkor_SetFilterBank(DeviceIdOf(r), static_cast<std::int32_t>(m_filterBank));
        return;
    }
    // No bank fits the wanted settings, so the record is brought into line with the bank still
    // selected: cut-offs and sampling rates are overwritten with that entry's values.
    const auto entry = m_hard->FilterEntryBySlot(m_filterBank);
    if (!entry)
        return;
    r.highPass = static_cast<std::int32_t>(entry->lowCut);
    r.lowPass = static_cast<std::int32_t>(entry->highCut);
    r.osc[1].rateKHz = entry->adcFrequency;
    r.osc[0].rateKHz = entry->adcFrequency;
    for (TAG_SDO_WAVE& w : r.osc)
        if (w.rateKHz != 0)
            w.durationUs = w.samples * 1000 / w.rateKHz;
}

void CHardModule::StartOsc()
{
    const TAG_CHANNEL_CFG& r = Cur();
    for (const TAG_SDO_WAVE& w : r.osc)
        if (w.enabled)
            dev().Pelkor_OStartEx(DeviceIdOf(r), w.input + 1);
}

void CHardModule::StopOsc()
{
    const TAG_CHANNEL_CFG& r = Cur();
    for (const TAG_SDO_WAVE& w : r.osc)
        if (w.enabled)
            dev().Pelkor_OStopEx(DeviceIdOf(r), w.input + 1);
}

void CHardModule::SetAllOscCapture(IDeviceApi& device, bool on)
{
    if (on)
        device.Pelkor_OStartEx(0, 0);
    else
        device.Pelkor_OStopEx(0, 0);
}

void CHardModule::StartParam()
{
    const TAG_CHANNEL_CFG& r = Cur();
    const std::uint32_t d = DeviceIdOf(r);
    if (r.boardKind < 2) {
        for (int n = 0; n < 4; ++n)
            if (r.param[n].enabled)
                dev().Pelkor_PStart(d, n + 1);
        return;
    }
    // As in ApplySettings, only module 1 acts for the board's two inputs, and the lower half of
    // the identifier is cleared to address the board.
    if (r.moduleNumber != 1)
        return;
    for (int n = 0; n < 2; ++n)
        if (r.param[n].enabled)
            dev().Pelkor_PStart(d & 0xFFFF0000u, n + 1);
}

void CHardModule::StopParam()
{
    const TAG_CHANNEL_CFG& r = Cur();
    const std::uint32_t d = DeviceIdOf(r);
    if (r.boardKind >= 2 && r.moduleNumber == 1)
        dev().Pelkor_PStop(d & 0xFFFF0000u, 0);
    else
        dev().Pelkor_PStop(d, 0);
}

void CHardModule::SendGain()
{
    const TAG_CHANNEL_CFG& r = Cur();
    // On kinds from 2 up the preamplifier's share is taken out and 34 added: the default of kind
    // 3, with gain and preGain both 26, sends 34, and raising the gain to 30 sends 38.
    const std::int32_t value = r.boardKind < 2 ? r.gain : r.gain - r.preGain + 34;
    dev().Pelkor_SetGain(DeviceIdOf(r), value);
}

void CHardModule::StopCalibrator()
{
    const TAG_CHANNEL_CFG& r = Cur();
    // The record must already say "off" when this is called; otherwise the call does nothing.
    if (r.calibr.on)
        return;
    dev().Pelkor_CStop(DeviceIdOf(r));
    // Capture of the enabled inputs is stopped and started again once the calibrator has been
    // stopped.
    StopOsc();
    StartOsc();
}

int CHardModule::SetGain(std::int32_t gain)
{
    // Returns 0 for an unchanged gain, so a caller can tell whether a send is needed. The
    // microvolt scale depends on the gain and is renewed along with it.
    if (Cur().gain == gain)
        return 0;
    Cur().gain = gain;
    UpdateScale();
    return 1;
}

double CHardModule::ScaleAtGain(std::int32_t gain) const
{
    // The gain is in decibels of amplitude, so 20 dB divides the step by 10. The check for 0
    // guards against a gain so low that the power underflows.
    const double power = std::pow(10.0, gain * 0.05);
    return power == 0.0 ? 1.0 : Cur().adcStep / power;
}

void CHardModule::UpdateScale()
{
    const double scale = ScaleAtGain(Cur().gain);
    Cur().osc[0].mkvPerUnit = scale;
    Cur().osc[1].mkvPerUnit = scale;
}

void CHardModule::SetOscThreshold(std::uint32_t input, std::int32_t value, std::uint32_t din)
{
    if (input > 1)
        return;
    TAG_CHANNEL_CFG& r = Cur();
    double dB = 0.0;
    // The level is referred to the input by taking off the gain. With a step of 305.17578125, a
    // din of 1000, a value of 33 and a gain of 34, the ratio is about 10071, or 80.06 dB, which
    // leaves the default 46.06 dB.
    const double ratio = din == 0 ? 0.0 : static_cast<double>(r.adcStep) / din * value * 1000.0;
    // A Din or step of 0 (damaged settings) gives 0 dB rather than an infinity.
    if (value != 0 && ratio > 0.0 && std::isfinite(ratio))
        dB = 20.0 * std::log10(ratio) - r.gain;
    // Setting a following input moves the channel's own threshold, and with it the other input if
    // that one follows too.
    if (r.osc[input].thresholdFollows) {
        r.threshold = value;
        r.thresholdDb = static_cast<float>(dB);
    } else {
        r.osc[input].thresholdAdc = value;
        r.osc[input].thresholdDb = static_cast<float>(dB);
    }
}

int CHardModule::CountOsc(std::int32_t group) const
{
    int count = 0;
    for (const TAG_SDO_WAVE& w : Cur().osc)
        if (w.enabled && w.group == group)
            ++count;
    return count;
}

void CHardModule::CopyOscInfo(std::int32_t group, std::vector<TAG_SDO_WAVE>& destination) const
{
    // Uses the same test as CountOsc, so it appends as many blocks as that method counts. Earlier
    // contents of the destination stay.
    for (const TAG_SDO_WAVE& w : Cur().osc)
        if (w.enabled && w.group == group)
            destination.push_back(w);
}

void CHardModule::GetOscColours(std::uint32_t out[2]) const
{
    const TAG_CHANNEL_CFG& r = Cur();
    for (int n = 0; n < 2; ++n)
        out[n] = r.osc[n].useChannelColor ? r.colour : r.osc[n].color;
}

void CHardModule::SetOscInput(std::uint32_t input, const TAG_SDO_WAVE& wave)
{
    if (input > 1)
        return;
    TAG_SDO_WAVE& w = Cur().osc[input];
    w = wave;
    // Keeps the top rate from falling below the chosen one, which the divisor in sendOscSettings
    // relies on.
    if (w.rateKHz > w.maxRateKHz)
        w.maxRateKHz = w.rateKHz;
}

std::int32_t CHardModule::GetPreGain() const
{
    const TAG_CHANNEL_CFG& r = Cur();
    if (r.boardKind == 2)
        return r.preGain - 34;
    if (r.boardKind >= 3 && r.boardKind <= 5)
        return r.preGain;
    return 0;
}

void CHardModule::SetChangeFlags(const TAG_CHANNEL_CFG& old, TAG_CHANNEL_CFG& fresh)
{
    // Flags left over from an earlier comparison lie inside the compared ranges and would count as
    // changed settings, so both sides are compared without them.
    const TAG_CHANNEL_CFG a = withoutFlags(old);
    const TAG_CHANNEL_CFG b = withoutFlags(fresh);
    // The numbers are byte offsets into TAG_CHANNEL_CFG, with both ends included. They have to be
    // adjusted whenever a field is added, moved or resized.
    fresh.changedHead = bytesDiffer(a, b, 4, 75);
    fresh.changedMain = bytesDiffer(a, b, 76, 175);
    fresh.changedTime = bytesDiffer(a, b, 176, 259);
    fresh.osc[0].changed = bytesDiffer(a, b, 264, 423);
    fresh.osc[1].changed = bytesDiffer(a, b, 424, 583);
    fresh.calibr.changed = bytesDiffer(a, b, 584, 675);
    fresh.calibr.onChanged = a.calibr.on != b.calibr.on;
    fresh.changedEnabled = a.enabled != b.enabled;
    for (int k = 0; k < 4; ++k) {
        // Each parametric block takes 104 bytes: for k = 3 the range runs from 992 to 1095.
        const std::size_t from = 680 + 104 * static_cast<std::size_t>(k);
        fresh.param[k].changed = bytesDiffer(a, b, from, from + 103);
    }
}

void CHardModule::ComputeTimeCorrection(const std::vector<std::shared_ptr<CHardModule>>& channels)
{
    const TAG_CHANNEL_CFG& me = Cur();
    // Counts channels on the same board that have a lower module number and the given firmware.
    // The result therefore depends on the whole channel list and has to be worked out again when
    // that list changes.
    auto lower = [&](std::uint32_t firmware) {
        int count = 0;
        for (const auto& other : channels) {
            if (!other)
                continue;
            const TAG_CHANNEL_CFG& o = other->Cur();
            if (o.boardAddress == me.boardAddress && o.moduleNumber < me.moduleNumber &&
                other->Firmware() == firmware)
                ++count;
        }
        return count;
    };
    switch (m_firmware) {
    case 20037:
        // Two matching modules below this one give 5 * 2 - 5 = 5; none gives -5.
        m_timeCorrection = static_cast<std::int16_t>(
            5 * (lower(20041) + lower(20411) + lower(20045) + lower(20451)) - 5);
        break;
    case 20041:
    case 20411:
        m_timeCorrection = static_cast<std::int16_t>(-5 * lower(20037));
        break;
    case 20045:
    case 20451:
        // One module with firmware 20037 below this one gives -5 - 80 = -85.
        m_timeCorrection = static_cast<std::int16_t>(-5 * lower(20037) - 80);
        break;
    // Other firmware numbers leave the correction as it stands.
    default:
        break;
    }
}

void CHardModule::SetFilterTableEntries(unsigned highPassIndex, std::uint16_t highPass, unsigned lowPassIndex,
                                        std::uint16_t lowPass)
{
    // An index beyond the table is ignored, and each half is checked separately, so one valid
    // entry is stored even if the other is not.
    if (highPassIndex < std::size(m_limits.highPass))
        storeEntry(m_limits.highPass[highPassIndex], highPass);
    if (lowPassIndex < std::size(m_limits.lowPass))
        storeEntry(m_limits.lowPass[lowPassIndex], lowPass);
}

std::int32_t CHardModule::HighPassAt(std::uint32_t position) const
{
    // The bound is the size of the array, not the count of filters in use; a position beyond it
    // gives 0.
    return position < std::size(m_limits.highPass) ? loadEntry(m_limits.highPass[position]) : 0;
}

std::int32_t CHardModule::LowPassAt(std::uint32_t position) const
{
    return position < std::size(m_limits.lowPass) ? loadEntry(m_limits.lowPass[position]) : 0;
}
