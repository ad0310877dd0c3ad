#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "main/datafiles/CFileHeadWriter.h"
#include "main/datafiles/CKernelHeadHost.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

class BinaryFile;
class CKernel;

// The heads of one measurement's data file and waveform file, filled as the frame fills
// them: a new measurement names both files and sets the switches and the oscilloscope block;
// Start stores the build information, takes the start time and writes both heads; Stop takes
// the stop time, the pulses sum and the waveform count and rewrites them. The operator's
// program and the headless measurement tools share it, so that their files say the same.
class CMeasurementHeads {
public:
    // header: the frame's measurement header so far. saveState: the frame's own state into
    // its configuration blocks before an image is written (may be empty).
    CMeasurementHeads(CKernel& kernel, const TAG_MEAS_HEADER& header, std::function<void()> saveState = {});

    const TAG_MEAS_HEADER& Header() const { return meas_; }
    TAG_MEAS_HEADER& Header() { return meas_; }
    const TAG_SDO_HDR& SdoHeader() const { return sdo_; }

    // A new measurement: the full names of the files that will be made (an empty path: that
    // file is not saved), the waveforms to record, the four "not saved" switches that follow
    // from them, handed to the kernel as well; the oscilloscope block cleared and given the
    // kernel's waveform buffer size, the descriptor size and Din.
    void PrepareFiles(const std::filesystem::path& dataFile, const std::filesystem::path& oscFile,
                      std::uint32_t wavesToRecord);

    // Start: the build information (block 27), the start time (startTime when given, written
    // right before the modules start; else the kernel's), no stop time, no pulses counted;
    // then the head of each open file given. dataHeadLength receives where the data records
    // begin. 1 when every given file got its head; a failed head has been reported and its
    // file closed.
    int WriteAtStart(BinaryFile* data, BinaryFile* osc, std::uint64_t* dataHeadLength,
                     std::optional<std::int32_t> startTime = std::nullopt);

    // Stop, right after the kernel stopped acquisition: the stop time `now` (seconds since
    // 1970), the pulses sum of the kernel, a manual stop's reason unless the kernel stopped
    // the measurement itself (its reason is already in the header) and, for the waveform
    // file, the waveforms written and its length; each open file given gets its final
    // headers. 1 when all were written.
    int RewriteAtStop(BinaryFile* data, BinaryFile* osc, std::int64_t now, bool kernelStop = false);

    // Block 27: the program's line, the kernel's build line, its devices and modules.
    void StoreBuildInfo();

private:
    void SaveState();

    CKernel& kernel_;
    TAG_MEAS_HEADER meas_;
    TAG_SDO_HDR sdo_{};
    std::function<void()> saveState_;
    CKernelHeadHost host_;
    CFileHeadWriter writer_;
};
