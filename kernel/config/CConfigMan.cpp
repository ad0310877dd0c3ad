/*
 * Keeps numbered byte blocks in one buffer, described by a directory of identifier, offset and
 * length, and moves that image between memory and files. Changes keep the blocks back to back in
 * directory order, the only form CheckEntries accepts on reading. Methods ending in Locked expect
 * mutex_ to be held already; it is not recursive, so they must not call the public ones. Files are
 * read into a separate image and written from a serialized copy, so the lock covers only work in
 * memory. The change counter and the reference copy of the blocks decide whether QueryExit asks to
 * save.
 */
#include "kernel/config/CConfigMan.h"

#include "platform/BinaryFile.h"
#include "kernel/config/IConfigHost.h"
#include "kernel/config/CfgImageLayout.h"
#include "kernel/strings/KernelStrings.h"
#include "platform/Format.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kHeaderSize = sizeof(TAG_CFG_HEADER);
constexpr std::size_t kEntrySize = sizeof(TAG_CFG_DIR_ENTRY);
// The most entries a directory can describe while its size still fits its 32-bit field.
constexpr std::uint64_t kMaxEntries = (std::numeric_limits<std::uint32_t>::max() - CFG_DIR_FIXED)
                                      / kEntrySize;

// The low byte goes first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* in)
{
    // Each byte is widened to unsigned before the shift; as a signed int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8
           | static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

} // namespace

CConfigMan::CConfigMan(IConfigHost& host) : host_(host) {}

CConfigMan::~CConfigMan() = default;

// --- block operations -------------------------------------------------------------------

