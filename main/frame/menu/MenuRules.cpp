/*
 * Turns a command's rule mask and check mark source into the enabled and checked state it shows.
 * Conditions are read from the MenuConditions passed in, so commands evaluated with one snapshot
 * agree with each other. The check mark is worked out apart from the rule, so a disabled command
 * can still be checked. Evaluation by identifier adds the table lookup, the delegated commands and
 * the test for a handler.
 */
#include "main/frame/menu/MenuRules.h"

#include "main/frame/menu/ICommandSink.h"
#include "main/frame/menu/IMenuState.h"

namespace {

using namespace menu_rule;

// The single conditions, by bit.
bool Condition(Mask bit, const MenuConditions& c)
{
    // Expects exactly one bit: a combination such as F_OS matches no case and gives false. A new
    // bit in menu_rule needs a case here, or the commands using it stay disabled.
    switch (bit) {
    case Free: return c.IsReadIdle();
    case NotRunning: return c.state != 1;
    case Stopped: return c.state == 0;
    case OfflineOrStopped: return c.offline || c.state == 0;
    case Never: return false;
    case NotStopped: return c.state != 0;
    case StopReachable: return c.state != 0 || c.restartPending;
    case FewerThanFiveViews: return c.filterViews < 5;
    case Loaded: return c.loaded;
    case LoadedOrHeader: return c.loaded || c.headerAvailable;
    case OscLoaded: return c.oscLoaded;
    case Project: return c.project;
    case ReplayingOrReadPaused: return c.replaying || c.readPaused;
    case Calibration: return c.calibration;
    case Radio: return c.radio;
    case Online: return !c.offline;
    case Prepared: return c.prepared;
    case NoRadioTuning: return !c.radioTuning;
    case Login: return c.loginEnabled;
    case Relogin: return c.reloginEnabled;
    case RunningOrPaused: return c.state == 1 || c.state == 3;
    case WaveOut: return c.waveOutDevices != 0;
    case AutoThrAllowed: return c.autoThrAllowed;
    case NotLoaded: return !c.loaded;
    // While a limit's restart waits for the modules, the waveform commands switch what its
    // start takes up.
    case OscStartAllowed:
        // With state 0, restartPending set and restartCaptures clear, starting is allowed although
        // nothing is being acquired. Once restartCaptures is set, this alternative closes and
        // OscStopAllowed holds instead.
        return c.oscRecEnable && ((c.sdoState == 0 && c.state == 1) || (c.restartPending && !c.restartCaptures));
    case OscStopAllowed: return (c.sdoState == 1 && c.state == 1) || c.restartCaptures;
    case OscRecordAllowed:
        return (c.sdoState == 1 || c.restartCaptures) && !c.headerNoSaveOsc && !c.oscWriteFailed &&
               c.oscRecEnableSwitchedOn;
    case Location: return c.location;
    case Velocity: return c.velocity;
    case LocWindowsCleared: return c.locWindowsCleared;
    case NotBoardSystem: return c.systemType < 2 || c.systemType > 5;
    case NotCalibrating: return !c.calibrating;
    case OscHasNext: return c.oscHasNext;
    case OscHasPrev: return c.oscHasPrev;
    case RegionAllowed: return c.postWindows && c.activeIsPostWindow;
    case Replaying: return c.replaying;
    case ReadPaused: return c.readPaused;
    case NoHandler: return false;
    case Delegated: return false;
    default: return false;
    }
}

} // namespace

bool MenuRules::Holds(Mask rule, const MenuConditions& c)
{
    // A sets no bit, so the loop finds nothing to test and the rule holds. F_OS sets bits 0 and 3:
    // when paused online, bit 3 fails because state is 3 and offline is false, so the command is
    // disabled.
    for (int n = 0; n < 64; ++n) {
        const Mask bit = Bit(n);
        if ((rule & bit) != 0 && !Condition(bit, c))
            return false;
    }
    return true;
}

bool MenuRules::IsChecked(CheckMark check, const MenuConditions& c)
{
    switch (check) {
    case CheckMark::None: return false;
    case CheckMark::ToolBar: return c.toolBarVisible;
    case CheckMark::StatusBar: return c.statusBarVisible;
    case CheckMark::ViewBar: return c.viewBarVisible;
    case CheckMark::PageBar: return c.pageBarVisible;
    case CheckMark::ReadPanel: return c.readPanelVisible;
    case CheckMark::CalibrPanel: return c.calibrPanelVisible;
    case CheckMark::ProjectTree: return c.projectTreeVisible;
    case CheckMark::SyncView: return c.syncViewVisible;
    case CheckMark::TimeMarkers: return c.showTimeMarkers;
    case CheckMark::RadioStatus: return c.radioStatusShown;
    case CheckMark::Zoom: return c.zoomMode;
    case CheckMark::Shift: return c.shiftMode;
    case CheckMark::Region: return c.regionMode;
    case CheckMark::SyncScroll: return c.syncScroll;
    case CheckMark::Paused: return c.paused;
    case CheckMark::Sound: return c.soundOn;
    case CheckMark::AutoThreshold: return c.autoThreshold == 1;
    case CheckMark::RadioTuning: return c.radioTuning;
    case CheckMark::OscRecord:
        // Acquiring alone does not check the item: recording must be on with the counter below its
        // limit, or the awaited restart must be set to record.
        return c.oscRecEnableSwitchedOn &&
               ((c.state == 1 && c.oscRecording && c.oscBelowLimit) || c.restartRecordsWaves);
    case CheckMark::LocDynWnd: return c.locDynWnd;
    case CheckMark::SHDiagramWnd: return c.shDiagramWnd;
    case CheckMark::EntropyWnd: return c.entropyWnd;
    case CheckMark::Delegated: return false;
    }
    return false;
}

CommandUi MenuRules::Evaluate(const MenuCommand& command, const MenuConditions& c)
{
    return {Holds(command.rule, c), IsChecked(command.check, c)};
}

CommandUi MenuRules::Evaluate(int id, const MenuConditions& c, const IMenuState& state, const ICommandSink& sink)
{
    const MenuCommand* command = MenuCommandTable::Find(id);
    // Recent file items after the first, such as 57617, take this path: they have no row, so a
    // handler alone enables them.
    if (command == nullptr)
        return {sink.HasHandler(id), false};
    // This has to come before the rule is evaluated, where Delegated counts as false. The sink is
    // not asked; the state's answer covers both enabled and checked.
    if ((command->rule & Delegated) != 0)
        return state.DelegatedUi(id);
    CommandUi ui = Evaluate(*command, c);
    // A missing handler only takes enabling away; the check mark is kept.
    ui.enabled = ui.enabled && sink.HasHandler(id);
    return ui;
}
