#pragma once

// What the enabling and check rules of the main frame's commands read. The frame fills a fresh
// copy every time rules are evaluated (a popup opens, the tool bar is updated when idle).
struct MenuConditions {
    // The kernel.
    int state = 0;                  // 0 stopped, 1 acquiring, 3 paused
    int sdoState = 0;               // waveform capture: 1 on
    int systemType = 0;             // 2 to 5: a board system
    bool offline = false;
    bool loginEnabled = false;      // IsEnableLogin(0)
    bool reloginEnabled = false;    // IsEnableLogin(1)
    bool radio = false;             // a radio-module system
    bool prepared = false;          // a new measurement is prepared
    bool restartPending = false;    // a limit's restart has made the next files, which start with the modules
    bool restartCaptures = false;   // ... and starts waveform capture with them
    bool restartRecordsWaves = false; // ... and records the waveforms
    bool loaded = false;            // a data file is loaded for review
    bool oscLoaded = false;         // a waveform file is open
    bool replaying = false;         // a data file is being replayed
    bool autoThrAllowed = false;
    int autoThreshold = 0;          // the kernel's answer; only 1 checks the item
    bool radioStatusShown = false;
    bool syncScroll = false;
    bool oscRecEnable = false;          // a channel records waveforms
    bool oscRecEnableSwitchedOn = false; // ... among the channels switched on
    bool oscRecording = false;
    bool oscWriteFailed = false;
    bool oscBelowLimit = false;     // the waveform counter is below the limit, or there is none
    bool oscHasNext = false;
    bool oscHasPrev = false;

    // The frame.
    bool readPaused = false;
    bool headerAvailable = false;
    bool headerNoSaveOsc = false;   // the measurement header's switch for not saving waveforms
    int filterViews = 0;
    bool project = false;
    bool paused = false;
    bool radioTuning = false;
    int waveOutDevices = 0;
    bool soundOn = false;
    bool locWindowsCleared = false;
    bool locDynWnd = false;
    bool shDiagramWnd = false;
    bool entropyWnd = false;
    bool zoomMode = false;
    bool shiftMode = false;
    bool regionMode = false;
    bool showTimeMarkers = false;

    // The managers.
    bool location = false;          // a location scheme
    bool velocity = false;          // a velocity measurement scheme
    bool calibration = false;       // a calibration scheme
    bool calibrating = false;       // IsCalibrRunning
    bool postWindows = false;       // the post-processing manager has windows
    bool activeIsPostWindow = false; // the active child is one of its 2-D dependence windows

    // Bars and windows shown.
    bool toolBarVisible = false;
    bool statusBarVisible = false;
    bool viewBarVisible = false;
    bool pageBarVisible = false;
    bool readPanelVisible = false;
    bool calibrPanelVisible = false;
    bool projectTreeVisible = false;
    bool syncViewVisible = false;

    // Neither replaying nor read paused.
    bool IsReadIdle() const { return !replaying && !readPaused; }
};

// How one command shows: enabled, and whether it carries a check mark.
struct CommandUi {
    bool enabled = false;
    bool checked = false;

    friend bool operator==(const CommandUi&, const CommandUi&) = default;
};
