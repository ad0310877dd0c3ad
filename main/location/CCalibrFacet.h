#pragma once

#include "main/location/ICalibrProcess.h"

#include <memory>
#include <string>
#include <vector>

// The location manager's calibration group: building it from the options dialog or a
// calibration file, keeping its windows' placement across re-creation, its output file,
// data feed and one-second step, the panel's commands and the switch to the testing
// profile and back. Without a built group everything but the four commands does nothing.
class CCalibrFacet {
public:
    explicit CCalibrFacet(ICalibrHost& host);

    int NewCalibr();
    int OpenCalibr(const std::string& name);
    int EditCalibr();
    void CloseCalibr();

    // A run begins (a file read, a measurement prepared): the stored packs start empty, then,
    // when the group writes one, its output file is made (CreateCalibrOutput alone: a
    // measurement's, made as it starts recording).
    void CreateCalibrFile(const TAG_MEAS_HEADER& header);
    void ResetCalibrRun();
    void CreateCalibrOutput(const TAG_MEAS_HEADER& header);
    void RewriteCalibrFile(const TAG_MEAS_HEADER& header);
    // index: the group the synchronous view shows; locationGroups: how many there are.
    void OnCalibrData(std::int32_t index, std::uint32_t locationGroups, int more);
    void StepCalibration();
    // The run's table filled again.
    void RefreshWindow();
    void StartCalibration();
    void StartNoiseTest();
    void StartPrelimCalibr();
    int SetCalibrRunMode(int a, int b, int c, int d);
    // The measurement stops: the run's stage ends with it.
    void EndWithMeasurement();
    void CopyCalibrProfile(int toTesting);
    void UpdateMaxChan(std::uint32_t channels);
    void SetPages(std::uint32_t pageCount, std::int32_t currentPage);

    bool Present() const { return present_; }
    const std::string& ClbName() const { return clbName_; }
    const std::string& SavedProfile() const { return savedProfile_; }
    ICalibrProcess* Process() const { return present_ ? process_.get() : nullptr; }
    // The run as a location group, while it exists.
    CLocCalc* Group() const { return present_ ? process_->LocGroup() : nullptr; }
    // The group's options, as the location filter left them, into the scheme's settings.
    void ApplyGroupOptions();

private:
    void DestroyGroup();
    bool CreateCalibrGroup(const CalibrConfig& config);
    int Complete(const CalibrConfig& config);
    void SaveCalibrWindow(CalibrConfig* config);
    void PlaceCalibrWindows(const CalibrConfig* config);
    void UpdateCalibrProfile();
    CalibrConfig Fresh() const;

    ICalibrHost& host_;
    std::unique_ptr<ICalibrProcess> process_;
    bool present_ = false;
    std::string clbName_;
    std::vector<std::uint8_t> resultsBlock_, runOnBlock_;
    std::string testingProfile_;
    std::string savedProfile_;
    ClbSettings settings_{};
    std::uint32_t pageCount_ = 1;
    std::int32_t currentPage_ = 0;
};
