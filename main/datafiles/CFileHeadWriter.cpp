/*
 * Writes the heads of data and waveform files, with a host that supplies the version, saves the
 * configuration image and shows errors. The two Write methods put the headers down back to back
 * from offset 0, hand the file to the host for the image and then flush. RewriteHeads replaces
 * only the headers after the common one and leaves the image alone. The data file has to come
 * first, because only its path saves the host's state before the image. A returned 0 means the
 * file is closed, whether it was so at the call or was closed on failure.
 */
#include "main/datafiles/CFileHeadWriter.h"

#include "common/CfgText.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/IFileHeadHost.h"
#include "platform/BinaryFile.h"
#include "platform/Utf.h"

#include <bit>
#include <exception>

// Headers are written as raw struct bytes, so the byte order in memory is the order in the file.
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

CFileHeadWriter::CFileHeadWriter(IFileHeadHost& host) : host_(host) {}

std::string CFileHeadWriter::NameFor(const char* field, const BinaryFile& file)
{
    std::string name = plat::toUtf8(ReadCfgText(field, 255));
    return name.empty() ? file.path().string() : name;
}

// Must be called from inside a catch block: it reports the exception being handled.
void CFileHeadWriter::ReportFailure(BinaryFile& file, const std::string& name, bool oscFile)
{
    // Rethrowing the exception in flight sorts it by type here, so that the catch-all blocks below
    // can share one handler.
    try {
        throw;
    } catch (const FileError& error) {
        host_.ShowFileError(name, error);
    } catch (const std::exception&) {
        // Anything but a file error (memory, say) reads as a full disk to the operator, and a
        // waveform file that failed that way takes no more waves.
        if (oscFile)
            host_.SetOscWriteFailed();
        host_.ShowFileError(name, FileError(FileError::diskFull, 0, file.path()));
    }
    // Once the file is closed, later calls with it return 0 at their isOpen check.
    file.close();
}

int CFileHeadWriter::WriteDataFileHeader(BinaryFile& file, TAG_MEAS_HEADER& measHeader,
                                         bool recordGain, std::uint64_t* dataFileLength)
{
    if (!file.isOpen())
        return 0;
    TAG_FILE_HDR header =
        CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, host_.GetContrVersion());
    header.flags = recordGain ? 1u : 0u;

    // A measurement's own data file is a recording, not a file of located events.
    measHeader.dataSource = MEAS_SOURCE_MEASUREMENT;
    // These fields change in the caller's own header, not in a copy, and stay changed even if the
    // writing fails.
    measHeader.locContentFlags = 0;
    measHeader.locationInfo[0] = 0;

    const std::string name = NameFor(measHeader.dataFileName, file);
    try {
        file.seek(0);
        file.write(&header, sizeof header);
        file.write(&measHeader, sizeof measHeader);
    } catch (...) {
        ReportFailure(file, name, false);
        return 0;
    }
    // This has to precede DoSaveConfigData, or the image would be written without the current
    // state.
    host_.SaveState();
    // A 0 from the host carries no exception, so ReportFailure cannot be used and the file is just
    // closed.
    if (host_.DoSaveConfigData(file) == 0) {
        file.close();
        return 0;
    }
    try {
        file.flush();
        // Taken after the image, the length covers the whole head. The caller's variable is set
        // only if flushing succeeded.
        const std::uint64_t length = file.length();
        if (dataFileLength != nullptr)
            *dataFileLength = length;
    } catch (...) {
        ReportFailure(file, name, false);
        return 0;
    }
    return 1;
}

int CFileHeadWriter::WriteOscFileHeader(BinaryFile& file, const TAG_MEAS_HEADER& measHeader,
                                        const TAG_SDO_HDR& sdoHeader)
{
    if (!file.isOpen())
        return 0;
    const TAG_FILE_HDR header =
        CFileHeaderChecker::MakeHeader(HeadedFileKind::Osc, host_.GetContrVersion());
    const std::string name = NameFor(measHeader.oscFileName, file);
    try {
        file.seek(0);
        file.write(&header, sizeof header);
        file.write(&measHeader, sizeof measHeader);
        file.write(&sdoHeader, sizeof sdoHeader);
    } catch (...) {
        ReportFailure(file, name, true);
        return 0;
    }
    // The frame's state went into the image with the data file, written just before.
    if (host_.DoSaveConfigData(file) == 0) {
        file.close();
        return 0;
    }
    try {
        file.flush();
    } catch (...) {
        ReportFailure(file, name, true);
        return 0;
    }
    return 1;
}

int CFileHeadWriter::RewriteHeads(BinaryFile& file, const TAG_MEAS_HEADER& measHeader,
                                  const TAG_SDO_HDR* sdoHeader)
{
    if (!file.isOpen())
        return 0;
    // The presence of the oscilloscope header selects the kind of file, and with it the name
    // shown, the second block written and the treatment of failures.
    const bool oscFile = sdoHeader != nullptr;
    const std::string name = NameFor(oscFile ? measHeader.oscFileName : measHeader.dataFileName,
                                     file);
    try {
        // The position is put back after the rewrite, so a file that stood at 5000 takes its next
        // write at 5000 and not inside the heads.
        const std::uint64_t position = file.position();
        file.seek(file_head::MEAS_HEADER_OFFSET);
        file.write(&measHeader, sizeof measHeader);
        if (oscFile) {
            file.seek(file_head::SDO_HEADER_OFFSET);
            file.write(sdoHeader, sizeof *sdoHeader);
        }
        file.seek(position);
        file.flush();
    } catch (...) {
        ReportFailure(file, name, oscFile);
        return 0;
    }
    return 1;
}
