/*
 * Runs the operator's dialogs on the hardware manager's settings. Each one copies the present
 * state into a sheet, lets m_ui show it and writes the answer back once it is accepted; without a
 * user interface nothing changes. The wizard goes further: it publishes a new set of channels
 * first, then opens the profiles dialog, and brings the old description back if that is cancelled.
 * No lock is held while a dialog is open, and where both locks are needed m_writeLock is taken
 * before m_systemLock, an order new code must keep.
 */
#include "kernel/hardware/SettingsDialogs.h"

#include "kernel/hardware/COrvaneHard.h"

#include "common/CfgText.h"
#include "kernel/hardware/HardConfigBlocks.h"
#include "kernel/hardware/IHardLog.h"
#include "kernel/hardware/IHardwareHost.h"
#include "kernel/hardware/ISettingsUi.h"
#include "platform/Format.h"

#include <algorithm>
#include <cstring>

namespace {

// Text numbers passed to the host's LoadString or to the report log; they have to agree with the
// host's string table.
constexpr std::uint32_t kStrChangingReport = 37;
constexpr std::uint32_t kStrSettingsChanged = 67;
constexpr std::uint32_t kStrOscStarted = 70;
constexpr std::uint32_t kStrOscStopped = 71;
constexpr std::uint32_t kStrChannelSheet = 20005;
constexpr std::uint32_t kStrGeneralSheet = 20006;

// The size of one NetDeviceRecord; the two must change together.
constexpr std::size_t kNetDeviceSize = 88;
constexpr std::size_t kReportPathChars = 255;

// Board kinds the wizard may create: its type index 0 to 3 gives kinds 1 to 4; kind 5 is
// accepted too, as the model knows it.
constexpr std::int32_t kLargestTypeIndex = 4;

// Code 0 stands for no character and shows as an empty field. firstCharacter turns an empty field
// back into 0, so an untouched separator survives the trip through the sheet.
std::u16string oneCharacter(std::uint16_t code)
{
    return code == 0 ? std::u16string() : std::u16string(1, static_cast<char16_t>(code));
}

// Only the first 16-bit unit counts; anything typed after it is dropped.
std::uint16_t firstCharacter(const std::u16string& text)
{
    return text.empty() ? 0 : static_cast<std::uint16_t>(text[0]);
}

bool sectionDiffers(const ExportBlock::Bytes& a, const ExportBlock::Bytes& b, int section)
{
    // Sections of 256 bytes follow an 8-byte head: section 5 starts at byte 1288 and section 6 at
    // byte 1544. Both blocks must reach to the end of the section.
    const std::size_t base = 8 + 256 * static_cast<std::size_t>(section);
    return std::memcmp(a.data() + base, b.data() + base, 256) != 0;
}

// The settings the general sheet shows as they are stored, in both directions: `copy` is
// called with each setting and its field on the sheet, so loading the sheet and storing its
// answer cannot drift apart.
template <typename Settings, typename Sheet, typename Copy>
void ExchangePlainSettings(Settings& s, Sheet& sheet, Copy copy)
{
    // A setting added to this list is both shown and stored. Those whose form on the sheet
    // differs, such as the separators, the inverted paramOff and the report path, are converted in
    // OnGeneralSettings instead.
    copy(s.lengthUnit, sheet.lengthUnit);
    copy(s.autoSaveCfg, sheet.autoSaveCfg);
    copy(s.numbering, sheet.numbering);
    copy(s.din, sheet.din);
    copy(s.pageSize, sheet.pageSize);
    copy(s.infoTimeout, sheet.infoTimeout);
    copy(s.general1048, sheet.general1048);
    copy(s.general1056, sheet.general1056);
    copy(s.general1084, sheet.general1084);
    copy(s.general1094, sheet.general1094);
    copy(s.general1096, sheet.general1096);
    copy(s.general1100, sheet.general1100);
    copy(s.general1104, sheet.general1104);
    copy(s.totalColour, sheet.totalColour);
    copy(s.oscAutoScale, sheet.oscAutoScale);
    copy(s.rmsOff, sheet.rmsOff);
    copy(s.onlineSpectrum, sheet.onlineSpectrum);
    copy(s.reportOn, sheet.reportOn);
    copy(s.pauseOption, sheet.pauseOption);
    copy(s.lineThickness, sheet.lineThickness);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Configuration wizard

bool SettingsDialogs::OnCreateConfig(const std::function<void()>& proposing)
{
    if (!hard_.m_ui)
        return false;
    ISettingsUi::Wizard wizard;
    if (!hard_.m_ui->RunConfigWizard(wizard))
        return false;
    // Checked before anything is touched, so a type index out of range leaves the present
    // configuration as it was.
    if (wizard.systemTypeIndex < 0 || wizard.systemTypeIndex > kLargestTypeIndex)
        return false;
    // The caller's hook runs only for an accepted, valid wizard answer and before the first
    // change.
    if (proposing)
        proposing();
    // The new description is only proposed until its profiles are confirmed: Cancel in the
    // profiles dialog that follows gives the operator back the channels and their settings
    // as they were, rather than fresh defaults nobody accepted.
    const KeptDescription kept = keepDescription();
    std::uint32_t boardsWithChannels = 0;
    {
        // Held from reading the old topology to publishing the new one, so that no other writer's
        // change gets lost in between.
        std::lock_guard lock(hard_.m_writeLock);
        {
            std::lock_guard systemLock(hard_.m_systemLock);
            hard_.m_system.numbering = wizard.systemTypeIndex <= 0 ? 0 : 1;
        }
        const auto old = hard_.Topology();
        const std::vector<std::uint16_t> oldAddresses = old->boardAddresses;
        const std::vector<std::uint32_t> oldNames = old->boardNames;

        // The changes go into a private copy. Readers that already hold the old topology keep a
        // complete one, and publish swaps in the new one as a whole.
        auto t = hard_.copyTopology();
        t->channels.clear();
        t->boardChannels.clear();
        t->boardNames.clear();
        t->boardAddresses.clear();
        const auto kind = static_cast<std::uint16_t>(wizard.systemTypeIndex + 1);
        // Type indexes 0 and 1 give kinds 1 and 2 with flags 0; from index 2, kind 3, the flags
        // are 7.
        const std::uint16_t flags = kind > 2 ? 7 : 0;
        // A board address and a module number are 16-bit values.
        const std::size_t boards = std::min<std::size_t>(wizard.channelsPerBoard.size(), 0xFFFF);
        for (std::size_t d = 0; d < boards; ++d) {
            const std::uint32_t count = std::min<std::uint32_t>(wizard.channelsPerBoard[d], 0xFFFF);
            // A board keeps the address and name that its position had before; a position beyond
            // the old ones gets its number counted from 1, so a new third board gets 3.
            const std::uint16_t address = d < oldAddresses.size() ? oldAddresses[d] : static_cast<std::uint16_t>(d + 1);
            const std::uint32_t name = d < oldNames.size() ? oldNames[d] : static_cast<std::uint32_t>(d + 1);
            t->boardChannels.push_back(count);
            t->boardAddresses.push_back(address);
            t->boardNames.push_back(name);
            // A board without channels keeps its entry in the board lists but does not count for
            // the service settings sized below.
            if (count != 0)
                ++boardsWithChannels;
            for (std::uint32_t k = 1; k <= count; ++k) {
                // The channel index is the list's size before the new one is added, so it runs on
                // across the boards. The identifier holds the board address in the upper 16 bits
                // and the module number, from 1, in the lower: address 3, module 2 gives
                // 0x00030002.
                auto module = std::make_shared<CHardModule>(&hard_, static_cast<std::int32_t>(t->channels.size()),
                                                            hard_.m_profileCount, hard_.m_curProfile,
                                                            (static_cast<std::uint32_t>(address) << 16) | k, name,
                                                            kind, flags);
                module->SetDefaults();
                t->channels.push_back(std::move(module));
            }
        }
        hard_.publish(std::move(t));
    }
    // The write lock has been released by here; restoreDescription takes it again if the profiles
    // are not confirmed.
    hard_.m_host.InitServ(boardsWithChannels, 1);
    hard_.updateMaxChan(1);
    hard_.RefreshScales();
    if (OnProfilesettings(1))
        return true;
    restoreDescription(kept);
    return false;
}

SettingsDialogs::KeptDescription SettingsDialogs::keepDescription() const
{
    KeptDescription kept;
    // Keeping the pointer is enough: the wizard builds new channel objects and does not change
    // those this topology holds.
    kept.topology = hard_.Topology();
    {
        std::lock_guard systemLock(hard_.m_systemLock);
        kept.numbering = hard_.m_system.numbering;
    }
    hard_.m_host.GetServiceSettings(kept.service);
    return kept;
}

// Undoes OnCreateConfig in order: numbering and channels first, then the service settings, the
// filter banks and last the values derived from the channels.
void SettingsDialogs::restoreDescription(const KeptDescription& kept)
{
    {
        std::lock_guard lock(hard_.m_writeLock);
        {
            std::lock_guard systemLock(hard_.m_systemLock);
            hard_.m_system.numbering = kept.numbering;
        }
        // The old channel objects were never touched: the new ones were built beside them.
        hard_.publish(std::make_shared<HardTopology>(*kept.topology));
    }
    // The service settings are sized first, then take no more than they hold.
    hard_.m_host.InitServ(static_cast<std::uint32_t>(kept.service.size() / HardConfigBlocks::kServicePerBoard), 0);
    // InitServ has already sized the settings; an empty copy has nothing to put into them.
    if (!kept.service.empty())
        hard_.m_host.SetServiceSettings(kept.service.data(), kept.service.size());
    // The new channels' defaults may have set the boards' filter banks; the old ones hold again.
    for (const auto topology = hard_.Topology(); const auto& module : topology->channels)
        module->ApplyFilterBank();
    hard_.updateMaxChan(1);
    hard_.RefreshScales();
}

// ---------------------------------------------------------------------------------------------
// Channel settings sheet

void SettingsDialogs::fillSheetContext(ISettingsUi::ChannelSheet& sheet, const HardTopology& t) const
{
    sheet.limits.reserve(t.channels.size());
    sheet.channelNames.reserve(t.channels.size());
    // Limits and names are indexed by channel, in step with the sheet's records.
    for (std::size_t i = 0; i < t.channels.size(); ++i) {
        sheet.limits.push_back(t.channels[i]->GetLimits());
        sheet.channelNames.push_back(hard_.GetChanString(static_cast<std::uint32_t>(i), 0, 1, -1));
    }
    sheet.filterBanks = hard_.m_filterBanks.Table();
    sheet.systemType = hard_.GetSystemType();
    sheet.baseValue = static_cast<double>(hard_.m_system.din);
    sheet.powerOn = hard_.m_host.IsPowerOn();
    sheet.dataFileShown = hard_.m_host.IsDataFileShown();
    sheet.waveFileShown = hard_.m_host.IsWaveFileShown();
}

// Serves two callers. With null records it edits the channels' current records and applies the
// result to the hardware. With a buffer, as from the profiles dialog, it edits that copy alone and
// applies nothing, leaving that to the dialog. Returns 1 when accepted, 0 when cancelled or
// without a user interface.
int SettingsDialogs::OnChannelSettings(int page, int mode, std::vector<TAG_CHANNEL_CFG>* records)
{
    if (!hard_.m_ui)
        return 0;
    ISettingsUi::ChannelSheet sheet;
    sheet.caption = hard_.m_host.LoadString(kStrChannelSheet);
    sheet.startPage = page;
    sheet.mode = mode;
    // The sheet shows the opposite of the stored option; it is turned round again when the sheet
    // is accepted.
    sheet.inverseOption = hard_.m_channelSheetOption ? 0 : 1;
    // While a data file is shown, its own additional settings are offered instead of the live
    // ones.
    sheet.additional = hard_.m_host.IsDataFileShown() ? hard_.m_dataFileAdditional : hard_.m_additional;
    sheet.fromProfiles = records != nullptr;
    const auto t = hard_.Topology();
    if (records) {
        sheet.records = *records;
    } else {
        sheet.records.reserve(t->channels.size());
        for (const auto& module : t->channels)
            sheet.records.push_back(module->Cur());
    }
    for (int i = 0; i < 4; ++i)
        sheet.names[i] = ReadCfgText(hard_.m_system.paramNames[i], 256);
    fillSheetContext(sheet, *t);
    if (!records) {
        // Lets the sheet apply its working state while still open. Cancelling afterwards does not
        // take such a change back, since the return below restores nothing. In profile mode the
        // callback stays unset.
        sheet.apply = [this](const std::vector<TAG_CHANNEL_CFG>& working, const std::u16string (&names)[4],
                             const AdditionalSettings& additional) {
            hard_.ApplyChannelSettings(working, names, additional);
        };
    }

    if (!hard_.m_ui->RunChannelSheet(sheet))
        return 0;
    if (!records) {
        hard_.ApplyChannelSettings(sheet.records, sheet.names, sheet.additional);
        hard_.m_log.WriteReportLine(kStrSettingsChanged);
    } else {
        // The caller's buffer holds a record per channel; nothing beyond it is written.
        const std::size_t n = std::min({t->channels.size(), records->size(), sheet.records.size()});
        std::copy(sheet.records.begin(), sheet.records.begin() + static_cast<std::ptrdiff_t>(n), records->begin());
    }
    // Reached only on acceptance, so a cancelled sheet leaves the option alone.
    hard_.m_channelSheetOption = sheet.inverseOption ? 0 : 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// General settings sheet

std::uint32_t SettingsDialogs::OnGeneralSettings()
{
    // The result is a set of kChanged bits that tells the caller what to refresh; 0 also stands
    // for a cancelled sheet.
    if (!hard_.m_ui)
        return 0;
    ISettingsUi::GeneralSheet sheet;
    SystemSettings before;
    std::vector<std::uint8_t> netBefore;
    {
        // Both copies are taken under one lock so that they belong together; the sheet is then
        // filled from them and they serve as the reference for finding changes.
        std::lock_guard lock(hard_.m_writeLock);
        before = hard_.m_system;
        netBefore = hard_.m_netDevices;
    }
    sheet.caption = hard_.m_host.LoadString(kStrGeneralSheet);
    ExchangePlainSettings(before, sheet, [](const auto& setting, auto& shown) { shown = setting; });
    sheet.systemRunning = hard_.IsRunning();
    sheet.separator = oneCharacter(before.separator);
    sheet.separator2 = oneCharacter(before.separator2);
    // Stored as off, shown as on: a paramOff of 0 appears as 1.
    sheet.parametricOn = before.paramOff ? 0 : 1;
    sheet.reportPath = ReadCfgText(before.reportPath, sizeof before.reportPath);
    sheet.netDevices = netBefore;
    sheet.hasExport = hard_.m_export.has_value();
    const ExportBlock::Bytes exportBefore = hard_.m_export ? *hard_.m_export : ExportBlock::Bytes{};
    sheet.exportBlock = exportBefore;
    // There may be no gateway at all, which counts as not being a gateway back end.
    sheet.gatewayBackEnd = hard_.m_gateway != nullptr && hard_.m_gateway->IsGatewayBackEnd();
    sheet.selectFont = [this] { hard_.m_host.N_SelectFont(0); };

    if (!hard_.m_ui->RunGeneralSheet(sheet))
        return 0;

    SystemSettings after;
    {
        std::lock_guard lock(hard_.m_writeLock);
        std::lock_guard systemLock(hard_.m_systemLock);
        SystemSettings& s = hard_.m_system;
        ExchangePlainSettings(s, sheet, [](auto& setting, const auto& shown) { setting = shown; });
        s.separator = firstCharacter(sheet.separator);
        s.separator2 = firstCharacter(sheet.separator2);
        s.paramOff = sheet.parametricOn ? 0 : 1;
        const std::u16string path = sheet.reportPath.substr(0, kReportPathChars);
        // Cleared first, so that no tail of a longer old path stays in the stored bytes.
        std::memset(s.reportPath, 0, sizeof s.reportPath);
        WriteCfgText(path.c_str(), s.reportPath, sizeof s.reportPath);
        // A sheet that returns without an export block leaves the stored one in place.
        if (sheet.hasExport)
            hard_.m_export = sheet.exportBlock;
        // A copy made under the locks lets the comparisons below run without them.
        after = s;
    }

    // Only some settings have a bit. A new page size or pause option, for example, is stored above
    // but is not reported to the caller.
    std::uint32_t bits = 0;
    if (after.totalColour != before.totalColour)
        bits |= COrvaneHard::kChangedTotalColour;
    if (after.din != before.din)
        bits |= COrvaneHard::kChangedDin;
    // The first separator shares the numbering bit; a change of the second one sets none.
    if (after.numbering != before.numbering || after.separator != before.separator)
        bits |= COrvaneHard::kChangedNumbering;
    if (after.general1056 != before.general1056)
        bits |= COrvaneHard::kChangedGeneral1056;
    if (after.oscAutoScale != before.oscAutoScale)
        bits |= COrvaneHard::kChangedOscAutoScale;
    if (after.onlineSpectrum != before.onlineSpectrum)
        bits |= COrvaneHard::kChangedOnlineSpectrum;
    if (after.rmsOff != before.rmsOff)
        bits |= COrvaneHard::kChangedRmsOff;
    if (after.lengthUnit != before.lengthUnit)
        bits |= COrvaneHard::kChangedLengthUnit;
    if (after.lineThickness != before.lineThickness)
        bits |= COrvaneHard::kChangedLineThickness;
    if (sheet.hasExport) {
        if (sectionDiffers(exportBefore, sheet.exportBlock, 5))
            bits |= COrvaneHard::kChangedExportView;
        if (sectionDiffers(exportBefore, sheet.exportBlock, 6))
            bits |= COrvaneHard::kChangedExportSync;
    }

    // Switching the report on or off, or giving it another path, opens it anew; any other change
    // leaves it running.
    if (after.reportOn != before.reportOn ||
        ReadCfgText(after.reportPath, sizeof after.reportPath) !=
            ReadCfgText(before.reportPath, sizeof before.reportPath))
        hard_.m_log.OpenReport(kStrChangingReport);

    // Only whole device records make a table.
    std::vector<std::uint8_t> net = std::move(sheet.netDevices);
    // Integer division drops an incomplete record: 200 bytes become 176, which is 2 devices.
    net.resize(net.size() / kNetDeviceSize * kNetDeviceSize);
    // An unchanged table skips all of this, so open connections are not interrupted by merely
    // confirming the sheet.
    if (net != netBefore) {
        // The old connections are closed before the table they belong to is replaced, and the
        // new table's devices are connected only once it is in place.
        if (hard_.m_gateway)
            hard_.m_gateway->DisconnectAll();
        {
            // Guards the replacement alone; the gateway calls before and after run without the
            // lock.
            std::lock_guard lock(hard_.m_writeLock);
            hard_.m_netDevices = std::move(net);
        }
        if (hard_.m_gateway)
            hard_.m_gateway->ConnectAll();
    }
    return bits;
}

int SettingsDialogs::OnServSettings()
{
    if (!hard_.m_ui)
        return 1;
    ISettingsUi::ServiceSheet sheet;
    hard_.m_host.GetServiceSettings(sheet.records);
    // Each line's 24 records sit at the line's order in the table.
    for (std::uint32_t i = 1; i <= hard_.GetMaxBoard(); ++i)
        sheet.lines.push_back({hard_.GetModuleId(i), hard_.GetModuleOrder(i)});
    // The sheet stores through this callback, which is why its result is not looked at below. The
    // settings go in before the two display updates.
    sheet.store = [this](const std::vector<std::uint8_t>& records) {
        hard_.m_host.SetServiceSettings(records.data(), records.size());
        hard_.m_host.D_UpdateShowChannel();
        hard_.m_host.D_UpdateColorChannel();
    };
    hard_.m_ui->RunServiceSettings(sheet);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Hardware profiles dialog

bool SettingsDialogs::OnProfilesettings(int mode)
{
    if (!hard_.m_ui)
        return false;
    ISettingsUi::ProfilesSheet sheet;
    sheet.mode = mode;
    // A negative answer becomes profile 0; converted directly, -1 would turn into 4294967295. The
    // same call fills the names, whose number sets how many records each channel gives below.
    sheet.chosen = static_cast<std::uint32_t>(std::max(0, hard_.H_GetProfileNames(sheet.names)));
    const std::size_t profiles = sheet.names.size();
    for (const auto topology = hard_.Topology(); const auto& module : topology->channels) {
        // Every channel holds one record per profile; a short one is padded with its current.
        for (std::size_t p = 0; p < profiles; ++p) {
            // The records form one flat list, channel by channel: with 3 profiles, profile 1 of
            // channel 2 is entry 7. ApplyProfileSettings gets the list back in this form.
            const TAG_CHANNEL_CFG* r = module->Record(static_cast<std::uint32_t>(p));
            sheet.records.push_back(r ? *r : module->Cur());
        }
    }
    sheet.dataFileShown = hard_.m_host.IsDataFileShown();
    // Opens the channel sheet on one profile's records. What is edited there stays in the dialog's
    // copy until the dialog itself is accepted.
    sheet.setup = [this, mode](std::vector<TAG_CHANNEL_CFG>& profileRecords) {
        return OnChannelSettings(0, mode, &profileRecords) != 0;
    };
    if (!hard_.m_ui->RunProfiles(sheet))
        return false;
    // Nothing is applied before this point. The result true is also what makes OnCreateConfig keep
    // its new channels.
    hard_.ApplyProfileSettings(sheet.names, sheet.chosen, sheet.records);
    return true;
}

// ---------------------------------------------------------------------------------------------
// One oscillogram input

std::int32_t SettingsDialogs::ActivateOscInput(std::uint32_t index, std::uint32_t input)
{
    const auto module = hard_.GetModule(index);
    // An unknown channel or an input other than 0 and 1 changes nothing and gives 0.
    if (!module || input > 1)
        return 0;
    // A running recording is stopped before the switch and started after it, so the module starts
    // with the new setting. Otherwise only the flag changes.
    const bool recording = hard_.m_sdoRecording != 0;
    if (recording)
        module->StopOsc();
    // The data thread copies the input's settings for every waveform it receives.
    std::int32_t enabled = 0;
    std::int32_t group = 0;
    // The switch runs inside the host's call for changing live records, and the new state and the
    // group are read there too, so they match the change just made.
    hard_.m_host.ChangeLiveRecords([&] {
        TAG_SDO_WAVE& wave = module->Cur().osc[input];
        wave.enabled = wave.enabled ? 0 : 1;
        enabled = wave.enabled;
        // The group is taken from input 0 even when input 1 is switched.
        group = module->Cur().osc[0].group;
    });
    if (recording) {
        const std::string name = hard_.GetChanString(index, 0, 1, -1);
        // The text follows the new state: started if the input is now on, stopped if it is off.
        hard_.WriteReportStr(plat::format(hard_.m_host.LoadString(enabled ? kStrOscStarted : kStrOscStopped), name), 0);
        module->StartOsc();
    }
    return group;
}
