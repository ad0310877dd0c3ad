// COrvaneHard, part three: profiles, the export block, the settings apply, replayed channel
// status and channel names.
#include "kernel/hardware/COrvaneHard.h"

#include "common/CfgText.h"
#include "kernel/hardware/IConfigBlocks.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IHardwareHost.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

// String number given to the host's LoadString; the text names the default profile that stands in
// when no stored block can be used.
constexpr std::uint32_t kStrProfileGeneral = 68;

// Puts the value together low byte first, so bytes 34 12 (hex) read as 0x1234 whatever the host's
// byte order or the pointer's alignment. The caller must make sure that both bytes exist.
std::uint16_t u16At(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The separator as text; a separator of 0 is no character at all.
std::string separatorText(char16_t separator)
{
    return separator == 0 ? std::string() : plat::toUtf8(std::u16string(1, separator));
}

// Leading decimal digits of a text, as an unsigned value (0 when there are none).
std::uint32_t decimalOf(const std::string& text)
{
    // Blanks before the number are skipped and the first other character ends it: " 12a" gives 12,
    // while "a12" gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Testing after each digit keeps the 64-bit value small enough for the next multiplication
        // and caps the result: "4294967296" returns 4294967295 instead of wrapping to 0.
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Profiles

int COrvaneHard::LoadProfileCfg(int keep, std::uint32_t* count, std::uint32_t* current)
{
    std::lock_guard lock(m_writeLock);
    std::vector<std::uint8_t> bytes;
    const bool present = m_store.CopyConfigBlock(CFG_BLOCK_PROFILES, bytes);
    std::optional<ProfilesBlock> block;
    bool refused = false;
    if (present) {
        block = ProfilesBlock::FromBytes(bytes);
        // A profile count of 0, more profiles than names, or a current profile out of range:
        // the block is refused and the defaults stand, with no channels cut by it.
        refused = !block;
        if (refused)
            WriteReportStr("Invalid hardware profiles block; default profile used.", 0);
    }
    // A null pointer sends the result into the matching member through the local copies written
    // back at the end. A caller's own pointer receives the value instead, and the member keeps
    // what it had.
    std::uint32_t* countOut = count;
    std::uint32_t* currentOut = current;
    std::uint32_t memberCount = m_profileCount;
    std::uint32_t memberCurrent = m_curProfile;
    if (!countOut)
        countOut = &memberCount;
    if (!currentOut)
        currentOut = &memberCurrent;

    // Only with keep is the block itself stored, or the default in its place. Without it the call
    // just reports the counts, 1 profile with number 0 current when there is no usable block.
    if (keep) {
        m_profilesRefused = refused;
        m_profiles = block ? *block : ProfilesBlock::MakeDefault(plat::toUtf16(m_host.LoadString(kStrProfileGeneral)));
        *countOut = m_profiles->Count();
        *currentOut = m_profiles->Current();
    } else if (block) {
        *countOut = block->Count();
        *currentOut = block->Current();
    } else {
        *countOut = 1;
        *currentOut = 0;
    }
    m_profileCount = memberCount;
    m_curProfile = memberCurrent;
    // A missing block still counts as success; 0 is returned only for a block that is there but
    // was refused.
    return refused ? 0 : 1;
}

std::uint32_t COrvaneHard::H_GetProfileNums() const
{
    return m_profiles ? m_profiles->Count() : 0;
}

int COrvaneHard::H_GetProfileNames(std::vector<std::u16string>& names) const
{
    // With no profiles loaded, names stays untouched and -1 tells the caller so; otherwise the
    // return value is the index of the current profile within names.
    if (!m_profiles)
        return -1;
    names.resize(m_profiles->Count());
    for (std::uint32_t i = 0; i < m_profiles->Count(); ++i)
        names[i] = m_profiles->Name(i);
    return static_cast<int>(m_profiles->Current());
}

void COrvaneHard::H_SetCurProfile(std::uint32_t n)
{
    // A profile that does not exist is never selected.
    if (n < m_profileCount && n != m_curProfile)
        SetCurProfile(n, nullptr);
}

// Relies on the change flags that the callers have already put into the current records, and on
// oldGains being indexed by channel. While the hardware is not running nothing is sent and no
// channel is listed for a reset.
void COrvaneHard::applyChangedChannels(const std::vector<std::int32_t>& oldGains, SettingsNews& news)
{
    if (!m_running)
        return;
    const auto t = Topology();
    const bool sdo = m_sdoRecording != 0;
    for (std::size_t i = 0; i < t->channels.size(); ++i) {
        CHardModule& m = *t->channels[i];
        const TAG_CHANNEL_CFG& r = m.Cur();
        // The first oscilloscope input also needs a restart when only the main settings changed,
        // if its threshold follows them. It is stopped before ApplySettings and started again
        // after it.
        const bool restartOsc = sdo && (r.osc[0].changed || (r.changedMain && r.osc[0].thresholdFollows));
        if (restartOsc)
            m.StopOsc();
        m.ApplySettings(false, false, false, m_paused);
        news.resetChannels.push_back(static_cast<std::uint32_t>(i));
        // The record keeps the old gain until the module confirms the new one.
        if (GetContrVersion() >= kDriverVersion && i < oldGains.size())
            m_host.ChangeLiveRecords([&] { m.SetGain(oldGains[i]); });
        if (restartOsc)
            m.StartOsc();
    }
}

// Called after the m_writeLock scope of each caller has ended, with the news gathered under the
// lock. Channel data is reset before the windows are told to redraw.
void COrvaneHard::announce(const SettingsNews& news)
{
    for (const std::uint32_t channel : news.resetChannels)
        m_host.ResetChannelData(channel);
    m_host.D_UpdateColorChannel();
    if (m_host.IsStartPrepared())
        m_host.H_RestartOSC();
    for (const int input : news.renamedInputs)
        m_host.N_UpdateNamePar(input);
    m_host.D_UpdateShowChannel();
}

// Does the switch under the lock and the announcement after it; a refused profile number leaves
// without announcing anything.
void COrvaneHard::SetCurProfile(std::uint32_t n, const std::vector<TAG_CHANNEL_CFG>* oldRecords)
{
    SettingsNews news;
    {
        std::lock_guard lock(m_writeLock);
        if (!selectProfile(n, oldRecords, news))
            return;
    }
    announce(news);
}

// The caller holds m_writeLock. oldRecords gives the settings in force before the record arrays
// were exchanged; with null, the live records are the ones compared against. The result is false,
// with nothing changed, when no profiles are loaded or n is out of range.
bool COrvaneHard::selectProfile(std::uint32_t n, const std::vector<TAG_CHANNEL_CFG>* oldRecords, SettingsNews& news)
{
    if (!m_profiles || n >= m_profiles->Count())
        return false;
    m_curProfile = n;
    m_profiles->SetCurrent(n);

    const auto t = Topology();
    std::vector<std::int32_t> oldGains;
    m_host.ChangeLiveRecords([&] {
        for (std::size_t i = 0; i < t->channels.size(); ++i) {
            CHardModule& m = *t->channels[i];
            // Taken by value before SetRecords, because afterwards Cur() is the record of profile
            // n and the comparison below would have nothing old left to compare with.
            const TAG_CHANNEL_CFG old = oldRecords && i < oldRecords->size() ? (*oldRecords)[i] : m.Cur();
            m.SetRecords(n, 0, nullptr);
            oldGains.push_back(old.gain);
            CHardModule::SetChangeFlags(old, m.Cur());
            m.SetZeroShiftChanged(old.zeroShift != m.Cur().zeroShift);
            m.ApplyFilterBank();
        }
    });
    resetBoardFilterBanks();
    // Has to follow the loop above: it reads the change flags set there and uses one old gain per
    // channel.
    applyChangedChannels(oldGains, news);
    RefreshThresholdArrays();
    RefreshScales();
    return true;
}

std::u16string COrvaneHard::OR_CopyProfile(const std::u16string& name, int create, int makeCurrent)
{
    SettingsNews news;
    std::u16string result;
    {
        std::lock_guard lock(m_writeLock);
        result = copyProfile(name, create, makeCurrent, news);
    }
    if (news.selected)
        announce(news);
    return result;
}

// Returns the name of the profile that was current before, or an empty text when the current
// profile was not to be changed or nothing was done. An existing name is never copied over, only
// selected if makeCurrent is set. A new name needs create and starts as a copy of each channel's
// current record.
std::u16string COrvaneHard::copyProfile(const std::u16string& name, int create, int makeCurrent, SettingsNews& news)
{
    if (!m_profiles || name.empty())
        return {};
    const std::uint32_t count = m_profiles->Count();
    for (std::uint32_t k = 0; k < count; ++k) {
        if (m_profiles->Name(k) != name)
            continue;
        if (!makeCurrent)
            return {};
        // Read before selectProfile, which moves Current() to the profile found.
        const std::u16string result = m_profiles->Name(m_profiles->Current());
        news.selected = selectProfile(k, nullptr, news);
        return result;
    }
    if (!create)
        return {};

    // The new name goes in at index count of a copy; m_profiles stays as it is until the enlarged
    // record arrays are published.
    ProfilesBlock grown = *m_profiles;
    grown.Resize(count + 1);
    grown.SetName(count, name);
    std::u16string result = m_profiles->Name(m_profiles->Current());

    // The grown record arrays go into copies of the channel objects: the published ones keep
    // their arrays while the data thread may still read them.
    auto t = copyTopology();
    std::vector<TAG_CHANNEL_CFG> old;
    for (auto& module : t->channels) {
        auto copy = module->Clone();
        std::vector<TAG_CHANNEL_CFG> records = copy->Records();
        // Forces exactly count records so that the appended one lands at index count: with 2
        // profiles the copy becomes record 2, even if the channel held fewer or more records
        // before.
        records.resize(count);
        records.push_back(copy->Cur());
        old.push_back(copy->Cur());
        copy->SetRecords(copy->CurrentIndex(), count + 1, records.data());
        module = std::move(copy);
    }
    publish(std::move(t));

    // Must come before selectProfile, which checks the number against m_profiles->Count() and
    // would refuse the new profile while the old block stood.
    m_profiles = std::move(grown);
    m_profileCount = count + 1;
    if (makeCurrent)
        m_curProfile = count;
    else
        result.clear();
    // Runs even when the new profile is not made current: the current one is then selected again
    // on the cloned channels, and news.selected makes the caller announce it.
    news.selected = selectProfile(m_curProfile, &old, news);
    return result;
}

void COrvaneHard::ApplyProfileSettings(const std::vector<std::u16string>& names, std::uint32_t chosen,
                                       const std::vector<TAG_CHANNEL_CFG>& records)
{
    SettingsNews news;
    {
        std::lock_guard lock(m_writeLock);
        news.selected = replaceProfiles(names, chosen, records, news);
    }
    if (news.selected)
        announce(news);
}

bool COrvaneHard::replaceProfiles(const std::vector<std::u16string>& names, std::uint32_t chosen,
                                  const std::vector<TAG_CHANNEL_CFG>& records, SettingsNews& news)
{
    const auto count = static_cast<std::uint32_t>(names.size());
    const auto live = Topology();
    // records holds all profiles of channel 0, then all of channel 1, and so on. The size test
    // keeps the pointer arithmetic below inside the vector: with 3 profiles, channel 2 uses
    // records 6 to 8.
    if (count == 0 || chosen >= count || records.size() < live->channels.size() * count)
        return false;
    ProfilesBlock block = m_profiles ? *m_profiles : ProfilesBlock::MakeDefault(u"");
    if (block.Count() != count)
        block.Resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        block.SetName(i, names[i]);

    auto t = copyTopology();
    std::vector<TAG_CHANNEL_CFG> old;
    for (std::size_t i = 0; i < t->channels.size(); ++i) {
        auto copy = t->channels[i]->Clone();
        old.push_back(copy->Cur());
        copy->SetRecords(chosen, count, records.data() + i * count);
        t->channels[i] = std::move(copy);
    }
    // selectProfile fetches the topology anew, so the clones must be published, and the new block
    // and count stored, before it is called.
    publish(std::move(t));
    m_profiles = std::move(block);
    m_profileCount = count;
    return selectProfile(chosen, &old, news);
}

void COrvaneHard::LoadExportData()
{
    std::vector<std::uint8_t> bytes;
    const bool present = m_store.CopyConfigBlock(CFG_BLOCK_EXPORT, bytes);
    m_export = ExportBlock::Load(present ? &bytes : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Settings sheet hand-off

void COrvaneHard::ApplyChannelSettings(const std::vector<TAG_CHANNEL_CFG>& records, const std::u16string names[4],
                                       const AdditionalSettings& additional)
{
    SettingsNews news;
    {
        std::lock_guard lock(m_writeLock);
        const auto t = Topology();
        std::vector<std::int32_t> oldGains;
        // The data thread copies these records while it decodes: they change while it decodes
        // nothing, so that it sees each record whole, before or after.
        m_host.ChangeLiveRecords([&] {
            // Channels the sheet does not name keep their settings and send nothing.
            for (const auto& m : t->channels) {
                // Gains are collected for every channel before any record is overwritten, so that
                // the index in oldGains matches the channel number in applyChangedChannels.
                oldGains.push_back(m->Cur().gain);
                CHardModule::SetChangeFlags(m->Cur(), m->Cur());
                m->SetZeroShiftChanged(false);
            }
            for (const TAG_CHANNEL_CFG& record : records) {
                if (record.channel < 0 || static_cast<std::size_t>(record.channel) >= t->channels.size())
                    continue;
                CHardModule& m = *t->channels[static_cast<std::size_t>(record.channel)];
                // The flags are worked out on a copy while m.Cur() still holds the old settings;
                // the assignment then brings settings and flags in together.
                TAG_CHANNEL_CFG fresh = record;
                CHardModule::SetChangeFlags(m.Cur(), fresh);
                m.SetZeroShiftChanged(m.Cur().zeroShift != fresh.zeroShift);
                m.Cur() = fresh;
                m.ApplyFilterBank();
            }
        });
        resetBoardFilterBanks();
        for (int i = 0; i < 4; ++i) {
            std::lock_guard systemLock(m_systemLock);
            const std::u16string before = ReadCfgText(m_system.paramNames[i], 256);
            WriteCfgText(names[i].c_str(), m_system.paramNames[i], 256);
            // Compares the text as stored, not as passed in, so an input is announced only if its
            // stored name really differs.
            if (ReadCfgText(m_system.paramNames[i], 256) != before)
                news.renamedInputs.push_back(i);
        }
        applyChangedChannels(oldGains, news);
        RefreshThresholdArrays();
        RefreshScales();
        // While a data file is shown, the additional settings from the sheet are not taken over.
        if (!m_host.IsDataFileShown())
            m_additional = additional;
    }
    // The windows hear of it once nothing is locked: their handlers may call back.
    announce(news);
}

// ---------------------------------------------------------------------------------------------
// Replayed channel status

int COrvaneHard::ApplyChannelStatus(const std::uint8_t* record, std::size_t size, std::uint32_t* output)
{
    // The fields end at offset 20; a shorter record is not read.
    if (!record || size < 20 || !output)
        return 0;
    // A return of 1 means that *output was written, which happens for codes 3, 18 and 14. The
    // other codes return 0 even when they have changed the record.
    const std::uint16_t channel = u16At(record + 8);
    const std::uint16_t code = u16At(record + 10);
    const std::uint16_t w1 = u16At(record + 12);
    const std::uint16_t w2 = u16At(record + 14);
    const std::uint16_t w3 = u16At(record + 16);
    const std::uint16_t w4 = u16At(record + 18);
    const auto m = GetModule(channel);
    if (!m)
        return 0;
    TAG_CHANNEL_CFG& r = m->Cur();
    auto oscInput = [&](TAG_SDO_WAVE& w, bool honourPreTriggerOff) {
        const std::uint32_t maxRate = w.maxRateKHz == 0 ? 1000 : w.maxRateKHz;
        w.enabled = 1;
        w.thresholdAdc = w1;
        // w2 divides the maximum rate: 1000 with w2 = 4 gives 250, and 0 means the full rate.
        w.rateKHz = w2 != 0 ? maxRate / w2 : maxRate;
        // Eleven times w3, rounded down to a whole hundred: 1024 gives 11264 and then 11200, while
        // anything below 10 gives 0.
        w.samples = static_cast<std::uint32_t>(w3) * 11 / 100 * 100;
        if (!(honourPreTriggerOff && w.preTriggerOff))
            w.preTrigger = w4;
    };
    switch (code) {
    case 3:
    case 18:
        r.enabled = 1;
        r.threshold = w1;
        *output = w1;
        r.maxDuration = w2;
        r.sceto = w3;
        r.deadTime = w4;
        return 1;
    case 4:
        r.enabled = 0;
        return 0;
    case 5:
        oscInput(r.osc[0], true);
        return 0;
    case 6:
        oscInput(r.osc[1], false);
        return 0;
    case 9: {
        static constexpr std::int32_t kHigh[4] = {100, 30, 50, 150};
        static constexpr std::int32_t kLow[4] = {500, 350, 250, 100};
        // A nonzero w2 or w3 is the value itself; otherwise two bits of w1 each pick from a table.
        // With w1 = 6, bits 0-1 give 2 and a high pass of 50, bits 2-3 give 1 and a low pass of
        // 350.
        r.highPass = w2 != 0 ? w2 : kHigh[w1 & 3];
        r.lowPass = w3 != 0 ? w3 : kLow[(w1 >> 2) & 3];
        return 0;
    }
    case 10:
        // w1 is the index into param here, so larger values are ignored.
        if (w1 < 4) {
            TAG_PARAM_CFG& p = r.param[w1];
            p.enabled = 1;
            p.rateCode = w2 == 0 ? 5 : w2;
            p.rateWord2 = w3;
            p.gain = w4;
        }
        return 0;
    case 11:
        for (TAG_PARAM_CFG& p : r.param)
            p.enabled = 0;
        return 0;
    case 14:
        *output = w1;
        // The same word is read as signed for the gain: 0xFFFF sets -1, while *output receives
        // 65535.
        m->SetGain(static_cast<std::int16_t>(w1));
        return 1;
    case 24:
        r.osc[0].enabled = 0;
        return 0;
    case 25:
        r.osc[1].enabled = 0;
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Channel names

std::uint32_t COrvaneHard::H_GetChanFromString(const std::string& text, const std::vector<std::uint32_t>* counts,
                                               const std::vector<std::uint32_t>* names,
                                               const char16_t* separator) const
{
    if (text.empty())
        return 0;
    bool parse = false;
    char16_t sep = 0;
    // A separator passed in overrides the system settings, and an empty one turns the
    // board-and-module form off.
    if (separator) {
        parse = separator[0] != 0;
        sep = separator[0];
    } else {
        parse = m_system.numbering == 0;
        sep = static_cast<char16_t>(m_system.separator);
    }
    if (parse && sep != 0) {
        const std::string sepText = plat::toUtf8(std::u16string(1, sep));
        const std::size_t at = text.find(sepText);
        // Text is required on both sides of the separator; "3-" or "-7" goes to the plain number
        // below.
        if (at != std::string::npos && at > 0 && at + sepText.size() < text.size()) {
            const auto t = Topology();
            const std::vector<std::uint32_t>& n = names ? *names : t->boardNames;
            const std::uint32_t boardName = decimalOf(text.substr(0, at));
            const std::uint32_t module = decimalOf(text.substr(at + sepText.size()));
            std::size_t p = 0;
            while (p < n.size() && n[p] != boardName)
                ++p;
            std::uint32_t index = 0;
            // Board position plus one goes in the upper 16 bits and the module in the lower, so
            // both are limited to fit: the first board with module 5 is 0x10005.
            if (p < 0xFFFF && module <= 0xFFFF &&
                ChannelFromDevice((static_cast<std::uint32_t>(p + 1) << 16) | module, &index, counts, names) == 0)
                return index + 1;
        }
    }
    // Also reached when the board and module match no channel; the leading digits then count
    // alone, so "3-07" gives 3.
    return decimalOf(text);
}

std::string COrvaneHard::GetChanString(std::uint32_t index, std::uint32_t suffix, int twoDigits,
                                       int numbering) const
{
    const auto m = GetModule(index);
    if (!m)
        return plat::format("?(%d)", index + 1);
    if (numbering == -1)
        numbering = static_cast<int>(m_system.numbering);
    std::string name;
    if (numbering != 0) {
        name = plat::format(twoDigits ? "%02d" : "%d", m->First().channel + 1);
    } else {
        // The module has at least two digits: board 3, separator '-' and module 7 give "3-07".
        // Radio 4 and suffix 2 make it "3-07[R04](2)".
        name = plat::format("%d%s%02d", m->Cur().boardName, separatorText(m_system.separator),
                            m->First().moduleNumber);
    }
    name += GetRadioName(index);
    if (suffix != 0)
        name += plat::format("(%d)", suffix);
    return name;
}

std::string COrvaneHard::GetRadioName(std::uint32_t index) const
{
    const auto m = GetModule(index);
    if (!m || m->First().radioNumber == 0)
        return {};
    return plat::format("[R%02d]", m->First().radioNumber);
}

std::string COrvaneHard::GetFilterChanString(std::uint32_t index, const std::vector<std::uint32_t>* counts,
                                             const std::vector<std::uint32_t>* names, char16_t separator) const
{
    if (!counts)
        return {};
    std::uint32_t out[2] = {0, 0};
    DeviceFromChannel(index, out, counts, names);
    if (separator == 0)
        return plat::format("%02d", index + 1);
    const auto t = Topology();
    const std::vector<std::uint32_t>& n = names ? *names : t->boardNames;
    // out[1] is a position counted from 1; 0 or one past the names shows as board 0.
    const std::uint32_t boardName = out[1] != 0 && out[1] <= n.size() ? n[out[1] - 1] : 0;
    return plat::format("%d%s%02d", boardName, separatorText(separator), out[0]);
}
