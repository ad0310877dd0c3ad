#pragma once

// Command identifiers of the main frame that code refers to by name. The full list, with texts
// and rules, is MenuCommandTable.
namespace main_cmd {

inline constexpr int ZoomIn = 32911;
inline constexpr int ZoomOut = 32785;
inline constexpr int ZoomBack = 32783;
inline constexpr int RegionMode = 32923;
inline constexpr int ShiftMode = 32921;
inline constexpr int RestoreAll = 32901;

inline constexpr int ViewBar = 32861;
inline constexpr int PageBar = 32925;
inline constexpr int ReadBar = 32970;
inline constexpr int ToolBar = 59392;
inline constexpr int StatusBar = 59393;

// The view bar's buttons: the location group's filter and the elapsed time's format.
inline constexpr int GroupFilter = 1423;
inline constexpr int ElapsedTime = 1221;

inline constexpr int ReadFaster = 32964;
inline constexpr int ReadSlower = 32965;
inline constexpr int ReadCancel = 32966;
inline constexpr int ReadPause = 32967;
inline constexpr int ReadContinue = 32969;

// The calibration panel: the stage (noise-level test, preliminary calibration, calibration,
// the third kind), the option, and the run's start, stop, pause and continue; the switch
// 32820 is never enabled. 32828 shows and hides the panel.
inline constexpr int CalibrBar = 32828;
inline constexpr int CalibrNoiseTest = 32815;
inline constexpr int CalibrPrelim = 32816;
inline constexpr int CalibrCalibration = 32825;
inline constexpr int CalibrThirdKind = 32819;
inline constexpr int CalibrOption = 32829;
inline constexpr int CalibrSwitch = 32820;
inline constexpr int CalibrStart = 32827;
inline constexpr int CalibrStop = 32822;
inline constexpr int CalibrPause = 32823;
inline constexpr int CalibrContinue = 32824;

inline constexpr int Exit = 57665;
inline constexpr int About = 57664;

// The "&Window" arrangement and "&Help", and the commands of the active graph window.
inline constexpr int Cascade = 57650;
inline constexpr int Tile = 57651;
inline constexpr int ArrangeIcons = 57649;
inline constexpr int HelpIndex = 57666;
inline constexpr int HelpTopics = 57667;
inline constexpr int XAxis = 32801;
inline constexpr int YAxis = 32802;
inline constexpr int ZAxis = 32796;
inline constexpr int CurrentWindow = 32804;

// The recent-file lists: items from the placeholder's identifier on, one per file.
inline constexpr int RecentDataFirst = 57616;
inline constexpr int RecentDataCount = 10;
inline constexpr int RecentOscFirst = 57626;
inline constexpr int RecentOscCount = 6;

} // namespace main_cmd
