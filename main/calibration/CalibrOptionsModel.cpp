/*
 * Turns the channel list and the modules' calibrator words into dialog entries, and the operator's
 * clicks and field values back into the lists and settings of config. Fill comes first: it sets
 * the entries, counters and ranges that the other methods read. An accepted click changes the
 * entries and then rewrites the edited list from them, so the two stay in step. Settings() hands
 * out a copy, so a changed field counts only after SetSettings.
 */
#include "main/calibration/CalibrOptionsModel.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace {

bool Contains(const std::vector<std::uint32_t>& list, std::uint32_t channel)
{
    return std::find(list.begin(), list.end(), channel) != list.end();
}

} // namespace

// A limit is scale * code / divisor, rounded to the nearest whole number: info4 1, info5 5,
// stepNumerator 100 and codeMax 200 give 100000 / 1000 = 100. On false the outputs are untouched.
bool CalibrOptionsModel::CalibratorLimits(const TAGClbModInfo& info, std::uint32_t* lo, std::uint32_t* hi,
                                          std::uint32_t* cycleLo)
{
    // The module computes in unsigned 32-bit words: a divisor that wraps to 0 (word 4 of 0
    // or a multiple of 2^29) gives no usable limits.
    const std::uint32_t divisor = std::uint32_t(info.info4) * 1000u;
    if (info.present == 0 || divisor == 0)
        return false;
    const std::uint32_t scale = std::uint32_t(info.info5) * std::uint32_t(info.stepNumerator);
    auto halfUp = [divisor](std::uint32_t value) {
        return std::uint32_t(std::floor(double(value) / double(divisor) + 0.5));
    };
    *hi = halfUp(scale * std::uint32_t(info.codeMax));
    *lo = halfUp(scale * std::uint32_t(info.codeMin));
    *cycleLo = info.info1 == 0 ? 1u : 1u / std::uint32_t(info.info1);
    return true;
}

void CalibrOptionsModel::Fill(const ICalibrOptionsKernel& kernel)
{
    liveSystem = kernel.LiveSystem();
    listedCount = calibratorCount = 0;
    // Starts inverted so that min and max can widen it: calibrators of 10 to 100 and 20 to 140
    // merge to 10 to 140.
    amplitude = {0xFFFFFFFFu, 1};
    cycle = {1, 60};
    entries.clear();
    const std::vector<std::uint32_t>& edited = EditedList();
    for (std::uint32_t channel : ChannelList()) {
        Entry entry{channel, plat::format("%02d", channel + 1), false, false};
        // A listed channel beyond the configured count stays visible but disabled, and counts
        // neither in listedCount nor in the rebuilt list.
        if (channel >= config.channels) {
            entry.text += " [-]";
            entries.push_back(entry);
            continue;
        }
        entry.text += " [" + kernel.ChannelName(channel) + "]";
        entry.enabled = true;
        ++listedCount;
        TAGClbModInfo info{};
        std::uint32_t lo = 0, hi = 0, cycleLo = 1;
        if (kernel.CalibratorInfo(channel, &info) && CalibratorLimits(info, &lo, &hi, &cycleLo)) {
            ++calibratorCount;
            amplitude.hi = std::max(amplitude.hi, hi);
            amplitude.lo = std::min(amplitude.lo, lo);
            cycle.lo = std::max(cycle.lo, cycleLo);
        }
        entry.checked = Contains(edited, channel);
        entries.push_back(entry);
    }
    // Must follow the loop, which still looks channels up in the old list through the reference
    // edited. Channels no longer listed or enabled drop out here.
    RebuildEdited();
    // Without a usable calibrator the amplitude range is still inverted here and becomes 1 to 1;
    // std::clamp needs lo not above hi.
    amplitude.lo = std::min(amplitude.lo, amplitude.hi);
    cycle.lo = std::min(cycle.lo, cycle.hi);
    TAG_CLB_SETTINGS s = Settings();
    s.emitAmplitude = std::clamp(std::uint32_t(s.emitAmplitude), amplitude.lo, amplitude.hi);
    s.emitCycle = std::clamp(std::uint32_t(s.emitCycle), cycle.lo, cycle.hi);
    s.emitCount = std::clamp(std::uint32_t(s.emitCount), count.lo, count.hi);
    s.qualityScale = std::clamp(std::uint32_t(s.qualityScale), multiplier.lo, multiplier.hi);
    SetSettings(s);
}

void CalibrOptionsModel::RebuildEdited()
{
    std::vector<std::uint32_t>& edited = EditedList();
    edited.clear();
    for (const Entry& e : entries)
        if (e.enabled && e.checked)
            edited.push_back(e.channel);
}

CalibrOptionsModel::AllState CalibrOptionsModel::All() const
{
    if (editedList != 0)
        return Unchecked;
    const std::size_t checked = CheckedCount();
    // Tested before the comparison with listedCount, so an empty channel list gives Unchecked
    // although 0 equals 0.
    if (checked == 0)
        return Unchecked;
    return checked == listedCount ? Checked : Some;
}

std::size_t CalibrOptionsModel::CheckedCount() const
{
    return std::size_t(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.enabled && e.checked; }));
}

void CalibrOptionsModel::Check(std::size_t entry, bool checked)
{
    if (entry >= entries.size() || !entries[entry].enabled)
        return;
    entries[entry].checked = checked;
    RebuildEdited();
}

void CalibrOptionsModel::ClickAll()
{
    // A partial selection is completed first: 3 of 5 becomes 5, and only 5 of 5 becomes none.
    const bool all = CheckedCount() != listedCount;
    for (Entry& e : entries)
        if (e.enabled)
            e.checked = all;
    RebuildEdited();
}

bool CalibrOptionsModel::AmplitudeEnabled() const
{
    const TAG_CLB_SETTINGS s = Settings();
    const bool comparing = s.statisticsPresent != 0 && s.compareStatistics != 0;
    return !comparing && s.moduleEmission != 0 && calibratorCount > 1 && liveSystem;
}

bool CalibrOptionsModel::Read(std::uint32_t velocity, std::uint32_t amplitudeV, std::uint32_t cycleS,
                              std::uint32_t emissions, std::uint32_t scale)
{
    TAG_CLB_SETTINGS s = Settings();
    s.emitAmplitude = amplitudeV;
    s.emitCycle = std::min(std::max<std::uint32_t>(cycleS, 1), cycle.hi);
    s.emitCount = emissions;
    s.qualityScale = scale;
    s.velocity = velocity;
    // Stored before the velocity is judged, so a false result still leaves the new values in
    // config.
    SetSettings(s);
    return velocity != 0;
}

bool CalibrOptionsModel::AllFixed() const
{
    return editedList == 1 && listedCount > 0 && CheckedCount() == listedCount;
}

void CalibrOptionsModel::Confirm()
{
    TAG_CLB_SETTINGS s = Settings();
    s.weightScale = s.ComputeWeightScale();
    SetSettings(s);
}
