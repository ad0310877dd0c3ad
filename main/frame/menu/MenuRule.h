#pragma once

#include <cstdint>

// The enabling rule of a command: the conditions that must all hold. The named kinds of the
// command tables (A, F, F-S1, F-S0, F-OS, N, S) are combinations of them.
namespace menu_rule {

using Mask = std::uint64_t;

constexpr Mask Bit(int n) { return Mask{1} << n; }

inline constexpr Mask Free = Bit(0);              // neither replaying nor read paused
inline constexpr Mask NotRunning = Bit(1);        // state is not 1
inline constexpr Mask Stopped = Bit(2);           // state is 0
inline constexpr Mask OfflineOrStopped = Bit(3);
inline constexpr Mask Never = Bit(4);
inline constexpr Mask NotStopped = Bit(5);        // state is not 0
inline constexpr Mask FewerThanFiveViews = Bit(6);
inline constexpr Mask Loaded = Bit(7);
inline constexpr Mask LoadedOrHeader = Bit(8);
inline constexpr Mask OscLoaded = Bit(9);
inline constexpr Mask Project = Bit(10);
inline constexpr Mask ReplayingOrReadPaused = Bit(11);
inline constexpr Mask Calibration = Bit(12);
inline constexpr Mask Radio = Bit(13);
inline constexpr Mask Online = Bit(14);
inline constexpr Mask Prepared = Bit(15);
inline constexpr Mask NoRadioTuning = Bit(16);
inline constexpr Mask Login = Bit(17);
inline constexpr Mask Relogin = Bit(18);
inline constexpr Mask RunningOrPaused = Bit(19);  // state 1 or 3
inline constexpr Mask WaveOut = Bit(20);
inline constexpr Mask AutoThrAllowed = Bit(21);
inline constexpr Mask NotLoaded = Bit(22);
inline constexpr Mask OscStartAllowed = Bit(23);  // capture off, acquiring, a channel records
inline constexpr Mask OscStopAllowed = Bit(24);   // capture on and acquiring
inline constexpr Mask OscRecordAllowed = Bit(25);
inline constexpr Mask Location = Bit(26);
inline constexpr Mask Velocity = Bit(27);
inline constexpr Mask LocWindowsCleared = Bit(28);
inline constexpr Mask NotBoardSystem = Bit(29);   // system type not 2 to 5
inline constexpr Mask NotCalibrating = Bit(30);
inline constexpr Mask OscHasNext = Bit(31);
inline constexpr Mask OscHasPrev = Bit(32);
inline constexpr Mask RegionAllowed = Bit(33);    // the active child is a post-processing window
inline constexpr Mask Replaying = Bit(34);
inline constexpr Mask ReadPaused = Bit(35);
inline constexpr Mask NoHandler = Bit(36);        // the command has no handler: disabled
inline constexpr Mask Delegated = Bit(37);        // the active window, a panel or the application decides
inline constexpr Mask StopReachable = Bit(38);    // measuring, or a limit's restart about to start its files

inline constexpr Mask A = 0;
inline constexpr Mask F = Free;
inline constexpr Mask F_S1 = NotRunning | Free;
inline constexpr Mask F_S0 = Stopped | Free;
inline constexpr Mask F_OS = OfflineOrStopped | Free;
inline constexpr Mask N = Never;
inline constexpr Mask S = NotStopped;

} // namespace menu_rule

// What sets a command's check mark.
enum class CheckMark {
    None,
    ToolBar,
    StatusBar,
    ViewBar,
    PageBar,
    ReadPanel,
    CalibrPanel,
    ProjectTree,
    SyncView,
    TimeMarkers,
    RadioStatus,
    Zoom,
    Shift,
    Region,
    SyncScroll,
    Paused,
    Sound,
    AutoThreshold,
    RadioTuning,
    OscRecord,
    LocDynWnd,
    SHDiagramWnd,
    EntropyWnd,
    Delegated,
};
