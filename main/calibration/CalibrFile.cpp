/*
 * Converts a calibration configuration to and from its file image: a header, the channel count,
 * the settings, counted channel lists, two fixed-size texts and counted blocks. Build and
 * ParseBody must go through these parts in the same order, since nothing in the body labels them.
 * Load checks size and header before it parses, and Save builds the whole image before it writes.
 * Failures come back as a Result, with details in the optional error.
 */
#include "main/calibration/CalibrFile.h"

#include "common/CfgText.h"
#include "common/TagFileHdr.h"
#include "main/calibration/TagClbSettings.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

// A block size with this value is read as an empty block.
constexpr std::uint32_t kUnsetBlockSize = 0xFFFFFFFFu;

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01,
// which BodyReader::Word reassembles.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutBytes(std::vector<std::uint8_t>& out, const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// The field takes exactly size bytes however short the text is, because ParseBody finds the next
// part by that fixed length.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size)
{
    std::vector<std::uint8_t> field(size, 0);
    WriteCfgUtf8(text, field.data(), int(size));
    PutBytes(out, field.data(), size);
}

// Reads forward over the body; every read first checks what is left.
class BodyReader {
public:
    // The reader keeps a pointer into the caller's bytes and copies nothing up front, so the
    // buffer must outlive it.
    BodyReader(const std::uint8_t* p, std::size_t size) : p_(p), left_(size) {}

    bool Word(std::uint32_t* v)
    {
        if (left_ < 4)
            return false;
        *v = std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 |
             std::uint32_t(p_[3]) << 24;
        Skip(4);
        return true;
    }
    bool Bytes(void* out, std::size_t n)
    {
        if (left_ < n)
            return false;
        std::memcpy(out, p_, n);
        Skip(n);
        return true;
    }
    // A counted list of words: the count is trusted only when that many words follow.
    bool List(std::vector<std::uint32_t>* list)
    {
        std::uint32_t count = 0;
        // The product is formed in 64 bits: a count of 0x40000001 would wrap to 4 in 32 bits and
        // pass the check with a single word left.
        if (!Word(&count) || std::uint64_t(count) * 4 > left_)
            return false;
        list->assign(count, 0);
        // These reads cannot fail, since the check above already covered all the words.
        for (std::uint32_t& v : *list)
            Word(&v);
        return true;
    }
    bool Block(std::vector<std::uint8_t>* block)
    {
        std::uint32_t size = 0;
        if (!Word(&size))
            return false;
        // The marker has to be replaced before the size check, which it would otherwise fail.
        if (size == kUnsetBlockSize)
            size = 0;
        if (size > left_)
            return false;
        block->assign(p_, p_ + size);
        Skip(size);
        return true;
    }
    bool Text(std::string* text, std::size_t size)
    {
        if (left_ < size)
            return false;
        *text = ReadCfgUtf8(p_, int(size));
        Skip(size);
        return true;
    }

private:
    void Skip(std::size_t n)
    {
        p_ += n;
        left_ -= n;
    }
    const std::uint8_t* p_;
    std::size_t left_;
};

// Callers that need no details pass null, and then only the Result tells of the failure.
void SetError(std::optional<FileError>* error, int cause, int osError, const std::filesystem::path& path)
{
    if (error != nullptr)
        error->emplace(cause, osError, path);
}

} // namespace

std::vector<std::uint8_t> CalibrFile::Build(const CalibrConfig& config, std::uint32_t controllerVersion)
{
    std::vector<std::uint8_t> out;
    const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(HeadedFileKind::Calibration, controllerVersion);
    PutBytes(out, &header, sizeof header);
    PutWord(out, config.channels);
    PutBytes(out, config.settings.data(), config.settings.size());
    // The number of lists is not written, only the length of each. A reader therefore needs a
    // CalibrConfig with the same number of lists, and likewise of blocks.
    for (const std::vector<std::uint32_t>& list : config.lists) {
        PutWord(out, std::uint32_t(list.size()));
        for (std::uint32_t channel : list)
            PutWord(out, channel);
    }
    PutText(out, config.text, kTextSize);
    PutText(out, config.testingProfile, kProfileSize);
    for (const std::vector<std::uint8_t>& block : config.blocks) {
        PutWord(out, std::uint32_t(block.size()));
        PutBytes(out, block.data(), block.size());
    }
    return out;
}

bool CalibrFile::ParseBody(const std::uint8_t* body, std::size_t size, CalibrConfig* config)
{
    BodyReader in(body, size);
    // Parsing fills a copy, so a body that ends too early leaves the caller's configuration as it
    // was.
    CalibrConfig read = *config;
    if (!in.Word(&read.channels) || !in.Bytes(read.settings.data(), read.settings.size()))
        return false;
    for (std::vector<std::uint32_t>& list : read.lists)
        if (!in.List(&list))
            return false;
    if (!in.Text(&read.text, kTextSize) || !in.Text(&read.testingProfile, kProfileSize))
        return false;
    for (std::vector<std::uint8_t>& block : read.blocks)
        if (!in.Block(&block))
            return false;
    // The settings are cleaned against the channel count from this same file, not the one config
    // held before.
    TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(read.settings);
    settings.Clean(read.channels);
    read.settings = settings.ToBytes();
    *config = std::move(read);
    // Bytes left over after the last block are not treated as an error.
    return true;
}

CalibrFile::Result CalibrFile::Load(const std::filesystem::path& path, const CFileHeaderChecker& checker,
                                    CalibrConfig* config, std::optional<FileError>* error)
{
    // The error_code overload reports a missing or unreadable file through sizeError instead of
    // throwing.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError) {
        SetError(error, FileError::CauseFromErrno(sizeError.value()), sizeError.value(), path);
        return Result::FileError;
    }
    // Checked before the buffer is allocated, so the file's size cannot demand more memory than
    // the limit.
    if (size > kMaxFileSize) {
        SetError(error, FileError::invalidFile, 0, path);
        return Result::FileError;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // An empty file skips the read and is reported as endOfFile by the header size check below.
    if (!file || (size != 0 && !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))) {
        SetError(error, FileError::hardIO, errno, path);
        return Result::FileError;
    }
    TAG_FILE_HDR header;
    if (size < sizeof header) {
        SetError(error, FileError::endOfFile, 0, path);
        return Result::FileError;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    // This is the one failure that leaves error unset; callers must recognise it by the Result.
    if (checker.CheckFileHeader(header, HeadedFileKind::Calibration) == 0)
        return Result::BadHeader;
    if (!ParseBody(bytes.data() + sizeof header, size - sizeof header, config)) {
        SetError(error, FileError::endOfFile, 0, path);
        return Result::FileError;
    }
    return Result::Ok;
}

CalibrFile::Result CalibrFile::Save(const std::filesystem::path& path, const CalibrConfig& config,
                                    std::uint32_t controllerVersion, std::optional<FileError>* error)
{
    const std::vector<std::uint8_t> bytes = Build(config, controllerVersion);
    try {
        ReplacingFile::Save(path, bytes.data(), bytes.size());
    } catch (const FileError& failed) {
        // The exception ends here, so callers see a write failure in the same form as one from
        // Load.
        SetError(error, failed.cause(), failed.osError(), path);
        return Result::FileError;
    }
    return Result::Ok;
}
