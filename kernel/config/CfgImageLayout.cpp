/*
 * Checks the sizes and offsets of a configuration image in the order a reader meets them: header,
 * directory head, then entries against the data size. Each check returns a Fault, which MessageOf
 * turns into a message identifier.
 */
#include "kernel/config/CfgImageLayout.h"

#include "kernel/strings/KernelStrings.h"

CfgImageLayout::Fault CfgImageLayout::CheckHeader(const TAG_CFG_HEADER& header)
{
    if (header.signature != CFG_SIGNATURE)
        return Fault::BadSignature;
    // Older versions pass; only a newer one or a nonzero reserved word is refused.
    if (header.version > CFG_VERSION || header.reserved != 0)
        return Fault::BadVersion;
    // A size of 0 is an image that never held a block.
    if (header.directorySize != 0
        && (header.directorySize < CFG_DIR_FIXED
            || (header.directorySize - CFG_DIR_FIXED) % sizeof(TAG_CFG_DIR_ENTRY) != 0))
        return Fault::Damaged;
    return Fault::None;
}

std::uint32_t CfgImageLayout::EntryCount(const TAG_CFG_HEADER& header)
{
    if (header.directorySize < CFG_DIR_FIXED)
        return 0;
    return static_cast<std::uint32_t>((header.directorySize - CFG_DIR_FIXED) / sizeof(TAG_CFG_DIR_ENTRY));
}

CfgImageLayout::Fault CfgImageLayout::CheckDirectoryHead(const TAG_CFG_HEADER& header, const TAG_CFG_DIR_HEAD& head)
{
    return head.entryCount == EntryCount(header) ? Fault::None : Fault::Damaged;
}

CfgImageLayout::Fault CfgImageLayout::CheckEntries(const std::vector<TAG_CFG_DIR_ENTRY>& entries,
                                                   std::uint64_t dataSize)
{
    // Summed in 64 bits, since two lengths of 0x80000000 would wrap to 0 in 32.
    std::uint64_t next = 0;
    for (const auto& entry : entries) {
        // Each block must start where the previous one ended: lengths 4 and 6 need offsets 0 and 4
        // and a data size of 10.
        if (entry.offset != next)
            return Fault::Damaged;
        next += entry.length;
    }
    return next == dataSize ? Fault::None : Fault::Damaged;
}

std::uint32_t CfgImageLayout::MessageOf(Fault fault)
{
    switch (fault) {
    case Fault::BadSignature: return ids::CFG_INVALID_FILE;
    case Fault::BadVersion: return ids::CFG_INVALID_VERSION;
    case Fault::Damaged: return ids::CFG_DAMAGED;
    case Fault::None: break;
    }
    return 0;
}
