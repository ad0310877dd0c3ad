/*
 * Sorts one message by its wParam and hands it to the frame or to one of the window's handlers.
 * The result is 1 except when queryStart reports failure, which gives 0.
 */
#include "main/graphs/OscQueryRouting.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/DisplayCodes.h"

plat::Messenger::LResult RouteOscQuery(CGraphFrameWnd& frame, plat::Messenger::WParam wParam,
                                       plat::Messenger::LParam lParam, const OscQueryHandlers& handlers)
{
    if (wParam == QUERYSTART) {
        // The kernel names the group whose inputs changed; 0 means every group.
        if (lParam != 0 && lParam != static_cast<plat::Messenger::LParam>(handlers.group))
            return 1;
        return handlers.queryStart() ? 1 : 0;
    }
    if (wParam == SHOWCHANNEL) {
        handlers.showChannel(lParam);
        return 1;
    }
    if (ApplyDisplayCode(frame, wParam) || wParam == DATALOADED)
        return 1;
    // New waves have no code of their own to test, so any other code must be dealt with above this
    // line.
    handlers.newWave(wParam, lParam);
    return 1;
}
