/*
 * Reads the heads of a file offered for joining into a JoinSource and tests whether two
 * measurements can follow one another. The file type picks the head reader, which checks the head
 * and gives the offset of the configuration image; the image in turn gives the channel count and
 * the point where the records or waves begin. The time test works only on the measurement headers,
 * so it needs no file access.
 */
#include "main/post/join/engine/JoinSource.h"

#include "main/datafiles/CFileImageView.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

namespace {

constexpr std::int32_t kMaxStartGap = 1728000; // 20 days

} // namespace

std::string JoinSource::WaveCountText() const
{
    // An empty data part proves there are no waves; a zero count with data behind it only means
    // the number is unknown.
    if (dataSize == 0)
        return "0";
    return sdoHeader.waveCount == 0 ? "???" : std::to_string(sdoHeader.waveCount);
}

bool JoinSource::Read(const std::filesystem::path& path, JoinSource& out, IFilterServices& services,
                      const CFileHeaderChecker& checker)
{
    if (path.empty())
        return false;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        TAG_FILE_HDR fileHeader{};
        if (file.read(&fileHeader, sizeof fileHeader) != sizeof fileHeader)
            return false;
        JoinSource read;
        if (fileHeader.fileType == FILE_TYPE_DATA)
            read.kind = Kind::Data;
        else if (fileHeader.fileType == FILE_TYPE_OSC)
            read.kind = Kind::Osc;
        else
            return false;
        std::uint64_t imageOffset = 0;
        if (read.kind == Kind::Data) {
            CFileHeadReader::DataFileHead head;
            if (CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr) != CFileHeadReader::Result::Ok)
                return false;
            imageOffset = head.image.offset;
        } else {
            CFileHeadReader::OscFileHead head;
            if (CFileHeadReader::ReadOscFileHead(file, checker, head) != CFileHeadReader::Result::Ok)
                return false;
            read.sdoHeader = head.sdoHeader;
            imageOffset = head.image.offset;
        }
        // The raw header: the result copies its bytes.
        file.seek(file_head::MEAS_HEADER_OFFSET);
        file.readExact(&read.header, sizeof read.header);
        CFileImageView image;
        if (image.Read(file, imageOffset) != CFileImageView::Result::Ok || !image.ChannelCount(read.channels))
            return false;
        read.path = path;
        read.fileSize = file.length();
        read.dataSize = read.fileSize - image.End();
        // The caller's object is assigned only here, so a refused file leaves it as it was.
        out = std::move(read);
        return true;
    } catch (const FileError& error) {
        services.ShowFileError(plat::toUtf8(path.u16string()), error);
        return false;
    }
}

JoinCheck CheckConsecutive(const TAG_MEAS_HEADER& earlier, const TAG_MEAS_HEADER& later,
                           std::uint32_t earlierChannels, std::uint32_t laterChannels,
                           const std::string& differentChannelsText)
{
    if (earlierChannels != laterChannels)
        return {false, differentChannelsText};
    // Held in 64 bits so that the difference below cannot wrap in a narrower type.
    const std::int64_t s1 = earlier.startTime;
    const std::int64_t e1 = earlier.stopTime;
    const std::int64_t s2 = later.startTime;
    // A start exactly 1728000 seconds later still passes, one more second does not; equal starts
    // are refused.
    if (s2 - s1 > kMaxStartGap || s2 <= s1)
        return {false, {}};
    // A stop of 0, or one not after its own start, counts as unknown and skips the overlap test.
    // With a start of 100 and a stop of 200, a later start of 199 is refused and 200 is accepted.
    if (e1 != 0 && e1 > s1 && s2 < e1)
        return {false, {}};
    return {};
}
