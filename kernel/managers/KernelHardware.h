#pragma once

#include "kernel/report/CReportFile.h"
#include "kernel/config/ConfigManBlocks.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/data/IDeviceRecordSink.h"
#include "kernel/hardware/CHardStartup.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IHardLog.h"
#include "kernel/hardware/IHardwareHost.h"

#include <memory>

class CKernel;
class IDeviceApi;
class IGatewayRequests;

// The kernel's hardware manager: the hardware model over the kernel's configuration store,
// writing its report lines to the report file and the console, and telling the kernel (and
// through it the data manager and the windows) what changed. The driver is reached through
// the device functions the kernel was given. It handles the device records the data manager
// passes on (IDeviceRecordSink). The start-up and system control of the
// hardware (CHardStartup) reach the data manager and the operator through it (IStartupHost).
class KernelHardware : public IHardwareManager,
                       public IDeviceRecordSink,
                       private IHardwareHost,
                       private IHardLog,
                       private IStartupHost {
public:
    // gateway: the driver's gateway requests (ORGM_Ctrl, ORGM_Cmd); none refuses every request.
    KernelHardware(CKernel& kernel, IDeviceApi& device, IGatewayRequests* gateway = nullptr);
    ~KernelHardware() override;

    KernelHardware(const KernelHardware&) = delete;
    KernelHardware& operator=(const KernelHardware&) = delete;

    // IHardwareManager
    void InitHardware() override;
    void GoOffLine() override;
    // Probes the driver's back-ends and brings the hardware on line.
    bool StartHardware() override;
    int QueryExit() override;
    void PrepareNewMeas(int first, int second) override;
    void StopSystem() override;
    void StartSystem() override;
    void PauseSystem() override;
    void ContinueSystem() override;
    void StartOscillograms() override;
    void StopOscillograms() override;
    void SetUpAllGain() override;
    void PutTuningMode(int mode) override;
    void Relogin() override;
    int IsEnableLogin(int relogin) const override;
    bool IsStartUnderWay() const override;
    std::uint64_t RunsStarted() const override;
    void SetUpperLimitTime(std::uint32_t intervalUs) override;
    bool IsAutoSaveCfg() const override;
    void SaveConfigBlocks() override;
    int OpenConfig() override;
    void WriteReportStr(const std::string& textUtf8, int list) override;
    void WriteReportLine(std::uint32_t stringId) override;
    std::uint32_t GetMaxChannel() const override;
    COrvaneHard* GetModel() override { return &m_hard; }
    IDeviceRecordSink* DeviceRecords() override { return this; }

    CReportFile& Report() { return m_report; }
    CHardStartup& Startup() { return *m_startup; }

    // IDeviceRecordSink (the data thread, without the data manager's lock)
    void OnGatewayStatus(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload) override;
    void OnDeviceInfo(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload) override;
    void OnDeviceMessage(std::uint32_t code, std::uint32_t source) override;
    void OnBoardAck(std::uint32_t source, std::uint16_t slot, std::uint16_t moduleCount) override;

private:
    // IHardwareHost
    void H_UpdateMaxChan(int mode) override;
    void N_UpdateNamePar(int input) override;
    void D_UpdateShowThresh(int channel1) override;
    void D_UpdateColorChannel() override;
    void D_UpdateShowChannel() override;
    void N_SelectFont(unsigned value) override;
    void H_RestartOSC() override;
    void ResetChannelData(std::uint32_t index) override;
    void ChangeLiveRecords(const std::function<void()>& change) override;
    void InitServ(std::uint32_t count, int defaults) override;
    std::uint32_t GetMaxServ() override;
    void GetServiceSettings(std::vector<std::uint8_t>& out) override;
    void SetServiceSettings(const std::uint8_t* data, std::size_t size) override;
    void MemFailed(const std::string& label, std::size_t size) override;
    void ShowError(const std::string& textUtf8) override;
    std::string LoadString(std::uint32_t id) override;
    bool IsStartPrepared() override;
    bool IsDataFileShown() override;
    bool IsPowerOn() override;
    bool IsWaveFileShown() override;
    void ClearMeasurementFlag() override;
    bool IsExplicitGain() override;
    std::int32_t GetGainHistory(std::uint32_t index, std::uint32_t interval) override;
    int GetOscGroupCount() override;

    // IHardLog
    void WriteReportStr(const std::string& text) override;
    void OpenReport(std::uint32_t eventStringId) override;

    // IStartupHost
    std::int32_t InitGateway() override;
    bool StartGatewayThread() override;
    bool StartBoardThread() override;
    std::uint64_t DataWindow() override;
    std::uint32_t SdoMessage() override;
    std::uint32_t ErrMessage() override;
    void RestartOscBuffers() override;
    bool WaitDataDrained(int timeoutMs) override;
    void OnStopDrained() override;
    void OnOscCaptureStopped() override;
    std::uint64_t HitsLost() override;
    std::uint64_t HitsNotWritten() override;
    std::uint64_t WavesNotWritten() override;
    void H_SetDataSize(std::uint32_t size) override;
    void H_SetOscSize(std::uint32_t size) override;
    void H_SetTimeQuant(std::uint32_t quantum) override;
    void H_QueryStart() override;
    void N_StartSystem(int first, int second) override;
    void N_StopSystem(int reason) override;
    void N_ExitApp() override;
    void N_PowerRefused() override;
    void D_StartPreFilter() override;
    void ChangeTray(int state) override;
    void SetPowerOn() override;
    void ClearStartPrepared() override;
    std::filesystem::path FiltersFolder() override;
    std::filesystem::path CurrentFolder() override;
    void Log(const std::string& text) override;
    void Ask(const std::string& text, const std::string& caption, unsigned type,
             std::function<void(int)> then) override;
    void OpenProgress(std::uint32_t textId) override;
    void StepProgress() override;
    void CloseProgress() override;
    bool WaitServing(const std::function<bool()>& done, int timeoutMs) override;
    void RunOnUi(std::function<void()> call) override;

    CKernel& m_kernel;
    ConfigManBlocks m_blocks;
    CReportFile m_report;
    COrvaneHard m_hard;
    std::unique_ptr<IGatewayRequests> m_ownGateway;
    // Goes first: its threads use the model and the kernel.
    std::unique_ptr<CHardStartup> m_startup;
};
