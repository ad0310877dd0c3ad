#pragma once

#include "platform/Messenger.h"

#include <cstdint>
#include <functional>

class CGraphFrameWnd;

// What one oscilloscope-group window does with the kernel's WM_QUERYOSC codes; the routing
// of the codes is the same for every such window.
struct OscQueryHandlers {
    std::uint32_t group = 0;
    // Rebuild from the kernel's inputs; false when it failed.
    std::function<bool()> queryStart;
    std::function<void(plat::Messenger::LParam)> showChannel;
    std::function<void(plat::Messenger::WParam, plat::Messenger::LParam)> newWave;
};

// Routes one WM_QUERYOSC: QUERYSTART for this group (or every group, lParam 0), SHOWCHANNEL,
// the display codes every frame answers alike and DATALOADED; anything else is a new wave.
plat::Messenger::LResult RouteOscQuery(CGraphFrameWnd& frame, plat::Messenger::WParam wParam,
                                       plat::Messenger::LParam lParam, const OscQueryHandlers& handlers);
