/*
 * Gets a recorded file's conversion tables by wrapping its configuration image in a store that
 * HardConfigBlocks can query. Read parses the image, asks for the channel count and the device
 * summary, and then copies the summary channel by channel. The caller's tables are replaced only
 * after both queries succeed, so a failed read leaves them as they were.
 */
#include "main/frame/files/ImageExportChannels.h"

#include "main/datafiles/CFileImageView.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/HardConfigBlocks.h"
#include "kernel/hardware/IConfigBlocks.h"
#include "platform/Utf.h"

#include <cstdio>
#include <cstring>

namespace {

// The blocks of one file's image as the hardware model reads a store; nothing is written.
class ImageStore final : public IConfigBlocks {
public:
    // The view is held by reference and must outlive the store; Read declares it first for that
    // reason.
    explicit ImageStore(const CFileImageView& view, std::uint64_t length) : m_view(view), m_length(length) {}

    int QueryBlock(std::uint32_t id) override { return m_view.HasBlock(id) ? 1 : 0; }
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) override
    {
        const std::vector<std::uint8_t>* block = m_view.Block(id);
        // A block of another size is answered like an absent one, so the buffer is never partly
        // filled or overrun.
        if (block == nullptr || block->size() != length)
            return 0;
        std::memcpy(buffer, block->data(), length);
        return 1;
    }
    bool CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out) override
    {
        const std::vector<std::uint8_t>* block = m_view.Block(id);
        if (block == nullptr)
            return false;
        out = *block;
        return true;
    }
    // The file's image is only read here: nothing is written back into it.
    void UpdateConfigBlock(std::uint32_t, const void*, std::uint32_t) override {}
    int RemoveBlock(std::uint32_t) override { return 0; }
    std::int32_t LengthCfgBlock() override { return static_cast<std::int32_t>(m_length); }

private:
    const CFileImageView& m_view;
    std::uint64_t m_length;
};

} // namespace

bool ImageExportChannels::Read(BinaryFile& file, std::uint64_t offset, const COrvaneHard& hard,
                               ExportChannels& channels)
{
    CFileImageView view;
    if (view.Read(file, offset) != CFileImageView::Result::Ok)
        return false;
    // The end is a file position, so subtracting the offset leaves the image's length in bytes.
    ImageStore store(view, view.End() - offset);
    HardConfigBlocks blocks(store);
    const SystemSettings live = hard.SystemCopy();
    double din = 1.0;
    if (blocks.ImageChannelCount(live, nullptr, nullptr, &din, nullptr, 1) == 0)
        return false;
    HardConfigBlocks::ImageDeviceInfo info;
    if (blocks.ImageDevices(live, info, true, 1) == 0)
        return false;

    // The loop below only appends, so entries from an earlier file must go first.
    channels = ExportChannels{};
    channels.din = din;
    const std::u16string separator = plat::toUtf16(info.separator);
    // The number of ADC steps sets the channel count; gains, rates, ordinals and radio numbers are
    // read at the same index and must be at least as long.
    for (std::size_t i = 0; i < info.adcSteps.size(); ++i) {
        channels.adcStep.push_back(info.adcSteps[i]);
        channels.gainDb.push_back(info.gains[i]);
        channels.energyDivisor.push_back(info.maxRates[i]);
        channels.parametric.push_back(static_cast<std::uint16_t>(info.boardOrdinals[i]));
        const auto index = static_cast<std::uint32_t>(i);
        // Only the first UTF-16 unit of the separator is used, and a null character stands for an
        // empty one.
        channels.name.push_back(hard.GetFilterChanString(index, &info.boardChannels, &info.boardNames,
                                                         separator.empty() ? char16_t{0} : separator[0]));
        char suffix[16] = "";
        // Radio number 0 leaves the suffix empty; 7 gives "[R07]".
        if (info.radioNumbers[i] != 0)
            std::snprintf(suffix, sizeof suffix, "[R%02d]", static_cast<int>(info.radioNumbers[i]));
        channels.radioSuffix.emplace_back(suffix);
    }
    channels.k1 = info.k1;
    channels.k2 = info.k2;
    return true;
}
