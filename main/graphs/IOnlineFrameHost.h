#pragma once

#include <cstdint>

// What the on-line windows tell the main window: the events run-on window shows its total
// in the dialog bar.
class IOnlineFrameHost {
public:
    virtual ~IOnlineFrameHost() = default;

    // The count in the dialog bar; a negative count shows a blank.
    virtual void SetOscCountText(std::int32_t count) = 0;
};
