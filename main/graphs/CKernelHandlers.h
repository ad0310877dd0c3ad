/*
 * Lets windows register for messages through IWindowHandlers without including the kernel.
 * Registration goes to the kernel, failure reports to the message manager, and the messenger is
 * handed out as given. All three are borrowed references and must outlive this object.
 */
#pragma once

#include "main/graphs/IWindowHandlers.h"

class CKernel;
class CMsgMan;

// The on-line windows' handler registration answered by the kernel.
class CKernelHandlers final : public IWindowHandlers {
public:
    CKernelHandlers(CKernel& kernel, plat::Messenger& messenger, const CMsgMan& messages)
        : m_kernel(kernel), m_messenger(messenger), m_messages(messages) {}

    plat::Messenger& WindowMessenger() override { return m_messenger; }
    std::uint32_t RegisterHandler(std::uint32_t list, plat::Messenger::Handle window,
                                  std::uint32_t message) override;
    void UnRegisterHandler(std::uint32_t handle) override;
    void ReportRegisterFailed() override;

private:
    CKernel& m_kernel;
    plat::Messenger& m_messenger;
    const CMsgMan& m_messages;
};
