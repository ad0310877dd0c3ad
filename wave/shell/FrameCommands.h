#pragma once

#include <array>
#include <string>
#include <vector>

// The main frame's commands by identifier, the rules that enable them and the window title,
// from what the two slots hold. No widgets: the frame asks these rules whenever its menus,
// tool bar or view bar are brought up to date.
class FrameCommands {
public:
    // What the rules read of a slot.
    struct Slot {
        int state = 0;            // 0 empty, 1 frame, 2 spectrum file, 3 averaged frames
        int mapType = 0;          // 0 none, 1 wavelet, 2 Choi-Williams, 3 Wigner
        bool outline = false;
        bool hideable = false;    // the visible range is computed and spans two frames or more
        bool canGoBack = false;
        bool canGoForward = false;
        std::string path;
    };
    using Slots = std::array<Slot, 2>;

    enum Id : int {
        OpenOsc1 = 32776, OpenOsc2 = 32775,
        ShowHeader1 = 32899, ShowHeader2 = 32772,
        OpenFft1 = 32786, OpenFft2 = 32787,
        SaveFft1 = 32782, SaveFft2 = 32783,
        ExportSignal1 = 32804, ExportSignal2 = 32805,
        ExportSpectrum1 = 32788, ExportSpectrum2 = 32789,
        ExportSpectrogram1 = 32780, ExportSpectrogram2 = 32779,
        Close1 = 10616, Close2 = 10617,
        PrinterSetup = 32909, Print = 32810, Average = 32897, Convert = 32781,
        Exit = 57665, ToolBar = 59392, StatusBar = 59393, ViewBar = 32861,
        SpectrogramSettings = 32811,
        Outline1 = 32823, Outline2 = 32822, CleanOutline1 = 32825, CleanOutline2 = 32826,
        DispersionCurves = 32800, ZoomIn = 32784, ZoomOut = 32785,
        XAxis = 32801, YAxis = 32802,
        Cascade = 57650, Tile = 57651, ArrangeIcons = 57649,
        Parameters = 32790, HelpIndex = 57666, HelpTopics = 57667, About = 57664,
        HideFrame1 = 216, HideFrame2 = 226,
        First1 = 1008, Previous1 = 32882, Next1 = 32878, Last1 = 1014,
        First2 = 1020, Previous2 = 32773, Next2 = 32774, Last2 = 1021,
        RecentFirst = 57616, RecentLast = 57625,
    };

    // The frame's own commands (not the framework's window and bar commands).
    static const std::vector<int>& OwnCommands();
    static bool IsEnabled(int id, const Slots& status);

    // "   1 - " and the path (or "Avg.spectre " and the path) after the base title, for
    // each slot that holds something.
    static std::string Title(const std::string& base, const std::string& averagedPrefix, const Slots& status);
};
