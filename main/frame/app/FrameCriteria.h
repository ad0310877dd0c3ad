#pragma once

#include "main/post/criteria/CEntropyWnd.h"
#include "main/post/criteria/KernelEntropyAdapter.h"
#include "main/post/criteria/engine/AmpCriterionRecord.h"
#include "main/post/criteria/engine/StatCriterionSettings.h"

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class CMainApp;
class CMainFrame;
class CommandHandlers;

// The frame's criteria of post-processing: the amplitude criterion the location maps apply,
// read from the configuration whenever the desktop is restored and written back with it, and
// its command "Amplitude criterion"; the statistical criterion's settings (the defaults at
// every start), its command and the entropy window it creates, feeds and closes.
class FrameCriteria final {
public:

    FrameCriteria(CMainApp& app, CMainFrame& frame);
    ~FrameCriteria();

    void RegisterCommands(CommandHandlers& handlers);
    // Runs the dialog on the frame's record. After OK, while a data file is being read with a
    // location scheme in use and the classes shown, the file is read again so that the maps
    // rebuild their classes.
    void OnAmpCriterion();

    const AmpCriterionRecord& AmpCriterion() const { return m_ampCriterion; }

    // Runs the statistical criterion's dialog; after OK the entropy window is made, renewed
    // or closed, and a data file being read is read again when something changed.
    void OnClassEntropy();
    StatCriterionSettings& StatSettings() { return m_stat; }
    // The entropy window, or null.
    CEntropyWnd* EntropyWindow() const { return m_entropy.data(); }
    // The kernel's notices the window takes: start (1), new data (4), end of data (8) and
    // the location windows' clear and restore (10).
    void OnKernelNotify(std::uint32_t code, std::intptr_t argument);
    // A data file starts being read: the window evaluates it from its start.
    void OnDataFileLoading();
    // Another configuration was taken: the window's samples were of the data before it.
    void ForgetData();

    // A location scheme is in use; may be empty (none).
    std::function<bool()> locationInUse;
    // Reads the current data file again from its start; may be empty.
    std::function<void()> reloadDataFile;
    // The path of the data file being read, empty without one; may be empty.
    std::function<std::string()> dataFilePath;
    // A measurement has been started: prepared, running or paused, not yet stopped; the
    // window's evaluation then starts afresh with it. May be empty.
    std::function<bool()> measurementStarted;

private:
    static constexpr std::uint32_t kNoLocationForClassesText = 26640;

    void RestoreState();
    void SaveState();
    void Publish();
    CEntropyWnd* MakeEntropyWindow();
    void CloseEntropyWindow();

    CMainApp& m_app;
    CMainFrame& m_frame;
    AmpCriterionRecord m_ampCriterion;
    // The criterion's block as last read or written: an unchanged one is not written again.
    std::vector<std::uint8_t> m_restoredBlock;
    int m_stateOwner = 0;
    StatCriterionSettings m_stat;
    std::string m_lastBrowsed;
    KernelEntropyAdapter m_entropyKernel;
    QPointer<CEntropyWnd> m_entropy;
};
