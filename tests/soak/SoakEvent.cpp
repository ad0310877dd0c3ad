/*
 * Turns one planned step into a line of text for the failure report. Text writes the time, then
 * the label that Name gives for the kind, then just those fields the kind uses, because the same
 * value, seconds and restart fields mean different things from kind to kind. Nothing here changes
 * the step.
 */
#include "SoakEvent.h"

#include <cstdio>

const char* SoakEvent::Name(Kind kind)
{
    // Without a default case, a value outside the listed kinds falls through to the "?" below.
    switch (kind) {
    case Kind::NewMeasurement: return "NewMeasurement";
    case Kind::Start: return "Start";
    case Kind::Pause: return "Pause";
    case Kind::Continue: return "Continue";
    case Kind::StopYes: return "Stop-Yes";
    case Kind::StopNo: return "Stop-No";
    case Kind::StopEscape: return "Stop-Escape";
    case Kind::NewWhileMeasuring: return "NewMeasurement-while-measuring";
    case Kind::DiskFull: return "DiskFull";
    case Kind::DiskFreed: return "DiskFreed";
    case Kind::SecondRecords: return "SecondProgramRecords";
    case Kind::SecondReviews: return "SecondProgramReviews";
    case Kind::SecondLocates: return "SecondProgramLocates";
    case Kind::LinkLost: return "LinkLost";
    case Kind::LinkBack: return "LinkBack";
    case Kind::LiveFileDeleted: return "LiveFileDeleted";
    case Kind::Terminate: return "SIGTERM+restart";
    case Kind::Kill: return "SIGKILL+restart";
    case Kind::DiskFullAtRestart: return "DiskFullAtRestart";
    case Kind::TerminateAtRestart: return "SIGTERM-at-restart+restart";
    case Kind::StopThenExit: return "Stop-Yes+Exit+restart";
    case Kind::SecondOnSameModule: return "SecondProgramOnTheSameModules";
    }
    return "?";
}

std::string SoakEvent::Text() const
{
    char at[32];
    // Whole seconds and zero-padded milliseconds: 12045 gives "12.045 s ". The largest 32-bit time
    // takes 14 characters, well within the buffer.
    std::snprintf(at, sizeof at, "%u.%03u s ", atMs / 1000, atMs % 1000);
    std::string text = at + std::string(Name(kind));
    if (kind == Kind::NewMeasurement) {
        if (value != 0)
            text += " pulses=" + std::to_string(value);
        if (seconds != 0)
            text += " seconds=" + std::to_string(seconds);
        if (restart)
            text += " restart";
    } else if (kind == Kind::DiskFull) {
        text += " free=" + std::to_string(value);
    } else if (kind == Kind::DiskFullAtRestart) {
        text += " free=" + std::to_string(value) + " hold=" + std::to_string(seconds);
    } else if (kind == Kind::TerminateAtRestart) {
        text += " after=" + std::to_string(value);
    } else if (kind == Kind::SecondRecords) {
        text += " name=" + std::to_string(value);
    }
    // Kept apart from the chain above because SecondRecords can carry both its name number and
    // this flag.
    if ((kind == Kind::SecondRecords || kind == Kind::SecondReviews) && restart)
        text += " same-location";
    return text;
}
