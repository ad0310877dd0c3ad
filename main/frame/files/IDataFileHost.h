#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <string>

class BinaryFile;
class CFileHeaderChecker;
class FileError;

// The seven opening options of a data file, kept by the frame for the program's lifetime,
// with the dialog's time settings.
struct DataOpenOptions {
    std::int32_t showOnline = 0, resultOnly = 1, showThreshWnd = 0, showGainWnd = 0, readColors = 1,
                 readSettings = 0, openOscFile = 0;
    std::int32_t scroll = 2;
    float averageSeconds = 1.0f;
    std::uint32_t scaleHours = 0, scaleMinutes = 0;
};

// What the data-file header dialog is shown with before a file is opened, and what it gives
// back.
struct DataOpenRequest {
    TAG_MEAS_HEADER header{};
    std::string path;
    std::uint64_t fileSize = 0;
    std::string hardInfo;       // block 27 of the file's own image
    std::int32_t noFileOptions = 0;
    DataOpenOptions options;    // in/out
    std::string oscPath;        // out: the waveform file of the measurement
};

// What opening a data file for review needs of the frame and the kernel.
class IDataFileHost {
public:
    virtual ~IDataFileHost() = default;

    // A measurement runs, a file is being read, or reading is paused.
    virtual bool Busy() = 0;
    virtual const CFileHeaderChecker& Checker() = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
    // The recorded file's record-gain flag and controller version.
    virtual void SetRecordGain(std::int32_t flag) = 0;
    virtual void SetHardVersion(std::uint32_t version) = 0;
    // Runs the data-file header dialog; false when not confirmed.
    virtual bool RunHeaderDialog(DataOpenRequest& request) = 0;
    // The files of the last measurement are closed, empty ones removed; the header and the
    // new-measurement flag are given up.
    virtual void CloseMeasurementFiles() = 0;
    // The opened file's header becomes the frame's; the kernel's time limits and the options
    // (windows, scroll, the kernel's copies) follow.
    virtual void TakeHeader(const TAG_MEAS_HEADER& header, bool realTimeRange) = 0;
    virtual void ApplyOptions(const DataOpenOptions& options) = 0;
    // The file's configuration image (at its position) becomes the kernel's; false when the
    // kernel refused it (it has said why).
    virtual bool OpenConfig(BinaryFile& file, std::int32_t readSettings) = 0;
    virtual void SetLoading(bool loading) = 0;
    // The kernel reads the records from the file's position.
    virtual void LoadData(BinaryFile& file, std::uint32_t contentFlags, std::int32_t resume) = 0;
    virtual bool ReadPaused() = 0;
    // After a reading that was not paused: the waveform file, the recent list, the title.
    virtual void AfterReading(const std::string& path, const DataOpenRequest& request, bool fromOscFile) = 0;
};
