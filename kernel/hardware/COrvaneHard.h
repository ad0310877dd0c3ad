#pragma once

#include "common/TagAeTime.h"
#include "kernel/hardware/BoardAck.h"
#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/ChannelSettings.h"
#include "kernel/hardware/ExportBlock.h"
#include "kernel/hardware/FilterBankEntry.h"
#include "kernel/hardware/FilterBanks.h"
#include "kernel/hardware/HardConfigBlocks.h"
#include "kernel/hardware/HardTopology.h"
#include "kernel/hardware/OscInputRates.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/ProfilesBlock.h"
#include "kernel/hardware/SettingsDialogs.h"
#include "kernel/hardware/SystemSettings.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IConfigBlocks;
class IDeviceApi;
class IGatewayLink;
class IHardLog;
class IHardwareHost;

// The kernel's model of the acquisition system: boards, their modules (one channel object
// per module), every channel's settings in every hardware profile, and the general system
// settings; the configuration blocks it owns; the conversions of raw values into units; and
// the commands that carry changed settings to the modules.
//
// Threads: the channel list and board tables are published as immutable snapshots
// (HardTopology); changes are serialised by one writer lock. The data thread reads through
// Topology() and never sees a half-built table. A reader keeps the snapshot it took for as
// long as it walks it (`for (const auto topology = Topology(); ... : topology->channels)`):
// a loop over `Topology()->channels` walks a table another thread's publication may free.
class COrvaneHard {
public:
    static constexpr std::uint32_t kDriverVersion = 0x01006202;

    using ImageDeviceInfo = HardConfigBlocks::ImageDeviceInfo;

    COrvaneHard(IHardwareHost& host, IConfigBlocks& store, IDeviceApi& device, IHardLog& log);
    virtual ~COrvaneHard();
    COrvaneHard(const COrvaneHard&) = delete;
    COrvaneHard& operator=(const COrvaneHard&) = delete;

    IDeviceApi& Device() { return m_device; }
    int OscGroupCount() const;

    // ---- Model and configuration blocks ----
    void SetSystemDefaults();
    int InitHardware();
    int InitService(int deleteOld);
    void RebuildChannels(std::uint32_t channelCount);
    int OpenConfig();
    int OpenConfigData(int keep, int withSystem);
    void RestoreChannels();
    // A data or waveform file's channels shown in place of the live ones, with the live ones
    // put aside meanwhile: what RestoreChannels gives up.
    struct ShownFile {
        std::shared_ptr<const HardTopology> shown;
        std::shared_ptr<const HardTopology> live;
        std::optional<ProfilesBlock> profiles;
        std::optional<ProfilesBlock> liveProfiles;
        std::uint32_t profileCount = 0;
        std::uint32_t curProfile = 0;
        bool profilesRefused = false;
    };
    // None when the live channels are shown.
    std::optional<ShownFile> KeepShownFile() const;
    // The file's channels shown again over the live ones, as before RestoreChannels.
    void ShowFileAgain(const ShownFile& file);
    int SaveConfigBlocks();
    void SaveHardWareCfg();
    int GetImageChannelCount(std::uint32_t* channels, std::uint32_t* maxBoardAddress, double* din,
                             std::uint32_t* pageSize, int fromImage);
    int GetImageDeviceInfo(ImageDeviceInfo& info, bool withBoards, int fromImage);
    void DeleteChannels();

