#pragma once

#include "platform/Messenger.h"

#include <cstdint>

// How an on-line window joins the kernel's handler lists: the messenger its message target
// lives on, the registration itself and the message shown when the kernel refuses it. The
// program answers from the kernel (CKernelHandlers); tests from a table.
class IWindowHandlers {
public:
    virtual ~IWindowHandlers() = default;

    virtual plat::Messenger& WindowMessenger() = 0;
    // List number x 256 + slot, or 0 when the kernel refuses.
    virtual std::uint32_t RegisterHandler(std::uint32_t list, plat::Messenger::Handle window,
                                          std::uint32_t message) = 0;
    virtual void UnRegisterHandler(std::uint32_t handle) = 0;
    // "Can't register window in internal registry."
    virtual void ReportRegisterFailed() = 0;
};
