/*
 * Holds one process-wide atomic kernel pointer and clears it by compare-and-swap, so a later
 * registration survives an earlier kernel's departure.
 */
#include "kernel/core/CKernelApp.h"

#include <atomic>

namespace {
std::atomic<CKernel*> g_kernel{nullptr};
}

void CKernelApp::SetKernel(CKernel* kernel)
{
    g_kernel = kernel;
}

CKernel* CKernelApp::GetKernel()
{
    return g_kernel;
}

void CKernelApp::ClearKernel(CKernel* kernel)
{
    CKernel* expected = kernel;
    g_kernel.compare_exchange_strong(expected, nullptr);
}
