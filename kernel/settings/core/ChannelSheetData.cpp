/*
 * Converts thresholds between ADC units and dB, maps the shared selection to list rows, and
 * carries out the pages' edits on the channel records. Prepare() must run once records and
 * baseValue are set, because Valid() also asks for a dialog record and the references are computed
 * there. The edit methods write the record, recompute its dB value and set a changed flag.
 * SetThresholdAdc() also moves the dB reference, which SetGain() later reads to hold the threshold
 * steady.
 */
#include "kernel/settings/core/ChannelSheetData.h"

#include "kernel/settings/core/SettingsLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Fallback for a channel without a capability record: the ranges the pages use when there
// are no channels.
CHardModule::Limits defaultLimits()
{
    CHardModule::Limits l{};
    l.thresholdMin = 1;
    l.thresholdMax = 8191;
    l.gainMin = 20;
    l.gainMax = 60;
    l.oscLimits[0] = 1000;
    l.oscLimits[1] = 2000;
    l.oscLimits[2] = 25;
    l.oscLimits[3] = 1000;
    l.oscLimits[6] = 0;
    l.oscLimits[7] = 2000;
    return l;
}

} // namespace

void ChannelSheetData::Prepare()
{
    dialog.assign(records.size(), ChannelDialogRecord{});
    for (std::size_t i = 0; i < records.size(); ++i)
        dialog[i].thresholdRef = static_cast<float>(ThresholdDbOf(i));
    // Existing capability records are kept; only channels beyond the end of the list get the
    // defaults.
    limits.resize(records.size(), defaultLimits());
    channelNames.resize(records.size());
    storedTopChannel = 0;
    lastPaintedTop = -1;
    selectionChanged = true;
    StoreOscThresholdRefs();
}

const CHardModule::Limits& ChannelSheetData::LimitsOf(std::size_t channel) const
{
    // Built once and kept for the program's life, so the returned reference stays valid even for a
    // channel without limits.
    static const CHardModule::Limits fallback = defaultLimits();
    return channel < limits.size() ? limits[channel] : fallback;
}

double ChannelSheetData::CalcThreshdB(std::uint32_t adc, std::size_t channel) const
{
    if (!Valid(channel) || adc == 0)
        return 0;
    const TAG_CHANNEL_CFG& r = records[channel];
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // values.
    if (!(r.adcStep > 0) || !(baseValue > 0))
        return 0;
    // With adcStep and baseValue both 100, gain 40 and adc 10, this is 20 * log10(10000) - 40 = 40
    // dB.
    return 20.0 * std::log10((static_cast<double>(r.adcStep) / baseValue) * adc * 1000.0) - r.gain;
}

