#pragma once

class CKernel;
struct MenuConditions;

// Copies what the command rules read of the kernel into the conditions; the frame adds its own
// flags and the managers'.
class KernelMenuConditions {
public:
    static void Fill(const CKernel& kernel, MenuConditions& c);
};
