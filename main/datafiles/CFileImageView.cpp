/*
 * Reads a configuration image into memory as a map from block id to bytes, then answers questions
 * from that map without going back to the file. The image is taken in order: header, directory,
 * data, with each part's size compared with the file length and its contents checked before the
 * next part relies on them. The block queries give useful answers only after a read that returned
 * Ok.
 */
#include "main/datafiles/CFileImageView.h"

#include "common/CfgText.h"
#include "common/TagCfgHeader.h"
#include "kernel/config/CfgImageLayout.h"
#include "kernel/hardware/ProfilesBlock.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    // Assembles the value with the lowest byte first, whatever the host's byte order: 2A 00 00 00
    // gives 42. Each byte is widened before its shift, because a byte of 128 or more shifted by 24
    // would not fit a signed int.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

CFileImageView::Result CFileImageView::Read(BinaryFile& file, std::uint64_t offset)
{
    using Fault = CfgImageLayout::Fault;
    // Cleared first so that a failed read leaves no blocks of an earlier image; end_ is not reset
    // and counts only after Ok.
    blocks_.clear();
    const std::uint64_t length = file.length();
    if (offset + sizeof(TAG_CFG_HEADER) > length)
        return Result::Truncated;
    file.seek(offset);
    TAG_CFG_HEADER header{};
    file.readExact(&header, sizeof header);
    if (CfgImageLayout::CheckHeader(header) != Fault::None)
        return Result::BadImage;
    std::uint64_t position = offset + sizeof header;
    // A directory size of 0 is a valid image without blocks, which ends right after its header.
    if (header.directorySize == 0) {
        end_ = position;
        return Result::Ok;
    }
    if (position + CFG_DIR_FIXED > length)
        return Result::Truncated;
    std::uint8_t fixed[CFG_DIR_FIXED];
    file.readExact(fixed, sizeof fixed);
    const TAG_CFG_DIR_HEAD head{U32(fixed), U32(fixed + 4)};
    // The count must agree with the size before the size is believed.
    if (CfgImageLayout::CheckDirectoryHead(header, head) != Fault::None)
        return Result::BadImage;
    if (position + header.directorySize > length)
        return Result::Truncated;
    std::vector<std::uint8_t> directory(header.directorySize);
    // directorySize includes the fixed part already read, so the whole directory is read again
    // from its start.
    file.seek(position);
    file.readExact(directory.data(), directory.size());
    std::vector<TAG_CFG_DIR_ENTRY> entries(head.entryCount);
    for (std::uint32_t i = 0; i < head.entryCount; ++i) {
        const std::uint8_t* entry = directory.data() + CFG_DIR_FIXED + i * sizeof(TAG_CFG_DIR_ENTRY);
        entries[i] = {U32(entry), U32(entry + 4), U32(entry + 8)};
    }
    // The slices cut below rely on this check of the entries against dataSize.
    if (CfgImageLayout::CheckEntries(entries, head.dataSize) != Fault::None)
        return Result::BadImage;
    position += header.directorySize;
    if (position + head.dataSize > length)
        return Result::Truncated;
    std::vector<std::uint8_t> data(head.dataSize);
    file.readExact(data.data(), data.size());
    for (const TAG_CFG_DIR_ENTRY& entry : entries) {
        // A dead entry is skipped, so Block returns null for its id even though the directory
        // still lists it.
        if (entry.id == CFG_DEAD_ID)
            continue;
        const auto start = data.begin() + static_cast<std::ptrdiff_t>(entry.offset);
        blocks_[entry.id].assign(start, start + static_cast<std::ptrdiff_t>(entry.length));
    }
    end_ = position + head.dataSize;
    return Result::Ok;
}

const std::vector<std::uint8_t>* CFileImageView::Block(std::uint32_t id) const
{
    const auto found = blocks_.find(id);
    return found == blocks_.end() ? nullptr : &found->second;
}

std::string CFileImageView::BuildInfoText() const
{
    const auto* block = Block(CFG_BLOCK_MODULE_INFO);
    if (block == nullptr || block->empty())
        return {};
    return plat::toUtf8(ReadCfgText(block->data(), static_cast<int>(block->size())));
}

// The modules block holds one run of channel records per profile, so two profiles of 8 channels
// make 16 records and the result is 8. On false, channels is left as it was.
bool CFileImageView::ChannelCount(std::uint32_t& channels) const
{
    // An image without a profiles block counts as having one profile.
    std::uint32_t profiles = 1;
    if (const auto* block = Block(CFG_BLOCK_PROFILES)) {
        const auto checked = ProfilesBlock::FromBytes(*block);
        if (!checked)
            return false;
        profiles = checked->Count();
    }
    const auto* modules = Block(CFG_BLOCK_MODULES);
    if (modules == nullptr)
        return false;
    const std::size_t stride = static_cast<std::size_t>(profiles) * CHANNEL_CFG_SIZE;
    // Zero profiles would make the stride 0 and the remainder undefined, so that is tested first.
    // An empty modules block passes and gives 0 channels.
    if (stride == 0 || modules->size() % stride != 0)
        return false;
    channels = static_cast<std::uint32_t>(modules->size() / stride);
    return true;
}
