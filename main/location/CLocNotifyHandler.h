#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <functional>

class CLocalMan;
class ILocKernel;

// Passes the kernel's location notifications to the location manager, as the main frame's
// notification handler does: location ready, a new interval, the end of the location run
// and a change of the channel count.
class CLocNotifyHandler {
public:
    struct Frame {
        // The main frame's measurement header, copied for the groups' output files.
        std::function<TAG_MEAS_HEADER()> measHeader;
        // The group the synchronous view shows (−1 none).
        std::function<std::int32_t()> syncGroup;
        // True while reading the file is paused: the output files are not completed then.
        std::function<bool()> readingPaused;
    };

    CLocNotifyHandler(CLocalMan& manager, ILocKernel& kernel, Frame frame);

    // True when the code was one of the four handled here.
    bool OnKernelNotify(std::uint32_t code, std::uintptr_t value);

private:
    CLocalMan& manager_;
    ILocKernel& kernel_;
    Frame frame_;
};
