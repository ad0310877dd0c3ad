#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/GdiTypes.h"
#include "wave/shell/datawnd/panes/WaveAxisState.h"

class CProcMan;
class IDataWindowHost;
class DispersionCalculator;
struct KembraSettings;
struct TAG_OSC_FRAME_INFO;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// What the data windows share and what they reach of the program around them: the
// processing manager they show, the settings, texts and prompt, the status bar's read-out
// panes, the view bar's interval setters, the main frame's modes and commands, the
// dispersion curves, and the display colours and common time range every window uses.
// The main frame fills it; a test may leave any function empty.
struct DataWindowContext {
    CProcMan* procMan = nullptr;
    KembraSettings* settings = nullptr;
    const plat::StringTable* strings = nullptr;
    plat::IUserPrompt* prompt = nullptr;
    DispersionCalculator* dispersion = nullptr;

    // Status-bar panes 1 to 5.
    std::function<void(int pane, const std::string& text)> setPane;
    // The view bar: an end (begin or end) of the file's spectrum interval, or of the
    // correlation interval, moved to a sample.
    std::function<void(bool begin, std::int32_t sample, int file)> setSpectrumInterval;
    std::function<void(bool begin, std::int32_t sample)> setCorrelInterval;
    // The main frame's "Zoom in" mode and outline mode of a file.
    std::function<bool()> zoomMode;
    std::function<bool(int file)> outlineMode;
    // The main frame's export commands (kind 0 signal, 1 spectrum, 2 spectrogram).
    std::function<void(int kind, int file)> exportGraph;
    // The chosen overlay times (µs) and the A0/S0 crossing frequency (kHz) taken over by
    // the main frame.
    std::function<void(std::uint32_t t1, std::uint32_t t2, std::int32_t crossing, int file)> applyRecognized;
    // The file's signal and spectrum windows drawn again with the cross-section profiles
    // they show (a cross section moved).
    std::function<void(int file)> redrawFileViews;
    // The main frame's "Auto recognizing view" of a file: the map shows the recognition
    // stored with the current frame.
    std::function<bool(int file)> autoRecognizingView;
    // A new wall thickness (mm) for the dispersion curves, shown in their dialog.
    std::function<bool(double thickness)> setThickness;
    // Every data window, for the "Apply to all" commands.
    std::function<void(const std::function<void(IDataWindowHost&)>&)> forEachWindow;

    // The shared display colours.
    COLORREF scaleBack = RGB(255, 255, 255);
    COLORREF scaleText = RGB(0, 0, 0);
    COLORREF plotBack = RGB(255, 255, 255);
    COLORREF plotLine = RGB(0, 0, 0);
    // The time range "Apply to all" spreads over a file's oscillogram and map scales.
    WaveAxisState commonRange;

    const TAG_OSC_FRAME_INFO* currentRecord(int file) const;
    std::string text(std::uint32_t id) const;
    bool showsRecognition(int file) const { return autoRecognizingView && autoRecognizingView(file); }
    void pane(int number, const std::string& value) const
    {
        if (setPane)
            setPane(number, value);
    }
};
