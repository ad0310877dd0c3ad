#pragma once

#include "main/post/criteria/engine/AmpCriterionRecord.h"

#include <functional>

class CMainApp;
class CMainFrame;
class CommandHandlers;

// The frame's criteria of post-processing: the amplitude criterion the location maps apply,
// read from the configuration whenever the desktop is restored and written back with it, and
// its command "Amplitude criterion".
class FrameCriteria final {
public:
    static constexpr int kAmpCriterion = 32939;

    FrameCriteria(CMainApp& app, CMainFrame& frame);
    ~FrameCriteria();

    void RegisterCommands(CommandHandlers& handlers);
    // Runs the dialog on the frame's record. After OK, while a data file is being read with a
    // location scheme in use and the classes shown, the file is read again so that the maps
    // rebuild their classes.
    void OnAmpCriterion();

    const AmpCriterionRecord& AmpCriterion() const { return m_ampCriterion; }

    // A location scheme is in use; may be empty (none).
    std::function<bool()> locationInUse;
    // Reads the current data file again from its start; may be empty.
    std::function<void()> reloadDataFile;

private:
    void RestoreState();
    void SaveState();
    void Publish();

    CMainApp& m_app;
    CMainFrame& m_frame;
    AmpCriterionRecord m_ampCriterion;
    int m_stateOwner = 0;
};
