#pragma once

class CKernel;

// The kernel library's own entry to its one kernel object: the library's dialogs find the
// kernel here. The kernel registers itself when it is built and leaves when destroyed.
class CKernelApp {
public:
    static void SetKernel(CKernel* kernel);
    static CKernel* GetKernel();
    // Forgets the kernel, but only when it is still the registered one.
    static void ClearKernel(CKernel* kernel);
};
