#pragma once

#include "common/CMsgMan.h"
#include "common/TagAeTime.h"
#include "kernel/IConfigHost.h"
#include "kernel/KernelServices.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CConfigMan;
class IConsole;
class IDataManager;
class IHardwareManager;

namespace plat {
class StringTable;
}

// The kernel's one object and the program's door into acquisition: it owns the configuration
// store, the console, the hardware manager and the data manager, delivers the kernel's
// notifications to one window of the program, and keeps the state that the kernel's managers
// and the program share (public members, read and written in place).
class CKernel : private IConfigHost {
public:
    using Handle = std::uint64_t; // a window of the program's messaging

    explicit CKernel(KernelServices services = {});
    ~CKernel() override;

    // The kernel owns its managers and windows: a copy would free them twice.
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    // --- life ---------------------------------------------------------------------------
    int InitKernel(int offLine, const std::filesystem::path& configPath,
                   const std::filesystem::path& filtersFolder);
    int QueryExit();
    int NewMeas(int restart, int osc);

    // --- notifications -------------------------------------------------------------------
    void SetNotifyWnd(Handle window, std::uint32_t message);
    void N_StopSystem(int reason);
    void N_StartSystem(int flag, int value);
    void N_RepeatSystem(int reason);
    void N_ReadyNew(unsigned value);
    void N_ReadyLoc();
    void N_UpdateSDONum(unsigned count);
    void N_StopLoc(unsigned value);
    void N_SendTime(std::int64_t time);
    void N_UpdateViewBar();
    void N_UpdateNamePar(unsigned value);
    void N_ReadyNewOSC();
    void N_SendMarker(std::int32_t marker);
    void N_SendAlarmMarker(unsigned value, const std::vector<std::uint32_t>* items);
    void N_SendLDPicture(unsigned value, const std::vector<std::uint32_t>* items);
    void N_SelectFont(unsigned value);
    void N_ExitApp();
    void H_UpdateMaxChan(int send);
    void H_QueryStart();

