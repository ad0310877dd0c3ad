#pragma once

#include "kernel/CReportFile.h"
#include "kernel/IHardwareManager.h"

#include <mutex>
#include <string>
#include <vector>

class CKernel;

// The hardware manager of a kernel without a driver: it reads the system settings it needs
// (the save-at-exit option and the report settings) from the configuration, keeps the report
// file and the two information lists, and never starts acquisition.
class OfflineHardware : public IHardwareManager {
public:
    explicit OfflineHardware(CKernel& kernel);

    void InitHardware() override;
    void GoOffLine() override { offLine_ = true; }
    bool StartHardware() override { return false; }
    int QueryExit() override;
    void PrepareNewMeas(int, int) override {}
    void StopSystem() override {}
    bool IsAutoSaveCfg() const override { return autoSave_; }
    void SaveConfigBlocks() override {}
    int OpenConfig() override;
    void WriteReportStr(const std::string& textUtf8, int list) override;
    void WriteReportLine(std::uint32_t stringId) override;
    unsigned GetMaxChannel() const override { return 0; }

    bool IsOffLine() const { return offLine_; }
    std::vector<std::string> ModuleStrings() const;
    std::vector<std::string> DeviceStrings() const;
    CReportFile& Report() { return report_; }

private:
    void LoadSystemSettings();
    void OpenReport(std::uint32_t eventStringId);

    CKernel& kernel_;
    CReportFile report_;
    CReportFile::Settings reportSettings_;
    bool autoSave_ = true;
    bool offLine_ = false;
    mutable std::mutex listMutex_;
    std::vector<std::string> moduleStrings_;
    std::vector<std::string> deviceStrings_;
};
