#pragma once

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "kernel/config/CfgImageLayout.h"

#include <cstdint>

class BinaryFile;
class CFileHeaderChecker;

// Reads and checks the heads of data and waveform files. Every part is read at its fixed
// offset and must be there whole: a file cut short inside its heads is refused without a
// message, and so is one whose heads are whole but that ends inside (or before) its
// configuration image, which its reader tells as the file error it is (end of file). A refused
// common header shows the header check's box, and a configuration image that the kernel's
// store would refuse shows the store's box. Other read errors of the file are thrown as
// FileError, for the caller's file-error box.
class CFileHeadReader {
public:
    enum class Result {
        Ok,
        Truncated,  // the heads are cut short (LocateImage: the image is)
        ImageCut,   // the heads are whole, the configuration image after them is cut short
        Refused,    // the common header was refused; its message has been shown
        BadImage,   // the configuration image is not one; whole heads have shown why
    };

    // Where a file's configuration image lies, and so where its records or waves begin.
    struct ImageSpan {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::uint64_t end() const { return offset + length; }
    };

    struct DataFileHead {
        TAG_FILE_HDR fileHeader{};
        TAG_MEAS_HEADER measHeader{};
        ImageSpan image;
        std::uint64_t firstRecord = 0;
    };

    struct OscFileHead {
        TAG_FILE_HDR fileHeader{};
        TAG_MEAS_HEADER measHeader{};
        TAG_SDO_HDR sdoHeader{};
        ImageSpan image;
        std::uint64_t firstWave = 0;
    };

    // The common header at offset 0, checked as a data file (isDataFile non-zero) or a
    // waveform file; flagsOut as in the check. 1 when 96 bytes were read and accepted.
    static int ReadAndCheckHeader(BinaryFile& file, TAG_FILE_HDR& header, int isDataFile,
                                  std::int32_t* flagsOut, const CFileHeaderChecker& checker);

    // The measurement header at offset 96, its averaging interval made microseconds.
    // 1 when all 3864 bytes were read.
    static int ReadMeasHeader(BinaryFile& file, TAG_MEAS_HEADER& header);

    // The oscilloscope block at offset 3960, read only when the waveform-file version set by
    // the header check is the current one (older files have none): 1 then when all 84 bytes
    // were read; 1 without reading for another version.
    static int ReadSdoHeader(BinaryFile& file, TAG_SDO_HDR& header, std::int32_t oscFileVersion);

    // The configuration image at offset: its header (signature, version, reserved word) as the
    // configuration store accepts it, and the sizes of its directory and data inside the file.
    // The file is left positioned at the image's end. Shows nothing.
    static Result LocateImage(BinaryFile& file, std::uint64_t offset, ImageSpan& image);

    // The whole head of a data file; the file is left at its first record.
    static Result ReadDataFileHead(BinaryFile& file, const CFileHeaderChecker& checker,
                                   DataFileHead& head, std::int32_t* flagsOut);
    // The whole head of a waveform file; the file is left at its first wave.
    static Result ReadOscFileHead(BinaryFile& file, const CFileHeaderChecker& checker,
                                  OscFileHead& head);

private:
    // LocateImage; a refused image shows the configuration store's message, and one cut short
    // is ImageCut.
    static Result LocateImageChecked(BinaryFile& file, std::uint64_t offset, ImageSpan& image,
                                     const CFileHeaderChecker& checker);
    static Result Locate(BinaryFile& file, std::uint64_t offset, ImageSpan& image, CfgImageLayout::Fault* why);
    // Reads size bytes at offset; false when fewer are there.
    static bool ReadAt(BinaryFile& file, std::uint64_t offset, void* buffer, std::size_t size);
};
