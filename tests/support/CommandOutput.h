#pragma once
// Runs a shell command as a user types it and keeps what it prints: the tests of the
// command-line tools read their messages and exit status this way.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_support {

// The command's exit status, or -1 when it could not start or did not end by itself; what
// it printed on its standard output is appended to *output.
inline int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace test_support
