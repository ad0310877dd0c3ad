#pragma once

#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/ui/CConsoleWnd.h"

// The log the kernel's console holds: the console window's in the operator's program, the
// plain log where the kernel was made without a window. Null when there is neither.
inline const CConsoleLog* KernelConsoleLog(CKernel& kernel)
{
    IConsole* console = kernel.GetConsole();
    if (const auto* window = dynamic_cast<const CConsoleWnd*>(console))
        return &window->Log();
    return dynamic_cast<const CConsoleLog*>(console);
}