const TAG_CFG_DIR_ENTRY* CConfigMan::FindLocked(std::uint32_t id) const
{
    if (id == CFG_DEAD_ID)
        return nullptr; // dead entries belong to no block
    // The first match wins. AddBlock does not look for an existing identifier, so a second block
    // with the same one stays hidden behind the first.
    for (const auto& entry : image_.entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

void CConfigMan::MarkChangedLocked()
{
    // The flag only says that something was touched, and IsModified compares the contents; the
    // counter lets Save notice a change made while it was writing.
    modified_ = true;
    ++changes_;
}

int CConfigMan::QueryBlock(std::uint32_t id) const
{
    std::lock_guard lock(mutex_);
    return FindLocked(id) != nullptr ? 1 : 0;
}

int CConfigMan::GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const
{
    if (buffer == nullptr)
        return 0;
    std::lock_guard lock(mutex_);
    const auto* entry = FindLocked(id);
    // The length must match exactly: asking for 12 bytes of a 16-byte block gives 0 and leaves the
    // buffer untouched.
    if (entry == nullptr || entry->length != length)
        return 0;
    if (length != 0)
        std::memcpy(buffer, image_.data.data() + entry->offset, length);
    return 1;
}

const std::uint8_t* CConfigMan::GetBlockPtr(std::uint32_t id, std::uint32_t* length) const
{
    // The lock ends with this call and does not protect the returned address: adding, removing or
    // reading an image can move or free the buffer behind it.
    std::lock_guard lock(mutex_);
    const auto* entry = FindLocked(id);
    if (entry == nullptr)
        return nullptr;
    if (length != nullptr)
        *length = entry->length;
    return image_.data.data() + entry->offset;
}

std::optional<std::vector<std::uint8_t>> CConfigMan::CopyBlock(std::uint32_t id) const
{
    std::lock_guard lock(mutex_);
    const auto* entry = FindLocked(id);
    if (entry == nullptr)
        return std::nullopt;
    const auto* begin = image_.data.data() + entry->offset;
    // The copy is made under the lock, so it outlives later changes. A block of length 0 gives an
    // empty vector, an absent one nullopt.
    return std::vector<std::uint8_t>(begin, begin + entry->length);
}

// Returns 0 and leaves failedBytes alone when the arguments are refused; when the space cannot be
// had it stores the length there, and the callers report it once the lock is released.
int CConfigMan::AddLocked(std::uint32_t id, const std::uint8_t* data, std::uint32_t length,
                          std::size_t* failedBytes)
{
    if (id == CFG_DEAD_ID || (data == nullptr && length != 0))
        return 0;
    // The stored sizes are 32-bit: an image that would outgrow them cannot be had.
    if (image_.data.size() + length > std::numeric_limits<std::uint32_t>::max()
        || image_.entries.size() + 1 > kMaxEntries) {
        *failedBytes = length;
        return 0;
    }
    try {
        // The caller may hand in bytes of this very image (a block read by GetBlockPtr):
        // growing the buffer would move them, so take a copy first.
        std::vector<std::uint8_t> copy;
        const std::uint8_t* begin = image_.data.data();
        if (length != 0 && data >= begin && data < begin + image_.data.size()) {
            copy.assign(data, data + length);
            data = copy.data();
        }
        // Room for the entry is made before the data grows, so the push_back below cannot throw
        // and leave bytes at the end that no entry describes.
        image_.entries.reserve(image_.entries.size() + 1);
        // Blocks lie back to back, so the new block starts where the data ends.
        const auto offset = static_cast<std::uint32_t>(image_.data.size());
        if (length != 0)
            image_.data.insert(image_.data.end(), data, data + length);
        image_.entries.push_back({id, offset, length});
    } catch (const std::bad_alloc&) {
        *failedBytes = length;
        return 0;
    }
    // The first block gives the image its directory, which RemoveBlock and LengthCfgBlock test
    // for.
    image_.hasDirectory = true;
    MarkChangedLocked();
    return 1;
}

int CConfigMan::AddBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    std::size_t failed = 0;
    int result;
    {
        std::lock_guard lock(mutex_);
        result = AddLocked(id, static_cast<const std::uint8_t*>(data), length, &failed);
    }
    // Reported outside the lock: a host that called back into the store while it was held would
    // deadlock.
    if (result == 0 && failed != 0)
        host_.MemFailed("CConfigMan::AddBlock", failed);
    return result;
}

int CConfigMan::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    // Unlike AddBlock, this refuses a length of 0, so an update cannot empty a block.
    if (data == nullptr || length == 0 || id == CFG_DEAD_ID)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t failed = 0;
    int result;
    {
        std::lock_guard lock(mutex_);
        const auto* entry = FindLocked(id);
        if (entry != nullptr && entry->length == length) {
            std::uint8_t* stored = image_.data.data() + entry->offset;
            // Writing identical bytes is a success but not a change, so neither the flag nor the
            // counter moves.
            if (std::memcmp(stored, bytes, length) != 0) {
                // The caller's bytes may come from this same image and overlap the stored block,
                // which memcpy would not allow.
                std::memmove(stored, bytes, length);
                MarkChangedLocked();
            }
            return 1;
        }
        if (entry == nullptr) {
            result = AddLocked(id, bytes, length, &failed);
        } else {
            // Another length: the new bytes go to the end and the old entry dies; its bytes
            // stay until the block is removed (removal compacts).
            const auto index = static_cast<std::size_t>(entry - image_.entries.data());
            // The position was taken as an index because AddLocked may reallocate the entries and
            // leave the pointer dangling; the new entry goes to the end, so the index still fits.
            result = AddLocked(id, bytes, length, &failed);
            // The old entry dies only after the new one is in place, so a failed add keeps the old
            // value readable.
            if (result != 0)
                image_.entries[index].id = CFG_DEAD_ID;
        }
    }
    if (result == 0 && failed != 0)
        host_.MemFailed("CConfigMan::AddBlock", failed);
    return result;
}

