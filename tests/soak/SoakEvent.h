#pragma once

#include <cstdint>
#include <string>

// One step of a soak run's plan: what happens, and when, counted from the program's first
// readiness in the run.
struct SoakEvent {
    enum class Kind {
        NewMeasurement, // a new measurement prepared: its limit and restart as the step says
        Start,
        Pause,
        Continue,
        StopYes,
        StopNo,
        StopEscape,
        NewWhileMeasuring, // New Measurement while running or paused, answered Yes
        DiskFull,          // the save folder's disk has `value` bytes free from now on
        DiskFreed,         // the disk's limit lifted
        SecondRecords,     // a second program records in the same folder, under `value`'s name
        SecondReviews,     // a second program opens the newest data file of the folder
        SecondLocates,     // the batch locator on the newest data file, into the same folder
        LinkLost,          // the modules' emulator ends
        LinkBack,          // the modules' emulator starts again on the same address
        LiveFileDeleted,   // the newest data file of the folder is deleted
        Terminate,         // SIGTERM to the program, then the program started again
        Kill,              // SIGKILL to the program, then the program started again
        DiskFullAtRestart, // at the next limit's restart the disk has `value` bytes free, and the
                           // file error's box stays up `seconds` ms (across the next limit)
        TerminateAtRestart, // SIGTERM `value` ms after the next limit's restart began, then
                            // the program started again
        StopThenExit,       // Stop answered Yes, and Exit at once; then the program started again
        SecondOnSameModule, // a second program logs in to the first one's modules and reviews
    };

    Kind kind = Kind::Start;
    std::uint32_t atMs = 0;
    // NewMeasurement: the pulse limit (0: none); DiskFull, DiskFullAtRestart: the free bytes;
    // SecondRecords: the number of the name it takes (0: a name of its own);
    // TerminateAtRestart: the milliseconds after the restart began.
    std::uint32_t value = 0;
    // NewMeasurement: a time limit of this many seconds (0: none); DiskFullAtRestart: how
    // long the box stays up, in milliseconds.
    std::uint32_t seconds = 0;
    // NewMeasurement: restart at the limit. SecondRecords, SecondReviews: the second program
    // opens the same location configuration as the first (its group's file has the same name).
    bool restart = false;

    static const char* Name(Kind kind);
    // "12.345 s NewMeasurement pulses=2000 restart", as the failure report lists it.
    std::string Text() const;
};
