/*
 * Reads the headers at the start of data and waveform files and works out where the configuration
 * image ends, which is where records or waves begin. The two whole-head readers go from the common
 * header through the measurement header, and for waveforms the oscilloscope block, to the image,
 * stopping at the first part that fails. They collect the parts in a local head and copy it to the
 * caller only when all have passed. Locate does the image check for both the silent and the
 * reporting entry point.
 */
#include "main/datafiles/CFileHeadReader.h"

#include "common/TagCfgHeader.h"
#include "kernel/config/CfgImageLayout.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "platform/BinaryFile.h"

#include <cstring>
#include <vector>

#include <bit>

// Records are read straight into structs without swapping bytes, so a big-endian build has to stop
// here.
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

bool CFileHeadReader::ReadAt(BinaryFile& file, std::uint64_t offset, void* buffer,
                             std::size_t size)
{
    // Checking the length first turns a short file into a plain false: 96 bytes wanted at offset 0
    // of a 95-byte file are not read at all.
    if (file.length() < offset + size)
        return false;
    file.seek(offset);
    return file.read(buffer, size) == size;
}

int CFileHeadReader::ReadAndCheckHeader(BinaryFile& file, TAG_FILE_HDR& header, int isDataFile,
                                        std::int32_t* flagsOut,
                                        const CFileHeaderChecker& checker)
{
    // This reads directly into the caller's header, so a header that the check then refuses still
    // leaves its bytes there, unlike in ReadDataFileHead.
    if (!ReadAt(file, 0, &header, sizeof header))
        return 0;
    return checker.CheckDataFileHeader(header, isDataFile, flagsOut);
}

int CFileHeadReader::ReadMeasHeader(BinaryFile& file, TAG_MEAS_HEADER& header)
{
    // The local copy keeps the caller's header unchanged when the file is short, and keeps the
    // averaging interval as stored from reaching the caller before it is normalised.
    TAG_MEAS_HEADER read{};
    if (!ReadAt(file, file_head::MEAS_HEADER_OFFSET, &read, sizeof read))
        return 0;
    MeasHeaderBlock::NormaliseAveraging(read);
    header = read;
    return 1;
}

int CFileHeadReader::ReadSdoHeader(BinaryFile& file, TAG_SDO_HDR& header,
                                   std::int32_t oscFileVersion)
{
    // Success here leaves the caller's header as it was, so the caller must have given it sensible
    // contents beforehand.
    if (oscFileVersion != static_cast<std::int32_t>(CFileHeaderChecker::OSC_FILE_VERSION))
        return 1;
    TAG_SDO_HDR read{};
    if (!ReadAt(file, file_head::SDO_HEADER_OFFSET, &read, sizeof read))
        return 0;
    header = read;
    return 1;
}

CFileHeadReader::Result CFileHeadReader::LocateImage(BinaryFile& file, std::uint64_t offset,
                                                     ImageSpan& image)
{
    return Locate(file, offset, image, nullptr);
}

CFileHeadReader::Result CFileHeadReader::LocateImageChecked(BinaryFile& file, std::uint64_t offset,
                                                            ImageSpan& image,
                                                            const CFileHeaderChecker& checker)
{
    CfgImageLayout::Fault fault = CfgImageLayout::Fault::None;
    const Result result = Locate(file, offset, image, &fault);
    if (result == Result::BadImage)
        checker.RefuseImage(fault);
    // Both callers have read the heads in full by now, so a cut can only lie in the image.
    return result == Result::Truncated ? Result::ImageCut : result;
}