int CConfigMan::RemoveBlock(std::uint32_t id)
{
    std::lock_guard lock(mutex_);
    // An image without a directory or without data bytes gives 0, while an identifier missing from
    // a filled image counts as already removed and gives 1.
    if (!image_.hasDirectory || image_.data.empty())
        return 0;
    const auto* entry = FindLocked(id);
    if (entry == nullptr)
        return 1;
    const auto index = static_cast<std::size_t>(entry - image_.entries.data());
    // Copied because erasing from the entries moves the next one into this place, and the loop
    // below still needs the removed length.
    const TAG_CFG_DIR_ENTRY removed = *entry;
    auto first = image_.data.begin() + removed.offset;
    image_.data.erase(first, first + removed.length);
    image_.entries.erase(image_.entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Closes the gap for the entries behind, dead ones included: with lengths 4, 6 and 5 at
    // offsets 0, 4 and 10, removing the second moves the third to 4.
    for (std::size_t i = index; i < image_.entries.size(); ++i)
        image_.entries[i].offset -= removed.length;
    MarkChangedLocked();
    return 1;
}

std::uint64_t CConfigMan::LengthCfgBlock() const
{
    std::lock_guard lock(mutex_);
    // Until a block is added or the image is written, only the header counts; WriteImageLocked
    // sets the flag, and from then on the directory's fixed part is included.
    if (!image_.hasDirectory)
        return kHeaderSize;
    return kHeaderSize + CFG_DIR_FIXED + kEntrySize * image_.entries.size()
           + image_.data.size();
}

std::uint32_t CConfigMan::GetVersion() const
{
    std::lock_guard lock(mutex_);
    // This is the version of the image last read; saving writes CFG_VERSION but does not alter it.
    return version_;
}

bool CConfigMan::IsModified() const
{
    std::lock_guard lock(mutex_);
    // The flag is tested first, which spares copying and sorting the blocks when nothing was
    // touched.
    return modified_ && BlocksLocked() != reference_;
}

CConfigMan::Blocks CConfigMan::BlocksLocked() const
{
    Blocks blocks;
    blocks.reserve(image_.entries.size());
    for (const auto& entry : image_.entries) {
        // Dead entries are left out, so a block changed to another length and back again compares
        // equal to the reference.
        if (entry.id == CFG_DEAD_ID)
            continue;
        const auto* begin = image_.data.data() + entry.offset;
        blocks.emplace_back(entry.id, std::vector<std::uint8_t>(begin, begin + entry.length));
    }
    // Pairs sort by identifier and then by bytes, so blocks stored as 7, 3 and as 3, 7 give the
    // same list.
    std::stable_sort(blocks.begin(), blocks.end());
    return blocks;
}

std::filesystem::path CConfigMan::GetPath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void CConfigMan::SetPath(const std::filesystem::path& path)
{
    std::lock_guard lock(mutex_);
    path_ = path;
}

std::vector<TAG_CFG_DIR_ENTRY> CConfigMan::GetDirectory() const
{
    std::lock_guard lock(mutex_);
    return image_.entries;
}

// --- images -----------------------------------------------------------------------------

// Every image is written with a directory, even an empty one, so that every reader of the
// configuration section (some always read the two directory words) finds one.
TAG_CFG_HEADER CConfigMan::HeaderLocked() const
{
    // Starts from the header last read or written; an image read with an older version therefore
    // goes out marked CFG_VERSION.
    TAG_CFG_HEADER header = image_.header;
    header.signature = CFG_SIGNATURE;
    header.version = CFG_VERSION;
    header.reserved = 0;
    header.directorySize =
        static_cast<std::uint32_t>(CFG_DIR_FIXED + kEntrySize * image_.entries.size());
    std::memset(header.zero, 0, sizeof header.zero);
    return header;
}

// The order here is the one ReadImage expects: header, entry count, data size, entries, data.
std::vector<std::uint8_t> CConfigMan::SerializeLocked() const
{
    const TAG_CFG_HEADER header = HeaderLocked();
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + header.directorySize + image_.data.size());
    PutU32(out, header.signature);
    PutU32(out, header.version);
    PutU32(out, header.reserved);
    PutU32(out, header.directorySize);
    out.insert(out.end(), sizeof header.zero, 0);
    PutU32(out, static_cast<std::uint32_t>(image_.entries.size()));
    PutU32(out, static_cast<std::uint32_t>(image_.data.size()));
    // Dead entries are written too, as their bytes are still in the data and CheckEntries accepts
    // no gaps.
    for (const auto& entry : image_.entries) {
        PutU32(out, entry.id);
        PutU32(out, entry.offset);
        PutU32(out, entry.length);
    }
    out.insert(out.end(), image_.data.begin(), image_.data.end());
    return out;
}

