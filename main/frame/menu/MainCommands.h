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

inline constexpr int ReadFaster = 32964;
inline constexpr int ReadSlower = 32965;
inline constexpr int ReadCancel = 32966;
inline constexpr int ReadPause = 32967;
inline constexpr int ReadContinue = 32969;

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
