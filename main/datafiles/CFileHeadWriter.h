#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"

#include <cstdint>
#include <string>

class BinaryFile;
class IFileHeadHost;

// Writes the heads of a measurement's data file and waveform file, right after the files
// were created and before the kernel appends to them, and rewrites their measurement header
// (and oscilloscope block) in place when the measurement stops.
//
// A failed head is reported once through the host's file-error box, naming the file of the
// measurement header; the file is then closed (what was written stays on disk) and the
// result is 0, so that the caller drops its file object.
class CFileHeadWriter {
public:
    explicit CFileHeadWriter(IFileHeadHost& host);

    // Common header (record-gain flag in bit 0), measurement header, then the configuration
    // image after the frame saved its state. The header passed in is the frame's own: the
    // fields that describe a file of located events are cleared in it first. On success
    // dataFileLength (when given) receives the file's length: the data records start there.
    int WriteDataFileHeader(BinaryFile& file, TAG_MEAS_HEADER& measHeader, bool recordGain,
                            std::uint64_t* dataFileLength);

    // Common header, measurement header, the oscilloscope block, then the image.
    int WriteOscFileHeader(BinaryFile& file, const TAG_MEAS_HEADER& measHeader,
                           const TAG_SDO_HDR& sdoHeader);

    // The final measurement header (and for a waveform file its oscilloscope block) written
    // over the ones of the head; the file position is kept. 1 on success, 0 after a report.
    int RewriteHeads(BinaryFile& file, const TAG_MEAS_HEADER& measHeader,
                     const TAG_SDO_HDR* sdoHeader);

private:
    // The file's name for messages: the one the measurement header gives it.
    static std::string NameFor(const char* field, const BinaryFile& file);
    void ReportFailure(BinaryFile& file, const std::string& name, bool oscFile);

    IFileHeadHost& host_;
};
