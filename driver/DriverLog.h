#pragma once

#include <functional>
#include <string>

namespace pelkor {

// The driver's diagnostic lines (reasons for dropped connections and the like). They go to
// standard error unless a sink is installed (tests capture them).
class DriverLog {
public:
    using Sink = std::function<void(const std::string&)>;
    static void write(const std::string& line);
    // An empty sink restores standard error.
    static void setSink(Sink sink);
};

} // namespace pelkor
