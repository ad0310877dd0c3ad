#pragma once

#include <string>

// What a long loop over frames shows and asks while it runs. The program gives it a
// progress dialog; tests and callers without a window pass none or a recorder.
class IProgress {
public:
    virtual ~IProgress() = default;
    // Position of the bar, 0 to 100.
    virtual void setPos(int percent) = 0;
    // The text line "OSC frame № %i" for the frame now handled.
    virtual void setFrame(unsigned index) { (void)index; }
    // A text line of the loop's own, such as the path of the file now read.
    virtual void setText(const std::string& text) { (void)text; }
    // True when the user closed the dialog and confirmed "Complete the operation?"; a
    // declined question clears the request and the loop goes on.
    virtual bool stopRequested() { return false; }
    // The operator stopped the loop's work another way (Escape in a step that shows its own
    // progress): true when the loop is to end, after the question where the display asks it.
    // Without a display to ask from, the stop stands.
    virtual bool confirmStop() { return true; }
};
