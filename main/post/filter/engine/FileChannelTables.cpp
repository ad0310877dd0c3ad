/*
 * Builds a recorded file's channel tables from the configuration blocks in its own image. An
 * adapter presents the image as a block store that ignores writes, the hardware model's summaries
 * are computed through it, and their results are gathered in a local table set. The caller's set
 * is replaced only after every step has succeeded, so a false result leaves it as it was.
 */
#include "main/post/filter/engine/FileChannelTables.h"

#include "kernel/hardware/HardConfigBlocks.h"
#include "kernel/hardware/IConfigBlocks.h"
#include "main/datafiles/CFileImageView.h"
#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

// The blocks of a file's image as the hardware model's summaries read them; the image is
// only read, so changes go nowhere.
class ImageBlocks final : public IConfigBlocks {
public:
    explicit ImageBlocks(const CFileImageView& image) : image_(image) {}

    int QueryBlock(std::uint32_t id) override { return image_.HasBlock(id) ? 1 : 0; }
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) override
    {
        const auto* block = image_.Block(id);
        // The length must match exactly: a 120-byte block asked for with a length of 128 gives 0
        // and leaves the buffer untouched.
        if (block == nullptr || block->size() != length)
            return 0;
        std::memcpy(buffer, block->data(), length);
        return 1;
    }
    bool CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out) override
    {
        const auto* block = image_.Block(id);
        if (block == nullptr)
            return false;
        out = *block;
        return true;
    }
    // The file's image is only read here: nothing is written back into it.
    void UpdateConfigBlock(std::uint32_t, const void*, std::uint32_t) override {}
    int RemoveBlock(std::uint32_t) override { return 1; }
    std::int32_t LengthCfgBlock() override { return 0; }

private:
    const CFileImageView& image_;
};

} // namespace

bool FileChannelTables::Read(const CFileImageView& image, const SystemSettings& live, bool readGeneral,
                             FileChannelTables& out)
{
    ImageBlocks blocks(image);
    HardConfigBlocks summaries(blocks);
    FileChannelTables tables;
    std::uint32_t maxBoard = 0;
    if (summaries.ImageChannelCount(live, &tables.channels, &maxBoard, &tables.dbBase, &tables.pageSize,
                                    readGeneral ? 1 : 0) == 0)
        return false;
    HardConfigBlocks::ImageDeviceInfo info;
    // Records without board addresses still name their channels by number.
    const bool withBoards = summaries.ImageDevices(live, info, true, readGeneral ? 1 : 0) != 0;
    // The second attempt does without board addresses. The channel tables are then filled as
    // usual, but the board maps stay empty.
    if (!withBoards && summaries.ImageDevices(live, info, false, readGeneral ? 1 : 0) == 0)
        return false;
    // Both summaries must agree on the number of channels, because the loop below runs to the
    // first one's count while indexing the second one's arrays.
    if (info.adcSteps.size() != tables.channels)
        return false;
    for (std::uint32_t i = 0; i < tables.channels; ++i) {
        tables.adcScale.push_back(info.adcSteps[i]);
        tables.gainDb.push_back(info.gains[i]);
        tables.colours.push_back(info.colours[i]);
        // The energy divisor of a channel is what the device summary keeps in maxRates.
        tables.loadOhm.push_back(info.maxRates[i]);
        tables.radioNumbers.push_back(info.radioNumbers[i]);
    }
    if (withBoards) {
        tables.maps.boardChannels = info.boardChannels;
        tables.maps.boardNames = info.boardNames;
    }
    tables.maps.separator = plat::Cp1251::fromUtf16(plat::toUtf16(info.separator));
    out = std::move(tables);
    return true;
}
