#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CNewMeasurement;
class FileCounters;
class IMeasControlHost;
struct TAG_MEAS_HEADER;

namespace plat {
class StringTable;
}

// Start, stop, pause and the waveform commands of a measurement whose files a
// CNewMeasurement made: heads written at the start, rewritten and closed at the stop, the
// counters moved on, the window title kept.
class CMeasurementControl {
public:
    CMeasurementControl(IMeasControlHost& host, CNewMeasurement& files, TAG_MEAS_HEADER& header,
                        FileCounters& counters, const plat::StringTable& strings);

    // " %s " with the system name: the base of every title.
    std::string systemTitle;
    std::string title;
    bool paused = false;
    bool kernelStop = false;
    bool headerAvailable = false;
    // Started and not yet stopped here: the kernel may hold the files even after it stopped
    // by itself, until its stop notice has been handled.
    bool acquiring = false;
    std::uint64_t dataFileLength = 0;
    std::int64_t tStart = 0, tNow = 0;
    // Run once acquisition has started, before the files are handed over, and first thing at a stop
    // (the calibration panel's stage and profile); may be empty. A stop that the next
    // measurement follows at once (New Measurement, a limit's restart) says it is restarting.
    std::function<void()> onStarted;
    // Run once the heads are written, before the files are handed over and the modules start:
    // the files that go with the measurement's recording (its location's) are made then, and
    // only for a measurement that records. May be empty.
    std::function<void()> onStarting;
    std::function<void(bool restarting)> onStopping;

    void OnStart();
    void StopSystem(bool restarting = false);
    void OnPause();
    void OnOscRecord();

    // The data file the last started measurement wrote (empty before any); it stays after
    // the stop, so that its location can be read again through edited groups.
    const std::filesystem::path& LastDataPath() const { return lastDataPath_; }

private:
    std::string DataFileName() const;
    // The heads of the files before anything starts; false when the measurement cannot start
    // (its failure told).
    bool WriteHeads();

    IMeasControlHost& host_;
    CNewMeasurement& files_;
    TAG_MEAS_HEADER& header_;
    FileCounters& counters_;
    const plat::StringTable& strings_;
    std::string pauseTitle_;
    std::filesystem::path lastDataPath_;
};
