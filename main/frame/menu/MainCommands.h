#pragma once

// Command identifiers of the main frame: every command of the menu, the tool bar and the bars'
// buttons, named after its menu text. The texts and rules of each are in MenuCommandTable; the
// popups that show them in MainMenuLayout.
namespace main_cmd {

// "&File".
inline constexpr int DataOpen = 32817;
inline constexpr int FilterCurrentFile = 32917;
inline constexpr int ShowHeader = 32896;
inline constexpr int OscOpen = 32877;
inline constexpr int ShowOscHeader = 32899;
inline constexpr int CreateProject = 32956;
inline constexpr int OpenProject = 32955;
inline constexpr int CloseProject = 32958;
inline constexpr int PrinterSetup = 32909;
inline constexpr int Print = 32811;
inline constexpr int PrintProtocol = 32793;
inline constexpr int FilterAndView = 32821;
inline constexpr int RecoverDataFile = 32782;
inline constexpr int Concatenation = 32897;
inline constexpr int ExportData = 32786;
inline constexpr int ExportOscData = 32876;
inline constexpr int CreateConfig = 32778;
inline constexpr int OpenConfig = 32890;
inline constexpr int SaveConfig = 32863;
inline constexpr int Exit = 57665;
// The export of the parametric channels' data: no menu item, but a hot key may carry it.
inline constexpr int ExportParamData = 32916;

// The recent-file lists: items from the placeholder's identifier on, one per file.
inline constexpr int RecentDataFirst = 57616;
inline constexpr int RecentDataCount = 10;
inline constexpr int RecentOscFirst = 57626;
inline constexpr int RecentOscCount = 6;

// "&View".
inline constexpr int ToolBar = 59392;
inline constexpr int ViewBar = 32861;
inline constexpr int PageBar = 32925;
inline constexpr int ReadBar = 32970;
inline constexpr int CalibrBar = 32828;
inline constexpr int StatusBar = 59393;
inline constexpr int ProjectWorkspace = 32957;
inline constexpr int SyncView = 32805;
inline constexpr int TimeMarkers = 32831;
inline constexpr int RadioChannelPanel = 32961;
inline constexpr int ZoomIn = 32911;
inline constexpr int ZoomOut = 32785;
inline constexpr int ZoomBack = 32783;
inline constexpr int SyncScroll = 32959;
// Handled by the active graph window, as is CurrentWindow below.
inline constexpr int XAxis = 32801;
inline constexpr int YAxis = 32802;
inline constexpr int ZAxis = 32796;

// "&Control".
inline constexpr int Start = 32771;
inline constexpr int Stop = 32773;
inline constexpr int Pause = 32772;
inline constexpr int NoiseEvents = 32871;
inline constexpr int Sound = 32892;
inline constexpr int AutoThreshold = 32920;
inline constexpr int RadioTuning = 32960;
inline constexpr int OscStart = 32903;
inline constexpr int OscStop = 32904;
inline constexpr int OscRecord = 32902;
inline constexpr int NewMeasurement = 32810;
inline constexpr int Relogin = 32948;
inline constexpr int Marker = 32777;

// "&Location".
inline constexpr int NewLocation = 32868;
inline constexpr int OpenLocation = 32866;
inline constexpr int EditLocation = 32869;
inline constexpr int CloseLocation = 32885;
inline constexpr int ClearLocations = 32953;
inline constexpr int RestoreLocations = 32954;
inline constexpr int NewVelocity = 32886;
inline constexpr int OpenVelocity = 32887;
inline constexpr int EditVelocity = 32888;
inline constexpr int CloseVelocity = 32889;
inline constexpr int NewCalibration = 32930;
inline constexpr int OpenCalibration = 32931;
inline constexpr int EditCalibration = 32932;
inline constexpr int CloseCalibration = 32933;

// "Cla&ssification".
inline constexpr int AmpCriterion = 32939;
inline constexpr int LocDynCriterion = 32940;
inline constexpr int SHDiagram = 32950;
inline constexpr int StatisticCriterion = 32962;

// "&Options", with its popup "&Hardware" (ModuleInfo, AlarmsConfig, Display).
inline constexpr int ChannelsParams = 32780;
inline constexpr int OscParams = 32936;
inline constexpr int TimeDefinition = 32806;
inline constexpr int CalibratorsParams = 32937;
inline constexpr int ParametersSettings = 32873;
inline constexpr int ProfilesSettings = 32787;
inline constexpr int ControllerParams = 32826;
inline constexpr int ModuleInfo = 32894;
inline constexpr int AlarmsConfig = 32807;
inline constexpr int Display = 32779;
inline constexpr int CurrentWindow = 32804;
inline constexpr int HotKeySettings = 32952;
inline constexpr int GeneralSettings = 32938;

// "&Window".
inline constexpr int PageManager = 32926;
inline constexpr int AlarmManager = 32951;
inline constexpr int WindowsManager = 57648;
inline constexpr int AdditionalLines = 32943;
inline constexpr int RestoreAll = 32901;
inline constexpr int Cascade = 57650;
inline constexpr int Tile = 57651;
inline constexpr int ArrangeIcons = 57649;

// "&Help".
inline constexpr int HelpIndex = 57666;
inline constexpr int HelpTopics = 57667;
inline constexpr int About = 57664;

// The main tool bar's buttons that have no menu item: wave navigation and two cursor modes.
inline constexpr int NextOscWave = 32878;
inline constexpr int PrevOscWave = 32882;
inline constexpr int RegionMode = 32923;
inline constexpr int ShiftMode = 32921;

// The view bar's buttons: the location group's filter and the elapsed time's format.
inline constexpr int GroupFilter = 1423;
inline constexpr int ElapsedTime = 1221;

// The file reading panel.
inline constexpr int ReadFaster = 32964;
inline constexpr int ReadSlower = 32965;
inline constexpr int ReadCancel = 32966;
inline constexpr int ReadPause = 32967;
inline constexpr int ReadContinue = 32969;

// The calibration panel: the stage (noise-level test, preliminary calibration, calibration,
// the third kind), the option, and the run's start, stop, pause and continue; the switch
// CalibrSwitch is never enabled. CalibrBar shows and hides the panel.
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

} // namespace main_cmd
