#pragma once

#include "main/location/ClbSettings.h"

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


// One calibration scheme as its options dialog and file carry it.
struct CalibrConfig {
    std::uint32_t channels = 0;
    ClbSettings settings{};
    std::vector<std::uint32_t> lists[3]; // calibrated channels, then the two further lists
    std::string text;                    // carried through unchanged (260 characters)
    std::string testingProfile;          // up to 256 characters
    int writeFile = 0;
    int keepUnlocated = 0;
    std::string outputFile;
    std::string fileName;
    std::vector<std::uint8_t> blocks[3]; // saved window configurations
};

// The calibration run as the location manager drives it. The run itself (its stages,
// windows and data) is the calibration subsystem's; the manager only builds, feeds and
// forwards.
class CLocCalc;

class ICalibrProcess {
public:
    virtual ~ICalibrProcess() = default;
    // Takes the scheme: settings, texts, output options, common location options (with the
    // spread check off) and the three channel lists.
    virtual void Configure(const CalibrConfig& config) = 0;
    // The scheme as it runs now, its common options put back into the settings.
    virtual CalibrConfig CurrentConfig() const = 0;
    virtual void CalculateAll() = 0;
    virtual int UpdateMaxChan(std::uint32_t channels) = 0;
    virtual void CloseWindows() = 0;
    virtual void ResetStorages(int all) = 0;
    virtual void SetSyncView(int on) = 0;
    virtual void OnCalibrData(int more) = 0;
    virtual void Step() = 0;
    // The results table filled again from what the run holds.
    virtual void RefreshWindow() = 0;
    virtual void StartCalibration() = 0;
    virtual void StartNoiseTest() = 0;
    virtual void StartPrelimCalibr() = 0;
    virtual int SetRunMode(int a, int b, int c, int d) = 0;
    // The measurement the run serves stops (the operator's stop, a limit, a new measurement,
    // the session's end, a lost link): a stage that runs ends with it there and then.
    virtual void EndWithMeasurement() = 0;
    virtual int WriteFile() const = 0;
    virtual void CreateOutputFile(const TAG_MEAS_HEADER& header) = 0;
    virtual void RewriteOutputHeader(const TAG_MEAS_HEADER& header) = 0;
    // The two windows' page configurations (empty when a window has none).
    virtual std::vector<std::uint8_t> ResultsConfig() const = 0;
    virtual std::vector<std::uint8_t> RunOnConfig() const = 0;
    virtual void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>& runOn,
                              std::uint32_t pageCount, std::int32_t page) = 0;
    // The run as a location group, for what the manager does to every group (the filter, the
    // run-on intervals); null when the run is none.
    virtual CLocCalc* LocGroup() = 0;
    // The group's common options, as the location filter left them, back into the settings.
    virtual void ApplyGroupOptions() = 0;
};

// What the calibration facet needs around it: the run's construction, the options dialog
// and file, the frame's calibration panel and the kernel's profiles.
class ICalibrHost {
public:
    virtual ~ICalibrHost() = default;
    // Null when the run cannot be made.
    virtual std::unique_ptr<ICalibrProcess> CreateProcess(bool runOnWindow) = 0;
    // The options dialog on the scheme; true on OK.
    virtual bool EditScheme(CalibrConfig& config) = 0;
    // Reads a calibration file (the user picks one for an empty name); false leaves all.
    virtual bool LoadScheme(const std::string& name, CalibrConfig& config) = 0;
    virtual void SetCalibrValues(bool noiseTest, bool prelim, bool third) = 0;
    virtual void SetPanelState(const std::uint8_t state[4]) = 0;
    virtual void GetPanelState(std::uint8_t state[4]) = 0;
    virtual void OnCalibrTick() = 0;
    // The kernel's profile switch: answers the profile that was current.
    virtual std::string CopyProfile(const std::string& name, int createNew, int makeCurrent) = 0;
    virtual void FillProfileCombo(bool enabled) = 0;
    virtual void LoadLocData(int gate) = 0;
    virtual bool SyncViewVisible() const = 0;
    virtual std::uint32_t SystemState() const = 0;
    virtual std::uint32_t MaxChannel() const = 0;
};
