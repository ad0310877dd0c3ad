/*
 * Moves the hardware model's settings between the configuration image and memory. The Read methods
 * fetch single blocks, ModulesFromBlock cuts the channel block into channel objects, and
 * StoreModules joins their records again and writes them through Store. The image summaries go
 * another way: imageRecords picks one record per channel straight from the stored bytes, without
 * building channel objects. The channel block holds each channel's profiles side by side, so it
 * can only be cut correctly with the matching profile count.
 */
#include "kernel/hardware/HardConfigBlocks.h"

#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/IConfigBlocks.h"
#include "kernel/hardware/ProfilesBlock.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <new>

bool HardConfigBlocks::ReadSystem(SystemSettings* out)
{
    // Read into a local first, so that a failed read leaves *out as it was.
    SystemSettings fresh{};
    if (!m_store.GetConfigBlock(CFG_BLOCK_SYSTEM, &fresh, sizeof fresh))
        return false;
    *out = fresh;
    return true;
}

void HardConfigBlocks::ReadAdditional(AdditionalSettings& target, bool defaultsWhenMissing)
{
    AdditionalSettings fresh{};
    if (m_store.GetConfigBlock(CFG_BLOCK_SYSTEM_EXT, &fresh, sizeof fresh)) {
        target = fresh;
    } else if (defaultsWhenMissing) {
        // Everything outside athParams returns to its initial value, so nothing of the old target
        // survives. Without the flag, a missing block leaves target untouched.
        target = AdditionalSettings{};
        const std::uint32_t defaults[5] = {12, 12, 16, 1, 6};
        std::copy(defaults, defaults + 5, target.athParams);
    }
}

// A missing block gives an empty list. An incomplete record at the end is dropped: 200 bytes
// become 200 / 88 * 88 = 176, which is two records.
std::vector<std::uint8_t> HardConfigBlocks::ReadNetDevices()
{
    std::vector<std::uint8_t> bytes;
    if (!m_store.CopyConfigBlock(CFG_BLOCK_NET_DEVICES, bytes))
        bytes.clear();
    // Only whole device records are kept.
    bytes.resize(bytes.size() / kNetDeviceSize * kNetDeviceSize);
    return bytes;
}

bool HardConfigBlocks::ReadService(std::vector<std::uint8_t>& bytes)
{
    // On false, bytes may still hold a block that is too short, so callers must go by the result
    // and not by the content.
    return m_store.CopyConfigBlock(CFG_BLOCK_SERVICE, bytes) && bytes.size() >= kServiceRecordSize;
}

bool HardConfigBlocks::ReadModules(std::vector<std::uint8_t>& bytes)
{
    return m_store.CopyConfigBlock(CFG_BLOCK_MODULES, bytes) && !bytes.empty();
}

std::vector<std::shared_ptr<CHardModule>> HardConfigBlocks::ModulesFromBlock(COrvaneHard* owner,
                                                                             const std::vector<std::uint8_t>& block,
                                                                             std::uint32_t profileCount,
                                                                             std::uint32_t current)
{
    std::vector<std::shared_ptr<CHardModule>> modules;
    // One channel takes profileCount records in a row, so channel i starts at i * stride. The zero
    // test below must come before the modulo, which would otherwise divide by zero.
    const std::size_t stride = static_cast<std::size_t>(profileCount) * CHANNEL_CFG_SIZE;
    if (profileCount == 0 || block.empty() || block.size() % stride != 0)
        return modules;
    const std::size_t count = block.size() / stride;
    for (std::size_t i = 0; i < count; ++i) {
        auto module = std::make_shared<CHardModule>(owner, static_cast<std::int32_t>(i), profileCount, current,
                                                    std::nullopt, 0, 0, 0);
        module->LoadRecords(block.data() + i * stride, 0, 0, 0, false);
        modules.push_back(std::move(module));
    }
    return modules;
}

void HardConfigBlocks::Store(std::uint32_t id, const void* data, std::uint32_t length)
{
    // An unchanged configuration then asks nothing at exit. Only a change of length removes
    // first, which keeps dead bytes out of the image.
    std::vector<std::uint8_t> existing;
    // The copy is needed for its length as well as its presence, because the length decides below
    // whether the old block is removed first.
    const bool present = m_store.CopyConfigBlock(id, existing);
    if (length == 0 || !data) {
        if (present)
            m_store.RemoveBlock(id);
        return;
    }
    if (present && existing.size() != length)
        m_store.RemoveBlock(id);
    m_store.UpdateConfigBlock(id, data, length);
}