std::vector<std::uint8_t> CConfigMan::WriteImageLocked()
{
    // The header as last written, and from now on the image has its (maybe empty) directory.
    image_.header = HeaderLocked();
    image_.hasDirectory = true;
    return SerializeLocked();
}

std::vector<std::uint8_t> CConfigMan::GetImage() const
{
    std::lock_guard lock(mutex_);
    return SerializeLocked();
}

// Wrong content comes back as a Fault, an early end as an exception. In both cases the image may
// be half filled and must be discarded.
CfgImageLayout::Fault CConfigMan::ReadImage(BinaryFile& file, Image& image) const
{
    using Fault = CfgImageLayout::Fault;
    std::uint8_t raw[kHeaderSize] = {};
    const std::size_t got = file.read(raw, sizeof raw);
    // A file of 3 bytes is no configuration at all; one with the right signature but a short
    // header is reported as ending too early.
    if (got < 4 || GetU32(raw) != CFG_SIGNATURE)
        return Fault::BadSignature;
    if (got < sizeof raw)
        throw FileError(FileError::endOfFile, 0, file.path());
    std::memcpy(&image.header, raw, sizeof raw);
    const TAG_CFG_HEADER& header = image.header;
    if (const Fault fault = CfgImageLayout::CheckHeader(header); fault != Fault::None)
        return fault;
    if (header.directorySize == 0)
        return Fault::None; // an image that never held a block

    // The directory's count must agree with its size before the size is believed.
    std::uint8_t fixed[CFG_DIR_FIXED];
    file.readExact(fixed, sizeof fixed);
    const TAG_CFG_DIR_HEAD head{GetU32(fixed), GetU32(fixed + 4)};
    if (const Fault fault = CfgImageLayout::CheckDirectoryHead(header, head); fault != Fault::None)
        return fault;
    // Checked before allocating, so a small file that claims a huge directory fails here instead
    // of exhausting memory. The entry count already agrees with this size.
    if (header.directorySize - CFG_DIR_FIXED > file.remaining())
        throw FileError(FileError::endOfFile, 0, file.path());

    std::vector<std::uint8_t> rawEntries(static_cast<std::size_t>(head.entryCount) * kEntrySize);
    file.readExact(rawEntries.data(), rawEntries.size());
    image.entries.resize(head.entryCount);
    for (std::uint32_t i = 0; i < head.entryCount; ++i) {
        const std::uint8_t* in = rawEntries.data() + i * kEntrySize;
        image.entries[i] = {GetU32(in), GetU32(in + 4), GetU32(in + 8)};
    }
    // The blocks are checked against the data size before the data is allocated by it.
    if (const Fault fault = CfgImageLayout::CheckEntries(image.entries, head.dataSize); fault != Fault::None)
        return fault;
    // Only too little data is refused; bytes after the image stay unread, so other content may
    // follow it in the file.
    if (head.dataSize > file.remaining())
        throw FileError(FileError::endOfFile, 0, file.path());
    image.data.resize(head.dataSize);
    image.hasDirectory = true;
    file.readExact(image.data.data(), image.data.size());
    return Fault::None;
}