CFileHeadReader::Result CFileHeadReader::Locate(BinaryFile& file, std::uint64_t offset,
                                                ImageSpan& image, CfgImageLayout::Fault* why)
{
    // Stores the reason only when one is wanted; LocateImage passes null and learns just BadImage.
    const auto refuse = [why](CfgImageLayout::Fault fault) {
        if (why != nullptr)
            *why = fault;
        return Result::BadImage;
    };
    using Fault = CfgImageLayout::Fault;
    TAG_CFG_HEADER header{};
    if (!ReadAt(file, offset, &header, sizeof header))
        return Result::Truncated;
    if (const Fault fault = CfgImageLayout::CheckHeader(header); fault != Fault::None)
        return refuse(fault);
    std::uint64_t length = sizeof header;
    // A directory size of 0 means an image that is its header alone, so the length stays at the
    // header's size.
    if (header.directorySize != 0) {
        // The directory's count must agree with its size, and its entries tile the block
        // data, before either size is believed; the entries are read only when the file
        // holds them.
        TAG_CFG_DIR_HEAD head{};
        if (!ReadAt(file, offset + length, &head, sizeof head))
            return Result::Truncated;
        if (const Fault fault = CfgImageLayout::CheckDirectoryHead(header, head); fault != Fault::None)
            return refuse(fault);
        std::vector<TAG_CFG_DIR_ENTRY> entries;
        // The product is formed in 64 bits so that a large count does not wrap in a narrower type.
        // It is compared with the file length before the vector is resized, so a damaged count
        // cannot ask for memory the file could never fill.
        const std::uint64_t entryBytes = std::uint64_t{head.entryCount} * sizeof(TAG_CFG_DIR_ENTRY);
        if (offset + length + sizeof head + entryBytes > file.length())
            return Result::Truncated;
        entries.resize(head.entryCount);
        if (!ReadAt(file, offset + length + sizeof head, entries.data(), entryBytes))
            return Result::Truncated;
        if (const Fault fault = CfgImageLayout::CheckEntries(entries, head.dataSize); fault != Fault::None)
            return refuse(fault);
        // A directorySize of 100 and a dataSize of 400 make the image 500 bytes longer than its
        // header.
        length += std::uint64_t{header.directorySize} + head.dataSize;
    }
    // The block data is not read, only its extent is checked. An image that ends exactly at the
    // end of the file is accepted, so a file without any records passes.
    if (offset + length > file.length())
        return Result::Truncated;
    image = {offset, length};
    file.seek(image.end());
    return Result::Ok;
}

CFileHeadReader::Result CFileHeadReader::ReadDataFileHead(BinaryFile& file,
                                                          const CFileHeaderChecker& checker,
                                                          DataFileHead& head,
                                                          std::int32_t* flagsOut)
{
    DataFileHead read;
    if (!ReadAt(file, 0, &read.fileHeader, sizeof read.fileHeader))
        return Result::Truncated;
    // The flag reaches the caller only with a whole head: a refused file changes nothing.
    std::int32_t flags = 0;
    if (checker.CheckDataFileHeader(read.fileHeader, 1, &flags) == 0)
        return Result::Refused;
    if (ReadMeasHeader(file, read.measHeader) == 0)
        return Result::Truncated;
    const Result image = LocateImageChecked(file, file_head::DATA_IMAGE_OFFSET, read.image, checker);
    if (image != Result::Ok)
        return image;
    // An image at offset 4000 with 500 bytes puts the first record at 4500, where Locate has
    // already left the file.
    read.firstRecord = read.image.end();
    head = read;
    if (flagsOut != nullptr)
        *flagsOut = flags;
    return Result::Ok;
}

CFileHeadReader::Result CFileHeadReader::ReadOscFileHead(BinaryFile& file,
                                                         const CFileHeaderChecker& checker,
                                                         OscFileHead& head)
{
    OscFileHead read;
    if (!ReadAt(file, 0, &read.fileHeader, sizeof read.fileHeader))
        return Result::Truncated;
    if (checker.CheckDataFileHeader(read.fileHeader, 0, nullptr) == 0)
        return Result::Refused;
    // Passing the current version makes ReadSdoHeader read the block instead of taking its early
    // success, so 0 from either call means that the file is too short.
    if (ReadMeasHeader(file, read.measHeader) == 0
        || ReadSdoHeader(file, read.sdoHeader,
                         static_cast<std::int32_t>(CFileHeaderChecker::OSC_FILE_VERSION)) == 0)
        return Result::Truncated;
    const Result image = LocateImageChecked(file, file_head::OSC_IMAGE_OFFSET, read.image, checker);
    if (image != Result::Ok)
        return image;
    read.firstWave = read.image.end();
    head = read;
    return Result::Ok;
}
