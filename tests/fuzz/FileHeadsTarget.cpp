#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "QuietChecker.h"

#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <span>

namespace fuzz {

// The input read as a data file and as a waveform file: the common header checked, the
// measurement header and oscilloscope block read, the image located; and as a stored
// measurement header block in either of its forms.
int FileHeads(const std::uint8_t* data, std::size_t size)
{
    std::int32_t oscVersion = 0;
    const CFileHeaderChecker checker(QuietMessages(), &oscVersion);
    const auto path = WriteInputFile("file_heads", data, size);
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead dataHead;
        std::int32_t flags = 0;
        CFileHeadReader::ReadDataFileHead(file, checker, dataHead, &flags);
        CFileHeadReader::OscFileHead oscHead;
        CFileHeadReader::ReadOscFileHead(file, checker, oscHead);
        TAG_FILE_HDR header{};
        CFileHeadReader::ReadAndCheckHeader(file, header, 1, &flags, checker);
        for (int kind = 0; kind <= static_cast<int>(HeadedFileKind::Alarms); ++kind)
            checker.CheckFileHeader(header, static_cast<HeadedFileKind>(kind));
    } catch (const FileError&) {
    }
    TAG_MEAS_HEADER meas = MeasHeaderBlock::MakeDefault(u"fuzz.cfg");
    MeasHeaderBlock::FromBlock(std::span<const std::uint8_t>(data, size), meas);
    MeasHeaderBlock::NormaliseAveraging(meas);
    return 0;
}

} // namespace fuzz
