#pragma once

// What the kernel asks of its data manager. The data manager with its data thread, storages
// and streams implements it; until then IdleDataManager does.
class IDataManager {
public:
    virtual ~IDataManager() = default;

    // Ends the current acquisition cycle (before a stop or a repeat).
    virtual void EndCycle() = 0;
    // Resizes the per-channel arrays for the current channel count.
    virtual void ResizeArrays() = 0;
    // Prepares the buffers for a start; false when that failed.
    virtual bool QueryStart() = 0;
    // Re-creates the averaging storage after another configuration was opened.
    virtual void RecreateStorage() = 0;
};
