/*
 * Turns kernel notification codes into calls on the location manager and, when there is one, its
 * calibration. Readiness prepares the run and may create the output files, new data is passed on
 * as it comes, and the stop delivers the last block before the files are completed. Creating and
 * completing files can also be called from outside, for when the frame's callbacks postpone them
 * here.
 */
#include "main/location/CLocNotifyHandler.h"

#include "main/location/CCalibrFacet.h"
#include "main/location/CLocalMan.h"

#include "kernel/core/KernelNotify.h"

CLocNotifyHandler::CLocNotifyHandler(CLocalMan& manager, ILocKernel& kernel, Frame frame)
    : manager_(manager), kernel_(kernel), frame_(std::move(frame))
{
}

bool CLocNotifyHandler::OnKernelNotify(std::uint32_t code, std::uintptr_t value)
{
    // Each frame callback is optional: without one the group is -1 and the header is all zeros.
    const std::int32_t sync = frame_.syncGroup ? frame_.syncGroup() : -1;
    const TAG_MEAS_HEADER header = frame_.measHeader ? frame_.measHeader() : TAG_MEAS_HEADER{};
    switch (code) {
    case KN_READYLOC:
        manager_.UpdateVelResult();
        if (manager_.LocationActive())
            manager_.OnLocReady();
        if (CCalibrFacet* calibration = manager_.Calibration())
            calibration->ResetCalibrRun();
        // When filesAtStart returns true, nothing is created here and the owner has to call
        // CreateFiles itself.
        if (!(frame_.filesAtStart && frame_.filesAtStart()))
            CreateFiles(header);
        return true;
    case KN_READYNEW:
        if (manager_.LocationActive())
            manager_.OnNewData(sync, std::uint32_t(value), 0);
        manager_.OnVelData(0);
        if (CCalibrFacet* calibration = manager_.Calibration())
            calibration->OnCalibrData(sync, manager_.GroupCount(), 1);
        return true;
    case KN_STOPLOC: {
        // The final 1 marks the last block; OnCalibrData below uses the opposite sense, 0 at the
        // stop.
        if (manager_.LocationActive())
            manager_.OnNewData(sync, std::uint32_t(value), 1);
        manager_.OnVelData(0);
        if (CCalibrFacet* calibration = manager_.Calibration())
            calibration->OnCalibrData(sync, manager_.GroupCount(), 0);
        const bool paused = frame_.readingPaused && frame_.readingPaused();
        // Completed only after the last data has gone in; while paused or with heads pending, the
        // files stay open for a later completion.
        if (!paused && !(frame_.headsPending && frame_.headsPending()))
            CompleteFiles(header);
        return true;
    }
    case KN_UPDATEMAXCHAN:
        manager_.OnChannelsChanged(kernel_.H_GetMaxChannel());
        return true;
    default:
        return false;
    }
}

void CLocNotifyHandler::CreateFiles(const TAG_MEAS_HEADER& header)
{
    if (manager_.LocationActive())
        manager_.CreateGroupFiles(header);
    if (CCalibrFacet* calibration = manager_.Calibration())
        calibration->CreateCalibrOutput(header);
}

void CLocNotifyHandler::CompleteFiles(const TAG_MEAS_HEADER& header)
{
    if (manager_.LocationActive())
        manager_.RewriteGroupFiles(header);
    if (CCalibrFacet* calibration = manager_.Calibration())
        calibration->RewriteCalibrFile(header);
}
