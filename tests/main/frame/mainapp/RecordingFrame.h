/*
 * Stands in for the main window in start-up tests. Every file-opening call is reduced to a short
 * kind and a path and appended to one list, so the order across different kinds of file can be
 * compared too. A test can make the frame refuse to load, and can count the idle steps.
 */
#pragma once

#include "main/frame/app/IAppFrame.h"

#include <QMainWindow>

#include <string>
#include <utility>
#include <vector>

// A main frame that records what the start-up asks it to open.
class RecordingFrame final : public IAppFrame {
public:
    bool LoadFrame() override { return loads; }
    QMainWindow& Window() override { return window; }

    void LoadDataFile(const std::filesystem::path& p, int a, int b) override { Note("QRD", p, a + b); }
    void SdoFileOpen(const std::filesystem::path& p, int a) override { Note("OSC", p, a); }
    void OpenCalibrFile(const std::filesystem::path& p, int a) override { Note("CLB", p, a); }
    void OpenLocFile(const std::filesystem::path& p, int a) override { Note("LFG", p, a); }
    void LoadPicture(const std::filesystem::path& p) override { Note("WMF", p, 0); }
    void OpenProject(const std::filesystem::path& p) override { Note("ZVP", p, 0); }
    void Load3DModel(const std::filesystem::path& p) override { Note("ASE", p, 0); }
    void OnIdle() override { ++idles; }

    using Opened = std::pair<std::string, std::filesystem::path>;
    std::vector<Opened> opened;
    bool loads = true;
    int idles = 0;
    QMainWindow window;

private:
    void Note(const char* kind, const std::filesystem::path& path, int flags)
    {
        // A nonzero flag replaces the kind by "?", so a comparison of kinds also fails when the
        // start-up passes an unexpected flag.
        opened.emplace_back(flags == 0 ? kind : "?", path);
    }
};
