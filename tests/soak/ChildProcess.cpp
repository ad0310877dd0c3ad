/*
 * Starts a program with posix_spawn and talks to it in lines over two pipes, with time limits on
 * waiting for a line and for the exit. pid_, input_ and output_ are -1 when there is nothing
 * behind them, and the methods test for that first. WaitForLine() gathers output in buffered_ and
 * takes lines off its front. WaitExit() reaps the program, closes the pipes and resets the three
 * fields, and Kill() ends through it.
 */
#include "ChildProcess.h"

#include "SteadyMs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& errorLog)
{
    int in[2], out[2];
    // O_CLOEXEC keeps the original pipe ends out of the program; the dup2 copies on 0 and 1 do not
    // carry the flag. A program that inherited in[1] would never see the end of its own input.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Returns an error number instead of setting errno. PATH is not searched, so argv must begin
    // with the program's path.
    const int failed = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The program's ends are closed here by now: with out[1] still open in this process, read()
    // would never report the end of the output.
    input_ = in[1];
    output_ = out[0];
    if (failed != 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProcess::WriteLine(const std::string& line)
{
    if (input_ < 0)
        return false;
    const std::string text = line + "\n";
    // A program that no longer reads gets EPIPE, not the signal.
    struct sigaction ignore{}, old{};
    // The setting holds for the whole process, so the old one is put back after the write.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const ssize_t n = ::write(input_, text.data(), text.size());
    ::sigaction(SIGPIPE, &old, nullptr);
    return n == static_cast<ssize_t>(text.size());
}

// Lines before the match are dropped for good, so waits must follow the order of the output. With
// "a", "READY 1" and "b" buffered, the prefix "READY" drops "a", returns "READY 1" and keeps "b".
// Buffered lines are searched before the time is checked, so even a limit of 0 finds one.
std::optional<std::string> ChildProcess::WaitForLine(const std::string& prefix, int timeoutMs)
{
    const std::int64_t end = SteadyMs() + timeoutMs;
    for (;;) {
        for (std::size_t eol = buffered_.find('\n'); eol != std::string::npos; eol = buffered_.find('\n')) {
            std::string line = buffered_.substr(0, eol);
            buffered_.erase(0, eol + 1);
            if (line.rfind(prefix, 0) == 0)
                return line;
        }
        const std::int64_t left = end - SteadyMs();
        if (output_ < 0 || left <= 0)
            return std::nullopt;
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left, 200))) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(output_);
            // The loop goes round once more and then gives none; a last line without its newline
            // is not returned.
            output_ = -1;
            continue;
        }
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Signal(int signal) const
{
    // kill() with a pid of -1 would signal every process this one may signal.
    if (pid_ > 0)
        ::kill(pid_, signal);
}

std::optional<int> ChildProcess::WaitExit(int timeoutMs)
{
    if (pid_ <= 0)
        return 0;
    const std::int64_t end = SteadyMs() + timeoutMs;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            if (input_ >= 0)
                ::close(input_);
            if (output_ >= 0)
                ::close(output_);
            input_ = output_ = -1;
            return status;
        }
        if (SteadyMs() >= end)
            return std::nullopt;
        // Its output is read on meanwhile, so that a program writing much never blocks on it.
        if (output_ >= 0) {
            pollfd fd{output_, POLLIN, 0};
            if (::poll(&fd, 1, 50) > 0) {
                char chunk[4096];
                // What is read here is thrown away, so lines still wanted must be taken with
                // WaitForLine() first.
                const ssize_t n = ::read(output_, chunk, sizeof chunk);
                if (n <= 0) {
                    ::close(output_);
                    output_ = -1;
                }
            }
        } else {
            // With the output closed there is nothing to poll, and the sleep keeps the loop from
            // spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void ChildProcess::Kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    // Reaps the killed program, which would otherwise stay as a zombie, and closes the pipes.
    WaitExit(10000);
}
