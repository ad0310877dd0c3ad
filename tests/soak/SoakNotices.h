#pragma once

#include "platform/Messenger.h"

#include <cstdint>
#include <functional>

class CKernel;

// Stands between the kernel and the main frame's handler of the kernel's notices: each notice
// passes through it on its way, so that the soak's log orders what the program said against
// the modules' acquisitions, and so that an edge can be played at the instant a limit's
// restart begins (the disk filling under the restart's heads, a signal), as an operator's
// world would play it. The frame handles every notice as before.
class SoakNotices {
public:
    using Seen = std::function<void(std::uint32_t code, plat::Messenger::LParam lParam)>;

    // Takes the kernel's notices from the frame's target; `before` sees each notice before
    // the frame handles it, `after` once the frame has.
    SoakNotices(plat::Messenger& messenger, CKernel& kernel, plat::Messenger::Handle frameTarget,
                std::uint32_t message, Seen before, Seen after);
    // Gives the notices back to the frame, unless the frame has let go of them already.
    ~SoakNotices();
    SoakNotices(const SoakNotices&) = delete;
    SoakNotices& operator=(const SoakNotices&) = delete;

    // Runs `action` once, when the next limit's restart is notified, before the frame makes
    // the restart's files.
    void AtNextRestart(std::function<void()> action);
    bool RestartAwaited() const { return static_cast<bool>(atRestart_); }

private:
    plat::Messenger::LResult OnNotice(std::uint32_t msg, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);

    plat::Messenger& messenger_;
    CKernel& kernel_;
    plat::Messenger::Handle frameTarget_;
    std::uint32_t message_;
    plat::Messenger::Handle target_ = 0;
    Seen before_;
    Seen after_;
    std::function<void()> atRestart_;
};
