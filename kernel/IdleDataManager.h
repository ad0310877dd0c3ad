#pragma once

#include "kernel/IDataManager.h"

// The data manager of a kernel without acquisition: nothing to end, resize or prepare.
class IdleDataManager : public IDataManager {
public:
    void EndCycle() override {}
    void ResizeArrays() override {}
    bool QueryStart() override { return true; }
    void RecreateStorage() override {}
};
