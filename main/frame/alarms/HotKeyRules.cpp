/*
 * Answers from a snapshot of the program's state whether a menu command may run from its key.
 * Three conditions shared by several commands are worked out first, then one switch picks the
 * condition for the command, and commands with equal conditions share a return. Nothing is stored
 * or changed here, so the answer is only as current as the state the caller filled in.
 */
#include "main/frame/alarms/HotKeyRules.h"

#include "main/frame/menu/MainCommands.h"

bool IsHotKeyAllowed(std::uint32_t command, const HotKeyState& s)
{
    // Any other systemState makes both flags false: with 2, Stop and Marker are allowed, while
    // Start is refused and Pause needs a running replay.
    const bool stopped = s.systemState == 0;
    const bool running = s.systemState == 1;
    // Being offline counts like being stopped, but a replay, even a paused one, still blocks.
    const bool reviewable = (s.offline || stopped) && s.replayIdle();
    switch (command) {
    case main_cmd::Start:
        return stopped && s.newMeasPrepared && s.loginAllowed0 && !s.offline;
    case main_cmd::Pause:
        return running || s.replayRunning;
    case main_cmd::Stop:
    case main_cmd::Marker:
        return !stopped || s.replayRunning || s.replayPaused;
    case main_cmd::CreateConfig:
    case main_cmd::SaveConfig:
    case main_cmd::OpenConfig:
        // Stricter than reviewable in one way: a running system blocks these even when offline.
        return !running && s.replayIdle();
    case main_cmd::ExportData:
    case main_cmd::Print:
    case main_cmd::DataOpen:
    case main_cmd::ExportOscData:
    case main_cmd::OscOpen:
    case main_cmd::Concatenation:
    case main_cmd::PrinterSetup:
    case main_cmd::ExportParamData:
        return reviewable;
    case main_cmd::NewMeasurement:
        return s.replayIdle() && !s.offline && s.loginAllowed0;
    case main_cmd::FilterAndView:
        // With 4 filter views the key still works, with 5 it is refused.
        return reviewable && s.filterViews < 5;
    case main_cmd::FilterCurrentFile:
        return reviewable && s.filterViews < 5 && s.dataFileOpen;
    case main_cmd::OpenLocation:
    case main_cmd::NewLocation:
    case main_cmd::NewVelocity:
    case main_cmd::OpenVelocity:
    case main_cmd::GeneralSettings:
        return s.replayIdle();
    case main_cmd::EditLocation:
        return s.locationLoaded && s.replayIdle();
    case main_cmd::CloseLocation:
        return s.locationLoaded;
    case main_cmd::EditVelocity:
        return s.velocityLoaded && s.replayIdle();
    case main_cmd::CloseVelocity:
        return s.velocityLoaded;
    case main_cmd::NextOscWave:
        return s.nextWave;
    case main_cmd::PrevOscWave:
        return s.previousWave;
    case main_cmd::Sound:
        return s.waveOutDevices != 0;
    case main_cmd::ShowHeader:
        return s.dataFileOpen || s.oscHeaderFlag;
    case main_cmd::ShowOscHeader:
        return s.oscFileOpen;
    case main_cmd::OscRecord:
        return s.sdoState == 1 && !s.oscRecordingFlag && !s.oscFileFlag;
    case main_cmd::OscStart:
        return s.sdoState == 0 && running;
    case main_cmd::OscStop:
        return s.sdoState == 1 && running;
    case main_cmd::AutoThreshold:
        return s.autoThresholdAllowed && !s.dataFileOpen;
    case main_cmd::RegionMode:
        return s.postRegionWindow;
    case main_cmd::CalibratorsParams:
        // Types 2 to 5 are refused; 1 and 6 pass.
        return s.systemType < 2 || s.systemType > 5;
    case main_cmd::Relogin:
        return s.replayIdle() && !s.offline && s.loginAllowed1;
    case main_cmd::AmpCriterion:
    case main_cmd::LocDynCriterion:
    case main_cmd::SHDiagram:
    case main_cmd::StatisticCriterion:
    case main_cmd::WindowsManager:
        return stopped && s.replayIdle();
    case main_cmd::GroupFilter:
        // Group 0 is valid; the default of -1 is refused.
        return s.locGroup >= 0 && s.replayIdle() && !s.locGroupIsPicture;
    default:
        return true;
    }
}
