/*
 * Passes each call straight to the CConfigMan held by reference, which must outlive this object;
 * only the block copy and the length are adapted on the way back.
 */
#include "kernel/config/ConfigManBlocks.h"

#include "kernel/config/CConfigMan.h"

#include <algorithm>
#include <limits>

int ConfigManBlocks::QueryBlock(std::uint32_t id)
{
    return m_store.QueryBlock(id);
}

int ConfigManBlocks::GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length)
{
    return m_store.GetConfigBlock(id, buffer, length);
}

bool ConfigManBlocks::CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out)
{
    auto copy = m_store.CopyBlock(id);
    if (!copy)
        return false;
    // Reached only with a copy in hand, so a failure leaves the caller's vector untouched.
    out = std::move(*copy);
    return true;
}

void ConfigManBlocks::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    m_store.UpdateConfigBlock(id, data, length);
}

int ConfigManBlocks::RemoveBlock(std::uint32_t id)
{
    return m_store.RemoveBlock(id);
}

std::int32_t ConfigManBlocks::LengthCfgBlock()
{
    // Clamped while still 64-bit: 3,000,000,000 comes back as 2,147,483,647, where a bare cast
    // would turn negative.
    constexpr std::uint64_t largest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(m_store.LengthCfgBlock(), largest));
}
