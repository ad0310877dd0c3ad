#pragma once

#include <functional>

class CProcMan;
struct KembraSettings;

// What the spectrogram settings sheet reaches of the main frame: the settings it writes, the
// processing manager whose per-file values it changes, and the frame's own operations; and
// what the sheet's pages reach of the sheet, which the sheet fills in for them.
struct WaveletSheetContext {
    KembraSettings* settings = nullptr;
    CProcMan* procMan = nullptr;
    // True while the application is still starting: the guarded handlers do nothing then.
    std::function<bool()> starting;
    // The file's oscillogram shown again (its raw or filtered samples).
    std::function<void(int file)> showFrame;
    // A command of the main frame (the outline buttons carry the frame's command ids).
    std::function<void(int id)> command;
    // Whether the file's map is being outlined.
    std::function<bool(int file)> outlineOn;
    // OSC-1's "Auto recognizing view" of the main parameters.
    std::function<bool()> autoRecognizingView;
    std::function<void(bool on)> setAutoRecognizingView;
    // The cross sections were set up: the data windows rebuild their section curves.
    std::function<void()> resetAxes;

    // The sheet's own operations: its enabling rules over the pages' controls, a file's
    // stale filtered signal, and the overlay modes of a file that exclude each other.
    std::function<void()> updateControls;
    std::function<void(int file)> invalidateFiltered;
    std::function<void(int file, bool on)> showOverlay;
    std::function<void(int file, bool on)> autoRecognize;
    std::function<void(int file, bool on)> irregularView;
};
