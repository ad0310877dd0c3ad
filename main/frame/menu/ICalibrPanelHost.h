#pragma once

#include <cstdint>

// What the calibration panel drives and reads: the location manager's calibration scheme and
// its run, the kernel's state and calibration flag word, and the frame's profile box.
class ICalibrPanelHost {
public:
    virtual ~ICalibrPanelHost() = default;

    // The location manager holds a calibration scheme.
    virtual bool HasCalibration() const = 0;
    // Hands the panel's run state, kind, test kind and option to the run.
    virtual void SetCalibrRunMode(int run, int kind, int testKind, int option) = 0;
    // 1: the hardware to the calibration's profile; 0: back to the profile in use before.
    virtual void CopyCalibrProfile(int toTesting) = 0;
    virtual void StartNoiseTest() = 0;
    virtual void StartPrelimCalibr() = 0;
    virtual void StartCalibration() = 0;

    // The kernel: 0 stopped, 1 acquiring, 3 paused.
    virtual std::uint32_t SystemState() const = 0;
    // A data file is loaded for review, or being replayed.
    virtual bool DataLoaded() const = 0;
    virtual bool Replaying() const = 0;
    virtual std::int32_t CalibrFlags() const = 0;
    virtual void SetCalibrFlags(std::int32_t flags) = 0;
    // A stage event for the kernel's processing (46 pause, 47 continue, 54 and 55 the switch).
    virtual void CommandProcessing(std::uint32_t code) = 0;

    virtual void EnableProfileBox(bool enabled) = 0;
};
