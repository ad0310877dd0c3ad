/*
 * Keeps the table of loaded filter banks and one word of state bits per board position, and
 * matches channels to banks. Find looks up the bank for a channel's settings, changes the caller's
 * slot and marks the board through markBoard. TakeResetCommands later turns those marks into
 * driver calls. The getters hand out copies, so a caller never holds a reference into data that
 * another thread may replace.
 */
#include "kernel/hardware/FilterBanks.h"

#include "kernel/hardware/TagChannelCfg.h"

void FilterBanks::SetTable(std::vector<FilterBankEntry> table)
{
    std::lock_guard lock(m_lock);
    m_table = std::move(table);
}

std::vector<FilterBankEntry> FilterBanks::Table() const
{
    std::lock_guard lock(m_lock);
    return m_table;
}

std::uint32_t FilterBanks::DefaultBank(std::uint16_t kind) const
{
    std::lock_guard lock(m_lock);
    // Two passes, so that a bank with a bank number wins over the 30–500 kHz one even when it
    // stands later in the table.
    for (const FilterBankEntry& e : m_table)
        if (e.bank != 0 && e.kind == kind)
            return e.slot;
    for (const FilterBankEntry& e : m_table)
        if (e.lowCut == 30 && e.highCut == 500 && e.kind == kind)
            return e.slot;
    return 0;
}

std::optional<FilterBankEntry> FilterBanks::EntryBySlot(std::uint32_t slot) const
{
    std::lock_guard lock(m_lock);
    for (const FilterBankEntry& e : m_table)
        if (e.slot == slot)
            return e;
    return std::nullopt;
}

void FilterBanks::SetStates(std::vector<std::uint32_t> states)
{
    std::lock_guard lock(m_lock);
    m_states = std::move(states);
}

std::vector<std::uint32_t> FilterBanks::States() const
{
    std::lock_guard lock(m_lock);
    return m_states;
}

void FilterBanks::ResizeStates(std::size_t count, std::uint32_t fill)
{
    std::lock_guard lock(m_lock);
    m_states.resize(count, fill);
}

std::uint32_t FilterBanks::ChangeState(std::size_t position, std::uint32_t clear, std::uint32_t set)
{
    std::lock_guard lock(m_lock);
    if (position >= m_states.size())
        return 0;
    // Clearing comes before setting, so a bit given in both masks ends up set: state 8 with clear
    // 24 and set 16 becomes 16.
    m_states[position] = (m_states[position] & ~clear) | set;
    return m_states[position];
}

// The caller must already hold m_lock, which is not recursive, so this method does not take it.
// Only the first position with the address is marked.
void FilterBanks::markBoard(const std::vector<std::uint16_t>& boardAddresses, std::uint16_t address,
                            std::uint32_t bits)
{
    for (std::size_t p = 0; p < boardAddresses.size() && p < m_states.size(); ++p)
        if (boardAddresses[p] == address) {
            m_states[p] |= bits;
            return;
        }
}

FilterBanks::Choice FilterBanks::Find(std::uint32_t* slot, const TAG_CHANNEL_CFG& record, bool queryOnly,
                                      const std::vector<std::uint16_t>& boardAddresses, bool running)
{
    std::lock_guard lock(m_lock);
    if (!slot || m_table.empty() || boardAddresses.empty())
        return {};
    // Points into m_table, which is valid only because the lock is held until the method returns.
    const FilterBankEntry* found = nullptr;
    for (const FilterBankEntry& e : m_table)
        if (e.lowCut == static_cast<std::uint32_t>(record.highPass) &&
            e.highCut == static_cast<std::uint32_t>(record.lowPass) && e.adcFrequency == record.osc[0].rateKHz &&
            e.kind == record.boardKind && e.type != 8) {
            found = &e;
            break;
        }
    if (!found)
        return {0, true};
    // Tested before any state is touched, so a query fills in *slot but marks no board and reports
    // changed as 0.
    if (queryOnly) {
        *slot = found->slot;
        return {};
    }
    if (*slot == found->slot)
        return {};
    if (found->type == 3) {
        // The choice is put off, not failed: *slot stays and notFound is false.
        if (running)
            return {};
        *slot = found->slot;
        markBoard(boardAddresses, record.boardAddress, 8);
        return {1, false};
    }
    if (found->type != 11)
        return {};
    // A type-11 bank can be switched on the fly while the board runs at its rate; otherwise
    // the board first takes the type-8 bank of that rate, which needs a stopped system.
    const FilterBankEntry* present = nullptr;
    const FilterBankEntry* companion = nullptr;
    // Searched here rather than through EntryBySlot, which would lock the same mutex again.
    for (const FilterBankEntry& e : m_table) {
        if (!present && e.slot == *slot)
            present = &e;
        if (e.type == 8 && e.adcFrequency == found->adcFrequency)
            companion = &e;
    }
    // With *slot on a 5000 kHz bank and a 5000 kHz bank wanted, the slot changes at once, even
    // while running.
    if (present && present->adcFrequency == found->adcFrequency) {
        *slot = found->slot;
        markBoard(boardAddresses, record.boardAddress, 16);
        return {1, false};
    }
    if (running)
        return {};
    // The slot now names the type-8 bank, not the one asked for. A later call with that slot finds
    // the rates equal and moves on to the type-11 bank.
    if (companion) {
        *slot = companion->slot;
        markBoard(boardAddresses, record.boardAddress, 8 | 16);
        return {1, false};
    }
    return {0, true};
}

std::vector<std::pair<std::uint32_t, std::int32_t>> FilterBanks::TakeResetCommands()
{
    std::vector<std::pair<std::uint32_t, std::int32_t>> commands;
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        // Positions count from 0 but board ids from 1, in the upper half of the word: position 0
        // gives 65536, position 1 gives 131072.
        const std::uint32_t id = static_cast<std::uint32_t>(i + 1) << 16;
        // Bit 8 takes precedence and is left set, along with bit 16 if present. Bit 16 alone is
        // cleared once its command is issued, so it is reported once.
        if (m_states[i] & 8) {
            commands.emplace_back(id, 0);
        } else if (m_states[i] & 16) {
            commands.emplace_back(id, -1);
            m_states[i] &= ~16u;
        }
    }
    return commands;
}