    // Board tables as the driver start-up and the gateway report them (by board position).
    void SetBoardTables(const std::vector<std::uint16_t>& addresses, const std::vector<std::uint32_t>& names,
                        const std::vector<std::uint32_t>& channelCounts, const std::vector<std::uint16_t>& kinds,
                        const std::vector<std::uint32_t>& flags, const std::vector<std::uint32_t>& filterStates);
    std::vector<std::uint32_t> BoardFilterStates() const;
    // The boards as the start-up finds them: filter states are kept by position, boards
    // beyond the old count start with `newFilterState`; channel counts as `ReportedCounts`.
    void SetBoardTopology(const std::vector<std::uint16_t>& addresses, const std::vector<std::uint32_t>& names,
                          const std::vector<std::uint32_t>& moduleCounts, const std::vector<std::uint16_t>& kinds,
                          const std::vector<std::uint32_t>& flags, std::uint32_t newFilterState);
    // A board's module count before the board has logged in.
    static constexpr std::uint32_t kCountNotReported = 0xFFFFFFFFu;
    // The board channel counts after the start-up's report: `kCountNotReported` keeps the
    // configured count of its position, a report without any count keeps them all.
    static std::vector<std::uint32_t> ReportedCounts(const std::vector<std::uint32_t>& reported,
                                                     const std::vector<std::uint32_t>& configured);
    // Clears, then sets bits of one board's filter state; the new state (0 beyond the boards).
    std::uint32_t ChangeBoardFilterState(std::size_t position, std::uint32_t clear, std::uint32_t set);
    // Board position of a board address; -1 when no board has it.
    int BoardPositionOf(std::uint32_t address) const;

