#include "kernel/hardware/COrvaneHard.h"

#include <algorithm>

// The board tables as the hardware start-up publishes them.

void COrvaneHard::SetBoardTopology(const std::vector<std::uint16_t>& addresses,
                                   const std::vector<std::uint32_t>& names,
                                   const std::vector<std::uint32_t>& moduleCounts,
                                   const std::vector<std::uint16_t>& kinds, const std::vector<std::uint32_t>& flags,
                                   std::uint32_t newFilterState)
{
    std::lock_guard lock(m_writeLock);
    auto t = copyTopology();
    t->boardAddresses = addresses;
    t->boardNames = names;
    t->boardChannels = ReportedCounts(moduleCounts, t->boardChannels);
    t->boardKinds = kinds;
    t->boardFlags = flags;
    publish(std::move(t));
    m_filterBanks.ResizeStates(addresses.size(), newFilterState);
}

std::vector<std::uint32_t> COrvaneHard::ReportedCounts(const std::vector<std::uint32_t>& reported,
                                                       const std::vector<std::uint32_t>& configured)
{
    // Boards found at start-up, or found again after a reconnection, have not logged in yet:
    // the channel counts the configuration gave their lines stay whole until a board reports
    // its modules (a re-login forgets them all at once).
    if (std::all_of(reported.begin(), reported.end(), [](std::uint32_t c) { return c == kCountNotReported; }))
        return configured;
    std::vector<std::uint32_t> counts(reported.size(), 0);
    for (std::size_t p = 0; p < reported.size(); ++p)
        if (reported[p] != kCountNotReported)
            counts[p] = reported[p];
        else if (p < configured.size())
            counts[p] = configured[p];
    return counts;
}

std::uint32_t COrvaneHard::ChangeBoardFilterState(std::size_t position, std::uint32_t clear, std::uint32_t set)
{
    return m_filterBanks.ChangeState(position, clear, set);
}

int COrvaneHard::BoardPositionOf(std::uint32_t address) const
{
    const auto t = Topology();
    for (std::size_t p = 0; p < t->boardAddresses.size(); ++p)
        if (t->boardAddresses[p] == address)
            return static_cast<int>(p);
    return -1;
}

void COrvaneHard::ClearDeviceInfo()
{
    std::lock_guard lock(m_listLock);
    m_deviceInfo.clear();
}

void COrvaneHard::ClearModuleInfo()
{
    std::lock_guard lock(m_listLock);
    m_moduleInfo.clear();
}
