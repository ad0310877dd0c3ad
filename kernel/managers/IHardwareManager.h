#pragma once

#include <cstdint>
#include <string>

class COrvaneHard;
class IDeviceRecordSink;

// What the kernel asks of its hardware manager. KernelHardware, the hardware model wired to
// the kernel's store, report and windows, implements it.
class IHardwareManager {
public:
    virtual ~IHardwareManager() = default;

    // Start-up: applies the configuration's hardware blocks and opens the report.
    virtual void InitHardware() = 0;
    virtual void GoOffLine() = 0;
    // Selects and starts the driver back-end; false when none starts.
    virtual bool StartHardware() = 0;
    // Stops acquisition and closes the driver at exit; 0 refuses the exit.
    virtual int QueryExit() = 0;
    // Resets the driver and prepares the modules for a new measurement.
    virtual void PrepareNewMeas(int restart, int osc) = 0;
    // Stops acquisition (a limit was reached or the connection was lost).
    virtual void StopSystem() = 0;
    virtual bool IsAutoSaveCfg() const = 0;
    // Stores the hardware's own blocks into the configuration image.
    virtual void SaveConfigBlocks() = 0;
    // Applies a configuration just opened; its result is DoOpenConfig's.
    virtual int OpenConfig() = 0;
    // A dated report line; list 1 also the module information list, 2 the device list.
    virtual void WriteReportStr(const std::string& textUtf8, int list) = 0;
    virtual void WriteReportLine(std::uint32_t stringId) = 0;
    virtual unsigned GetMaxChannel() const = 0;
    // The model of boards, channels and settings behind the manager; null when there is none.
    virtual COrvaneHard* GetModel() { return nullptr; }
    // The handlers of the device records the data thread passes on; null when there are none.
    virtual IDeviceRecordSink* DeviceRecords() { return nullptr; }

    // System control; a manager without hardware does nothing.
    virtual void StartSystem() {}
    virtual void PauseSystem() {}
    virtual void ContinueSystem() {}
    virtual void StartOscillograms() {}
    virtual void StopOscillograms() {}
    virtual void SetUpAllGain() {}
    virtual void PutTuningMode(int) {}
    // Logs every board in again without starting.
    virtual void Relogin() {}
    virtual int IsEnableLogin(int) const { return 0; }
    // A measurement's login is under way, its start to follow by itself.
    virtual bool IsStartUnderWay() const { return false; }
    // How many times the modules were started: a stop that waited through a start sees it.
    virtual std::uint64_t RunsStarted() const { return 0; }
    // The averaging interval the modules are started with (µs).
    virtual void SetUpperLimitTime(std::uint32_t) {}
};