bool HardConfigBlocks::StoreModules(const std::vector<std::shared_ptr<CHardModule>>& channels,
                                    const ProfilesBlock* profiles, std::size_t* bytesWanted)
{
    std::size_t total = 0;
    for (const auto& module : channels)
        total += module->RecordCount() * static_cast<std::size_t>(CHANNEL_CFG_SIZE);
    std::vector<std::uint8_t> bytes;
    try {
        // The whole buffer is allocated before anything is stored, so a failed allocation leaves
        // both blocks in the image unchanged.
        bytes.resize(total);
    } catch (const std::bad_alloc&) {
        *bytesWanted = total;
        return false;
    }
    std::size_t at = 0;
    for (const auto& module : channels) {
        const std::size_t size = module->RecordCount() * static_cast<std::size_t>(CHANNEL_CFG_SIZE);
        // Channels follow each other in list order, and ModulesFromBlock numbers them by that
        // position when it reads them back.
        std::memcpy(bytes.data() + at, module->Records().data(), size);
        at += size;
    }
    // With no channels the length is 0, and Store then removes the block instead of writing an
    // empty one.
    Store(CFG_BLOCK_MODULES, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Null profiles leave the stored profiles block alone.
    if (profiles)
        Store(CFG_BLOCK_PROFILES, profiles->Bytes().data(), static_cast<std::uint32_t>(profiles->Bytes().size()));
    return true;
}

SystemSettings HardConfigBlocks::summarySystem(const SystemSettings& live, int fromImage)
{
    SystemSettings image{};
    // An image block that is absent or of another length falls back to the live settings without
    // any sign to the caller.
    if (fromImage && m_store.GetConfigBlock(CFG_BLOCK_SYSTEM, &image, sizeof image))
        return image;
    return live;
}

bool HardConfigBlocks::imageRecords(std::vector<TAG_CHANNEL_CFG>& records, bool currentProfile)
{
    // An image without a profiles block is read as having one profile, with index 0. A profiles
    // block that is present but cannot be parsed is an error instead.
    std::uint32_t count = 1;
    std::uint32_t current = 0;
    std::vector<std::uint8_t> bytes;
    if (m_store.CopyConfigBlock(CFG_BLOCK_PROFILES, bytes)) {
        const auto block = ProfilesBlock::FromBytes(bytes);
        if (!block)
            return false;
        count = block->Count();
        current = block->Current();
    }
    std::vector<std::uint8_t> modules;
    if (!m_store.CopyConfigBlock(CFG_BLOCK_MODULES, modules))
        return false;
    const std::size_t stride = static_cast<std::size_t>(count) * CHANNEL_CFG_SIZE;
    if (stride == 0 || modules.size() % stride != 0)
        return false;
    // With 3 profiles and current profile 1, channel 2 is read from record 2 * 3 + 1 = 7.
    const std::size_t profile = currentProfile ? current : 0;
    records.resize(modules.size() / stride);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::memcpy(&records[i], modules.data() + i * stride + profile * CHANNEL_CFG_SIZE, CHANNEL_CFG_SIZE);
    return true;
}

int HardConfigBlocks::ImageChannelCount(const SystemSettings& live, std::uint32_t* channels,
                                        std::uint32_t* maxBoardAddress, double* din, std::uint32_t* pageSize,
                                        int fromImage)
{
    // The system values are written before the channel records are checked, so din and pageSize
    // are filled even when the result is 0, while channels and maxBoardAddress are not.
    const SystemSettings system = summarySystem(live, fromImage);
    if (din)
        *din = system.din;
    if (pageSize)
        *pageSize = system.pageSize;
    std::vector<TAG_CHANNEL_CFG> records;
    if (!imageRecords(records, false))
        return 0;
    std::uint32_t maxAddress = 0;
    for (const TAG_CHANNEL_CFG& r : records)
        maxAddress = std::max<std::uint32_t>(maxAddress, r.boardAddress);
    if (channels)
        *channels = static_cast<std::uint32_t>(records.size());
    if (maxBoardAddress)
        *maxBoardAddress = maxAddress;
    return 1;
}

int HardConfigBlocks::ImageDevices(const SystemSettings& live, ImageDeviceInfo& info, bool withBoards,
                                   int fromImage)
{
    const SystemSettings system = summarySystem(live, fromImage);
    std::vector<TAG_CHANNEL_CFG> records;
    if (!imageRecords(records, true))
        return 0;

    // Cleared only once the records have been read, so a failure before this point keeps the
    // caller's old content. Clearing is needed because the loop below appends.
    info = ImageDeviceInfo{};
    info.separator = system.numbering ? std::string() : plat::toUtf8(std::u16string(1, system.separator));
    std::uint32_t maxAddress = 0;
    for (const TAG_CHANNEL_CFG& r : records)
        maxAddress = std::max<std::uint32_t>(maxAddress, r.boardAddress);
    // The board arrays are sized by the largest address found, so no address can overrun them.
    if (withBoards) {
        // Addresses need not be contiguous: boards 1 and 3 give three elements, and the middle one
        // stays 0.
        info.boardChannels.assign(maxAddress, 0);
        info.boardNames.assign(maxAddress, 0);
    }
    std::uint32_t ordinal = 0;
    for (const TAG_CHANNEL_CFG& r : records) {
        info.adcSteps.push_back(r.adcStep);
        info.gains.push_back(r.gain);
        info.colours.push_back(r.colour);
        info.radioNumbers.push_back(static_cast<std::uint16_t>(r.radioNumber));
        // A record without a maximum rate is reported as 1000 kHz.
        info.maxRates.push_back(r.osc[0].maxRateKHz == 0 ? 1000 : r.osc[0].maxRateKHz);
        // Only module 1 of a board with kind above 1 gets a number. Two such boards with modules
        // 1, 2, 1, 2 give 1, 0, 2, 0.
        info.boardOrdinals.push_back(r.boardKind > 1 && r.moduleNumber == 1 ? ++ordinal : 0);
        for (const TAG_PARAM_CFG& p : r.param) {
            // Disabled parameters still add an entry, which keeps the fixed number of values per
            // channel that readers index by.
            info.k1.push_back(p.enabled ? p.k1 : 1.0);
            info.k2.push_back(p.enabled ? p.k2 : 0.0);
        }
        if (withBoards) {
            // Address 0 has no element, since address - 1 would wrap around. The result is then 0
            // and info stays partly filled.
            if (r.boardAddress == 0)
                return 0;
            // Each record of a board overwrites the element, so the board's last record in channel
            // order decides.
            info.boardChannels[r.boardAddress - 1] = r.moduleNumber;
            // A board without a name of its own is shown by its address.
            info.boardNames[r.boardAddress - 1] = r.boardName ? r.boardName : r.boardAddress;
        }
    }
    return 1;
}