    // --- configuration store -------------------------------------------------------------
    int QueryBlock(std::uint32_t id) const;
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const;
    const std::uint8_t* GetBlockPtr_T(std::uint32_t id, std::uint32_t* length) const;
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length);
    int RemoveBlock(std::uint32_t id);
    std::uint64_t LengthCfgBlock() const;
    std::uint32_t tolmar_get_cfg_ver_maj() const;
    int QueryCfgFile();
    int DoOpenConfig(const std::filesystem::path& path);
    int DoSaveConfig(const std::filesystem::path& path);
    // The store itself, for the kernel's managers (threads use its copying accessor).
    CConfigMan* GetConfigMan() const { return config_.get(); }

    // --- services ------------------------------------------------------------------------
    int MemFailed(const std::string& label, std::size_t bytes) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    static std::string TimeToString(TAG_AETIME time);
    static void Normalize(TAG_AETIME* time);
    void WriteReportStr(const std::string& textUtf8);
    void L_DirectMsg(const std::string& source, const std::string& textUtf8, int endLine);
    int H_YesNoMsg(std::uint32_t stringId);
    void SetHelpFile(const std::string& path8bit);
    void ChangeTray(int state, int show);
    static int IsFileExist(const std::filesystem::path& path);
    int H_IsAutoSaveCfg() const;

    // The string-table entry that describes a file error's cause.
    static std::uint32_t FileErrorStringId(int cause);

    IConsole* GetConsole() const { return console_.get(); }
    IHardwareManager* GetHardPtr() const { return hardware_.get(); }
    IDataManager* GetDataManPtr() const { return dataMan_.get(); }
    const plat::StringTable& Strings() const;
    plat::IUserPrompt& Prompt() const;
    const plat::IClock& Clock() const;
    const std::filesystem::path& CurrentFolder() const { return services_.currentFolder; }

    // --- shared state --------------------------------------------------------------------
    // Display values that all graph windows share.
    std::int32_t m_nRangeMin = 0;
    std::int32_t m_nRangeMax = 0;
    std::int32_t m_bAutoRange = 0;
    std::uint32_t m_crAxisBack = 0x707000;
    std::uint32_t m_crAxisText = 0xC0C0C0;
    std::int32_t m_nDivisions = 0;
    std::int32_t m_bRangeX = 0;
    std::int32_t m_nTimeUnit = 0;
    std::int32_t m_bScrolling = 0;
    std::int32_t m_nScrollSize = 0;
    std::int32_t m_nScrollPos = 0;
    std::int32_t m_nScrollMax = 0;
    std::uint32_t m_crGraphBack = 0xC0C0C0;

    // Flags that the data thread and the user-interface thread both touch.
    std::atomic<std::int32_t> m_bNewMeas{0};      // start prepared
    std::atomic<std::int32_t> m_bPowerOn{0};
    std::atomic<std::int32_t> m_bDataLoaded{0};   // a data file is viewed
    std::atomic<std::int32_t> m_bOscLoaded{0};    // a waveform file is viewed
    std::atomic<std::int32_t> m_bLoading{0};      // a data file is being read
    std::atomic<std::int32_t> m_bOscRecording{0};
    std::atomic<std::int32_t> m_bDiskFull{0};
    std::atomic<std::int32_t> m_bOscWriteFailed{0};
    std::atomic<std::int32_t> m_bHitMaxOption{0};
    std::atomic<std::int32_t> m_bMaxAmpOption{0};
    std::atomic<std::int32_t> m_bAvgClockOption{0};
    std::atomic<std::int32_t> m_bReplayHistory{0};
    std::atomic<std::int32_t> m_bCoordStatistics{0};
    std::atomic<std::int32_t> m_bSyncScroll{0};
    std::atomic<std::int32_t> m_bRecordGain{0};   // explicit gain
    std::atomic<std::int32_t> m_nReadSpeed{0};    // replay speed index 0 … 9
    std::atomic<std::int32_t> m_nCalibrFlags{0};  // the flag word
    std::atomic<std::uint32_t> m_nHardVersion{0};
    std::int32_t m_bShowOnlineK = 0;
    std::int32_t m_bResultOnlyK = 0;
    std::int32_t m_nOscFileVersion = 0;
    std::int32_t m_nOscDin = 0;
    std::int32_t m_bAutoThrAllowed = 0;
    std::int32_t m_nWndManValue = 0;
    std::int32_t m_bMaxAmpWnd = 0;
    std::int32_t m_bAmpCountsWnd = 0;
    std::int32_t m_nOscGroups = 8;                // oscillogram group count
    // The two watched waveform channels and the time of the last waveform on each.
    TAG_AETIME m_WatchTime[2] = {};
    std::uint16_t m_nWatchChannel[2] = {};
    std::uint8_t m_szFiltersFolder[260] = {};     // text field
    char m_szHelpFile[260] = {};
    std::string m_strBuildLine;
    CMsgMan m_MsgMan;

    // Per-channel work arrays, made by H_UpdateMaxChan for the current channel count.
    static constexpr std::size_t GAIN_HISTORY = 61;
    std::vector<std::uint32_t> m_HitCounters;
    std::vector<double> m_ThreshDb;
    std::vector<double> m_AdcDb;
    std::vector<std::int32_t> m_GainHistory;     // GAIN_HISTORY per channel
    std::vector<TAG_AETIME> m_LastHitTime;

private:
    // IConfigHost
    void ErrMsg(std::uint32_t stringId) override;
    bool YesNoMsg(const std::string& textUtf8) override;
    std::string LoadString(std::uint32_t stringId) override;
    bool IsAutoSaveCfg() override;
    bool ChooseFile(bool open, const std::string& filterUtf8, const std::string& defaultExtension,
                    std::filesystem::path& path) override;

    void OutKernelInfo();
    void ResetStartFlags();
    void FreeStorages();
    void Console(const std::string& textUtf8, bool keep = false);
    // An error box; from a worker thread it is handed to the user-interface thread and the
    // worker goes on.
    void ShowError(const std::string& textUtf8);
    void Send(std::uint32_t code, std::intptr_t lParam);
    void Post(std::uint32_t code, std::intptr_t lParam);
    void SendWordBlock(std::uint32_t code, unsigned value, const std::vector<std::uint32_t>* items);

    KernelServices services_;
    std::atomic<Handle> notifyWnd_{0};
    std::atomic<std::uint32_t> notifyMsg_{0};
    std::unique_ptr<IConsole> console_;
    std::unique_ptr<CConfigMan> config_;
    std::unique_ptr<IHardwareManager> hardware_;
    std::unique_ptr<IDataManager> dataMan_;
};
