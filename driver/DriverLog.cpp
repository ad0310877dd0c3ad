/*
 * Passes each log line to the installed sink or to standard error, one at a time under a mutex.
 */
#include "driver/DriverLog.h"

#include <cstdio>
#include <mutex>

namespace pelkor {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DriverLog::Sink& sink() {
    static DriverLog::Sink current;
    return current;
}

} // namespace

void DriverLog::write(const std::string& line) {
    std::lock_guard lock(sinkMutex());
    // The sink runs with the mutex held, so it must not call write or setSink itself.
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "Pelkor: %s\n", line.c_str());
}

void DriverLog::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

} // namespace pelkor
