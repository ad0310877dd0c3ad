#include "main/datafiles/CFileHeadReader.h"

#include "common/TagCfgHeader.h"
#include "kernel/config/CfgRecords.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "platform/BinaryFile.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

namespace {

constexpr std::uint32_t kDirectoryFixed = sizeof(TAG_CFG_DIR_HEAD);
constexpr std::uint32_t kDirectoryEntry = 12;

} // namespace

bool CFileHeadReader::ReadAt(BinaryFile& file, std::uint64_t offset, void* buffer,
                             std::size_t size)
{
    if (file.length() < offset + size)
        return false;
    file.seek(offset);
    return file.read(buffer, size) == size;
}

int CFileHeadReader::ReadAndCheckHeader(BinaryFile& file, TAG_FILE_HDR& header, int isDataFile,
                                        std::int32_t* flagsOut,
                                        const CFileHeaderChecker& checker)
{
    if (!ReadAt(file, 0, &header, sizeof header))
        return 0;
    return checker.CheckDataFileHeader(header, isDataFile, flagsOut);
}

int CFileHeadReader::ReadMeasHeader(BinaryFile& file, TAG_MEAS_HEADER& header)
{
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
    bool badSignature = false;
    const Result result = Locate(file, offset, image, &badSignature);
    if (result == Result::BadImage)
        checker.RefuseImage(badSignature);
    return result;
}

CFileHeadReader::Result CFileHeadReader::Locate(BinaryFile& file, std::uint64_t offset,
                                                ImageSpan& image, bool* badSignature)
{
    TAG_CFG_HEADER header{};
    if (!ReadAt(file, offset, &header, sizeof header))
        return Result::Truncated;
    if (header.signature != CFG_SIGNATURE) {
        if (badSignature != nullptr)
            *badSignature = true;
        return Result::BadImage;
    }
    if (header.version > CFG_VERSION || header.reserved != 0)
        return Result::BadImage;
    std::uint64_t length = sizeof header;
    if (header.directorySize != 0) {
        // The directory's size must describe whole entries and agree with its count.
        if (header.directorySize < kDirectoryFixed
            || (header.directorySize - kDirectoryFixed) % kDirectoryEntry != 0)
            return Result::BadImage;
        TAG_CFG_DIR_HEAD directory{};
        if (!ReadAt(file, offset + length, &directory, sizeof directory))
            return Result::Truncated;
        if (directory.entryCount != (header.directorySize - kDirectoryFixed) / kDirectoryEntry)
            return Result::BadImage;
        length += std::uint64_t{header.directorySize} + directory.dataSize;
    }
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
