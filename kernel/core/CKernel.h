#pragma once

#include "common/CMsgMan.h"
#include "common/TagAeTime.h"
#include "common/TagSdoWave.h"
#include "kernel/config/IConfigHost.h"
#include "kernel/core/KernelPoint.h"
#include "kernel/core/KernelServices.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BinaryFile;
class CConfigMan;
class ErrorBoxQueue;
class COrvaneHard;
class IConsole;
class IDataManager;
class IDataManagerExports;
class IHardwareManager;
class IRadioPanel;
class ServiceSettingsTable;
class UnattachedDeviceApi;
struct TAGCalibrDefMod;
struct TAGClbModInfo;
// Records whose layout the acquisition decoding, the alarms and the replay own.
struct TAG_EV_DATA_OUT;
struct TAG_EV_AVG_OUT;
struct TAG_ALARM;
class CMarkerTexts;
struct TAGPreFilterData;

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
    // Notification 19 with a word block already laid out (alarm number, word count, items),
    // sent as it stands: a batch of thousands of alarms is not copied again.
    void N_SendAlarmBlock(const std::vector<std::uint32_t>& block);
    void N_SelectFont(unsigned value);
    void N_ExitApp();
    void N_PowerRefused();
    void H_UpdateMaxChan(int send);
    void H_QueryStart();
    // The data of before another configuration goes from the storages and the windows; the
    // files of the data stay as they are.
    void H_ForgetData();

    // --- system control ------------------------------------------------------------------
    // Hardware start, then the data manager's start.
    void H_StartSystem();
    // A seam for tests: runs on the start's own thread after the modules were told to start
    // and before the data manager's part of the start, while the modules' first hits come in.
    std::function<void()> afterModulesStarted;
    // The data manager's end of cycle, then the hardware stop.
    void H_StopSystem();
    // Oscillogram recording stopped first when it runs, then hardware and data manager.
    void H_PauseSystem();
    // Continues acquisition, and the oscillogram recording that the pause stopped.
    void H_ContinueSystem();
    void H_StartSdo();
    void H_StopSdo();
    void H_SetUpAllGain();
    void H_PutTuningMode(int mode);
    // Logs every board in again without starting ("Relogin modules.").
    void Relogin();
    int IsEnableLogin(int relogin) const;
    // The modules are being logged in for a prepared measurement, which starts by itself once
    // they are (not after a lost link cut the login short).
    bool IsStartUnderWay() const;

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

    // --- configuration images in data and waveform files ---------------------------------
    // Each reads or writes the image at the file's position and leaves the file just past it.
    // Arrays the caller passes are filled only as far as the caller's size reaches: an image
    // that needs more makes the call fail instead of writing beyond them.
    int DoSaveConfigData(BinaryFile* file);
    int DoOpenConfigData(BinaryFile* file, int keep, int withSystem);
    int ReadCfgFileData(BinaryFile* file);
    // Channel count, Din, page size and the largest board address of the image in the file
    // (the system settings of the image with fromImage 1, else the live ones).
    int DoOpenGetMaxChannel(BinaryFile* file, std::uint32_t* channels, double* din,
                            std::uint32_t* pageSize, int fromImage, std::uint32_t* maxBoard);
    // Per board address − 1: the board's channel count and its name; per channel the radio
    // module number; the separator as 8-bit text (empty under continuous numbering).
    int DoOpenConfigDeviceInfo(BinaryFile* file, std::vector<std::uint32_t>* boardChannels,
                               std::vector<std::uint32_t>* boardNames,
                               std::uint16_t* radioNumbers, std::size_t channelCapacity,
                               char* separator, std::size_t separatorSize);
    // The channel, filter and device data of the image read last, without reading. The
    // per-channel arrays hold channelCapacity entries (k1 and k2 four per channel); any may be
    // null.
    int DoOpenConfigDataFilter(double* adcSteps, std::uint32_t* energyDivisors, double* gainsDb,
                               std::uint32_t* colours, std::vector<std::uint32_t>* boardChannels,
                               std::vector<std::uint32_t>* boardNames, double* k1, double* k2,
                               std::uint16_t* parametricNumbers, std::uint16_t* radioNumbers,
                               char* separator, std::size_t separatorSize, int fromImage,
                               std::size_t channelCapacity);
    // The store itself, for the kernel's managers (threads use its copying accessor).
    CConfigMan* GetConfigMan() const { return config_.get(); }

    // --- services ------------------------------------------------------------------------
    int MemFailed(const std::string& label, std::size_t bytes) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    // An error box, one at a time (ErrorBoxQueue); from a worker thread it is handed to the
    // user-interface thread and the worker goes on.
    void ShowError(const std::string& textUtf8);
    // The same, for a text that tells `fault` (see ErrorBoxQueue::Add).
    void ShowError(const std::string& textUtf8, const std::string& fault);
    // While the main program starts, stops or restarts a measurement, error boxes wait: a
    // box's loop inside that change would let a notice or a command enter it again. Released,
    // the waiting boxes show once the caller's work has returned. Calls nest.
    void HoldErrorBoxes(bool hold);
    static std::string TimeToString(TAG_AETIME time);
    static void Normalize(TAG_AETIME* time);
    void WriteReportStr(const std::string& textUtf8);
    void L_DirectMsg(const std::string& source, const std::string& textUtf8, int endLine);
    int H_YesNoMsg(std::uint32_t stringId);
    // Serves the messages waiting for the user-interface thread (a long operation on that
    // thread keeps its windows alive); nothing while the replay-history option is set or on
    // another thread.
    void CheckUserMessage();
    void SetHelpFile(const std::string& path8bit);
    void ChangeTray(int state, int show);
    static int IsFileExist(const std::filesystem::path& path);
    int H_IsAutoSaveCfg() const;

    // The string-table entry that describes a file error's cause.
    static std::uint32_t FileErrorStringId(int cause);

    IConsole* GetConsole() const { return console_.get(); }
    // The hardware model; null before InitKernel and under a manager without one.
    COrvaneHard* GetHardPtr() const;
    IHardwareManager* GetHardwareManager() const { return hardware_.get(); }
    IDataManager* GetDataManPtr() const { return dataMan_.get(); }
    // The data manager's side of the exports; null when the data manager offers none.
    IDataManagerExports* GetDataExports() const { return exports_; }
    const plat::StringTable& Strings() const;
    plat::IUserPrompt& Prompt() const;
    const plat::IClock& Clock() const;
    const std::filesystem::path& CurrentFolder() const { return services_.currentFolder; }
    // The program's messaging; null when the kernel runs headless.
    plat::Messenger* GetMessenger() const { return services_.messenger; }

    static std::uint32_t BitsWithMask(std::uint32_t value, std::uint32_t mask, std::uint32_t bits);

    // --- settings dialogs ----------------------------------------------------------------
    void H_SetupChannels();
    void H_ConfigureOSC();
    void H_ConfigureTimers();
    void H_ConfigureCalibr();
    void H_Parameterssettings();
    std::uint32_t H_GeneralSettings();
    std::uint32_t H_ServSettings();
    void H_ConfigureProfiles();
    // True when the wizard made a new configuration, false when it was cancelled.
    bool H_CreateConfig();
    int H_SetupHardware();
    void H_BoardInform();
    int H_OnShowRadioStatus();
    int H_GetShowRadioStatus() const;
    // Two status items of five words; called on the data thread.
    void UpdateRadioStatus(const std::uint16_t* items);

    // --- system state --------------------------------------------------------------------
    std::uint32_t GetSystemState() const;
    std::uint32_t GetSdoState() const;
    // The pause stopped waveform capture, which Continue takes up again: while paused, capture
    // counts as the operator left it.
    bool IsSdoHeldByPause() const { return oscStoppedByPause_; }
    void H_RestartOSC();
    void H_RestoreChannels();

    // --- configuration facts -------------------------------------------------------------
    std::uint32_t H_GetMaxChannel() const;
    int GetMaxBoard() const;
    std::uint32_t H_GetMaxBoard() const;
    std::uint16_t GetSystemType() const;
    int IsOffline() const;
    int IsRadioModuleSystem() const;
    int H_GetFastAbility() const;
    std::uint32_t GetContrVersion() const;
    std::uint32_t GetContrCPIIDVersion() const;
    void tolmar_set_hard_version(std::uint32_t version) { m_nHardVersion = version; }
    std::uint32_t tolmar_get_hard_version() const { return m_nHardVersion; }
    int H_GetSingleNumber() const;
    char H_GetSep() const;
    std::uint32_t H_GetDin() const;
    std::uint32_t H_GetPageSize() const;
    std::uint32_t H_GetSdoMaxADCBit() const;
    std::uint32_t H_GetSdoMaxBuf() const;
    std::uint32_t H_GetNumOSC(std::uint32_t group) const;
    // Fills at most capacity descriptors.
    void H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const;
    std::vector<std::string> H_GetModuleStrArray() const;
    std::vector<std::string> H_GetDeviceStrArray() const;
    std::string H_GetBDname() const;
    std::uint8_t* H_GetExportInfo();

    // --- channels ------------------------------------------------------------------------
    void H_ActivateChannel(std::uint32_t index);
    int H_IsChannelEnabled(std::uint32_t index) const;
    void H_ActivateOSCChannel(std::uint32_t index, int input);
    int H_IsOSCChannelEnabled(std::uint32_t index, int input) const;
    int H_IsOSCRecEnable(int onlyEnabled) const;
    // Waveform capture of every device on (nonzero) or off.
    void H_SetOSCRecFlag(int on);
    int H_IsChannelCalibrated(std::uint32_t index) const;
    int H_SwitchCalibr(int index);
    // The channel's calibrator off, whether or not acquisition runs; 1 when it was on.
    int H_SwitchCalibrOff(std::uint32_t index);
    void H_ShowChannel(std::uint32_t index);
    int H_IsShowedChannel(int index) const;
    int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t H_GetChanBoard(std::uint32_t index, std::uint16_t* line, std::uint16_t* channel,
                                 std::uint16_t* radio, std::uint32_t* board,
                                 std::uint32_t* kind) const;
    std::string H_GetChanString(std::uint32_t index, std::uint32_t suffix, int twoDigits,
                                int numbering) const;
    std::string H_GetFilterChanString(std::uint32_t index,
                                      const std::vector<std::uint32_t>* boardChannels,
                                      const std::vector<std::uint32_t>* boardNames,
                                      const char* separator) const;
    std::string AddRadioNum(std::uint32_t index, const std::vector<std::uint16_t>* radioNumbers) const;
    std::uint32_t H_GetChanFromString(const std::string& text,
                                      const std::vector<std::uint32_t>* boardChannels,
                                      const std::vector<std::uint32_t>* boardNames,
                                      const char* separator) const;

    // --- thresholds, gains and colours ---------------------------------------------------
    std::uint32_t H_GetChannelThresh(std::int32_t index) const;
    float H_GetChanneldBThresh(int index) const;
    void H_SetChannelThresh(float dB, std::uint32_t index, std::int32_t gainOffset);
    // Puts back a threshold read before (H_GetChannelThresh, H_GetChanneldBThresh) exactly.
    void H_RestoreChannelThresh(std::uint32_t index, std::uint32_t value, float dB);
    void H_UpdateOSCThres(std::uint32_t index, std::uint32_t input, std::uint32_t value);
    int H_IsAutoThreshold() const;
    void H_SetAutoThreshold(int on);
    void H_SetAThParams(int p1, int p2, int p3, int p4, int p5);
    void H_GetAThParams(int* p1, int* p2, int* p3, int* p4, int* p5) const;
    std::uint32_t H_GetChannelGain(std::uint32_t index) const;
    void H_SetChannelGain(std::uint32_t gain, std::uint32_t index);
    float H_GetChannelDadc(int index) const;
    void H_SetChannelColor(std::uint32_t index, std::uint32_t colour);
    std::uint32_t H_GetChannelColor(std::uint32_t index) const;
    void H_GetOSCColor(std::uint32_t index, std::uint32_t colours[2]) const;
    std::uint32_t H_GetTotalColor() const;
    int H_GetLineThickness() const;
    // The kernel's per-channel threshold arrays, kept by the hardware model.
    double ThresholdDb(std::uint32_t index) const;
    double DbPerAdcUnit(std::uint32_t index) const;

    // --- options of the general settings -------------------------------------------------
    int H_IsOSCAutoScale() const;
    int H_IsOnLineSpect() const;
    int H_IsRMSOff() const;

    // --- parametric inputs, calibration and profiles -------------------------------------
    POINT H_GetParScale(std::uint32_t index, std::uint32_t input) const;
    void H_GetParName(std::string* text, std::uint32_t input) const;
    double H_GetParChanK1(std::uint32_t index, std::uint32_t input) const;
    double H_GetParChanK2(std::uint32_t index, std::uint32_t input) const;
    int H_GetParEnabled(std::uint32_t index, std::uint32_t input) const;
    int IsEnableParametChan(std::uint32_t index) const;
    int IsEnableParamChan(std::uint32_t index, std::uint32_t input) const;
    int H_GetCalibStruct(std::uint32_t index, TAGCalibrDefMod* defaults, TAGClbModInfo* info) const;
    int H_SetCalibParams(std::uint32_t index, std::uint32_t amplitude);
    void H_StopCalibr(std::uint32_t index);
    // Fills the names (the vector is sized to the profile count); the current profile, −1
    // without a profiles block.
    int H_GetProfileNames(std::vector<std::string>* names) const;
    int H_GetProfileNums() const;
    void H_SetCurProfile(int profile);
    std::string H_CopyProfile(const std::string& name, int create, int makeCurrent);

    // --- conversions ---------------------------------------------------------------------
    double Calc_Amp_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const;
    double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const;
    double Calc_Ener_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const;
    double Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const;
    double Calc_Exact_Ener_MARSE(double value, std::uint32_t index, std::int32_t unused) const;
    double Calc_Exact_AmpRms_dB(double value, std::uint32_t count, std::uint32_t index,
                                std::int32_t gain, double* rms) const;
    double Calc_Exact_Ener_J(double value, std::uint32_t index, std::int32_t interval,
                             int useHistory) const;
    std::int32_t Calc_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const;
    double Calc_Exact_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const;
    float H_Get_K_mkV_sdo(std::uint32_t index) const;
    double H_Calc_sdo_dB(std::uint32_t value, std::uint32_t index) const;
    double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const;
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const;
    double ConvertEnergy(const TAG_EV_AVG_OUT* average) const;

    // --- measurement settings of the data manager ----------------------------------------
    void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes);
    void D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs);
    void D_SetRealLimitTime(std::int64_t startSeconds, std::int64_t endSeconds,
                            std::uint32_t intervalUs);
    void D_StartTime(std::int64_t seconds);
    void D_SetMeasType(const std::uint32_t* limits);
    void D_SetIsType(int time, int hits, int counts, int fileSize, int waveforms);
    void D_SetRepeat(int on);
    void D_SetNumSDO(std::uint32_t count);
    void D_DontWriteData(int on);
    void D_DontWritePar(int on);
    void D_DontWriteNoise(int on);
    void D_DontWriteSDO(int on);
    void D_UsePrefilter(int on);
    void D_SetPreFilter(const TAGPreFilterData* settings);
    void D_StartPreFilter();
    void H_SetDataSize(std::uint32_t size);
    void H_SetTimeQuant(std::uint32_t quantum);
    void H_SetOscSize(std::uint32_t size);
    std::uint32_t H_GetOscSize() const;
    std::int64_t H_GetStartTime() const;
    // When acquisition last stopped, seconds since 1970; 0 while it has not stopped since the
    // last start.
    std::int64_t H_GetStopTime() const;
    std::int32_t H_InsertTimeMarker(std::uint32_t marker);
    void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker);

    // --- data access ---------------------------------------------------------------------
    const double* D_GetAvgAmp(std::uint32_t row);
    const double* D_GetAvgEnergy(std::uint32_t row);
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row);
    const std::uint32_t* D_GetLostEvents(std::uint32_t row);
    const double* D_GetNoiseEvents(std::uint32_t row);
    const double* D_GetAvgTig(std::uint32_t row);
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, int parameter);
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input);
    const std::uint32_t* D_GetAvgThresh(std::uint32_t row);
    const std::int32_t* D_GetAvgGain(std::uint32_t row);
    const std::int16_t* D_GetMaxAmp(std::uint32_t row);
    const POINT* D_GetMaxMaxAmp(std::uint32_t row);
    const POINT* D_GetMaxCount(std::uint32_t row);
    const double* D_GetAvgDuration(std::uint32_t row);
    const double* D_GetAvgRiseTime(std::uint32_t row);
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent);
    int D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean, float* meanDb,
                             float* deviation, float* deviationDb);
    const std::int32_t* D_GetServData(std::uint32_t row);
    // Where each row of the averages stands on the time axis, in intervals from the start:
    // a pause leaves intervals out, which the time windows show as a gap
    // (INTERVAL_NOT_RECORDED: the row's interval recorded nothing and is left out too).
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row);
    int InitServ(int boards, int reset);
    std::uint16_t GetMaxServ() const;
    // The service settings as block 253 stores them, and their replacement (at most the
    // table's size is taken).
    void GetServiceSettings(std::vector<std::uint8_t>& out) const;
    void SetServiceSettings(const std::uint8_t* data, std::size_t size);
    // Clears one channel's storages after its settings changed while acquiring.
    void ResetChannelData(std::uint32_t channel);
    // Runs `change` while the data thread decodes no record (see IDataManager::RunLocked).
    void RunWithDataLocked(const std::function<void()>& change);
    int Calc_Serv(int value, std::uint32_t type) const;
    int H_IsShowedServ(std::uint32_t type) const;
    int H_IsShowedServText(std::uint32_t type) const;
    std::uint32_t H_GetServColor(std::uint32_t type) const;
    double H_GetSValue(std::uint32_t n);
    double H_GetSkValue(std::uint32_t n);
    std::uint64_t H_GetSumEvents();
    std::uint32_t D_GetOSCData(void** buffer);
    // 1 after freeing a block the kernel handed a caller to keep (C heap); 0 for none, and for
    // the waveform buffer, which stays the kernel's.
    int D_FreeMem(void* block);

    // --- handler lists and broadcasts ----------------------------------------------------
    std::uint32_t D_RegisterHandler(std::uint32_t list, Handle window, std::uint32_t message);
    void D_UnRegisterHandler(std::uint32_t handle);
    void D_UpdateShowChannel();
    void D_UpdateShowThresh(std::uint32_t channel);
    void D_UpdateColorChannel();
    void D_SetColorToAll();
    void D_SetBackColorToAll();

    // --- measurement files and replay ----------------------------------------------------
    void D_SetDataFilePtr(BinaryFile* file);
    void D_SetSDOFilePtr(BinaryFile* file);
    int D_WriteEvData(BinaryFile* file);
    void D_WriteSdoWave();
    void D_StopSDO();
    int D_IsUnsavedData() const;
    int D_IsUnsavedSDO() const;
    // Replays the file from its position: `location` nonzero feeds the location and
    // post-processing windows too; `resume` continues where the last reading stopped; marker
    // texts found go into `markerTexts`; `contentFlags` tell which stored coordinates stay.
    int D_LoadData(BinaryFile* file, int location, int resume, CMarkerTexts* markerTexts,
                   std::uint32_t contentFlags);
    // The last reading to the end of a data file met a record cut off by the file's end.
    bool D_LoadEndedCut() const;
    int D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t contentFlags);
    int D_LoadLocalData(BinaryFile* file, std::uint32_t contentFlags);
    int H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record);
    int D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t samples, int rebuild,
                  int force);
    std::uint32_t D_GetSDONum() const;
    void D_SetSDONum(std::uint32_t number);
    int D_IsSDONext() const;
    void D_SetSDONext(int flag);
    int D_IsSDOPrev() const;
    void D_SetSDOPrev(int flag);
    void D_SetSDOSaved();
    // The program flushed the data file (a pause): nothing written is unsaved any more.
    void D_SetDataSaved();
    std::uint32_t D_GetNumSDO() const;
    std::int32_t D_GetSDOGroup() const;

    // --- alarms --------------------------------------------------------------------------
    int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms);
    void H_SetSound(int on);
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located);
    int H_CommandProcessing(std::uint32_t code);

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
    // The program's "Show result diagrams only" is the replay-history option: the file is
    // read whole, without pacing or serving the desktop, and the windows draw once at the end.
    std::atomic<std::int32_t>& m_bResultOnlyK = m_bReplayHistory;
    std::int32_t m_nOscFileVersion = 0;
    std::int32_t m_nOscDin = 0;
    // The location description of the loaded data (scheme type and extents), set by the
    // program from the file's measurement header.
    std::int32_t m_nLocType = 0;
    std::int32_t m_LocExtent[6] = {};
    std::int32_t m_bAutoThrAllowed = 0;
    std::int32_t m_nWndManValue = 0;
    // A maximum-amplitude window (type 20) exists: it is what asks the kernel for the
    // intervals' maximum amplitudes, so the flag is the maximum-amplitude option.
    std::atomic<std::int32_t>& m_bMaxAmpWnd = m_bMaxAmpOption;
    // An amplitude-and-counts window (type 32) exists: the hit maxima it shows are kept only
    // with the hit-maximum option, which the flag is.
    std::atomic<std::int32_t>& m_bAmpCountsWnd = m_bHitMaxOption;
    std::int32_t m_nOscGroups = 8;                // oscillogram group count
    // The two watched waveform channels and the time of the last waveform on each.
    TAG_AETIME m_WatchTime[2] = {};
    std::uint16_t m_nWatchChannel[2] = {};
    std::filesystem::path m_szFiltersFolder;
    std::filesystem::path m_szHelpFile;
    std::string m_strBuildLine;
    CMsgMan m_MsgMan;

    // Per-channel work arrays, made by H_UpdateMaxChan for the current channel count.
    static constexpr std::size_t GAIN_HISTORY = 61;
    // (The thresholds in dB and the dB of one ADC unit are the hardware model's:
    // ThresholdDb, DbPerAdcUnit.)
    std::vector<std::uint32_t> m_HitCounters;
    std::vector<std::int32_t> m_GainHistory;     // GAIN_HISTORY per channel
    std::vector<TAG_AETIME> m_LastHitTime;
    // One gain of the history; 0 outside it.
    std::int32_t GainHistory(std::uint32_t index, std::uint32_t interval) const;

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
    void Send(std::uint32_t code, std::intptr_t lParam);
    void Post(std::uint32_t code, std::intptr_t lParam);
    void SendWordBlock(std::uint32_t code, unsigned value, const std::vector<std::uint32_t>* items);

    // Reads the configuration image at the file's position into the store, replacing the one
    // held (the model stays as it was); 0 for no file or an image refused.
    int ReadImage(BinaryFile* file);
    std::uint32_t RadioModuleVersion() const;

    KernelServices services_;
    // Shared with the calls posted to the user-interface thread, which may run after the kernel.
    std::shared_ptr<ErrorBoxQueue> errorBoxes_;
    std::unique_ptr<UnattachedDeviceApi> unattached_;
    std::unique_ptr<IRadioPanel> radioPanel_;
    std::uint32_t radioVersion_ = 0; // firmware of the module the panel was made for
    std::atomic<Handle> notifyWnd_{0};
    std::atomic<std::uint32_t> notifyMsg_{0};
    std::unique_ptr<IConsole> console_;
    std::unique_ptr<CConfigMan> config_;
    std::unique_ptr<IHardwareManager> hardware_;
    std::unique_ptr<IDataManager> dataMan_;
    IDataManagerExports* exports_ = nullptr; // dataMan_'s exports, when it has them
    // The pause stopped a running oscillogram capture, which Continue takes up again.
    bool oscStoppedByPause_ = false;
    // The boards' service settings, kept here while the data manager keeps none, so that a
    // configuration loaded and saved again does not lose them.
    std::unique_ptr<ServiceSettingsTable> serviceFallback_;
};