std::int32_t ChannelSheetData::CalcThreshADC(double dB, std::size_t channel) const
{
    if (!Valid(channel))
        return 0;
    const TAG_CHANNEL_CFG& r = records[channel];
    const CHardModule::Limits& l = LimitsOf(channel);
    auto clampToRange = [&l](double v) {
        // NaN would pass through min and max unchanged, and casting it to an integer is undefined.
        // An infinite value ends at thresholdMax.
        if (std::isnan(v))
            v = l.thresholdMin;
        v = std::min(v, static_cast<double>(l.thresholdMax));
        v = std::max(v, static_cast<double>(l.thresholdMin));
        return static_cast<std::int32_t>(v);
    };
    if (!(r.adcStep > 0) || !(baseValue > 0))
        return clampToRange(r.threshold);
    // The inverse of CalcThreshdB: 40 dB at gain 40 with adcStep equal to baseValue gives 10000 /
    // 1000 = 10 units.
    const double v = std::pow(10.0, (r.gain + dB) * 0.05) * baseValue / (static_cast<double>(r.adcStep) * 1000.0);
    // Values that do not fit 32 bits are clamped at once, before the casts below could overflow.
    if (!std::isfinite(v) || v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return clampToRange(v);
    const double low = std::floor(v);
    const double high = std::ceil(v);
    const double lowDb = CalcThreshdB(static_cast<std::uint32_t>(low), channel);
    const double highDb = CalcThreshdB(static_cast<std::uint32_t>(high), channel);
    // Both neighbours are converted back and compared in dB, not in ADC units. This also absorbs
    // rounding: a result of 9.9999 still ends at 10. The strict comparison gives a tie to the
    // lower one.
    const double chosen = std::abs(highDb - dB) < std::abs(lowDb - dB) ? high : low;
    return clampToRange(chosen);
}

bool ChannelSheetData::HardwareEditable() const
{
    return newConfig || (powerOn && !dataFileShown && !waveFileShown);
}

void ChannelSheetData::SaveSelection(const std::vector<int>& rowChannels, const std::vector<bool>& rowSelected,
                                     int topRow)
{
    // Only channels that have a row here are updated. A list showing channels 0 and 4 leaves the
    // flags of all others alone, so a partial list does not clear a selection made elsewhere.
    for (std::size_t row = 0; row < rowChannels.size() && row < rowSelected.size(); ++row) {
        const int ch = rowChannels[row];
        if (ch < 0 || static_cast<std::size_t>(ch) >= dialog.size())
            continue;
        const std::int32_t flag = rowSelected[row] ? 1 : 0;
        if (dialog[ch].selected != flag) {
            dialog[ch].selected = flag;
            selectionChanged = true;
        }
    }
    if (topRow >= 0 && static_cast<std::size_t>(topRow) < rowChannels.size()) {
        const std::int32_t top = rowChannels[topRow];
        // selectionChanged is raised only by a real difference and is not cleared here.
        if (top != storedTopChannel) {
            storedTopChannel = top;
            selectionChanged = true;
        }
    }
}

std::vector<bool> ChannelSheetData::SelectedRows(const std::vector<int>& rowChannels) const
{
    std::vector<bool> rows(rowChannels.size(), false);
    for (std::size_t row = 0; row < rowChannels.size(); ++row) {
        const int ch = rowChannels[row];
        rows[row] = ch >= 0 && static_cast<std::size_t>(ch) < dialog.size() && dialog[ch].selected != 0;
    }
    return rows;
}

int ChannelSheetData::StoredTopRow(const std::vector<int>& rowChannels) const
{
    // Relies on rowChannels being in ascending order. For rows {0, 4, 8} a stored channel 3 gives
    // row 1, and 9 lies past the end and gives the last row, 2.
    for (std::size_t row = 0; row < rowChannels.size(); ++row) {
        if (rowChannels[row] >= storedTopChannel)
            return static_cast<int>(row);
    }
    return rowChannels.empty() ? 0 : static_cast<int>(rowChannels.size()) - 1;
}

std::vector<int> ChannelSheetData::SelectedChannels() const
{
    std::vector<int> out;
    for (std::size_t i = 0; i < dialog.size() && i < records.size(); ++i) {
        if (dialog[i].selected)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

bool ChannelSheetData::CarriesParametric(const TAG_CHANNEL_CFG& record)
{
    return record.boardKind < 2 || record.moduleNumber == 1;
}

std::vector<int> ChannelSheetData::ParametricChannels() const
{
    std::vector<int> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (CarriesParametric(records[i]))
            out.push_back(static_cast<int>(i));
    }
    return out;
}

// Makes the present thresholds the dB values that later gain changes hold. Call it after
// thresholds were changed other than through SetThresholdAdc().
void ChannelSheetData::StoreThresholdRefs()
{
    for (std::size_t i = 0; i < records.size() && i < dialog.size(); ++i)
        dialog[i].thresholdRef = static_cast<float>(ThresholdDbOf(i));
}

void ChannelSheetData::StoreOscThresholdRefs()
{
    for (std::size_t i = 0; i < records.size() && i < dialog.size(); ++i) {
        dialog[i].oscThresholdRef[0] = static_cast<float>(OscThresholdDbOf(i, 0));
        dialog[i].oscThresholdRef[1] = static_cast<float>(OscThresholdDbOf(i, 1));
    }
}

std::int32_t ChannelSheetData::ShownGain(std::size_t channel) const
{
    if (!Valid(channel))
        return 0;
    const TAG_CHANNEL_CFG& r = records[channel];
    // Above system type 1 the record's gain includes the preamplifier part: gain 60 with preGain
    // 40 is shown as 20. SetGain() adds it back.
    return systemType > 1 ? r.gain - r.preGain : r.gain;
}

double ChannelSheetData::ThresholdDbOf(std::size_t channel) const
{
    if (!Valid(channel))
        return 0;
    // As the record stores it.
    return static_cast<float>(CalcThreshdB(static_cast<std::uint32_t>(records[channel].threshold), channel));
}

double ChannelSheetData::OscThresholdDbOf(std::size_t channel, int input) const
{
    if (!Valid(channel) || input < 0 || input > 1)
        return 0;
    return static_cast<float>(CalcThreshdB(static_cast<std::uint32_t>(records[channel].osc[input].thresholdAdc), channel));
}

double ChannelSheetData::RefreshThresholdDb(std::size_t channel)
{
    if (!Valid(channel))
        return 0;
    TAG_CHANNEL_CFG& r = records[channel];
    r.thresholdDb = static_cast<float>(CalcThreshdB(static_cast<std::uint32_t>(r.threshold), channel));
    return r.thresholdDb;
}

double ChannelSheetData::RefreshOscThresholdDb(std::size_t channel, int input)
{
    if (!Valid(channel) || input < 0 || input > 1)
        return 0;
    TAG_SDO_WAVE& w = records[channel].osc[input];
    w.thresholdDb = static_cast<float>(CalcThreshdB(static_cast<std::uint32_t>(w.thresholdAdc), channel));
    return w.thresholdDb;
}

void ChannelSheetData::SetGain(std::size_t channel, std::int32_t shownGain, bool thresholdInDb, bool oscThresholdInDb,
                               bool thresholdFollows)
{
    if (!Valid(channel))
        return;
    TAG_CHANNEL_CFG& r = records[channel];
    // The gain must be stored first, since both conversions below read it from the record.
    r.gain = systemType > 1 ? shownGain + r.preGain : shownGain;
    if (thresholdFollows) {
        // In dB units the ADC value moves: with a 40 dB reference and adcStep equal to baseValue,
        // going from gain 40 to 60 takes it from 10 to 100. In ADC units it stays at 10 and the dB
        // value falls to 20. The reference itself is not rewritten, so rounding and clamping do
        // not add up over repeated steps.
        if (thresholdInDb)
            r.threshold = CalcThreshADC(dialog[channel].thresholdRef, channel);
        RefreshThresholdDb(channel);
    }
    r.changedMain = 1;
    // The oscilloscope thresholds are handled whether or not thresholdFollows is set.
    for (int input = 0; input < 2; ++input) {
        if (oscThresholdInDb)
            r.osc[input].thresholdAdc = CalcThreshADC(dialog[channel].oscThresholdRef[input], channel);
        RefreshOscThresholdDb(channel, input);
    }
}

void ChannelSheetData::SetThresholdAdc(std::size_t channel, std::int32_t adc)
{
    if (!Valid(channel))
        return;
    TAG_CHANNEL_CFG& r = records[channel];
    // Stored as given, without clamping, so the caller must keep adc within LimitsOf(). It has to
    // be in the record before RefreshThresholdDb() reads it.
    r.threshold = adc;
    dialog[channel].thresholdRef = static_cast<float>(RefreshThresholdDb(channel));
    r.changedMain = 1;
}

void ChannelSheetData::SetOscThresholdAdc(std::size_t channel, int input, std::int32_t adc)
{
    if (!Valid(channel) || input < 0 || input > 1)
        return;
    TAG_SDO_WAVE& w = records[channel].osc[input];
    w.thresholdAdc = adc;
    dialog[channel].oscThresholdRef[input] = static_cast<float>(RefreshOscThresholdDb(channel, input));
    // An oscilloscope threshold marks its own input as changed and leaves changedMain alone.
    w.changed = 1;
}

std::vector<int> ChannelSheetData::ApplyFilterBank(const std::vector<int>& selected, std::size_t index)
{
    std::vector<int> changed;
    if (index >= filterBanks.size() || filterBanks[index].adcFrequency == 0)
        return changed;
    const FilterBankEntry& e = filterBanks[index];
    auto take = [&](std::size_t ch) {
        TAG_CHANNEL_CFG& r = records[ch];
        r.lowPass = static_cast<std::int32_t>(e.highCut);
        r.highPass = static_cast<std::int32_t>(e.lowCut);
        for (TAG_SDO_WAVE& w : r.osc) {
            // The rate comes first because the duration is computed from it and the unchanged
            // sample count.
            w.rateKHz = e.adcFrequency;
            w.durationUs = SettingsLists::OscDuration(w.samples, w.rateKHz);
        }
        r.changedMain = 1;
        changed.push_back(static_cast<int>(ch));
    };
    // Lives outside the loop: once cleared, it stays cleared for the remaining selected channels.
    bool pair = true;
    const std::size_t n = records.size();
    for (int sel : selected) {
        if (sel < 0 || static_cast<std::size_t>(sel) >= n)
            continue;
        const std::size_t ch = static_cast<std::size_t>(sel);
        // Must be read before take() overwrites the rate, or the comparison below would always
        // find them equal.
        const std::uint32_t previous = records[ch].osc[0].rateKHz;
        take(ch);
        if (e.type == 11 && previous == e.adcFrequency)
            pair = false;
        if ((records[ch].boardFlags & 4) == 0 || !pair)
            continue;
        const bool even = ch % 2 == 0;
        if (even && ch + 1 >= n)
            continue;
        // Pairs are 0 and 1, 2 and 3, and so on: channel 4 goes with 5 and 5 with 4. With five
        // channels, channel 4 has no mate and was skipped above.
        const std::size_t mate = even ? ch + 1 : ch - 1;
        // The mate needs the flag too. If both channels of a pair are selected they can appear
        // twice in the result: {0, 1} may return {0, 1, 1, 0}.
        if (records[mate].boardFlags & 4)
            take(mate);
    }
    return changed;
}
