#pragma once

#include <string>

// The frame and the kernel as the file reading panel's commands drive a data file's replay.
class IReplayHost {
public:
    virtual ~IReplayHost() = default;

    // The kernel's replay speed index, 0 to 9.
    virtual int ReadSpeed() const = 0;
    virtual void SetReadSpeed(int index) = 0;
    // Rewrites the elapsed-time text (it shows the speed factor).
    virtual void UpdateTimeText() = 0;
    // Clears the kernel's reading flag: the replay stops at its next step.
    virtual void StopReading() = 0;
    virtual bool IsReadPaused() const = 0;
    virtual void SetReadPaused(bool paused) = 0;
    // The status text appended to the title while a file is read.
    virtual void SetReadStatus(const std::string& status) = 0;
    // Sets the title to the system's title, the data file's name and the status text.
    virtual void ShowTitleWithStatus() = 0;
    // Reads the data file again from where the replay stopped.
    virtual void ContinueReading() = 0;
    virtual void HideReadPanel() = 0;
};
