/*
 * Tests a data file's record stream against a table of known kinds and lengths and writes a copy
 * of the records that pass. Recover reads the head, then runs Pass without a target to count the
 * damage; SaveCopy runs the same Pass again with a target, so search and copy decide alike. The
 * counters are shared by both passes and cleared before each, and the hits of the search go into
 * the copy's header before its records are written.
 */
#include "main/frame/files/CDataFileRecovery.h"

#include "main/datafiles/CFileImageView.h"
#include "main/frame/files/RecordStreamReader.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/OutputFileGuard.h"
#include "common/RoundToInt.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/Format.h"

#include <array>
#include <cstring>

namespace {

// One accepted form of record. The length is that of the body without the 4-byte tag; channelTest
// has the channel number in the body checked, and hit makes the record count in hits_.
struct RecordRule {
    std::uint16_t kind;
    std::uint16_t length;
    bool channelTest;
    bool hit;
};

// The records of a data file's stream: any other kind, or another length of a listed kind,
// is damage.
constexpr std::array<RecordRule, 11> kRules{{
    {0, 44, true, true},
    {1, 28, true, false},
    {3, 20, true, false},
    {4, 72, true, false},
    {5, 52, true, true},
    {6, 12, false, false},
    {7, 72, false, false},
    {9, 36, false, false},
    {11, 20, false, false},
    {33, 112, false, false},
    {34, 20, true, false},
}};

// Kind and length must both match: kind 1 with 28 bytes is found, kind 1 with 44 gives nullptr.
const RecordRule* FindRule(std::uint16_t kind, std::uint16_t length)
{
    for (const RecordRule& rule : kRules)
        if (rule.kind == kind && rule.length == length)
            return &rule;
    return nullptr;
}

// The recovered copy is written in large blocks.
class BlockWriter {
public:
    explicit BlockWriter(BinaryFile* file) : file_(file) {}
    // Writes nothing itself: bytes still buffered are lost unless Flush was called, as Pass does
    // after its loop.
    ~BlockWriter() = default;
    void Append(const std::uint8_t* data, std::size_t size)
    {
        // The search pass has no target, so nothing is collected in memory during it.
        if (!file_)
            return;
        buffer_.insert(buffer_.end(), data, data + size);
        if (buffer_.size() >= (1u << 20))
            Flush();
    }
    void Flush()
    {
        if (file_ && !buffer_.empty())
            file_->write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    BinaryFile* file_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace

// What the copy takes over from the source, with the image as stored bytes, and the channel count
// that Pass tests against. ReadHead fills it.
struct CDataFileRecovery::Source {
    CFileHeadReader::DataFileHead head;
    std::uint32_t channels = 0;
    std::vector<std::uint8_t> image;
};

CDataFileRecovery::CDataFileRecovery(IRecoveryHost& host) : host_(host) {}

CDataFileRecovery::Outcome CDataFileRecovery::OnRecoverDataFile()
{
    std::filesystem::path source;
    if (!host_.PromptSource(source))
        return Outcome::Failed;
    return Recover(source);
}

CDataFileRecovery::Outcome CDataFileRecovery::Recover(const std::filesystem::path& sourcePath)
{
    errors_ = 0;
    hits_ = 0;
    host_.ProgressTitle("Search for errors...");
    const std::string name = sourcePath.string();
    try {
        BinaryFile file(sourcePath, BinaryFile::Mode::Read);
        // Needed before Pass, since ShowProgress divides by it.
        dataFileLength_ = file.length();
        Source source;
        // Recovered from ReadHead means only that the head was read and the search can start; any
        // other outcome is final.
        if (const Outcome head = ReadHead(file, source); head != Outcome::Recovered)
            return head;
        Pass(file, source, nullptr);
        if (errors_ == 0) {
            host_.InfoMsg(plat::format("No errors found in file %s.", name));
            return Outcome::Clean;
        }
        if (!host_.YesNoMsg(plat::format("In file %s errors found: %d!\nCreate recovered file?", name,
                                         static_cast<int>(errors_))))
            return Outcome::Declined;
        return SaveCopy(file, sourcePath, source);
    } catch (const FileError& error) {
        host_.ShowFileError(error.path().empty() ? name : error.path().string(), error);
        return Outcome::Failed;
    }
}

CDataFileRecovery::Outcome CDataFileRecovery::ReadHead(BinaryFile& file, Source& source)
{
    const auto result = CFileHeadReader::ReadDataFileHead(file, host_.Checker(), source.head, nullptr);
    // Thrown so that Recover's handler shows the early end of the file; other refusals return
    // Failed without a message from here.
    if (result == CFileHeadReader::Result::Truncated || result == CFileHeadReader::Result::ImageCut)
        throw FileError(FileError::endOfFile, 0, file.path());
    if (result != CFileHeadReader::Result::Ok)
        return Outcome::Failed;
    CFileImageView view;
    if (view.Read(file, source.head.image.offset) != CFileImageView::Result::Ok ||
        !view.ChannelCount(source.channels))
        return Outcome::Failed;
    // The copy gets the measurement header as stored, not as the readers normalise it.
    file.seek(sizeof source.head.fileHeader);
    file.readExact(&source.head.measHeader, sizeof source.head.measHeader);
    source.image.resize(source.head.image.length);
    file.seek(source.head.image.offset);
    file.readExact(source.image.data(), source.image.size());
    return Outcome::Recovered;
}

CDataFileRecovery::Outcome CDataFileRecovery::SaveCopy(BinaryFile& file, const std::filesystem::path& sourcePath,
                                                       Source& source)
{
    std::filesystem::path targetPath;
    if (!host_.PromptTarget(targetPath))
        return Outcome::Declined;
    ReplacingFile target;
    try {
        const std::filesystem::path sources[] = {sourcePath};
        OutputFileGuard::Create(target, targetPath, sources);
        // Taken before hits_ is cleared below. The second pass applies the same tests to the same
        // source, so it writes this many hit records as long as the source stays unchanged.
        source.head.measHeader.pulsesSum = static_cast<std::int32_t>(hits_);
        target.write(&source.head.fileHeader, sizeof source.head.fileHeader);
        target.write(&source.head.measHeader, sizeof source.head.measHeader);
        target.write(source.image.data(), source.image.size());
        host_.ProgressTitle("Saving recovered data...");
        // Without clearing, the second pass would add to the first: 500 hits would be reported as
        // 1000.
        errors_ = 0;
        hits_ = 0;
        Pass(file, source, &target.file());
        // Until here a file already standing under the target's name is untouched, so an error
        // during the pass leaves it as it was.
        target.commit();
    } catch (const FileError& error) {
        // A read error of the source shows the source's name; every other one the target's.
        const bool sourceError = error.path() == sourcePath;
        host_.ShowFileError(sourceError ? sourcePath.string() : targetPath.string(), error);
        return Outcome::Failed;
    }
    // Said as the filter and the joiner say it: the copy is whole and where.
    host_.InfoMsg(plat::format("Recovery finished: %d hit records written to %s.", static_cast<int>(hits_),
                               targetPath.string()));
    return Outcome::Recovered;
}

void CDataFileRecovery::Pass(BinaryFile& file, const Source& source, BinaryFile* target)
{
    lastPercent_ = 0;
    host_.ProgressPos(0);
    RecordStreamReader reader(file);
    reader.Seek(source.head.firstRecord);
    BlockWriter writer(target);
    // Fewer than 4 bytes cannot hold a tag, so the scan ends there.
    while (reader.Peek(4) == 4) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, reader.Data(), 4);
        ShowProgress(reader.Position() + 4);
        // The low half of the tag is the kind, the high half the body length: 0x002C0000 is kind 0
        // with 44 bytes.
        const RecordRule* rule = FindRule(static_cast<std::uint16_t>(tag & 0xFFFF), static_cast<std::uint16_t>(tag >> 16));
        if (!rule) {
            // Counted per byte stepped over, not per damaged stretch: 10 stray bytes in which no
            // known tag shows up give 10 errors.
            ++errors_;
            reader.Skip(1);
            continue;
        }
        const std::size_t size = 4 + rule->length;
        if (reader.Peek(size) < size) {
            ++errors_;  // cut short by the end of the file: dropped
            break;
        }
        const std::uint8_t* record = reader.Data();
        std::uint16_t channel = 0;
        // The channel lies 8 bytes into the body. The shortest body in the table has 12 bytes, so
        // the read stays inside the record even for kinds without a channel, whose value is then
        // not used.
        std::memcpy(&channel, record + 4 + 8, 2);
        // Channels count from 0: with 8 channels, 7 passes and 8 is dropped. The dropped record is
        // still skipped whole, because its length was recognised.
        if (rule->channelTest && channel >= source.channels) {
            ++errors_;
        } else {
            hits_ += rule->hit ? 1 : 0;
            writer.Append(record, size);
        }
        reader.Skip(size);
    }
    writer.Flush();
}

// Called for every tag and every stray byte, so the host is told only when the rounded percentage
// rises. Pass sets lastPercent_ back to 0, which lets the second pass start its display again.
void CDataFileRecovery::ShowProgress(std::uint64_t position)
{
    if (dataFileLength_ == 0)
        return;
    const int percent = RoundToInt(static_cast<double>(position) / static_cast<double>(dataFileLength_) * 100.0);
    if (percent > lastPercent_) {
        lastPercent_ = percent;
        host_.ProgressPos(percent);
    }
}
