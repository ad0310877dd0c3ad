#pragma once

#include "kernel/console/IConsole.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The console's text: lines with a size limit, trimmed from the keep mark (or from the top)
// when a new text would not fit. Lines are counted as the console shows them, with a
// two-character line break between lines. Also the headless console of tests and batch runs.
class CConsoleLog : public IConsole {
public:
    // The console's historical text limit, in characters.
    static constexpr std::size_t DEFAULT_LIMIT = 30000;

    explicit CConsoleLog(std::size_t limit = DEFAULT_LIMIT);

    void DirectMsg(std::string_view textUtf8, bool endLine, bool keep) override;
    void ChangeTray(int state, int show) override;

    std::vector<std::string> Lines() const;
    // The whole text with "\n" between lines.
    std::string Text() const;
    std::size_t Length() const;
    std::size_t KeepMark() const;
    int TrayState() const;
    bool IsShown() const;

    // The string-table entry of the tray tip of a state.
    static std::uint32_t TipStringFor(int state);
    static bool IsTrayState(int state);

private:
    bool TrimLocked(std::size_t needed);
    void AppendLocked(std::string_view text, bool endLine);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_{std::string()};
    std::size_t length_ = 0; // characters, line breaks counted as two
    std::size_t keepMark_ = 0;
    int trayState_ = TRAY_STOPPED;
    bool shown_ = false;
};
