/*
 * Forwards a window's handler registration to the kernel and its failure report to the message
 * manager. RegisterHandler() returns the kernel's answer unexamined, so calling
 * ReportRegisterFailed() is left to the caller.
 */
#include "main/graphs/CKernelHandlers.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"

namespace {
constexpr std::uint32_t kRegisterFailedText = 10003;
}

std::uint32_t CKernelHandlers::RegisterHandler(std::uint32_t list, plat::Messenger::Handle window,
                                               std::uint32_t message)
{
    return m_kernel.D_RegisterHandler(list, window, message);
}

void CKernelHandlers::UnRegisterHandler(std::uint32_t handle)
{
    m_kernel.D_UnRegisterHandler(handle);
}

void CKernelHandlers::ReportRegisterFailed()
{
    m_messages.ErrMsg(kRegisterFailedText);
}
