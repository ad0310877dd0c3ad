#pragma once

#include <cstdint>
#include <functional>

class IDataManagerExports;

// What the kernel asks of its data manager. The data manager with its data thread, storages
// and streams implements it; a kernel made without one (no data-manager maker in its
// services) gets an IdleDataManager, which acquires and records nothing.
class IDataManager {
public:
    virtual ~IDataManager() = default;

    // The same data manager as the kernel's exports reach it (markers, averages, files …);
    // null for one that offers none.
    virtual IDataManagerExports* Exports() { return nullptr; }

    // Ends the current acquisition cycle (before a stop or a repeat).
    virtual void EndCycle() = 0;
    // The same at the system's stop, which drains the modules' last records next and then
    // calls OnStopDrained: the last cycle's location may wait for them.
    virtual void EndCycleAtStop() { EndCycle(); }
    // The main program prepares a new measurement: its restart at a limit (restart) or one of
    // the operator's. What a limit's restart held of the modules' records is the restart's.
    virtual void OnNewMeas(bool /*restart*/) {}
    // The operator's Stop ends a series of limit restarts: what a restart it meets holds goes
    // into the measurement's files, and no limit acts again until the next start. A data
    // manager that records nothing holds nothing for a restart.
    virtual void EndSeries() {}
    // The seconds of the first record that the measurement took over from the one its limit
    // ended, or 0 when it took none.
    virtual std::uint32_t CarriedFrom() const { return 0; }
    // A limit without restart has stopped the measurement under way (or is stopping it): its
    // notice ends the measurement.
    virtual bool LimitStopped() const { return false; }
    // The cause that limit's notice gives (the notice's argument); -1 while no limit has.
    virtual int LimitStopCause() const { return -1; }
    // A limit's restart prepared the next measurement, whose start has not yet taken over what
    // the restart holds.
    virtual bool RestartAwaitsStart() { return false; }
    // Resizes the per-channel arrays for the current channel count.
    virtual void ResizeArrays() = 0;
    // Prepares the buffers for a start; false when that failed.
    virtual bool QueryStart() = 0;
    // Drops the data held of before another configuration was taken and re-creates the
    // averaging storage; the windows start again.
    virtual void RecreateStorage() = 0;

    // The hardware start-up's calls; a data manager without a data thread refuses them.
    // Creates the data event and starts the driver's gateway with it: ORGM_Init's result.
    virtual std::int32_t InitGateway() { return -1; }
    virtual bool StartGatewayThread() { return false; }
    virtual bool StartBoardThread() { return false; }
    // The data manager's own window (board drivers post their messages to it); 0 for none.
    virtual std::uint64_t WindowHandle() const { return 0; }
    // The data manager's part of a start and of a pause.
    virtual void OnStart() {}
    virtual void OnPause() {}
    virtual void OnContinue() {}
    // Waits until the data thread has decoded what the driver holds now; false after
    // timeoutMs. A data manager without a data thread has nothing to wait for.
    virtual bool WaitDataDrained(int) { return true; }
    // The stop has drained the modules' last records: the measurement's last cycle is located.
    virtual void OnStopDrained() {}
    // The modules were told to stop capturing waveforms: those already on their way still
    // belong to the measurement. A data manager that records nothing has none to take.
    virtual void OnOscCaptureStopped() {}
    // Hits of this measurement lost on their way to the file.
    virtual std::uint64_t HitsLost() const { return 0; }
    // Of those, the hits taken that the data file does not hold (a full disk).
    virtual std::uint64_t HitsNotWritten() const { return 0; }
    // The waveforms to be recorded that the waveform file does not hold (a full disk).
    virtual std::uint64_t WavesNotWritten() const { return 0; }
    // Runs `change` while the data thread decodes no record (under the data manager's lock,
    // taken unless the calling thread holds it already). `change` must not send to a window.
    virtual void RunLocked(const std::function<void()>& change) { change(); }
};
