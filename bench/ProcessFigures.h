#pragma once

// What a benchmark reports of its own process: CPU time and the resident memory's high-water
// mark.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The process's CPU time so far, user and system, in seconds.
inline double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The resident memory's high-water mark (VmHWM) in MB, and its reset to the present size
// where the kernel allows it (false: the mark is the process's since its start).
inline double PeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

inline bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}
