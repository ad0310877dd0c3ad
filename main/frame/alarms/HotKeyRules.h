#pragma once

#include <cstdint>

// The states a hot key's command is checked against when its key is pressed, as the frame
// and the kernel report them at that moment.
struct HotKeyState {
    int systemState = 0;            // 0 stopped, 1 running
    bool offline = false;
    bool loginAllowed0 = false;     // module log-in allowed (argument 0)
    bool loginAllowed1 = false;     // module log-in allowed (argument 1)
    int sdoState = 0;               // waveform capture 0 off, 1 on
    bool replayRunning = false;
    bool replayPaused = false;
    bool newMeasPrepared = false;
    int filterViews = 0;
    bool dataFileOpen = false;      // a data file is open for review
    bool locationLoaded = false;
    bool velocityLoaded = false;
    bool nextWave = false;
    bool previousWave = false;
    int waveOutDevices = 0;
    bool oscHeaderFlag = false;     // set by the opening of a waveform file
    bool oscFileOpen = false;
    bool oscRecordingFlag = false;  // the frame's waveform-recording flag
    bool oscFileFlag = false;       // the application's waveform-file flag
    bool autoThresholdAllowed = false;
    bool postRegionWindow = false;  // the active window is a 2-D dependence window
    int systemType = 0;
    int locGroup = -1;              // the current location group
    bool locGroupIsPicture = false;

    bool replayIdle() const { return !replayRunning && !replayPaused; }
};

// Whether a hot key may run its command now. A command of no rule always may: its menu
// rule does not apply to its key.
bool IsHotKeyAllowed(std::uint32_t command, const HotKeyState& state);
