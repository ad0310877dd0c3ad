#pragma once

#include "main/calibration/CalibrFile.h"
#include "main/location/ICalibrProcess.h"

#include "common/CMsgMan.h"
#include "common/TagEvDataOut.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A calibration pulse's hit on a channel: amplitude code (decibels for FakeCalibrKernel), its
// time within second 100 unless given, and the shape of a typical calibrator pulse.
inline TAG_EV_DATA_OUT CalibrHit(std::uint16_t channel, std::uint16_t amplitude, std::uint32_t usec = 0,
                                 std::uint32_t rise = 10, std::uint32_t sec = 100)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec;
    h.usec = usec;
    h.channel = channel;
    h.amplitude = amplitude;
    h.duration = 500;
    h.riseTime = rise;
    h.counts = 20;
    h.energy[0] = 30;
    return h;
}

// A calibration run that keeps the scheme it was given and does nothing else; tests derive
// from it for the windows they look at.
class QuietCalibrProcess : public ICalibrProcess {
public:
    void Configure(const CalibrConfig& c) override { configured = c; }
    CalibrConfig CurrentConfig() const override { return configured; }
    void CalculateAll() override {}
    int UpdateMaxChan(std::uint32_t) override { return 0; }
    void CloseWindows() override {}
    void ResetStorages(int) override {}
    void SetSyncView(int) override {}
    void OnCalibrData(int) override {}
    void Step() override {}
    void RefreshWindow() override {}
    void StartCalibration() override {}
    void StartNoiseTest() override {}
    void StartPrelimCalibr() override {}
    int SetRunMode(int, int, int, int) override { return 0; }
    void EndWithMeasurement() override { ++endedWithMeasurement; }
    int WriteFile() const override { return 0; }
    void CreateOutputFile(const TAG_MEAS_HEADER&) override {}
    void RewriteOutputHeader(const TAG_MEAS_HEADER&) override {}
    std::vector<std::uint8_t> ResultsConfig() const override { return {}; }
    std::vector<std::uint8_t> RunOnConfig() const override { return {}; }
    void PlaceWindows(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&, std::uint32_t,
                      std::int32_t) override
    {
    }
    CLocCalc* LocGroup() override { return nullptr; }
    void ApplyGroupOptions() override {}

    CalibrConfig configured;
    int endedWithMeasurement = 0;
};

// A host whose LoadScheme reads the file as the program does (its boxes answered by the
// test's prompt); the runs are the test's.
class FileCalibrHost : public ICalibrHost {
public:
    bool EditScheme(CalibrConfig&) override { return false; }
    bool LoadScheme(const std::string& name, CalibrConfig& config) override
    {
        std::optional<FileError> error;
        if (CalibrFile::Load(name, checker, &config, &error) != CalibrFile::Result::Ok)
            return false;
        config.fileName = name;
        return true;
    }
    void SetCalibrValues(bool, bool, bool) override {}
    void SetPanelState(const std::uint8_t*) override {}
    void GetPanelState(std::uint8_t*) override {}
    void OnCalibrTick() override {}
    std::string CopyProfile(const std::string&, int, int) override { return {}; }
    void FillProfileCombo(bool) override {}
    void LoadLocData(int) override {}
    bool SyncViewVisible() const override { return false; }
    std::uint32_t SystemState() const override { return 0; }
    std::uint32_t MaxChannel() const override { return 8; }

    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
};
