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
        // True while the measurement's own heads are not final yet (its acquisition is
        // stopping): the output files wait for CompleteFiles, so that they get its stop time.
        std::function<bool()> headsPending;
        // True when the location gets ready for a measurement the modules are about to record
        // (not for a file being read): its output files are made as it starts (CreateFiles),
        // so that a measurement that never records leaves none, and a login of the modules
        // without a measurement empties no file.
        std::function<bool()> filesAtStart;
    };

    CLocNotifyHandler(CLocalMan& manager, ILocKernel& kernel, Frame frame);

    // True when the code was one of the four handled here.
    bool OnKernelNotify(std::uint32_t code, std::uintptr_t value);
    // The measurement starts recording, its heads written: the output files of the groups and
    // of the calibration that write one are made for it.
    void CreateFiles(const TAG_MEAS_HEADER& header);
    // The measurement's heads are final: every output file still being written (the groups'
    // and the calibration's) is completed with them.
    void CompleteFiles(const TAG_MEAS_HEADER& header);

private:
    CLocalMan& manager_;
    ILocKernel& kernel_;
    Frame frame_;
};
