#pragma once

#include "main/graphs/IOnlineFrameHost.h"

#include <cstdint>
#include <functional>

// What the on-line windows tell the main window: the events run-on window's total goes into
// the view bar's count field.
class FrameOnlineHost final : public IOnlineFrameHost {
public:
    // Shows the count, or a blank for a negative one; may be empty.
    std::function<void(std::int32_t count)> showCount;

    void SetOscCountText(std::int32_t count) override
    {
        if (showCount)
            showCount(count);
    }
};
