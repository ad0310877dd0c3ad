#pragma once

#include <cstdint>
#include <string>

class BinaryFile;

// What the measurement commands need of the kernel, the file heads and the frame's window.
class IMeasControlHost {
public:
    virtual ~IMeasControlHost() = default;

    // Start: the build information stored, acquisition started, the header's start time taken.
    virtual void StartAcquisition() = 0;
    // The heads of the open files, written before the start; false when a head failed
    // (reported, and the file closed by the writer).
    virtual bool WriteDataHead(BinaryFile& file) = 0;
    virtual bool WriteOscHead(BinaryFile& file) = 0;
    // Acquisition has started: the header takes its start time, which the heads written just
    // before hold to the second, and the final heads write.
    virtual void TakeStartTime() = 0;
    // The files handed to the kernel, which appends the records.
    virtual void HandDataFile(BinaryFile* file) = 0;
    virtual void HandOscFile(BinaryFile* file) = 0;
    // Stop: waveform capture and acquisition stopped, the new-measurement flag cleared.
    virtual void StopAcquisition() = 0;
    // The kernel's new-measurement flag, which Start needs.
    virtual void SetNewMeasFlag(int value) = 0;
    // The final heads of the open files (stop time now, pulses sum, reason unless the kernel
    // stopped, waveform count and length).
    virtual void RewriteHeads(BinaryFile* data, BinaryFile* osc, std::int64_t now, bool kernelStop) = 0;
    virtual std::int64_t Now() = 0;
    // When acquisition stopped, for the heads' stop time: the kernel may have stopped by
    // itself (a limit) well before the frame handles its notice, whose box waits for the
    // operator. Seconds since 1970.
    virtual std::int64_t StopTime() = 0;

    virtual void PauseAcquisition() = 0;
    virtual void ContinueAcquisition() = 0;
    virtual bool UnsavedData() = 0;
    virtual bool UnsavedWaves() = 0;
    // The data manager's flush marks and the data file length it keeps.
    virtual void DataFlushed(std::uint64_t length) = 0;
    virtual void WavesFlushed() = 0;

    // Waveform recording.
    virtual bool OscRecording() = 0;
    virtual void SetOscRecording(bool on) = 0;
    virtual void SetOscRecFlag(int flag) = 0;
    virtual std::uint32_t OscLimit() = 0;
    virtual std::uint32_t OscWritten() = 0;
    virtual void SetOscLimit(std::uint32_t limit) = 0;
    virtual void StartOsc() = 0;

    virtual void SetWindowTitle(const std::string& title) = 0;
};
