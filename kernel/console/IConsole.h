#pragma once

#include <string_view>

// Where the kernel's log lines go: the console window in the programs, a plain log in tests
// and batch runs. Writers may be any thread and never wait for the user interface.
class IConsole {
public:
    // Tray states in use.
    static constexpr int TRAY_STOPPED = 0;
    static constexpr int TRAY_RUNNING = 1;
    static constexpr int TRAY_ERROR = 3;

    virtual ~IConsole() = default;

    // Adds text after what the log holds; endLine starts a new line after it. keep protects
    // every line written so far (this one included) from trimming when the log is full.
    virtual void DirectMsg(std::string_view textUtf8, bool endLine, bool keep) = 0;
    // A line of its own that may be trimmed.
    void WriteRaw(std::string_view textUtf8) { DirectMsg(textUtf8, true, false); }
    // state 0, 1 or 3 becomes the tray state (any other leaves it); show 0 hides the
    // console, 1 shows it, any other value leaves it as it is.
    virtual void ChangeTray(int state, int show) = 0;
};
