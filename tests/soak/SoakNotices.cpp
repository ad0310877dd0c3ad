/*
 * Registers a message target of its own with the kernel and forwards what arrives there to the
 * frame's target, calling back before and after each notice. An action set for the next restart
 * runs between the first callback and the forwarding, and so ahead of the frame's handler.
 */
#include "SoakNotices.h"

#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"

SoakNotices::SoakNotices(plat::Messenger& messenger, CKernel& kernel, plat::Messenger::Handle frameTarget,
                         std::uint32_t message, Seen before, Seen after)
    : messenger_(messenger), kernel_(kernel), frameTarget_(frameTarget), message_(message), before_(std::move(before)),
      after_(std::move(after))
{
    target_ = messenger_.createTarget(
        [this](std::uint32_t msg, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam) {
            return OnNotice(msg, wParam, lParam);
        });
    kernel_.SetNotifyWnd(target_, message_);
}

SoakNotices::~SoakNotices()
{
    // A frame that closed has told the kernel to notify nobody; its target is gone.
    if (messenger_.isWindow(frameTarget_))
        kernel_.SetNotifyWnd(frameTarget_, message_);
    // Destroyed only after the kernel has been pointed back at the frame, so no notice is sent to
    // a target that is gone.
    messenger_.destroyTarget(target_);
}

void SoakNotices::AtNextRestart(std::function<void()> action) { atRestart_ = std::move(action); }

plat::Messenger::LResult SoakNotices::OnNotice(std::uint32_t msg, plat::Messenger::WParam wParam,
                                               plat::Messenger::LParam lParam)
{
    const auto code = static_cast<std::uint32_t>(wParam);
    if (msg == message_ && before_)
        before_(code, lParam);
    if (msg == message_ && code == KN_REPEATSYSTEM && atRestart_) {
        // Moved out and cleared before the call, so that an action which sets the next one does
        // not have it wiped afterwards.
        const std::function<void()> action = std::move(atRestart_);
        atRestart_ = nullptr;
        action();
    }
    // On the user-interface thread, where the notice arrives, the send calls the frame's
    // handler at once.
    const plat::Messenger::LResult result = messenger_.send(frameTarget_, msg, wParam, lParam);
    if (msg == message_ && after_)
        after_(code, lParam);
    return result;
}
