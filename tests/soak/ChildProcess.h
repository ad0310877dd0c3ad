#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A program the soak run starts: its standard input a pipe the run writes lines to, its
// standard output a pipe the run reads lines from, its error output appended to a log file.
// Every wait has a bound.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& errorLog);
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Writes a line to its input; false when it no longer reads.
    bool WriteLine(const std::string& line);
    // Waits for a line of its output that begins with `prefix`: that line, or none once the
    // time is up or the program ended.
    std::optional<std::string> WaitForLine(const std::string& prefix, int timeoutMs);
    void Signal(int signal) const;
    // Waits until it ends: its wait status, or none when it still runs after the time.
    std::optional<int> WaitExit(int timeoutMs);
    // SIGKILL and reaped, when it still runs.
    void Kill();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};