    // ---- Topology ----
    std::shared_ptr<const HardTopology> Topology() const;
    // Changes whenever another topology is published, and is never the same for two models:
    // readers that keep answers taken from one topology tell when they are out of date.
    // The channels' settings and conversions.
    const ChannelSettings& Channels() const { return m_channels; }
    std::uint64_t TopologyGeneration() const { return m_topologyGeneration.load(std::memory_order_acquire); }
    std::uint32_t GetMaxChannel() const;
    std::uint32_t GetMaxBoard() const;
    std::shared_ptr<CHardModule> GetModule(std::uint32_t index) const;
    std::shared_ptr<CHardModule> FindModule(std::uint32_t deviceId) const;
    int ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index, const std::vector<std::uint32_t>* counts,
                          const std::vector<std::uint32_t>* names) const;
    // The channel of a sender's device identifier (board address << 16 | module number), the
    // board looked up by its address; 0 found, 1 not.
    int ChannelFromAddress(std::uint32_t deviceId, std::uint32_t* index) const;
    bool DeviceFromChannel(std::uint32_t index, std::uint32_t out[2], const std::vector<std::uint32_t>* counts,
                           const std::vector<std::uint32_t>* names) const;
    std::uint32_t GetBoardChannels(std::uint32_t deviceId) const;
    std::uint32_t GetModuleId(std::uint32_t boardPosition1) const;
    std::uint32_t GetModuleOrder(std::uint32_t boardPosition1) const;
    std::uint32_t GetChanBoard(std::uint32_t index, std::uint16_t* address, std::uint16_t* module,
                               std::int32_t* radio, std::uint32_t* name, std::uint16_t* kind) const;
    int IsBoardEqual(std::uint32_t i, std::uint32_t j) const;
    int FindRadioModule(std::int32_t radio, std::uint32_t* index) const;
    std::uint16_t GetSystemType() const;
    int IsRadioModuleSystem() const;
    int GetFastAbility() const;

    // ---- State ----
    int GetSystemState() const;
    int GetSdoState() const { return m_sdoRecording.load(); }
    // Waits for a re-arm under way (RearmOscInput): once capture is off, none follows.
    void SetSdoState(int on)
    {
        std::lock_guard held(m_sdoLock);
        m_sdoRecording = on;
    }
    // A module's capture takes one waveform and is armed again after it, while capture runs.
    // The re-arm and the end of capture exclude each other: a waveform decoded as capture stops
    // never arms its input again behind the modules' stop, which would leave them sending
    // waveforms no capture takes (into the next measurement, or another program's). False
    // when capture is off.
    bool RearmOscInput(std::uint32_t deviceId, std::int32_t input);
    void SetRunning(bool running, bool paused);
    bool IsRunning() const { return m_running.load(); }
    bool IsPaused() const { return m_paused.load(); }
    int IsOffline() const { return m_offline.load(); }
    void SetOffline(int offline) { m_offline = offline; }
    TAG_AETIME GetStartTime() const { return m_startTime; }
    void SetStartTime(TAG_AETIME t) { m_startTime = t; }
    // When acquisition last stopped (seconds since 1970), 0 since the last start: the kernel
    // may stop by itself long before the program handles its notice.
    std::int64_t GetStopTime() const { return m_stopTime.load(); }
    void SetStopTime(std::int64_t seconds) { m_stopTime = seconds; }
    std::uint32_t GetContrVersion() const;
    std::uint32_t GetContrCPIIDVersion() const { return m_boardTypeCode; }
    void SetContrCPIIDVersion(std::uint32_t code) { m_boardTypeCode = code; }
    void SetDriverVersion(std::uint32_t version) { m_driverVersion = version; }
    std::uint32_t DriverVersion() const { return m_driverVersion; }
    std::uint32_t GetLengthUnit() const { return m_system.lengthUnit; }
    void SetFileContrVersion(std::uint32_t version) { m_fileContrVersion = version; }

    // The settings as a whole, for readers on other threads than the one that changes them.
    SystemSettings SystemCopy() const;
    SystemSettings& System() { return m_system; }
    const SystemSettings& System() const { return m_system; }
    AdditionalSettings& Additional() { return m_additional; }
    const AdditionalSettings& DataFileAdditional() const { return m_dataFileAdditional; }
    std::vector<std::uint8_t>& NetDevices() { return m_netDevices; }

    // ---- One module ----
    std::int16_t GetTimeCorrection(std::uint32_t index) const;
    void ComputeTimeCorrections();
    void StopModule(std::uint32_t index);
    int ToggleCalibrator(std::uint32_t index);
    // Off whether or not the modules measure; 1 when it was on.
    int SwitchCalibratorOff(std::uint32_t index);
    std::uint32_t GetOscSamples(std::uint32_t index, std::uint32_t input) const;
    int IsOscEnabled(std::uint32_t index, std::uint32_t input) const;
    void SetModuleFirmware(std::uint32_t index, std::uint32_t value);
    BoardAck& BoardAcknowledge() { return m_boardAck; }

    // ---- Filter banks ----
    void SetFilterTable(std::vector<FilterBankEntry> table) { m_filterBanks.SetTable(std::move(table)); }
    std::uint32_t GetDefaultFilterBank(std::uint16_t kind) const { return m_filterBanks.DefaultBank(kind); }
    int FindFilterBank(std::uint32_t* slot, const TAG_CHANNEL_CFG& record, bool queryOnly);
    std::optional<FilterBankEntry> FilterEntryBySlot(std::uint32_t slot) const
    {
        return m_filterBanks.EntryBySlot(slot);
    }

    // ---- Channel getters (index out of range: the documented fallback) ----
    std::int32_t H_GetChannelGain(std::uint32_t index) const { return m_channels.H_GetChannelGain(index); }
    std::int32_t H_GetChannelThresh(std::int32_t index) const { return m_channels.H_GetChannelThresh(index); }
    float H_GetChanneldBThresh(std::uint32_t index) const { return m_channels.H_GetChanneldBThresh(index); }
    float H_GetChannelDadc(std::uint32_t index) const { return m_channels.H_GetChannelDadc(index); }
    int H_IsChannelEnabled(std::uint32_t index) const { return m_channels.H_IsChannelEnabled(index); }
    int H_IsShowedChannel(std::int32_t index) const { return m_channels.H_IsShowedChannel(index); }
    int H_IsChannelCalibrated(std::uint32_t index) const { return m_channels.H_IsChannelCalibrated(index); }
    std::uint32_t H_GetChannelColor(std::uint32_t index) const { return m_channels.H_GetChannelColor(index); }
    void H_GetOSCColor(std::uint32_t index, std::uint32_t out[2]) const
    {
        m_channels.H_GetOSCColor(index, out);
    }
    int H_IsOSCChannelEnabled(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.H_IsOSCChannelEnabled(index, input);
    }
    int IsOscRecorded(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.IsOscRecorded(index, input);
    }
    bool GetOscInput(std::uint32_t index, std::uint32_t input, TAG_SDO_WAVE& out) const
    {
        return m_channels.GetOscInput(index, input, out);
    }
    void SetOscInput(std::uint32_t index, std::uint32_t input, const TAG_SDO_WAVE& wave)
    {
        m_channels.SetOscInput(index, input, wave);
    }
    int H_GetNumOSC(std::int32_t group) const { return m_channels.H_GetNumOSC(group); }
    std::vector<TAG_SDO_WAVE> H_GetOSCInfo(std::int32_t group) const
    {
        return m_channels.H_GetOSCInfo(group);
    }
    int H_GetParEnabled(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.H_GetParEnabled(index, input);
    }
    double H_GetParChanK1(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.H_GetParChanK1(index, input);
    }
    double H_GetParChanK2(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.H_GetParChanK2(index, input);
    }
    bool H_GetParScale(std::uint32_t index, std::uint32_t input, std::int32_t* minimum, std::int32_t* maximum) const
    {
        return m_channels.H_GetParScale(index, input, minimum, maximum);
    }
    std::u16string H_GetParName(std::uint32_t input) const { return m_channels.H_GetParName(input); }
    std::uint32_t H_GetTotalColor() const { return m_system.totalColour; }
    std::uint32_t H_GetLineThickness() const { return m_system.lineThickness * 4; }
    std::uint32_t H_GetDin() const { return m_system.din; }
    std::uint32_t H_GetPageSize() const { return m_system.pageSize; }
    int H_IsAutoSaveCfg() const { return m_system.autoSaveCfg != 0; }
    int H_IsOSCAutoScale() const { return m_system.oscAutoScale != 0; }
    int H_IsRMSOff() const { return m_system.rmsOff != 0; }
    int H_IsOnLineSpect() const { return m_system.onlineSpectrum != 0 || IsOffline(); }
    std::uint32_t H_GetSdoMaxADCBit() const { return m_channels.H_GetSdoMaxADCBit(); }
    std::uint32_t H_GetSdoMaxBuf() const { return m_channels.H_GetSdoMaxBuf(); }
    double H_Get_K_mkV_sdo(std::uint32_t index) const { return m_channels.H_Get_K_mkV_sdo(index); }
    int IsEnableParametChan(std::uint32_t index) const { return m_channels.IsEnableParametChan(index); }
    int IsEnableParamChan(std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.IsEnableParamChan(index, input);
    }
    int H_IsAutoThreshold() const { return m_channels.H_IsAutoThreshold(); }
    bool GetThresholdLimits(std::uint32_t index, std::int32_t* minimum, std::int32_t* maximum) const
    {
        return m_channels.GetThresholdLimits(index, minimum, maximum);
    }
    std::uint32_t GetFirmware(std::uint32_t index) const { return m_channels.GetFirmware(index); }
    std::int32_t GetPreGain(std::uint32_t index) const { return m_channels.GetPreGain(index); }
    std::uint16_t GetHighPassAt(std::uint32_t index, std::uint32_t position) const
    {
        return m_channels.GetHighPassAt(index, position);
    }
    std::uint16_t GetLowPassAt(std::uint32_t index, std::uint32_t position) const
    {
        return m_channels.GetLowPassAt(index, position);
    }
    int GetEnergyMode(std::uint32_t index) const { return m_channels.GetEnergyMode(index); }

    // ---- Channel setters ----
    void H_SetChannelColor(std::uint32_t index, std::uint32_t colour)
    {
        m_channels.H_SetChannelColor(index, colour);
    }
    void H_ShowChannel(std::uint32_t index) { m_channels.H_ShowChannel(index); }
    void H_ActivateChannel(std::uint32_t index) { m_channels.H_ActivateChannel(index); }
    int H_SwitchCalibr(std::uint32_t index) { return m_channels.H_SwitchCalibr(index); }
    void H_SetChannelGain(std::int32_t gain, std::uint32_t index)
    {
        m_channels.H_SetChannelGain(gain, index);
    }
    void H_SetChannelThresh(float dB, std::uint32_t index, std::int32_t gainOffset)
    {
        m_channels.H_SetChannelThresh(dB, index, gainOffset);
    }
    void SetChannelThreshold(std::uint32_t index, std::int32_t value)
    {
        m_channels.SetChannelThreshold(index, value);
    }
    void H_RestoreChannelThresh(std::uint32_t index, std::int32_t value, float dB)
    {
        m_channels.H_RestoreChannelThresh(index, value, dB);
    }
    void H_UpdateOSCThres(std::uint32_t index, std::uint32_t input, std::uint32_t value)
    {
        m_channels.H_UpdateOSCThres(index, input, value);
    }
    std::uint32_t H_SetAutoThreshold(std::int32_t value) { return m_channels.H_SetAutoThreshold(value); }
    void H_GetAThParams(std::uint32_t* p1, std::uint32_t* p2, std::uint32_t* p3, std::uint32_t* p4, std::uint32_t* p5) const
    {
        m_channels.H_GetAThParams(p1, p2, p3, p4, p5);
    }
    void H_SetAThParams(std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t p5)
    {
        m_channels.H_SetAThParams(p1, p2, p3, p4, p5);
    }
    int H_SetCalibParams(std::uint32_t index, std::uint32_t amplitude)
    {
        return m_channels.H_SetCalibParams(index, amplitude);
    }
    int H_GetCalibStruct(std::uint32_t index, TAGCalibrDefMod* def, TAGClbModInfo* info) const
    {
        return m_channels.H_GetCalibStruct(index, def, info);
    }
    void H_StopCalibr(std::uint32_t index) { m_channels.H_StopCalibr(index); }

    // ---- Conversions ----
    double Calc_Amp_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
    {
        return m_channels.Calc_Amp_dB(x, index, interval, useHistory);
    }
    double Calc_Exact_Amp_dB(double x, std::uint32_t index, std::int32_t gain) const
    {
        return m_channels.Calc_Exact_Amp_dB(x, index, gain);
    }
    double Calc_Ener_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
    {
        return m_channels.Calc_Ener_dB(x, index, interval, useHistory);
    }
    double Calc_Exact_Ener_dB(double x, std::uint32_t index, std::int32_t gain) const
    {
        return m_channels.Calc_Exact_Ener_dB(x, index, gain);
    }
    double Calc_Exact_Ener_MARSE(double x, std::uint32_t index) const
    {
        return m_channels.Calc_Exact_Ener_MARSE(x, index);
    }
    double Calc_Exact_Ener_J(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
    {
        return m_channels.Calc_Exact_Ener_J(x, index, interval, useHistory);
    }
    double Calc_Exact_AmpRms_dB(double x, std::uint32_t count, std::uint32_t index, std::int32_t gain, double* rms) const
    {
        return m_channels.Calc_Exact_AmpRms_dB(x, count, index, gain, rms);
    }
    std::int32_t Calc_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const
    {
        return m_channels.Calc_Amp_mkV(x, index, gain);
    }
    double Calc_Exact_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const
    {
        return m_channels.Calc_Exact_Amp_mkV(x, index, gain);
    }
    double H_Calc_sdo_dB(std::uint32_t x, std::uint32_t index) const
    {
        return m_channels.H_Calc_sdo_dB(x, index);
    }
    double Calc_Param(double x, std::uint32_t index, std::uint32_t input) const
    {
        return m_channels.Calc_Param(x, index, input);
    }

    // The per-channel threshold arrays (threshold in dB, dB of one ADC unit). They are
    // replaced whole when the channel count changes, like the channel table.
    double GetThresholdDb(std::uint32_t index) const { return m_channels.GetThresholdDb(index); }
    double GetDbPerAdc(std::uint32_t index) const { return m_channels.GetDbPerAdc(index); }
    void RefreshThresholdArrays() { m_channels.RefreshThresholdArrays(); }
    void RefreshThreshold(std::uint32_t index) { m_channels.RefreshThreshold(index); }
    void RefreshScales() { m_channels.RefreshScales(); }

    // ---- Replay and names ----
    int ApplyChannelStatus(const std::uint8_t* record, std::size_t size, std::uint32_t* output);
    std::uint32_t H_GetChanFromString(const std::string& text, const std::vector<std::uint32_t>* counts,
                                      const std::vector<std::uint32_t>* names, const char16_t* separator) const;
    std::string GetChanString(std::uint32_t index, std::uint32_t suffix, int twoDigits, int numbering) const;
    std::string GetRadioName(std::uint32_t index) const;
    std::string GetFilterChanString(std::uint32_t index, const std::vector<std::uint32_t>* counts,
                                    const std::vector<std::uint32_t>* names, char16_t separator) const;

    // ---- Profiles and export ----
    int LoadProfileCfg(int keep, std::uint32_t* count, std::uint32_t* current);
    std::uint32_t H_GetProfileNums() const;
    int H_GetProfileNames(std::vector<std::u16string>& names) const;
    void H_SetCurProfile(std::uint32_t n);
    void SetCurProfile(std::uint32_t n, const std::vector<TAG_CHANNEL_CFG>* oldRecords);
    std::u16string OR_CopyProfile(const std::u16string& name, int create, int makeCurrent);
    // What the profiles dialog hands back on OK: the names, the chosen profile and every
    // channel's records for all profiles (channel-major).
    void ApplyProfileSettings(const std::vector<std::u16string>& names, std::uint32_t chosen,
                              const std::vector<TAG_CHANNEL_CFG>& records);
    std::uint32_t ProfileCount() const { return m_profileCount; }
    std::uint32_t CurrentProfile() const { return m_curProfile; }
    void LoadExportData();
    std::uint8_t* GetExportInfo() { return m_export ? m_export->data() : nullptr; }

    // ---- Settings sheet hand-off ----
    // Applies the channel sheet's records (one per channel, channel order), its four names
    // and its additional settings.
    void ApplyChannelSettings(const std::vector<TAG_CHANNEL_CFG>& records, const std::u16string names[4],
                              const AdditionalSettings& additional);

    // ---- The kernel's settings dialogs ----
    // Change bits of the general settings.
    static constexpr std::uint32_t kChangedTotalColour = 0x1;
    static constexpr std::uint32_t kChangedDin = 0x2;
    static constexpr std::uint32_t kChangedNumbering = 0x4;
    static constexpr std::uint32_t kChangedGeneral1056 = 0x8;
    static constexpr std::uint32_t kChangedOscAutoScale = 0x10;
    static constexpr std::uint32_t kChangedOnlineSpectrum = 0x20;
    static constexpr std::uint32_t kChangedRmsOff = 0x40;
    static constexpr std::uint32_t kChangedLengthUnit = 0x80;
    // A thickness change redraws everything that the colour, spectrum and scaling bits do.
    static constexpr std::uint32_t kChangedLineThickness = 0x119;
    static constexpr std::uint32_t kChangedExportView = 0x200;
    static constexpr std::uint32_t kChangedExportSync = 0x400;

    // Where the dialogs run, and the gateway whose connections the general settings renew;
    // without them the dialogs are not shown and no connection is touched.
    void SetSettingsUi(ISettingsUi* ui) { m_ui = ui; }
    ISettingsUi* SettingsUi() const { return m_ui; }
    void SetGatewayLink(IGatewayLink* link) { m_gateway = link; }
    bool OnCreateConfig(const std::function<void()>& proposing = {}) { return m_dialogs.OnCreateConfig(proposing); }
    int OnChannelSettings(int page, int mode, std::vector<TAG_CHANNEL_CFG>* records)
    {
        return m_dialogs.OnChannelSettings(page, mode, records);
    }
    std::uint32_t OnGeneralSettings() { return m_dialogs.OnGeneralSettings(); }
    int OnServSettings() { return m_dialogs.OnServSettings(); }
    void OnProfilesettings(int mode) { m_dialogs.OnProfilesettings(mode); }
    std::int32_t ActivateOscInput(std::uint32_t index, std::uint32_t input)
    {
        return m_dialogs.ActivateOscInput(index, input);
    }
    std::int32_t ChannelSheetOption() const { return m_channelSheetOption; }
    void SetChannelSheetOption(std::int32_t value) { m_channelSheetOption = value; }

    // ---- Report ----
    void WriteReportStr(const std::string& text, int list);
    void WriteReportLine(std::uint32_t stringId);
    std::vector<std::string> GetModuleStrArray() const;
    std::vector<std::string> GetDeviceStrArray() const;
    void ClearDeviceInfo();
    void ClearModuleInfo();

private:
    static std::vector<std::uint8_t> StoredNetDevices(const std::vector<std::uint8_t>& table);
    // The channels' settings and the settings dialogs work on the model's table, system
    // settings and host.
    friend class ChannelSettings;
    friend class SettingsDialogs;

    using Tables = std::shared_ptr<const HardTopology>;

    void publish(std::shared_ptr<HardTopology> topology);
    void rebuildChannels(std::uint32_t channelCount);
    bool openConfigData(int keep, int withSystem, bool* namesRead);
    std::shared_ptr<HardTopology> copyTopology() const;
    bool readSystemBlock();
    void fixGeneralTimeouts();
    void loadNetDevices();
    void loadService();
    // What a change of channel settings tells the windows and the data manager, collected
    // under the writer lock and announced once it is released (a handler may call back).
    struct SettingsNews {
        bool selected = false;
        std::vector<std::uint32_t> resetChannels;
        std::vector<int> renamedInputs;
    };
    void applyChangedChannels(const std::vector<std::int32_t>& oldGains, SettingsNews& news);
    void announce(const SettingsNews& news);
    // The writer lock held: makes profile n current; false when there is no such profile.
    bool selectProfile(std::uint32_t n, const std::vector<TAG_CHANNEL_CFG>* oldRecords, SettingsNews& news);
    std::u16string copyProfile(const std::u16string& name, int create, int makeCurrent, SettingsNews& news);
    bool replaceProfiles(const std::vector<std::u16string>& names, std::uint32_t chosen,
                         const std::vector<TAG_CHANNEL_CFG>& records, SettingsNews& news);
    void resetBoardFilterBanks();
    void updateMaxChan(int mode);
    // Tells the operator (and the report) the sampling rates the last reading of a
    // configuration had to replace; nothing locked.
    void tellRateRepairs();

    IHardwareHost& m_host;
    IConfigBlocks& m_store;
    HardConfigBlocks m_blocks;
    IDeviceApi& m_device;
    IHardLog& m_log;

    mutable std::recursive_mutex m_writeLock;
    std::atomic<Tables> m_topology;
    std::atomic<std::uint64_t> m_topologyGeneration{0};
    Tables m_saved;                                  // live tables while a data file's are shown
    std::optional<ProfilesBlock> m_profiles;
    std::optional<ProfilesBlock> m_savedProfiles;
    bool m_haveSaved = false;
    bool m_profilesRefused = false;
    // Sampling rates replaced while the channel block was read, not yet told.
    std::vector<OscInputRates::Repair> m_rateRepairs;
    std::atomic<std::uint32_t> m_profileCount{0};
    std::atomic<std::uint32_t> m_curProfile{0};


    FilterBanks m_filterBanks;
    ChannelSettings m_channels{*this};
    SettingsDialogs m_dialogs{*this};

    // Guards m_system against readers on other threads (the start-up workers, the data
    // thread); every whole change of it takes this lock, never across a call out.
    mutable std::mutex m_systemLock;
    SystemSettings m_system{};
    AdditionalSettings m_additional{};
    AdditionalSettings m_dataFileAdditional{};
    std::optional<ExportBlock::Bytes> m_export;
    std::vector<std::uint8_t> m_netDevices;

    std::atomic<int> m_sdoRecording{0};
    std::mutex m_sdoLock;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_offline{0};
    TAG_AETIME m_startTime{};
    std::atomic<std::int64_t> m_stopTime{0};
    std::atomic<std::uint32_t> m_driverVersion{kDriverVersion};
    // Set on the user-interface thread as a file is opened, read by the data thread too.
    std::atomic<std::uint32_t> m_fileContrVersion{0};
    std::uint32_t m_boardTypeCode = 0;

    BoardAck m_boardAck;

    ISettingsUi* m_ui = nullptr;
    IGatewayLink* m_gateway = nullptr;
    std::int32_t m_channelSheetOption = 1;

    mutable std::mutex m_listLock;
    std::vector<std::string> m_moduleInfo;
    std::vector<std::string> m_deviceInfo;
};