int CConfigMan::ReadCfgFile(BinaryFile& file)
{
    // The image is read and checked aside; the one in memory is replaced only by a whole,
    // valid image, so a refused or broken file never costs the current configuration.
    Image image;
    CfgImageLayout::Fault fault;
    try {
        fault = ReadImage(file, image);
    } catch (const FileError& error) {
        // Each failure closes the file, while success leaves it open, positioned just behind the
        // image.
        file.close();
        host_.ShowFileError(error.path().string(), error);
        return 0;
    } catch (const std::bad_alloc&) {
        const std::size_t bytes = image.header.directorySize;
        file.close();
        host_.MemFailed("CConfigMan::ReadCfgFile", bytes);
        return 0;
    }
    if (fault != CfgImageLayout::Fault::None) {
        file.close();
        host_.ErrMsg(CfgImageLayout::MessageOf(fault));
        return 0;
    }
    std::lock_guard lock(mutex_);
    // The version must be taken before the move, and the reference after it, since BlocksLocked
    // reads image_. The modified_ flag may stay set, but IsModified gives false while the blocks
    // equal the new reference.
    version_ = image.header.version;
    image_ = std::move(image);
    reference_ = BlocksLocked();
    return 1;
}

// Leaves modified_ and reference_ alone, so writing the image into a file this way does not count
// as saving the configuration.
bool CConfigMan::WriteCfgFile(BinaryFile& file)
{
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(mutex_);
        bytes = WriteImageLocked();
    }
    try {
        file.write(bytes.data(), bytes.size());
    } catch (const FileError& error) {
        file.close();
        host_.ShowFileError(error.path().string(), error);
        return false;
    }
    return true;
}

// --- files ------------------------------------------------------------------------------

int CConfigMan::Open(const std::filesystem::path& path)
{
    // The path is remembered even if opening then fails; an empty one clears it and returns 0
    // without a message.
    SetPath(path);
    if (path.empty())
        return 0;
    BinaryFile file;
    try {
        file.open(path, BinaryFile::Mode::Read);
    } catch (const FileError& error) {
        host_.ShowFileError(path.string(), error);
        return 0;
    }
    const int result = ReadCfgFile(file);
    file.close();
    return result;
}

bool CConfigMan::Save(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> bytes;
    std::uint64_t written;
    {
        std::lock_guard lock(mutex_);
        bytes = WriteImageLocked();
        // Taken under the same lock as the bytes, so the number belongs to exactly this content.
        written = changes_;
    }
    try {
        // Written beside the old file, which a failed save leaves as it was.
        ReplacingFile::Save(path, bytes.data(), bytes.size());
    } catch (const FileError& error) {
        host_.ShowFileError(path.string(), error);
        return false;
    }
    std::lock_guard lock(mutex_);
    // A change made by another thread while the file was written is not in it.
    if (changes_ == written) {
        modified_ = false;
        reference_ = BlocksLocked();
    }
    return true;
}

int CConfigMan::ChooseFile(bool open, std::filesystem::path& path)
{
    return host_.ChooseFile(open, host_.LoadString(ids::CFG_FILE_FILTER), "*.cfg", path) ? 1
                                                                                         : 0;
}

int CConfigMan::QueryExit()
{
    if (!IsModified() || !host_.IsAutoSaveCfg())
        return 1;
    // Declining lets the program close and drops the changes.
    if (!host_.YesNoMsg(host_.LoadString(ids::CFG_CHANGED_SAVE)))
        return 1;
    std::filesystem::path target = GetPath();
    std::error_code ec;
    // Declining to overwrite leads to the file choice, and the chosen path is tested again;
    // cancelling there keeps the program open. With the error code, exists returns false instead
    // of throwing, and the loop ends in the save.
    while (std::filesystem::exists(target, ec)) {
        const std::string question =
            plat::format(host_.LoadString(ids::FILE_EXISTS_OVERWRITE), target.string());
        if (host_.YesNoMsg(question))
            break;
        if (ChooseFile(false, target) == 0)
            return 0;
    }
    if (Save(target))
        return 1;
    // The save has told its fault; why the program does not end is told too.
    host_.ErrMsg(ids::CFG_NOT_SAVED_STAYS);
    return 0;
}
