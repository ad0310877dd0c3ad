#pragma once

#include "kernel/CReportFile.h"
#include "kernel/ConfigManBlocks.h"
#include "kernel/IHardwareManager.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IHardLog.h"
#include "kernel/hardware/IHardwareHost.h"

class CKernel;
class IDeviceApi;

// The kernel's hardware manager: the hardware model over the kernel's configuration store,
// writing its report lines to the report file and the console, and telling the kernel (and
// through it the data manager and the windows) what changed. The driver is reached through
// the device functions the kernel was given. It is also what the data manager asks of the
// hardware (IDataHardware): the program hands it to the data manager it makes.
class KernelHardware : public IHardwareManager,
                       public IDataHardware,
                       private IHardwareHost,
                       private IHardLog {
public:
    KernelHardware(CKernel& kernel, IDeviceApi& device);
    ~KernelHardware() override;

    KernelHardware(const KernelHardware&) = delete;
    KernelHardware& operator=(const KernelHardware&) = delete;

    // IHardwareManager
    void InitHardware() override;
    void GoOffLine() override;
    // The driver's start-up is not wired to the model yet: no back-end starts.
    bool StartHardware() override { return false; }
    int QueryExit() override;
    void PrepareNewMeas(int, int) override {}
    // Without a started driver acquisition never runs, so there is nothing to stop.
    void StopSystem() override {}
    bool IsAutoSaveCfg() const override;
    void SaveConfigBlocks() override;
    int OpenConfig() override;
    void WriteReportStr(const std::string& textUtf8, int list) override;
    void WriteReportLine(std::uint32_t stringId) override;
    COrvaneHard* GetModel() override { return &m_hard; }

    CReportFile& Report() { return m_report; }

    // IDataHardware (called with the data manager's lock held: nothing here sends to a window)
    std::uint32_t GetMaxChannel() const override;
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override;
    std::uint16_t GetMaxAmplitude() const override;
    TAG_AETIME GetStartTime() const override;
    bool IsAutoThreshold(std::uint32_t channel) const override;
    AutoThresholdSettings GetAutoThresholdSettings() const override;
    void GetThresholdRange(std::uint32_t channel, std::uint32_t* low, std::uint32_t* high) const override;
    std::uint32_t GetChannelThreshold(std::uint32_t channel) const override;
    double GetMicroVoltsPerAdc(std::uint32_t channel) const override;
    // The data manager tells the windows of the new threshold itself, once its lock is free.
    void ApplyThreshold(std::uint32_t channel, std::uint32_t threshold) override;

private:
    // IHardwareHost
    void H_UpdateMaxChan(int mode) override;
    void N_UpdateNamePar(int input) override;
    void D_UpdateShowThresh(int channel1) override;
    void D_UpdateColorChannel() override;
    void D_UpdateShowChannel() override;
    void H_RestartOSC() override;
    void ResetChannelData(std::uint32_t index) override;
    void InitServ(std::uint32_t count, int defaults) override;
    std::uint32_t GetMaxServ() override;
    void GetServiceSettings(std::vector<std::uint8_t>& out) override;
    void SetServiceSettings(const std::uint8_t* data, std::size_t size) override;
    void MemFailed(const std::string& label, std::size_t size) override;
    std::string LoadString(std::uint32_t id) override;
    bool IsStartPrepared() override;
    bool IsDataFileShown() override;
    void ClearMeasurementFlag() override;
    bool IsExplicitGain() override;
    std::int32_t GetGainHistory(std::uint32_t index, std::uint32_t interval) override;
    int GetOscGroupCount() override;

    // IHardLog
    void WriteReportStr(const std::string& text) override;
    void OpenReport(std::uint32_t eventStringId) override;

    CKernel& m_kernel;
    ConfigManBlocks m_blocks;
    CReportFile m_report;
    COrvaneHard m_hard;
};
